#pragma once
#include <array>
#include <string>
#include <vector>

#include "gameplay/TypeEnemy.h"
#include "gameplay/TypeItem.h"
#include "platform/core/Vector.h"
#include "platform/render/Color.h"

// The editor values of the enemy, meteor and pickup templates, read from data/Enemies.json.
// A missing or broken entry is reported with the file and field, and its template keeps the
// defaults below.
struct EnemyValues {
  std::string name;       // template name, as the level loader knows it ("Enemy4")
  std::string className;  // "Enemy1".."Enemy18" or "ThanhChan"
  Qelto::TypeEnemy kind = Qelto::TypeEnemy::Enemy1;
  TypeItem bomb = TypeItem::Trung;
  std::string sprite;
  std::vector<std::string> sprites;  // the barrier: intact, cracked
  Engine::Vector2 size{0.78f, 0.7f};
  Engine::Vector2 hitBox{0.6f, 0.5f};
  Engine::Color effect = Engine::Color::White();
  bool doubleShot = false;
};

struct MeteorValues {
  std::string name;
  std::string sprite;
  float size = 0.9f;
  float hitRadius = 0.38f;
  Engine::Color effect{0xFF8C42};
};

struct ItemValues {
  std::string name;  // also the kind's name ("DuiGa")
  TypeItem kind = TypeItem::Trung;
  std::string sprite;
  Engine::Vector2 size{0.4f, 0.4f};
  bool solid = false;
  float restitution = 0.3f;
  Engine::Vector2 glow{};  // the weapon bonus's glow child; zero: none
};

struct EnemyData {
  std::vector<EnemyValues> enemies;  // one per enemy kind, by kind
  std::vector<MeteorValues> meteors;
  std::vector<ItemValues> items;
  std::string eggSprite = "egg";
  std::vector<std::string> weaponIcons;  // by TypeBullet
  std::vector<std::string> weaponGlows;
  std::string hitFlash = "enemy_hit";
  std::string deathSpark = "enemy_death";
  std::string meteorSpark = "meteor_explosion";
  float floorY = -7.2f;
  float floorWidth = 40.0f;

  // Reads data/Enemies.json ("Enemies"); faults go to the log.
  static EnemyData Load(const std::string& resource = "Enemies");
};
