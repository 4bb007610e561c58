#pragma once
#include <string>
#include <vector>

// The pickups' art by index: spriteItems[0] is the egg; the weapon bonus's body and glow by
// TypeBullet. The pickup maker carries it and registers it in its world as ItemSprites, where
// Item::Init finds it.
struct ItemSprites {
  std::vector<std::string> spriteItems;
  std::vector<std::string> spriteBullets;
  std::vector<std::string> spriteEffBullet;
};
