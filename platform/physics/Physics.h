#pragma once
// The physics module: colliders, bodies, contacts and queries.
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
