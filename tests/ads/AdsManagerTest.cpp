/*
 * Checks how the ads manager stands between the game and the ads package: what enabling it does,
 * which instance stays, what it logs, where it counts as Android and how it answers when no
 * package is installed. Most tests make a manager and then run the world slightly past a delay
 * (kLoad, kCloseDelay or kReward) before they expect its effect. The static calls take a world, so
 * each test sees only the manager and package of its own world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "AdsTestWorld.h"
#include "ads/AdsManager.h"
#include "shell/StoreKeys.h"

namespace {

class AdsManagerTest : public ::testing::Test, public AdsTestWorld {
 protected:
  // The component takes effect as it is added: the consent test below checks the results without
  // running a frame.
  AdsManager* MakeManager(const char* name = "AdsManager") {
    return world.CreateObject(name)->AddComponent<AdsManager>();
  }
  // Compares whole lines, so the space at the end of "Resume Game " has to be there.
  bool Logged(std::string_view line) const {
    return std::find(logged.begin(), logged.end(), line) != logged.end();
  }
};

TEST_F(AdsManagerTest, EnablingDeclinesPersonalisedAdsAndStartsThePackage) {
  // Starts from the opposite answer, so the 2 read below can only have been written by the
  // manager.
  Store().SetInt(StoreKeys::kUserConsent, 1);
  AdsManager* manager = MakeManager();
  EXPECT_EQ(AdsManager::Ins(world), manager);
  EXPECT_EQ(Store().GetInt(StoreKeys::kUserConsent), 2) << "stored every time the gateway starts";
  EXPECT_TRUE(ads->IsInitialized());
  EXPECT_FALSE(ads->PersonalisedAds());
}

TEST_F(AdsManagerTest, BannerGoesUpAtTheBottomAsSoonAsOneIsLoaded) {
  // With game time stopped, the banner can go up only if loading counts real time.
  world.SetTimeScale(0.0f);
  MakeManager();
  world.RunFor(kLoad - 0.1f);
  EXPECT_FALSE(ads->BannerShowing());
  world.RunFor(0.2f);
  ASSERT_TRUE(ads->BannerShowing());
  EXPECT_EQ(ads->BannerButton()->gameObject->GetComponent<Engine::UINode>()->CanvasRect().y, -480.0f);
}

TEST_F(AdsManagerTest, TheFirstInstanceStaysAndLaterOnesRemoveThemselves) {
  AdsManager* first = MakeManager();
  AdsManager* second = MakeManager("Second");
  world.Frame();
  EXPECT_EQ(AdsManager::Ins(world), first);
  EXPECT_EQ(world.Find("Second"), nullptr);
  // No other instance is left to step in, so the lookup has to turn null instead of keeping the
  // old pointer.
  world.Destroy(first->gameObject);
  world.Frame();
  EXPECT_EQ(AdsManager::Ins(world), nullptr);
  (void)second;
}

TEST_F(AdsManagerTest, EditorOperationsWriteTheirLinesOnlyInDebug) {
  MakeManager();
  world.RunFor(kLoad + 0.1f);
  // The first round runs with debug off: the same steps as the second, but no line may appear.
  AdsManager::Ins(world)->Full();
  world.RunFor(kCloseDelay + 0.1f);
  Click(ads->CloseButton());
  EXPECT_FALSE(Logged("Interstitial closed -> Resume Game "));
  EXPECT_TRUE(ads->ScreenLogLines().empty());

  ads->SetDebug(true);
  // The interstitial just closed is used up, so the next one needs its loading time again.
  world.RunFor(kLoad + 0.1f);
  AdsManager::Ins(world)->Full();
  world.RunFor(kCloseDelay + 0.1f);
  Click(ads->CloseButton());
  EXPECT_TRUE(Logged("Interstitial closed -> Resume Game "));

  AdsManager::Ins(world)->Video();
  // A clip can be closed from its first moment, so this click needs no wait and ends it
  // uncompleted.
  Click(ads->CloseButton());
  EXPECT_TRUE(Logged("Completed False"));
  world.RunFor(kLoad + 0.1f);
  AdsManager::Ins(world)->Video();
  world.RunFor(kReward + 0.1f);
  EXPECT_TRUE(Logged("Completed True"));
  EXPECT_EQ(ads->ScreenLogLines().back(), "Completed True");

  AdsManager::Ins(world)->HideBanner();
  EXPECT_FALSE(ads->BannerShowing());
  AdsManager::Ins(world)->ShowBanner();
  EXPECT_TRUE(ads->BannerShowing());
}

TEST(AdsPlatformTest, FullScreenAdsAreForAndroidOnly) {
  struct Case {
    const char* platform;
    bool android;
  } cases[] = {{"android", true}, {"desktop", false}, {"ios", false}, {"web", false}};
  // Each platform gets a world of its own, because the platform name is handed over when the world
  // is built.
  for (const Case& c : cases) {
    AdsTestWorld t(AdsTestWorld::AllOn(), c.platform);
    EXPECT_EQ(AdsManager::IsAndroid(t.world), c.android) << c.platform;
  }
  Engine::World bare;
  EXPECT_FALSE(AdsManager::IsAndroid(bare)) << "a world without services";
}

// On Android with ads on, each place where the game shows an ad gets one: an interstitial in
// front of a panel, and a rewarded video for a continue.
TEST_F(AdsManagerTest, EveryPlaceOfTheGameGetsItsAdOnAndroid) {
  MakeManager();
  world.RunFor(kLoad + 0.1f);
  ASSERT_TRUE(AdsManager::IsAndroid(world));
  EXPECT_TRUE(ads->BannerShowing());

  // Pause, game over, level complete: the panel opens frozen when the interstitial closes.
  for (int place = 0; place < 3; ++place) {
    // Asserted, because a request without a loaded ad calls back at once and the checks below
    // would mean nothing.
    ASSERT_TRUE(AdsManager::InterstitialAvailable(world)) << place;
    bool panelOpen = false;
    AdsManager::ShowInterstitial(world, [&] {
      panelOpen = true;
      world.SetTimeScale(0.0f);
    });
    EXPECT_FALSE(panelOpen);
    world.RunFor(kCloseDelay + 0.1f);
    Click(ads->CloseButton());
    EXPECT_TRUE(panelOpen) << place;
    // Undoes the freeze made by the callback, then lets the next interstitial load for the
    // following round.
    world.SetTimeScale(1.0f);
    world.RunFor(kLoad + 0.1f);
  }

  // The continue panel: the video button follows availability; a watched video revives.
  ASSERT_TRUE(AdsManager::RewardedVideoAvailable(world));
  // Empty means no answer yet, which a plain bool could not tell from an answer of false.
  std::optional<bool> revive;
  world.SetTimeScale(0.0f);
  AdsManager::ShowRewardedVideo(world, [&](bool completed) { revive = completed; });
  EXPECT_FALSE(AdsManager::RewardedVideoAvailable(world)) << "the button is disabled while the clip plays";
  world.RunFor(kReward + 0.1f);
  EXPECT_EQ(revive, std::optional<bool>(true));
}

TEST(AdsWithoutPackageTest, TheGameCarriesOnWithoutAds) {
  Engine::World world;
  // The platform is Android here, so only the absent package can be the reason that no ad is
  // available.
  world.AddSystem<Engine::Services>(std::make_unique<Engine::MemoryStore>(), "android");
  int warnings = 0;
  Engine::Log::SetSink(
      [&](Engine::LogLevel level, std::string_view) { warnings += level == Engine::LogLevel::Warning; });
  world.CreateObject("AdsManager")->AddComponent<AdsManager>();
  // Runs many frames, so that a warning repeated in each of them would push the count above 1.
  world.RunFor(2.0f);
  EXPECT_EQ(warnings, 1) << "said once";

  EXPECT_FALSE(AdsManager::InterstitialAvailable(world));
  EXPECT_FALSE(AdsManager::RewardedVideoAvailable(world));
  int closed = 0;
  std::optional<bool> finished;
  AdsManager::ShowInterstitial(world, [&] { ++closed; });
  AdsManager::ShowRewardedVideo(world, [&](bool completed) { finished = completed; });
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(finished, std::optional<bool>(false));
  // These calls have no callback to check; the test only needs them to return without a package.
  AdsManager::Ins(world)->Full();
  AdsManager::Ins(world)->Video();
  AdsManager::Ins(world)->ShowBanner();
  // The sink holds a reference to the local counter, so it has to go before the test returns.
  Engine::Log::SetSink({});
}

}  // namespace
