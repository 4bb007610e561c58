#pragma once
// The tween module: easing curves, tween definitions and the tween manager.
#include "platform/tween/Ease.h"
#include "platform/tween/TweenDef.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenSystem.h"
