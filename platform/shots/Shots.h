#pragma once
// The shot-pattern module: pattern definitions and their library, controllers that fire them,
// and the pooled bullets they move.
#include "platform/shots/BulletPool.h"
#include "platform/shots/ShotBullet.h"
#include "platform/shots/ShotController.h"
#include "platform/shots/ShotDef.h"
#include "platform/shots/ShotLibrary.h"
