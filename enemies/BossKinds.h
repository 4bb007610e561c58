#pragma once
#include "enemies/Boss.h"
#include "enemies/PatternBoss.h"

// The boss behaviours under their class names: `Boss` is the egg boss itself, Boss1 to Boss7
// the pattern boss under a class name each, so that every boss keeps a behaviour of its own.
// All that differs between them is in the named behaviour of data/Bosses.json each one plays.
class Boss1 final : public PatternBoss {};
class Boss2 final : public PatternBoss {};
class Boss3 final : public PatternBoss {};
class Boss4 final : public PatternBoss {};
class Boss5 final : public PatternBoss {};
class Boss6 final : public PatternBoss {};
class Boss7 final : public PatternBoss {};
