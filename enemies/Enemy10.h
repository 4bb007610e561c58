#pragma once
#include "enemies/Enemy.h"

// The enemy template of its own name; every difference between kinds is in its template values.
class Enemy10 : public Enemy {
 public:
  Enemy10() { Health = 10.0f; }
};
