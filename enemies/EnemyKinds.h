#pragma once
#include "enemies/Enemy.h"

// The enemy kinds the templates name, Enemy1 to Enemy18: Enemy itself under its own class name
// each, so that every template keeps a behaviour of its own; all that differs between kinds is
// in the template values.
class Enemy1 final : public Enemy {};
class Enemy2 final : public Enemy {};
class Enemy3 final : public Enemy {};
class Enemy4 final : public Enemy {};
class Enemy5 final : public Enemy {};
class Enemy6 final : public Enemy {};
class Enemy7 final : public Enemy {};
class Enemy8 final : public Enemy {};
class Enemy9 final : public Enemy {};
class Enemy10 final : public Enemy {};
class Enemy11 final : public Enemy {};
class Enemy12 final : public Enemy {};
class Enemy13 final : public Enemy {};
class Enemy14 final : public Enemy {};
class Enemy15 final : public Enemy {};
class Enemy16 final : public Enemy {};
class Enemy17 final : public Enemy {};
class Enemy18 final : public Enemy {};
