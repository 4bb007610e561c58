/*
 * Draws the level map's path by placing a segment at every fourth line point and comparing its
 * home with the button the stored progress points at. Build lays everything once; CheckLines later
 * opens more of the locked segments when that progress has changed. Both rely on segments_ staying
 * in path order, since Home turns a place in that list back into a line point.
 */
#include "menus/Lines.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "menus/SelectLevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PortableMath.h"
#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScrollView.h"

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

void SetSprite(Engine::GameObject& segment, const std::string& sprite) {
  if (auto* image = segment.GetComponent<Engine::UIImage>()) image->sprite = sprite;
}

}  // namespace

void Lines::Start() { Build(); }

Engine::Vector2 Lines::TargetPosition(int index) const {
  if (!selectLevel || selectLevel->btnLevels.empty()) return {};
  index = std::clamp(index, 0, selectLevel->LevelCount() - 1);
  // Buttons and this object share a parent space, so subtracting the object's own position gives
  // the button in the space of the line points.
  Engine::Vector3 p = selectLevel->btnLevels[index]->gameObject->transform.localPosition;
  Engine::Vector3 self = gameObject->transform.localPosition;
  return {p.x - self.x, p.y - self.y};
}

// A segment's place on the path, kept from the build: a marching segment is somewhere else.
Engine::Vector2 Lines::Home(const Engine::GameObject& segment) const {
  auto it = std::find(segments_.begin(), segments_.end(), &segment);
  // The fourth segment has place 3 in the list and so starts at line point 12.
  size_t index = static_cast<size_t>(it - segments_.begin()) * kPointsPerSegment;
  return index < pathData.size() ? pathData[index] : Engine::Vector2{};
}

void Lines::March(Engine::GameObject& segment, Engine::GameObject& next) {
  auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>();
  if (!tweens) return;
  // March may run again on a segment that is already moving. Without the kill and the return home,
  // two tweens would pull at it and the new one would start from midway.
  tweens->Kill(segment);
  Engine::Vector2 from = Home(segment);
  segment.transform.localPosition = {from.x, from.y, 0};
  tweens->LocalMove(segment, Home(next), {.duration = kMarchTime, .ease = Engine::Ease::Linear, .loops = -1});
}

void Lines::Build() {
  if (built_ || !selectLevel) return;
  built_ = true;
  if (scroll) scroll->SetEnabled(false);
  isDone_ = false;
  const int count = selectLevel->LevelCount();
  // The target has to be an existing button: with 20 levels and a stored value of 20, the path is
  // drawn for index 19.
  max = std::min(selectLevel->StoredMax(), std::max(count - 1, 0));
  const Engine::Vector2 target = TargetPosition(max);
  Engine::World& world = GetWorld();
  for (size_t index = 0; index + 1 < pathData.size(); index += kPointsPerSegment) {
    Engine::GameObject* segment = world.Instantiate(go, gameObject);
    // Stopping, rather than skipping one segment, keeps list places and line points in step for
    // Home.
    if (!segment) break;
    segment->name = "line " + std::to_string(index);
    const Engine::Vector2 at = pathData[index];
    const Engine::Vector2 d = pathData[index + 1] - at;
    segment->transform.localPosition = {at.x, at.y, 0};
    segment->transform.localScale = Engine::Vector3::One();
    // The angle is measured from straight up: a step of (0, 1) gives 90 - 90 = 0 degrees, a step
    // of (1, 0) gives -90.
    segment->transform.localRotation = Engine::PortableAtan2(d.y, d.x) * kDegreesPerRadian - 90.0f;
    segments_.push_back(segment);
    if (!isDone_) {
      // The segment at the target still joins linesActive, as the end point the one before it
      // marches to, but isDone_ has already turned, so it gets the locked sprite.
      if ((at - target).Magnitude() < kReachDistance) isDone_ = true;
      linesActive.push_back(segment);
    } else {
      linesDisable.push_back(segment);
    }
    SetSprite(*segment, spriteLines[isDone_ ? 1 : 0]);
  }
  for (size_t k = 0; k + 1 < linesActive.size(); ++k) March(*linesActive[k], *linesActive[k + 1]);
  if (scroll) scroll->SetEnabled(true);
  linesActive.clear();
}

void Lines::CheckLines() {
  if (!selectLevel) return;
  const int stored = selectLevel->StoredMax();
  Engine::Log::Debug(std::to_string(stored) + "/" + std::to_string(max));
  if (max == stored) return;
  const int count = selectLevel->LevelCount();
  isDone_ = false;
  // The stored value is at most the number of levels (StoredMax keeps it there), so every
  // level stays playable; only the drawing stops at the last button.
  max = stored;
  // The buttons are unlocked even when the path is not laid yet; Build reads the stored value
  // itself when it runs.
  selectLevel->SetUnlocked(max);
  if (!built_) return;
  const Engine::Vector2 target = TargetPosition(std::min(stored, count - 1));
  // linesDisable keeps its opened segments, so each change walks it again from the start; March
  // puts those already moving back in step with the new ones.
  for (size_t k = 0; k + 1 < linesDisable.size(); ++k) {
    Engine::GameObject& segment = *linesDisable[k];
    SetSprite(segment, spriteLines[0]);
    March(segment, *linesDisable[k + 1]);
    if ((Home(segment) - target).Magnitude() < kReachDistance) {
      isDone_ = true;
      break;
    }
  }
}
