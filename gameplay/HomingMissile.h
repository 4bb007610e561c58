#pragma once
#include "platform/core/Component.h"

// The enemies' homing missile as the ship's side knows it: the rocket's blast clears the
// object that carries it. The missile's component derives from it.
class HomingMissile : public Engine::Component {};
