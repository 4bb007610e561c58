#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "ads/AdsSettings.h"
#include "platform/core/System.h"

namespace Engine {
class SettingsStore;
class UIButton;
class UIText;
class World;
}  // namespace Engine

struct AdCards;

enum class AdKind { Banner, Interstitial, RewardedVideo };
enum class BannerPosition { Bottom, Top };
enum class BannerSize { Smart, Standard };  // smart: the full width of the screen

// The game's ads package: house ads for our other games, asked and answered like a phone ads
// SDK. One per world, installed by the program before the first frame.
//
// After Initialize, every kind the settings allow is loaded loadSeconds later (real time);
// an interstitial or rewarded video is used up by showing it and the next one loads the same
// way. A kind that is not allowed is never available, and a show request that cannot be
// served (not allowed, not initialised, not loaded yet, or another full-screen ad up) is
// declined at once: the interstitial's callback runs, the rewarded video's runs with false.
// Each callback runs exactly once; it is dropped unrun if a scene switch removes the ad
// (whoever asked is gone with it).
//
// Full-screen ads cover the whole canvas and take every press, but pause nothing: the game
// decides what to freeze. Their clocks run on real time, so they work at time scale 0.
class AdsPackage : public Engine::System {
 public:
  static constexpr int kBannerSortOrder = 1000;  // above every canvas of the game
  static constexpr int kFullScreenSortOrder = 1001;
  static constexpr float kSmartBannerHeight = 80.0f;  // canvas units
  static constexpr float kStandardBannerWidth = 480.0f;

  explicit AdsPackage(AdsSettings settings = {});
  ~AdsPackage() override;

  // Adds the package to the world, or gives the one there these settings. Adding one works
  // between frames only (nullptr and an error otherwise).
  static AdsPackage* Install(Engine::World& world, AdsSettings settings = {});
  // The world's package, or nullptr when none was installed.
  static AdsPackage* Of(Engine::World& world);

  const AdsSettings& Settings() const { return settings_; }
  // Allows or stops serving one kind. Stopping it drops a loaded ad and takes the banner down;
  // a full-screen ad already up plays on.
  void SetAvailable(AdKind kind, bool available);
  bool IsAllowed(AdKind kind) const;
  bool Debug() const { return settings_.debug; }
  void SetDebug(bool debug);

  // Stores the player's answer under "UserConsent": 1 accepted, 2 declined.
  void SetUserConsent(bool accepted);
  // Reads the stored consent and starts loading. Calling it again only re-reads the consent.
  void Initialize();
  bool IsInitialized() const { return initialized_; }
  // Whether ads may be personalised (the stored consent is "accepted").
  bool PersonalisedAds() const { return personalised_; }

  bool IsBannerAvailable() const { return IsReady(AdKind::Banner); }
  // Puts the banner up (a request before it is loaded is kept and served when it is).
  void ShowBanner(BannerPosition position = BannerPosition::Bottom, BannerSize size = BannerSize::Smart);
  void HideBanner();
  bool BannerShowing() const;

  bool IsInterstitialAvailable() const { return IsReady(AdKind::Interstitial); }
  // `onClosed` runs when the player closes the card (or at once when declined).
  void ShowInterstitial(std::function<void()> onClosed);
  bool IsRewardedVideoAvailable() const { return IsReady(AdKind::RewardedVideo); }
  // `onFinished` runs with true when the countdown ran out, false when the player closed
  // the clip early (or at once when declined).
  void ShowRewardedVideo(std::function<void(bool completed)> onFinished);
  // A full-screen ad is up.
  bool FullScreenShowing() const { return showing_ != FullScreen::None; }

  // The on-screen log: the last few lines, drawn at the top of the screen while Debug() is on.
  void ScreenLog(std::string line);
  const std::deque<std::string>& ScreenLogLines() const { return screenLog_; }

  // The pieces on screen, for tests and tools; nullptr while not built.
  Engine::UIButton* BannerButton() const;
  Engine::UIButton* CloseButton() const;    // of the full-screen card
  Engine::UIButton* InstallButton() const;  // of the full-screen card
  Engine::UIText* CountdownText() const;    // of the rewarded clip
  const HouseAd* BannerAd() const;          // the house ad on the banner now

  void OnInput() override;
  void OnObjectDestroyed(Engine::GameObject& object) override;

 private:
  enum class FullScreen { None, Interstitial, RewardedVideo };
  struct Slot {
    bool loading = false;
    bool loaded = false;
    float readyIn = 0.0f;
  };

  Slot& SlotOf(AdKind kind) { return slots_[static_cast<int>(kind)]; }
  const Slot& SlotOf(AdKind kind) const { return slots_[static_cast<int>(kind)]; }
  bool& AllowedFlag(AdKind kind);
  bool IsReady(AdKind kind) const;
  void Request(AdKind kind);
  void Tick(float realDelta);
  void BuildBanner();
  void DropBanner();
  void OpenCard(FullScreen kind);
  void CloseCard(bool completed);
  void UpdateCard();
  void OpenStorePage(const HouseAd& ad);
  void RefreshScreenLog();
  const HouseAd& NextAd();
  Engine::SettingsStore* Store() const;

  AdsSettings settings_;
  Slot slots_[3];
  bool initialized_ = false;
  bool personalised_ = false;

  bool bannerWanted_ = false;
  BannerPosition bannerPosition_ = BannerPosition::Bottom;
  BannerSize bannerSize_ = BannerSize::Smart;
  float bannerAge_ = 0.0f;
  size_t bannerAd_ = 0;

  FullScreen showing_ = FullScreen::None;
  size_t cardAd_ = 0;
  float cardAge_ = 0.0f;
  std::function<void()> onClosed_;
  std::function<void(bool)> onFinished_;

  size_t nextAd_ = 0;
  std::deque<std::string> screenLog_;
  std::unique_ptr<AdCards> cards_;
};
