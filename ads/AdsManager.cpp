/*
 * Connects a world's components to its ads package. The instance registers itself in Awake, stores
 * the consent and starts the package in OnEnable, and meanwhile a routine waits to put up the
 * first banner. The package is looked up anew for each call and never kept, so the absence of one
 * is handled where it is used. The static calls need only the world and work without an instance.
 */
#include "ads/AdsManager.h"

#include <string>

#include "ads/AdsPackage.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/engine/Services.h"

void AdsManager::Awake() {
  // A duplicate leaves before it registers or starts the routine, so only one banner routine runs
  // per world.
  if (AdsManager* first = Ins(GetWorld()); first && first != this) {
    GetWorld().Destroy(gameObject);
    return;
  }
  Qelto::WorldRegistry::Of(GetWorld()).Register(this);
  StartRoutine(WaitShowBanner());
}

void AdsManager::OnEnable() {
  // A duplicate must not start the package, even if it is enabled before its object is gone. The
  // consent is stored ahead of Initialize because Initialize reads it back from the store.
  if (Ins(GetWorld()) != this) return;
  AdsPackage* package = Package();
  if (!package) {
    Engine::Log::Warning("ads: no ads package installed; the game runs without ads");
    return;
  }
  package->SetUserConsent(false);
  package->Initialize();
}

void AdsManager::OnDestroy() { Qelto::WorldRegistry::Leave(this); }

// A world being torn down destroys its components without OnDestroy.
AdsManager::~AdsManager() { Qelto::WorldRegistry::Leave(this); }

Engine::Routine AdsManager::WaitShowBanner() {
  // Without a package, or with banners not allowed, this simply keeps waiting. The condition has
  // just seen a package when the wait ends, which is why the next call uses Package() unchecked.
  co_await Engine::WaitUntil([this] {
    AdsPackage* package = Package();
    return package && package->IsBannerAvailable();
  });
  Package()->ShowBanner(BannerPosition::Bottom, BannerSize::Smart);
}

void AdsManager::ShowBanner() {
  AdsPackage* package = Package();
  // A request before the banner has loaded is dropped here. The package itself would remember it
  // and serve it later.
  if (package && package->IsBannerAvailable()) package->ShowBanner(BannerPosition::Bottom, BannerSize::Smart);
}

void AdsManager::HideBanner() {
  AdsPackage* package = Package();
  if (package && package->IsBannerAvailable()) package->HideBanner();
}

// The callbacks find the manager again when they run: it may be gone by then.
void AdsManager::Full() {
  AdsPackage* package = Package();
  if (package && package->IsInterstitialAvailable())
    package->ShowInterstitial([&world = GetWorld()] {
      if (AdsManager* manager = Ins(world)) manager->InterstitialClosed();
    });
}

void AdsManager::Video() {
  AdsPackage* package = Package();
  if (package && package->IsRewardedVideoAvailable())
    package->ShowRewardedVideo([&world = GetWorld()](bool completed) {
      if (AdsManager* manager = Ins(world)) manager->CompleteMethod(completed);
    });
}

void AdsManager::InterstitialClosed() { DebugLine("Interstitial closed -> Resume Game "); }

void AdsManager::CompleteMethod(bool completed) {
  DebugLine(std::string("Completed ") + (completed ? "True" : "False"));
}

// Lines go to both the engine log and the on-screen log, or to neither when debug is off.
void AdsManager::DebugLine(const std::string& line) const {
  AdsPackage* package = Package();
  if (!package || !package->Debug()) return;
  Engine::Log::Info(line);
  package->ScreenLog(line);
}

AdsPackage* AdsManager::Package() const { return AdsPackage::Of(GetWorld()); }

bool AdsManager::IsAndroid(Engine::World& world) {
  auto* services = world.GetSystem<Engine::Services>();
  // A world without services counts as not Android.
  return services && services->PlatformName() == "android";
}

bool AdsManager::InterstitialAvailable(Engine::World& world) {
  AdsPackage* package = AdsPackage::Of(world);
  return package && package->IsInterstitialAvailable();
}

bool AdsManager::RewardedVideoAvailable(Engine::World& world) {
  AdsPackage* package = AdsPackage::Of(world);
  return package && package->IsRewardedVideoAvailable();
}

// The callback can run before this call returns, either here or when the package declines. Callers
// must have their own state ready before asking.
void AdsManager::ShowInterstitial(Engine::World& world, std::function<void()> onClosed) {
  if (AdsPackage* package = AdsPackage::Of(world))
    package->ShowInterstitial(std::move(onClosed));
  else if (onClosed)
    onClosed();
}

void AdsManager::ShowRewardedVideo(Engine::World& world, std::function<void(bool completed)> onFinished) {
  // The package does its own declining; the branch below covers only a world that has none, so
  // that the caller still gets its answer.
  if (AdsPackage* package = AdsPackage::Of(world))
    package->ShowRewardedVideo(std::move(onFinished));
  else if (onFinished)
    onFinished(false);
}
