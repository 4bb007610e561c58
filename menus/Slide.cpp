/*
 * Pages a strip of pictures by chaining tweens: Move ends in MoveDone, which starts the next Move,
 * so no per-frame update is needed. Targets are measured from the saved pos, so steps add no
 * drift.
 */
#include "menus/Slide.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UIImage.h"

namespace {

constexpr float kPause = 1.0f;
constexpr float kMoveTime = 1.0f;

}  // namespace

void Slide::Start() {
  if (!trnList) return;
  pos = trnList->Position();
  count_ = static_cast<int>(sprites.size());
  index_ = 0;
  if (count_ == 0) return;  // nothing to page through
  Move();
  PaintDots();
}

void Slide::Move() {
  auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>();
  if (!tweens) return;
  // With pos.x 0, dis 5 and three pages the targets are -5, -10 and -15; after the third, MoveDone
  // puts the strip back at 0.
  Engine::Vector2 to{pos.x - dis * static_cast<float>(index_ + 1), pos.y};
  tweens->Move(*trnList->gameObject, to,
               {.duration = kMoveTime, .delay = kPause, .onComplete = [this] { MoveDone(); }});
}

void Slide::MoveDone() {
  if (++index_ >= count_) {
    index_ = 0;
    trnList->SetPosition(pos);
  }
  PaintDots();
  Move();
}

void Slide::PaintDots() {
  if (!trnDot) return;
  Engine::GameObject& dots = *trnDot->gameObject;
  for (size_t i = 0; i < dots.ChildCount(); ++i)
    if (auto* image = dots.Child(i)->GetComponent<Engine::UIImage>())
      image->sprite = spriteDots[static_cast<int>(i) == index_ ? 1 : 0];
}
