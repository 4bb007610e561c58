/*
 * Plays short effects from objects that are made ahead and reused: a flash, rings, a camera shake
 * and rising numbers. The event methods only start effects by setting their times; Update then
 * moves, fades and switches them off from those times, so an effect runs while its time is above
 * zero. Awake has to fill the pools first, and a missing flash, rings or numbers pointer just
 * leaves that effect out. Stop clears the timers and puts the camera back at the origin.
 */
#include "gameplay/PlayFeedback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/PortableMath.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIText.h"
#include "shell/PlaySettings.h"

namespace {

constexpr Engine::Color kBlastWhite{0xFFF6D8};
constexpr Engine::Color kHitRed{0xFF2848};
constexpr Engine::Color kScoreGold{0xFFD23F};

}  // namespace

void PlayFeedback::Awake() {
  Qelto::WorldRegistry::Of(GetWorld()).Register(this);
  if (numbers) {
    numbers_.reserve(kNumberPool);
    while (numbers_.size() < kNumberPool) {
      Engine::GameObject* o = GetWorld().CreateObject("ScoreNumber", numbers);
      o->AddComponent<Engine::UINode>()->size = {120, 40};
      auto* label = o->AddComponent<Engine::UIText>();
      label->fontSize = 30.0f;
      label->color = kScoreGold;
      label->outlineWidth = 2.0f;
      o->SetActive(false);
      numbers_.push_back({label, {}, 0.0f});
    }
  }
  if (!rings) return;
  rings_.reserve(kRingPool);
  while (rings_.size() < kRingPool) AddRing().object->SetActive(false);
}

// The reference points into rings_, and a later call may move the vector's contents, so use it at
// once and do not keep it.
PlayFeedback::RingState& PlayFeedback::AddRing() {
  RingState fresh;
  fresh.object = GetWorld().CreateObject("Ring", rings);
  fresh.sprite = fresh.object->AddComponent<Engine::SpriteRenderer>(ringSprite, Engine::Vector2{1, 1});
  fresh.sprite->sortingOrder = ringOrder;
  rings_.push_back(fresh);
  return rings_.back();
}

void PlayFeedback::OnDestroy() { Qelto::WorldRegistry::Leave(this); }

// Clears everything at once, so no flash or camera offset stays behind while the component is off.
void PlayFeedback::OnDisable() { Stop(); }

void PlayFeedback::RocketBlast(Engine::Vector2 at) {
  Flash(kBlastWhite.WithAlpha(0.75f), 0.45f);
  Ring(at, 16.0f, 0.5f, kBlastWhite, true);
  Shake(kRocketShake, kShakeTime);
}

void PlayFeedback::BirdBurst(Engine::Vector2 at, Engine::Color color) {
  Ring(at, 3.2f, 0.4f, color, false);
  Ring(at, 1.4f, 0.2f, Engine::Color::White().WithAlpha(0.9f), false);
}

void PlayFeedback::ScoreNumber(Engine::Vector2 at, int amount) {
  if (numbers_.empty() || amount <= 0) return;
  auto* input = GetWorld().GetSystem<Engine::InputSystem>();
  if (!input) return;
  // The oldest number gives way when all of them show.
  NumberState& n = numbers_[nextNumber_];
  // The index runs from 0 to 11 and back to 0. All numbers last equally long, so the next slot is
  // the one started longest ago.
  nextNumber_ = (nextNumber_ + 1) % numbers_.size();
  // Converted once: the number rises from a fixed canvas point, wherever the camera moves
  // afterwards.
  n.at = input->GetCamera().WorldToCanvas(at);
  n.left = kNumberTime;
  char text[16];
  // The longest text, +2147483647, has 11 characters and fits the buffer.
  std::snprintf(text, sizeof text, "+%d", amount);
  n.label->SetText(text);
  n.label->transform->localPosition = {n.at.x, n.at.y, 0.0f};
  n.label->color = kScoreGold;
  n.label->gameObject->SetActive(true);
}

std::vector<std::string> PlayFeedback::NumbersShown() const {
  std::vector<std::string> shown;
  for (const NumberState& n : numbers_)
    if (n.left > 0.0f && n.label->gameObject->ActiveSelf()) shown.push_back(n.label->Text());
  return shown;
}

void PlayFeedback::MoveNumbers(float real) {
  for (NumberState& n : numbers_) {
    if (n.left <= 0.0f) continue;
    n.left = std::max(0.0f, n.left - real);
    // Runs from 0 to 1 over kNumberTime. With 0.2 of 0.8 seconds left it is 0.75: the number has
    // risen 45 units and its alpha is 2 * 0.25 = 0.5.
    const float t = 1.0f - n.left / kNumberTime;
    n.label->transform->localPosition = {n.at.x, n.at.y + kNumberRise * t, 0.0f};
    // Full for the first half, then fading out.
    n.label->color = kScoreGold.WithAlpha(std::min(1.0f, 2.0f * (1.0f - t)));
    if (n.left <= 0.0f) n.label->gameObject->SetActive(false);
  }
}

void PlayFeedback::ShipHit(Engine::Vector2 at) {
  Flash(kHitRed.WithAlpha(0.55f), 0.6f);
  Ring(at, 4.0f, 0.45f, kHitRed, true);
  Shake(kHitShake, kShakeTime);
}

void PlayFeedback::Flash(Engine::Color color, float seconds) {
  flashColor_ = color;
  // The full time is kept beside the time left, as Update divides one by the other for the fade. A
  // new flash replaces a running one.
  flashTime_ = flashLeft_ = seconds;
  if (flash) {
    flash->color = color;
    flash->gameObject->SetActive(true);
  }
}

void PlayFeedback::Shake(float amplitude, float seconds) {
  if (!PlaySettings::ScreenShake(GetWorld())) return;
  // A weaker shake does not tame a running stronger one: a hit (0.2) during a rocket's shake
  // (0.28) keeps 0.28 and restarts the time. Once a shake is over, its amplitude counts as 0.
  shakeAmplitude_ = std::max(amplitude, shakeLeft_ > 0.0f ? shakeAmplitude_ : 0.0f);
  shakeTime_ = shakeLeft_ = seconds;
}

void PlayFeedback::Ring(Engine::Vector2 at, float size, float seconds, Engine::Color color, bool realTime) {
  if (!rings) return;
  auto free =
      std::find_if(rings_.begin(), rings_.end(), [](const RingState& r) { return r.seconds <= 0.0f; });
  // With no free ring the pool grows, so a running ring is not cut short. The iterator is taken
  // again afterwards, because growing the vector may invalidate the old one.
  if (free == rings_.end()) {
    AddRing();
    free = rings_.end() - 1;
  }
  free->age = 0.0f;
  free->seconds = seconds;
  free->size = size;
  free->color = color;
  free->realTime = realTime;
  free->object->transform.SetPosition(at);
  // The same 0.1 that Update grows from, so a reused ring does not show its last size first.
  free->object->transform.localScale = {0.1f, 0.1f, 1.0f};
  free->sprite->color = color;
  free->object->SetActive(true);
}

int PlayFeedback::RingsShown() const {
  return static_cast<int>(std::count_if(rings_.begin(), rings_.end(), [](const RingState& r) {
    return r.seconds > 0.0f && r.object->ActiveSelf();
  }));
}

void PlayFeedback::Update() {
  Engine::World& world = GetWorld();
  // Real time, but a pause (time scale 0) freezes them with the rest of play.
  const float real = world.TimeScale() > 0.0f ? world.UnscaledDeltaTime() : 0.0f;
  const float game = world.DeltaTime();
  MoveNumbers(real);
  for (RingState& r : rings_) {
    if (r.seconds <= 0.0f) continue;
    r.age += r.realTime ? real : game;
    const float t = std::min(r.age / r.seconds, 1.0f);
    // Fast at first, then slowing. At t = 0.5 it is 0.75, so a ring of size 4 has scale 0.1 + 3.9
    // * 0.75 = 3.025 and half its alpha.
    const float grow = 1.0f - (1.0f - t) * (1.0f - t);
    const float scale = 0.1f + (r.size - 0.1f) * grow;
    r.object->transform.localScale = {scale, scale, 1.0f};
    r.sprite->color = r.color.WithAlpha(r.color.a * (1.0f - t));
    if (t >= 1.0f) {
      // Zero seconds hands the ring back for Ring to find.
      r.seconds = 0.0f;
      r.object->SetActive(false);
    }
  }
  if (flashLeft_ > 0.0f) {
    flashLeft_ = std::max(0.0f, flashLeft_ - real);
    if (flash) {
      // flashTime_ is above 0 here, since Flash sets both times alike and this branch needs time
      // left.
      flash->color = flashColor_.WithAlpha(flashColor_.a * flashLeft_ / flashTime_);
      if (flashLeft_ <= 0.0f) flash->gameObject->SetActive(false);
    }
  }
  auto* render = world.GetSystem<Engine::RenderSystem>();
  if (shakeLeft_ > 0.0f && render) {
    shakeLeft_ = std::max(0.0f, shakeLeft_ - real);
    // A fixed wobble that dies away: no draw from the game's random generator.
    const float age = shakeTime_ - shakeLeft_;
    const float amplitude = shakeAmplitude_ * shakeLeft_ / shakeTime_;
    // The amplitude reaches 0 together with shakeLeft_, so the last step of a shake puts the
    // camera back at the origin. The position is set outright, not added to.
    render->GetCamera().position = {amplitude * Engine::PortableSin(age * 83.0f),
                                    amplitude * Engine::PortableCos(age * 61.0f)};
  }
}

void PlayFeedback::Stop() {
  for (RingState& r : rings_) {
    r.seconds = 0.0f;
    if (r.object) r.object->SetActive(false);
  }
  for (NumberState& n : numbers_) {
    n.left = 0.0f;
    n.label->gameObject->SetActive(false);
  }
  flashLeft_ = shakeLeft_ = 0.0f;
  if (flash) flash->gameObject->SetActive(false);
  // A shake stopped halfway would otherwise leave the field off centre.
  if (auto* render = GetWorld().GetSystem<Engine::RenderSystem>()) render->GetCamera().position = {};
}
