/*
 * Serves house ads from three slots, one per kind, each going from loading to loaded on real time.
 * Request starts a load, Tick completes it, and IsReady decides whether a show request is served.
 * Showing a full-screen ad spends its slot, and closing it requests the next one. The views are
 * built on first use and hidden rather than destroyed when closed. After a scene switch has
 * destroyed them, OnObjectDestroyed clears the pointers and the next show builds them again.
 */
#include "ads/AdsPackage.h"

#include <cmath>

#include "ads/AdCards.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "platform/engine/Services.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UI.h"
#include "shell/StoreKeys.h"

namespace {

// Only this exact stored value turns personalised ads on; any other number reads as declined.
constexpr int32_t kConsentAccepted = 1;
constexpr int32_t kConsentDeclined = 2;

const char* KindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return "banner";
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::RewardedVideo:
      return "rewarded video";
  }
  return "ad";
}

}  // namespace

AdsPackage::AdsPackage(AdsSettings settings)
    : settings_(std::move(settings)), cards_(std::make_unique<AdCards>()) {
  // The list must never be empty: ads are picked with a modulo by its size, and an empty list
  // would mean dividing by zero. Install keeps the same rule.
  if (settings_.houseAds.empty()) settings_.houseAds = AdsSettings{}.houseAds;
}

// Defined here because AdCards is only declared in the header, and unique_ptr needs the full type
// to delete it.
AdsPackage::~AdsPackage() = default;

AdsPackage* AdsPackage::Install(Engine::World& world, AdsSettings settings) {
  if (AdsPackage* existing = world.GetSystem<AdsPackage>()) {
    existing->settings_ = std::move(settings);
    if (existing->settings_.houseAds.empty()) existing->settings_.houseAds = AdsSettings{}.houseAds;
    const AdsSettings& s = existing->settings_;
    // The flags are already in place; these calls bring the slots into line with them by dropping
    // what is no longer allowed and requesting what now is. A load already under way keeps its old
    // waiting time.
    existing->SetAvailable(AdKind::Banner, s.banner);
    existing->SetAvailable(AdKind::Interstitial, s.interstitial);
    existing->SetAvailable(AdKind::RewardedVideo, s.rewardedVideo);
    return existing;
  }
  // Adding a system while the frame loop walks them would pull the list from under it.
  if (world.InFrame()) {
    Engine::Log::Error("ads: the ads package can only be installed between frames; no ads this run");
    return nullptr;
  }
  return world.AddSystem<AdsPackage>(std::move(settings));
}

AdsPackage* AdsPackage::Of(Engine::World& world) { return world.GetSystem<AdsPackage>(); }

// --- Settings and start-up -----------------------------------------------------------

bool& AdsPackage::AllowedFlag(AdKind kind) {
  if (kind == AdKind::Banner) return settings_.banner;
  if (kind == AdKind::Interstitial) return settings_.interstitial;
  return settings_.rewardedVideo;
}

void AdsPackage::SetAvailable(AdKind kind, bool available) {
  // The flag is set first because Request checks it.
  AllowedFlag(kind) = available;
  Slot& slot = SlotOf(kind);
  if (!available) {
    // Clearing loading as well stops Tick from finishing a load for a kind that was switched off.
    // bannerWanted_ stays as it is, so a banner that was up returns once the kind is allowed and
    // loaded again.
    slot.loaded = slot.loading = false;
    if (kind == AdKind::Banner && cards_->banner.root) cards_->banner.root->SetActive(false);
  } else if (initialized_) {
    Request(kind);
  }
}

bool AdsPackage::IsAllowed(AdKind kind) const {
  if (kind == AdKind::Banner) return settings_.banner;
  if (kind == AdKind::Interstitial) return settings_.interstitial;
  return settings_.rewardedVideo;
}

void AdsPackage::SetDebug(bool debug) {
  settings_.debug = debug;
  RefreshScreenLog();
}

void AdsPackage::SetUserConsent(bool accepted) {
  Engine::SettingsStore* store = Store();
  if (!store) {
    Engine::Log::Error("ads: the world has no settings store; user consent not stored");
    return;
  }
  // personalised_ doesn't follow until Initialize is called again.
  store->SetInt(StoreKeys::kUserConsent, accepted ? kConsentAccepted : kConsentDeclined);
}

void AdsPackage::Initialize() {
  Engine::SettingsStore* store = Store();
  // Read before the early return, so that a second call picks up a changed answer without
  // restarting the loads.
  personalised_ = store && store->GetInt(StoreKeys::kUserConsent) == kConsentAccepted;
  if (initialized_) return;
  initialized_ = true;
  for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::RewardedVideo}) Request(kind);
  if (settings_.debug)
    Engine::Log::Info(std::string("ads: initialised, personalised ads ") + (personalised_ ? "on" : "off"));
}

bool AdsPackage::IsReady(AdKind kind) const {
  const Slot& slot = SlotOf(kind);
  if (!initialized_ || !IsAllowed(kind) || !slot.loaded) return false;
  // A full-screen ad blocks the other full-screen kind but not the banner.
  return kind == AdKind::Banner || showing_ == FullScreen::None;
}

void AdsPackage::Request(AdKind kind) {
  Slot& slot = SlotOf(kind);
  // Repeated requests are harmless: a loaded ad is kept and a running wait is not restarted.
  if (!IsAllowed(kind) || slot.loaded || slot.loading) return;
  slot.loading = true;
  slot.readyIn = settings_.loadSeconds;
  // With no waiting time the ad is ready within this call, without a Tick in between. CloseCard's
  // callbacks can then show the next ad straight away.
  if (slot.readyIn <= 0.0f) {
    slot.loading = false;
    slot.loaded = true;
  }
}

// --- Banner --------------------------------------------------------------------------

void AdsPackage::ShowBanner(BannerPosition position, BannerSize size) {
  // Position and size are applied only while building, so a change of either needs a new strip.
  if (cards_->banner.root && (position != bannerPosition_ || size != bannerSize_)) DropBanner();
  bannerWanted_ = true;
  bannerPosition_ = position;
  bannerSize_ = size;
  // If the banner isn't ready yet, bannerWanted_ makes Tick build it later.
  if (IsBannerAvailable()) BuildBanner();
}

void AdsPackage::HideBanner() {
  bannerWanted_ = false;
  if (cards_->banner.root) cards_->banner.root->SetActive(false);
}

bool AdsPackage::BannerShowing() const { return cards_->banner.root && cards_->banner.root->ActiveSelf(); }

// Builds the strip if there is none and otherwise just shows it again, with the same ad and the
// age it had when hidden.
void AdsPackage::BuildBanner() {
  AdCards::Banner& banner = cards_->banner;
  if (!banner.root) {
    // The listener reads bannerAd_ when pressed, so after a refresh it opens the page of the ad
    // then on screen.
    cards_->BuildBanner(*world, bannerPosition_, bannerSize_,
                        [this] { OpenStorePage(settings_.houseAds[bannerAd_]); });
    // Banner and card draw from one counter and so take turns through the list. With three ads and
    // nextAd_ at 4, this picks 4 % 3 = 1 and leaves the counter at 5.
    bannerAd_ = nextAd_++ % settings_.houseAds.size();
    AdCards::ShowAd(banner.art, banner.title, banner.line, settings_.houseAds[bannerAd_]);
    bannerAge_ = 0.0f;
  }
  banner.root->SetActive(true);
}

void AdsPackage::DropBanner() {
  world->Destroy(cards_->banner.root);
  // Cleared at once, so that BuildBanner sees an empty root and builds the new strip.
  cards_->banner = {};
}

// --- Full-screen ads -----------------------------------------------------------------

void AdsPackage::ShowInterstitial(std::function<void()> onClosed) {
  if (!IsInterstitialAvailable()) {
    if (settings_.debug) Engine::Log::Info("ads: no interstitial to show");
    if (onClosed) onClosed();
    return;
  }
  // Stored only after the check, so a declined request can't replace the callback of an ad that is
  // still up.
  onClosed_ = std::move(onClosed);
  OpenCard(FullScreen::Interstitial);
}

void AdsPackage::ShowRewardedVideo(std::function<void(bool completed)> onFinished) {
  if (!IsRewardedVideoAvailable()) {
    if (settings_.debug) Engine::Log::Info("ads: no rewarded video to show");
    if (onFinished) onFinished(false);
    return;
  }
  onFinished_ = std::move(onFinished);
  OpenCard(FullScreen::RewardedVideo);
}

void AdsPackage::OpenCard(FullScreen kind) {
  // The ad is spent when it opens, not when it closes. The next load starts in CloseCard, or in
  // OnObjectDestroyed if the card is lost.
  SlotOf(kind == FullScreen::Interstitial ? AdKind::Interstitial : AdKind::RewardedVideo).loaded = false;
  AdCards::Card& card = cards_->card;
  if (!card.root)
    cards_->BuildCard(
        *world, [this] { CloseCard(false); }, [this] { OpenStorePage(settings_.houseAds[cardAd_]); });
  cardAd_ = nextAd_++ % settings_.houseAds.size();
  AdCards::ShowAd(card.art, card.title, card.line, settings_.houseAds[cardAd_]);
  card.root->SetActive(true);
  // Must come before UpdateCard, which chooses the layout by showing_. Calling UpdateCard here
  // sets the close button and countdown without waiting for the next Tick.
  showing_ = kind;
  cardAge_ = 0.0f;
  UpdateCard();
}

void AdsPackage::UpdateCard() {
  AdCards::Card& card = cards_->card;
  if (showing_ == FullScreen::Interstitial) {
    // The close button is hidden until the delay has passed. A delay of 0 shows it from the start.
    card.close->gameObject->SetActive(cardAge_ >= settings_.interstitialCloseDelay);
    card.countdown->SetText("");
  } else {
    card.close->gameObject->SetActive(true);
    // Rounded up, so the number falls to 1 only in the last second: with 5 seconds to run and an
    // age of 3.2, the remaining 1.8 reads as 2. The lower limit of 1 keeps "0 s" from being shown.
    int left = static_cast<int>(std::ceil(settings_.rewardSeconds - cardAge_));
    card.countdown->SetText("Reward in " + std::to_string(left < 1 ? 1 : left) + " s");
  }
}

void AdsPackage::CloseCard(bool completed) {
  // A second call finds nothing showing and returns, so a callback can't run twice.
  if (showing_ == FullScreen::None) return;
  const FullScreen was = showing_;
  // Reset before the callback runs, because IsReady refuses full-screen ads while one is showing.
  showing_ = FullScreen::None;
  if (cards_->card.root) cards_->card.root->SetActive(false);
  // Taken out first: the callback may ask for the next ad at once.
  auto onClosed = std::move(onClosed_);
  auto onFinished = std::move(onFinished_);
  onClosed_ = {};
  onFinished_ = {};
  if (was == FullScreen::Interstitial) {
    // Requested ahead of the callback, so a callback that asks about the next ad sees the new
    // load. The interstitial's callback takes no result, so `completed` matters only for the
    // rewarded video.
    Request(AdKind::Interstitial);
    if (onClosed) onClosed();
  } else {
    Request(AdKind::RewardedVideo);
    if (onFinished) onFinished(completed);
  }
}

void AdsPackage::OpenStorePage(const HouseAd& ad) {
  if (auto* services = world->GetSystem<Engine::Services>())
    services->OpenUrl(Engine::Resources::Address(settings_.storeAddress + ad.storeId));
}

// --- On-screen log -------------------------------------------------------------------

void AdsPackage::ScreenLog(std::string line) {
  // Lines are kept even while debug is off, so switching it on shows the latest ones. A fifth line
  // pushes out the oldest.
  screenLog_.push_back(std::move(line));
  while (screenLog_.size() > AdCards::kLogLines) screenLog_.pop_front();
  RefreshScreenLog();
}

void AdsPackage::RefreshScreenLog() {
  AdCards::ScreenLog& log = cards_->log;
  if (!settings_.debug || screenLog_.empty()) {
    if (log.root) log.root->SetActive(false);
    return;
  }
  // The text lives in screenLog_, so a log canvas lost in a scene switch is rebuilt with its
  // lines. Unused rows are blanked.
  if (!log.root) cards_->BuildLog(*world);
  log.root->SetActive(true);
  for (size_t i = 0; i < AdCards::kLogLines; ++i)
    log.lines[i]->SetText(i < screenLog_.size() ? screenLog_[i] : "");
}

// --- Frames --------------------------------------------------------------------------

void AdsPackage::OnInput() { Tick(world->UnscaledDeltaTime()); }

// Advances the loads, then the banner, then the card. Loads come first so that a banner that
// becomes ready goes up in the same call.
void AdsPackage::Tick(float realDelta) {
  for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::RewardedVideo}) {
    Slot& slot = SlotOf(kind);
    if (!slot.loading) continue;
    // A load of 1 second with steps of 0.4 leaves 0.6, then 0.2, then -0.2, and so completes on
    // the third step.
    slot.readyIn -= realDelta;
    if (slot.readyIn > 0.0f) continue;
    slot.loading = false;
    slot.loaded = true;
    if (settings_.debug) Engine::Log::Info(std::string("ads: ") + KindName(kind) + " loaded");
  }

  // A banner asked for before it loaded, or taken away by a scene switch, goes up now.
  if (bannerWanted_ && IsBannerAvailable() && !BannerShowing()) BuildBanner();
  if (BannerShowing()) {
    bannerAge_ += realDelta;
    if (bannerAge_ >= settings_.bannerRefreshSeconds) {
      // Time beyond the refresh interval is dropped, not carried over. The age grows only while
      // the banner is showing.
      bannerAge_ = 0.0f;
      bannerAd_ = nextAd_++ % settings_.houseAds.size();
      AdCards::Banner& banner = cards_->banner;
      AdCards::ShowAd(banner.art, banner.title, banner.line, settings_.houseAds[bannerAd_]);
    }
  }

  if (showing_ == FullScreen::None) return;
  cardAge_ += realDelta;
  // Only the rewarded clip ends by itself, and this is the one place that reports it as completed.
  // An interstitial stays up until it is closed.
  if (showing_ == FullScreen::RewardedVideo && cardAge_ >= settings_.rewardSeconds)
    CloseCard(true);
  else
    UpdateCard();
}

void AdsPackage::OnObjectDestroyed(Engine::GameObject& object) {
  // CloseCard isn't used here because it would run the callbacks. Request comes before the reset
  // since the kind is read from showing_, and Forget comes last because the test above needs
  // card.root.
  if (&object == cards_->card.root && showing_ != FullScreen::None) {
    // The scene that asked for the ad is gone: nobody is left to call back.
    Request(showing_ == FullScreen::Interstitial ? AdKind::Interstitial : AdKind::RewardedVideo);
    showing_ = FullScreen::None;
    onClosed_ = {};
    onFinished_ = {};
  }
  cards_->Forget(object);
}

Engine::SettingsStore* AdsPackage::Store() const {
  auto* services = world->GetSystem<Engine::Services>();
  return services ? &services->Store() : nullptr;
}

Engine::UIButton* AdsPackage::BannerButton() const { return cards_->banner.button; }
Engine::UIButton* AdsPackage::CloseButton() const { return cards_->card.close; }
Engine::UIButton* AdsPackage::InstallButton() const { return cards_->card.install; }
Engine::UIText* AdsPackage::CountdownText() const { return cards_->card.countdown; }
// The pointer leads into the settings' list, so it must not be kept across an Install that
// replaces the settings.
const HouseAd* AdsPackage::BannerAd() const {
  return BannerShowing() ? &settings_.houseAds[bannerAd_] : nullptr;
}
