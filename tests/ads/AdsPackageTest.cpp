/*
 * Drives the ads package directly, without the game's manager in front of it: consent, loading,
 * refusals, full-screen cards, the banner and the settings. Most tests begin with Ready, which
 * initialises the package and runs the world just past kLoad, since until then requests for
 * full-screen ads are declined. Time moves only through RunFor and Frame, so a test can look at
 * both sides of a delay. Callbacks are recorded in counters, optionals or vectors, which show a
 * missing answer and, where they count, a doubled one.
 */
#include <gtest/gtest.h>

#include <optional>

#include "AdsTestWorld.h"
#include "ads/BannerClearance.h"
#include "platform/core/Resources.h"
#include "shell/StoreKeys.h"

namespace {

class AdsPackageTest : public ::testing::Test, public AdsTestWorld {
 protected:
  void Ready() {
    ads->Initialize();
    world.RunFor(kLoad + 0.1f);
  }
};

TEST_F(AdsPackageTest, ConsentIsStoredAndReadAtInitialisation) {
  EXPECT_FALSE(Store().HasKey(StoreKeys::kUserConsent));
  ads->SetUserConsent(true);
  EXPECT_EQ(Store().GetInt(StoreKeys::kUserConsent), 1);
  ads->Initialize();
  EXPECT_TRUE(ads->PersonalisedAds());

  // The store changes at once, but the running package keeps its earlier answer until the next
  // Initialize. A refusal is stored as 2, which sets it apart from the key that was never written.
  ads->SetUserConsent(false);
  EXPECT_EQ(Store().GetInt(StoreKeys::kUserConsent), 2);
  EXPECT_TRUE(ads->PersonalisedAds()) << "consent is read when the package initialises";
  ads->Initialize();
  EXPECT_FALSE(ads->PersonalisedAds());
}

TEST_F(AdsPackageTest, AdsLoadAMomentAfterInitialisationOnRealTime) {
  // Waits longer than a load takes, which shows that the loading time starts with Initialize and
  // not with the world.
  world.RunFor(kLoad + 0.5f);
  EXPECT_FALSE(ads->IsBannerAvailable()) << "nothing loads before Initialize";
  // Game time stands still from here on, so the ads can arrive only by real time.
  world.SetTimeScale(0.0f);
  ads->Initialize();
  world.RunFor(kLoad - 0.1f);
  EXPECT_FALSE(ads->IsInterstitialAvailable());
  EXPECT_FALSE(ads->IsRewardedVideoAvailable());
  // Together with the wait above this makes kLoad + 0.1 s, just past the moment of loading.
  world.RunFor(0.2f);
  EXPECT_TRUE(ads->IsBannerAvailable());
  EXPECT_TRUE(ads->IsInterstitialAvailable());
  EXPECT_TRUE(ads->IsRewardedVideoAvailable());
}

// Whatever the reason an ad cannot be served, the request is answered before it returns.
TEST_F(AdsPackageTest, RequestsThatCannotBeServedAreDeclinedAtOnce) {
  // Each case withholds one condition and meets the others. The first two wait past kLoad, so that
  // missing time cannot be their reason; the third stops halfway through loading.
  struct Case {
    const char* name;
    bool allowed;
    bool initialise;
    float wait;
  } cases[] = {
      {"switched off", false, true, kLoad + 0.5f},
      {"not initialised", true, false, kLoad + 0.5f},
      {"not loaded yet", true, true, kLoad / 2},
  };
  for (const Case& c : cases) {
    AdsSettings settings = AllOn();
    settings.banner = settings.interstitial = settings.rewardedVideo = c.allowed;
    // A fresh world for each case, so that nothing loaded or requested in one reaches the next.
    AdsTestWorld t(settings);
    if (c.initialise) t.ads->Initialize();
    t.world.RunFor(c.wait);

    int closed = 0;
    std::optional<bool> finished;
    t.ads->ShowInterstitial([&] { ++closed; });
    t.ads->ShowRewardedVideo([&](bool completed) { finished = completed; });
    EXPECT_EQ(closed, 1) << c.name;
    EXPECT_EQ(finished, std::optional<bool>(false)) << c.name;
    EXPECT_FALSE(t.ads->FullScreenShowing()) << c.name;
    t.ads->ShowBanner();
    EXPECT_FALSE(t.ads->BannerShowing()) << c.name;
    // Gives a second, late answer the time to show itself.
    t.world.RunFor(1.0f);
    EXPECT_EQ(closed, 1) << c.name << ": a declined callback runs once";
  }
}

TEST_F(AdsPackageTest, InterstitialClosesWithItsButtonAndReportsOnce) {
  // A game button under the card: the card must take the presses.
  Engine::GameObject* gameCanvas = world.CreateObject("GameCanvas");
  gameCanvas->AddComponent<Engine::UICanvas>()->sortOrder = 10;
  Engine::GameObject* behind = world.CreateObject("Behind", gameCanvas);
  // Stretched over its whole canvas, so a press that the card lets through lands on this button
  // wherever it falls.
  behind->AddComponent<Engine::UINode>()->Stretch();
  int gameClicks = 0;
  behind->AddComponent<Engine::UIButton>()->AddListener([&] { ++gameClicks; });

  Ready();
  int closed = 0;
  ads->ShowInterstitial([&] { ++closed; });
  ASSERT_TRUE(ads->FullScreenShowing());
  EXPECT_FALSE(ads->IsInterstitialAvailable()) << "one full-screen ad at a time";
  EXPECT_EQ(world.TimeScale(), 1.0f) << "the package pauses nothing";
  Engine::UIButton* close = ads->CloseButton();
  EXPECT_FALSE(close->gameObject->ActiveSelf()) << "the close button comes after a short delay";
  // Taken while the button is still hidden, because the same spot is pressed before the button
  // appears and again after the card has gone.
  Engine::Vector2 closeAt = close->gameObject->GetComponent<Engine::UINode>()->CanvasRect().Center();
  // One press where the close button will appear and one at the origin: neither may close the card
  // or reach the game below.
  ClickAt(closeAt);
  ClickAt({0, 0});
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(gameClicks, 0);

  // Runs exactly the delay, with no margin: the button has to be there as soon as it is over.
  world.RunFor(kCloseDelay);
  ASSERT_TRUE(close->gameObject->ActiveSelf());
  Click(ads->InstallButton());
  EXPECT_EQ(Engine::Services::Of(world).LastOpenedUrl(),
            "https://play.google.com/store/apps/details?id=com.qelto.cometcourier");
  EXPECT_EQ(closed, 0) << "the store page leaves the card up";
  Click(close);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ads->FullScreenShowing());
  EXPECT_FALSE(close->gameObject->ActiveInHierarchy()) << "the card is down";
  // The same spot now belongs to the game: the closed count stays at 1 and the game button gets
  // its first click.
  ClickAt(closeAt);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(gameClicks, 1) << "with the card gone, presses reach the game again";

  EXPECT_FALSE(ads->IsInterstitialAvailable()) << "the next interstitial is still loading";
  world.RunFor(kLoad + 0.1f);
  EXPECT_TRUE(ads->IsInterstitialAvailable());
}

TEST_F(AdsPackageTest, RewardedClipWatchedToTheEndCompletesOnRealTimeWhilePlayIsFrozen) {
  Ready();
  world.SetTimeScale(0.0f);
  const double gameTime = world.Time();
  // Keeps each report in order, so both the number of calls and their values are checked.
  std::vector<bool> reports;
  ads->ShowRewardedVideo([&](bool completed) { reports.push_back(completed); });
  ASSERT_TRUE(ads->FullScreenShowing());
  EXPECT_EQ(ads->CountdownText()->Text(), "Reward in 5 s");
  EXPECT_TRUE(ads->CloseButton()->gameObject->ActiveSelf()) << "a clip can be left at any time";
  // Leaves 1.5 s of the clip, and the text reads 2: the countdown rounds up, so it does not show 0
  // while time remains.
  world.RunFor(kReward - 1.5f);
  EXPECT_EQ(ads->CountdownText()->Text(), "Reward in 2 s");
  // Leaves 0.1 s, so no report may have come yet; the 0.2 s after it carry the clip past its end.
  world.RunFor(1.4f);
  EXPECT_TRUE(reports.empty());
  world.RunFor(0.2f);
  EXPECT_EQ(reports, std::vector<bool>{true});
  EXPECT_FALSE(ads->FullScreenShowing());
  EXPECT_EQ(world.Time(), gameTime) << "no game time passed";
  // Runs the length of another clip, in which a second report would show up.
  world.RunFor(kReward);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(AdsPackageTest, RewardedClipClosedEarlyReportsNotCompleted) {
  Ready();
  std::vector<bool> reports;
  ads->ShowRewardedVideo([&](bool completed) { reports.push_back(completed); });
  world.RunFor(2.0f);
  Click(ads->CloseButton());
  EXPECT_EQ(reports, std::vector<bool>{false});
  EXPECT_FALSE(ads->FullScreenShowing());
  // Runs past the moment at which the clip would have ended: closing it must also have stopped its
  // countdown, or a report of true would follow.
  world.RunFor(kReward);
  EXPECT_EQ(reports, std::vector<bool>{false});
}

TEST_F(AdsPackageTest, CallbackMayAskForTheNextAdAtOnce) {
  Ready();
  std::optional<bool> second;
  // The second request is made from inside the first one's callback, so the package has to be
  // ready for a new request before it calls back. The inner answer arrives before the click
  // returns.
  ads->ShowRewardedVideo([&](bool) { ads->ShowRewardedVideo([&](bool completed) { second = completed; }); });
  Click(ads->CloseButton());
  EXPECT_EQ(second, std::optional<bool>(false)) << "the next clip is not loaded yet";
}

TEST_F(AdsPackageTest, BannerStripShowsAtTheBottomAndHides) {
  Ready();
  ads->ShowBanner();
  ASSERT_TRUE(ads->BannerShowing());
  auto* strip = ads->BannerButton()->gameObject->GetComponent<Engine::UINode>();
  // The strip is 540 units wide and centred on x = 0, from -270 to 270, with its lower edge at y =
  // -480.
  EXPECT_EQ(strip->CanvasRect(), (Engine::Rect{-270, -480, 540, AdsPackage::kSmartBannerHeight}));
  ASSERT_NE(ads->BannerAd(), nullptr);
  EXPECT_EQ(ads->BannerAd()->game, "Comet Courier");

  Click(ads->BannerButton());
  EXPECT_EQ(Engine::Services::Of(world).LastOpenedUrl(),
            "https://play.google.com/store/apps/details?id=com.qelto.cometcourier");

  world.RunFor(ads->Settings().bannerRefreshSeconds);
  EXPECT_EQ(ads->BannerAd()->game, "Reef Diver") << "the banner turns to the next house ad";

  ads->HideBanner();
  EXPECT_FALSE(ads->BannerShowing());
  EXPECT_EQ(ads->BannerAd(), nullptr);
  // Hiding also withdraws the request: a loaded banner would otherwise come back in one of these
  // frames.
  world.RunFor(1.0f);
  EXPECT_FALSE(ads->BannerShowing());
}

TEST_F(AdsPackageTest, BannerAskedForEarlyGoesUpWhenLoadedAndComesBackAfterASceneSwitch) {
  ads->Initialize();
  // Unlike a full-screen request, which is declined when nothing is loaded, a banner request is
  // remembered until it can be met.
  ads->ShowBanner();
  EXPECT_FALSE(ads->BannerShowing());
  world.RunFor(kLoad + 0.1f);
  EXPECT_TRUE(ads->BannerShowing());

  // An empty scene is enough: the strip goes with the old scene's objects, so its button is null
  // right after the switch, and the next frame builds it again from the standing request.
  world.RegisterScene("Other", [](Engine::World&) {});
  world.LoadScene("Other");
  EXPECT_EQ(ads->BannerButton(), nullptr);
  world.Frame();
  EXPECT_TRUE(ads->BannerShowing());
}

TEST_F(AdsPackageTest, SwitchingAKindOffTakesItAway) {
  Ready();
  ads->ShowBanner();
  // Switching the kind off drops the loaded ad and takes the strip down, but leaves the request of
  // the line above in force.
  ads->SetAvailable(AdKind::Banner, false);
  ads->SetAvailable(AdKind::Interstitial, false);
  EXPECT_FALSE(ads->BannerShowing());
  EXPECT_FALSE(ads->IsInterstitialAvailable());
  // Each kind has its own switch, so the rewarded video keeps the ad it has loaded.
  EXPECT_TRUE(ads->IsRewardedVideoAvailable());

  ads->SetAvailable(AdKind::Banner, true);
  EXPECT_FALSE(ads->IsBannerAvailable()) << "switched back on, it loads again";
  world.RunFor(kLoad + 0.1f);
  EXPECT_TRUE(ads->BannerShowing()) << "the banner request still stands";
}

TEST_F(AdsPackageTest, AdRemovedByASceneSwitchCallsNobodyBack) {
  Ready();
  int closed = 0;
  ads->ShowInterstitial([&] { ++closed; });
  world.RegisterScene("Other", [](Engine::World&) {});
  // Takes the card away without a click. The callback is dropped, not called, as what it captured
  // may have gone with the old scene.
  world.LoadScene("Other");
  EXPECT_FALSE(ads->FullScreenShowing());
  // The lost interstitial is replaced by a new one after the usual loading time, with no further
  // Initialize.
  world.RunFor(kLoad + 0.1f);
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(ads->IsInterstitialAvailable());
  ads->ShowInterstitial([&] { ++closed; });
  EXPECT_TRUE(ads->FullScreenShowing()) << "the card is built again";
}

TEST_F(AdsPackageTest, InstallingAgainReplacesTheSettings) {
  Ready();
  AdsSettings off = AllOn();
  off.interstitial = false;
  // Returns the package already in the world, so pointers to it stay valid. The rewarded video is
  // available without another wait, so installing again does not discard what is loaded.
  EXPECT_EQ(AdsPackage::Install(world, off), ads);
  EXPECT_FALSE(ads->IsInterstitialAvailable());
  EXPECT_TRUE(ads->IsRewardedVideoAvailable());
}

TEST(AdsSettingsTest, ShippedFileLoadsCleanly) {
  // The error count is shared by the whole program, so errors logged by earlier tests have to be
  // cleared first.
  Engine::Log::ResetCounts();
  AdsSettings settings = AdsSettings::Load();
  EXPECT_EQ(Engine::Log::ErrorCount(), 0);
  // The banner turns from one house ad to the next, which takes at least two.
  EXPECT_GE(settings.houseAds.size(), 2u);
  EXPECT_FALSE(settings.banner || settings.interstitial || settings.rewardedVideo)
      << "which kinds are served is the program's choice";
  for (const HouseAd& ad : settings.houseAds) {
    EXPECT_FALSE(ad.game.empty());
    EXPECT_TRUE(Engine::Resources::Exists("art/" + ad.art + ".svg")) << ad.art;
    // PLAY opens the game's own page (its section on the advertised game), shipped in data/.
    EXPECT_EQ(Engine::Resources::Address(settings.storeAddress + ad.storeId).rfind("file://", 0), 0u)
        << ad.art;
  }
}

TEST(AdsSettingsTest, BadFieldsAreNamedAndTheDefaultsStand) {
  std::vector<std::string> errors;
  // The line is only a view for the length of the call, so the sink copies it into a string.
  Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view line) {
    if (level == Engine::LogLevel::Error) errors.emplace_back(line);
  });
  // Mixes faulty fields with sound ones: text for a number, a negative time and a house ad whose
  // line is a number. The sound fields must still be taken over, so one fault does not discard the
  // whole document.
  auto document = nlohmann::json::parse(R"({
    "loadSeconds": "soon", "interstitialCloseDelay": 1, "rewardSeconds": -3,
    "bannerRefreshSeconds": 30, "storeAddress": "https://example.org/?id=",
    "houseAds": [{"game": "Only Half", "line": 3, "art": "a", "storeId": "b"}]
  })");
  AdsSettings settings = AdsSettings::FromJson(document, "Ads.json");
  // Removed before the checks, as it refers to the local list of errors.
  Engine::Log::SetSink({});
  AdsSettings defaults;
  EXPECT_EQ(settings.loadSeconds, defaults.loadSeconds);
  EXPECT_EQ(settings.rewardSeconds, defaults.rewardSeconds);
  EXPECT_EQ(settings.interstitialCloseDelay, 1.0f);
  EXPECT_EQ(settings.storeAddress, "https://example.org/?id=");
  // The only ad in the document is faulty and is left out, so the default ads stand in its place.
  EXPECT_EQ(settings.houseAds.front().game, defaults.houseAds.front().game);
  // Both the file name and the field have to be in the same logged line, so that a reader can find
  // the fault from that line alone.
  auto mentions = [&](std::string_view what) {
    for (const std::string& e : errors)
      if (e.find("Ads.json") != std::string::npos && e.find(what) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(mentions("loadSeconds"));
  EXPECT_TRUE(mentions("rewardSeconds"));
  EXPECT_TRUE(mentions("houseAds[0].line"));
  EXPECT_TRUE(mentions("houseAds"));
}

}  // namespace

TEST_F(AdsPackageTest, WhatStandsAtTheBottomRisesAboveTheBannerWhileItShows) {
  Engine::GameObject* bottom = world.CreateObject("Bottom");
  // Starts at 12 and not at 0, which shows that the banner's height is added to the object's own
  // offset and does not replace it.
  bottom->transform.localPosition = {0, 12, 0};
  bottom->AddComponent<BannerClearance>();
  Ready();
  // The banner is loaded here but not shown, and that alone must not move the object.
  world.Frame();
  EXPECT_FLOAT_EQ(bottom->transform.localPosition.y, 12.0f);
  ads->ShowBanner();
  // The component follows the banner as frames run, so each change is given one frame before the
  // position is read.
  world.Frame();
  EXPECT_FLOAT_EQ(bottom->transform.localPosition.y, 12.0f + AdsPackage::kSmartBannerHeight);
  ads->HideBanner();
  world.Frame();
  // Back to exactly 12: the height is taken off again and does not add up over repeated showings.
  EXPECT_FLOAT_EQ(bottom->transform.localPosition.y, 12.0f);
}
