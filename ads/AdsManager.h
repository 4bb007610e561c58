#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "shell/WorldRegistry.h"

namespace Engine {
class World;
}

class AdsPackage;

// The game's gateway to the ads package. When enabled it declines personalised ads and
// starts the package; from creation on it waits for a banner and puts it up at the bottom.
// One per world: the first instance becomes the world's Ins, any later one destroys its own
// object.
//
// The level state machine and the continue panel ask through the static calls below, which
// answer "nothing available" (and decline show requests at once) when the world has no
// package, so the game plays the same without ads.
class AdsManager : public Engine::Component {
 public:
  // This world's gateway, or nullptr.
  static AdsManager* Ins(Engine::World& world) { return Qelto::WorldRegistry::Find<AdsManager>(world); }

  ~AdsManager() override;

  // For wiring to buttons and tools; the game itself does not call them.
  void ShowBanner();
  void HideBanner();
  void Full();
  void Video();
  // The callbacks of Full and Video: log lines while the package's debug flag is on.
  void InterstitialClosed();
  void CompleteMethod(bool completed);

  // Full-screen ads are asked for on Android only.
  static bool IsAndroid(Engine::World& world);
  static bool InterstitialAvailable(Engine::World& world);
  static bool RewardedVideoAvailable(Engine::World& world);
  // `onClosed` runs once, when the player closes the ad (at once when none is available).
  static void ShowInterstitial(Engine::World& world, std::function<void()> onClosed);
  // `onFinished` runs once: true when the video was watched to the end, false otherwise.
  static void ShowRewardedVideo(Engine::World& world, std::function<void(bool completed)> onFinished);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  Engine::Routine WaitShowBanner();
  AdsPackage* Package() const;
  void DebugLine(const std::string& line) const;
};
