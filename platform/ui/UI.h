#pragma once
// The UI module: nodes on the 540 x 960 canvas, what they show, and the system that clicks
// and draws them.
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UICover.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"
