/*
 * Follows the loading screen frame by frame: the bar widens, the loader is told to prepare halfway
 * and to build at the end, and then the screen switches itself off. `Make` writes the tips file
 * and assembles the screen around a fake loader; a test then calls `Init` and steps the world. The
 * later tests need no scene: they check how text is split into tips and what the shipped tips say.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/core/Resources.h"
#include "platform/ui/UIText.h"
#include "shell/LoadingManager.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

// The loading screen over a stand-in level, with its tips read from `tipsText` (none: the
// file is missing).
struct Loading : ::testing::Test {
  void SetUp() override {
    // Named after the running test, so tests running side by side do not delete each other's tips
    // file.
    dir = std::filesystem::temp_directory_path() /
          ("nf-loading-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
    Engine::Resources::SetDataDir(dir);
  }
  void TearDown() override {
    Engine::Resources::SetDataDir(std::string(NF_SOURCE_DIR) + "/data");
    std::filesystem::remove_all(dir);
  }
  // Writes the tips before the screen exists, so they are in place when it looks for them. A
  // second call in one test adds a new screen and level to the same world and points the fields at
  // those, so the loader's counters start again from zero.
  void Make(const char* tipsText, float maxDx = 520.0f) {
    if (tipsText) std::ofstream(dir / "Tut.txt") << tipsText;
    Engine::World& w = game.world();
    Engine::GameObject* screen = w.CreateObject("Loading");
    bar = w.CreateObject("imgProgress", screen)->AddComponent<Engine::UINode>();
    bar->anchorMin = bar->anchorMax = {0.0f, 0.5f};
    bar->size = {77, 30};  // the width it was left with last time
    // The position is that of the bar's centre, so half the width puts the left end at 0: 77 wide
    // sits at 38.5, and 2 wide at 1.
    bar->transform->localPosition.x = 77.0f / 2;
    tips = w.CreateObject("txtTips", screen)->AddComponent<Engine::UIText>();
    loading = screen->AddComponent<LoadingManager>();
    loading->imgProgress = bar;
    loading->txtTips = tips;
    loading->maxDx = maxDx;
    loader = w.CreateObject("Level")->AddComponent<shelltest::FakeLoader>();
    loading->loadMap = loader;
    loading->onLoadingStarted = [this] { ++started; };
    // Notes whether the callback came while the level was still unbuilt. It is true only if the
    // callback runs ahead of the loader's `Init`.
    loading->onLoadingFinished = [this] { finishedBeforeInit = loader->inits == 0; };
    screen->SetActive(false);
  }

  std::filesystem::path dir;
  shelltest::Game game;
  Engine::UINode* bar = nullptr;
  Engine::UIText* tips = nullptr;
  LoadingManager* loading = nullptr;
  shelltest::FakeLoader* loader = nullptr;
  int started = 0;
  bool finishedBeforeInit = false;
};

}  // namespace

// Halfway the loader reads ahead, once; when the bar is full it builds the level.
TEST_F(Loading, TheBarGrowsTwoUnitsAFrameThenTheLoaderRuns) {
  Make("Drag the ship.\n");
  Engine::World& w = game.world();
  w.SetTimeScale(0.0f);
  loading->Init();
  EXPECT_TRUE(loading->gameObject->ActiveSelf());
  EXPECT_FLOAT_EQ(w.TimeScale(), 1.0f);
  EXPECT_EQ(started, 1);
  EXPECT_FLOAT_EQ(bar->size.x, 77.0f);  // not written before the first wait
  w.Frame();
  EXPECT_FLOAT_EQ(bar->size.x, 2.0f);
  EXPECT_FLOAT_EQ(bar->size.y, 30.0f);
  EXPECT_FLOAT_EQ(bar->transform->localPosition.x, 1.0f);  // the left end stays put
  w.RunFrames(100);
  EXPECT_FLOAT_EQ(bar->size.x, 202.0f);
  EXPECT_FLOAT_EQ(loading->value, 204.0f);  // the next step is taken before its wait
  EXPECT_EQ(loader->prepares, 0);
  // That makes 129 frames and a bar of 258, one step short of half.
  w.RunFrames(28);
  EXPECT_EQ(loader->prepares, 0);
  w.Frame();  // the bar at 260 of 520
  EXPECT_EQ(loader->prepares, 1);
  EXPECT_EQ(loader->initsBeforePrepare, 0);
  // Now 259 frames and a bar of 518; the level must not be built before the full 520.
  w.RunFrames(129);
  EXPECT_EQ(loader->inits, 0);
  EXPECT_TRUE(loading->gameObject->ActiveSelf());
  w.Frame();  // frame 260
  EXPECT_FLOAT_EQ(bar->size.x, 520.0f);
  EXPECT_EQ(loader->inits, 1);
  EXPECT_TRUE(finishedBeforeInit);
  EXPECT_FALSE(loading->gameObject->ActiveSelf());
  // Extra frames show that a finished run does not prepare or build again.
  w.RunFrames(10);
  EXPECT_EQ(loader->inits, 1);
  EXPECT_EQ(loader->prepares, 1);
}

TEST_F(Loading, TheLastStepClampsToTheFullWidth) {
  // An odd width cannot be reached in steps of two: 260 frames give 520, and the next step would
  // give 522 but is held at 521.
  Make("tip", 521.0f);
  loading->Init();
  game.world().RunFrames(261);
  EXPECT_FLOAT_EQ(loading->value, 521.0f);
  EXPECT_FLOAT_EQ(bar->size.x, 521.0f);
  EXPECT_EQ(loader->inits, 1);
}

TEST_F(Loading, TheOnlyTipBetweenEmptyLinesIsAlwaysShownInCapitals) {
  Make("\n\r\n   shoot the birds  \r\n\n\r");
  // Several runs, because a blank line wrongly kept as a tip might not be picked the first time.
  for (int run = 0; run < 3; ++run) {
    loading->Init();
    EXPECT_EQ(tips->Text(), "Tips:SHOOT THE BIRDS");
    // 260 frames of two units fill the default 520, so each run is over before the next `Init`.
    game.world().RunFrames(260);
  }
}

TEST_F(Loading, AMissingOrEmptyTipsFileIsReportedAndTheLevelStillLoads) {
  for (const char* text : {static_cast<const char*>(nullptr), " \n\r\n \t\n"}) {
    testsupport::LogCapture log;
    // Does nothing when there is no file. It keeps the case without one valid whatever order the
    // cases are listed in.
    std::filesystem::remove(dir / "Tut.txt");
    Make(text);
    loading->Init();
    EXPECT_TRUE(log.Said(text ? "Tut.txt: has no tips" : "Resource \"Tut\" not found")) << log.errors.size();
    EXPECT_EQ(tips->Text(), "");
    game.world().RunFrames(260);
    EXPECT_EQ(loader->inits, 1);
  }
}

TEST(LoadingTips, LinesSplitAtEveryKindOfLineEnd) {
  // The pair "\r\n" must not yield an empty tip between "b" and "c".
  EXPECT_EQ(LoadingManager::SplitTips("a\nb\r\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(LoadingManager::SplitTips("  x  \n\n\n y"), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(LoadingManager::SplitTips("\r\n\t \n").empty());
}

TEST(LoadingTips, TheGameShipsAtLeastTwelveTips) {
  std::ifstream in(std::string(NF_SOURCE_DIR) + "/data/Tut.txt");
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> tips = LoadingManager::SplitTips(text);
  // A file that cannot be opened reads as empty text, so it fails here and does not pass the loop
  // below unnoticed.
  EXPECT_GE(tips.size(), 12u);
  // The length is counted in bytes, so a character outside ASCII takes up more than one of the 56.
  for (const std::string& tip : tips)
    EXPECT_LE(tip.size(), 56u) << "too long for the loading screen: " << tip;
}

// A tip may be drawn on any level: one that names a threat that comes later says from when.
TEST(LoadingTips, ATipThatNamesALaterThreatSaysWhereItComes) {
  std::ifstream in(std::string(NF_SOURCE_DIR) + "/data/Tut.txt");
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Matched as parts of words and in lower case, so "div" also finds "dive" and "Diving".
  const char* later[] = {"div", "missile", "barrier", "boss", "wall"};
  for (std::string tip : LoadingManager::SplitTips(text)) {
    // The cast to unsigned char is needed because `std::tolower` is undefined for negative values,
    // which a plain char may hold for bytes outside ASCII.
    for (char& c : tip) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* threat : later) {
      if (tip.find(threat) != std::string::npos) {
        EXPECT_NE(tip.find("level"), std::string::npos) << "true only on some levels: " << tip;
      }
    }
  }
}
