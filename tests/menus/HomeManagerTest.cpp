/*
 * Loads scene "Game", taps buttons on the home screen and checks what each tap leaves behind: the
 * active scene, the manager's values, the stored switches, the opened address. The fixture builds
 * the world and runs one frame before it fetches the registered manager, so each test starts on a
 * home screen that is already live. Press taps and then waits out the press animation, while a
 * bare Tap returns earlier, which lets a test look at the moment before the action. A derived
 * fixture hands saved values to the same constructor, so they are in place before the scene loads.
 */
#include <gtest/gtest.h>

#include "menus/HomeManager.h"
#include "menus/PanelSetting.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "scene/Scenes.h"
#include "shell/GameManager.h"
#include "shell/SoundManager.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

// Twelve frames for 0.2 s means 60 frames a second. A shorter wait would look at the result before
// the button's action has run.
constexpr int kPressFrames = 12;  // 0.2 s

// Scene "Game" as the player meets it, driven by taps on the home screen's buttons.
struct Home : ::testing::Test {
  explicit Home(const std::map<std::string, int>& saved = {}) : game(saved) {
    shelltest::AddSilentClips(game.audio(), 100.0f);
    RegisterScenes(world);
    world.LoadScene("Game");
    world.Frame();
    manager = GameManager::Registered(world);
  }
  Engine::GameObject* Find(const char* path) { return world.Find(std::string("Canvas/Home/") + path); }
  // The ASSERT leaves Press alone, not the calling test, so a missing button is reported and the
  // test then goes on to its own checks.
  void Press(const char* path) {
    Engine::GameObject* button = Find(path);
    ASSERT_NE(button, nullptr) << path;
    shelltest::Tap(world, *button);
    world.RunFrames(kPressFrames);
  }

  // Must stay above world, which is bound to game.world(): members are initialised in the order of
  // their declaration.
  shelltest::Game game;
  Engine::World& world = game.world();
  GameManager* manager = nullptr;
};

}  // namespace

TEST_F(Home, StartClearsEndlessModeAndOpensTheMap) {
  // Set to true first, so that the false below can come from the button alone.
  manager->isEndless = true;
  Press("btnStart");
  EXPECT_FALSE(manager->isEndless);
  EXPECT_EQ(GameManager::Instance(world).scene, Scene::SELECTLEVEL);
  EXPECT_TRUE(world.Find("Canvas/SelectLevel")->ActiveSelf());
  EXPECT_FALSE(world.Find("Canvas/Home")->ActiveSelf());
}

TEST_F(Home, EndlessAlwaysStartsAtLevelOne) {
  manager->level = 7;
  Press("btnEndless");
  EXPECT_EQ(manager->level, 1);
  EXPECT_TRUE(manager->isEndless);
  EXPECT_EQ(GameManager::Instance(world).scene, Scene::GAMEPLAY);
  EXPECT_TRUE(world.Find("Canvas/Loading")->ActiveSelf());
}

TEST_F(Home, ShopOpensTheShopAndKeepsTheHomeMusic) {
  // The same voice id before and after means the track plays on; a restart of the same clip would
  // be expected to show as another voice.
  Engine::VoiceId music = SoundManager::Instance(world)->SoundBG->CurrentVoice();
  Press("btnShop");
  EXPECT_EQ(GameManager::Instance(world).scene, Scene::SHOP);
  EXPECT_EQ(SoundManager::Instance(world)->SoundBG->CurrentVoice(), music);
}

TEST_F(Home, TheActionWaitsForThePressAnimation) {
  shelltest::Tap(world, *Find("btnShop"));
  EXPECT_EQ(GameManager::Instance(world).scene, Scene::HOME);
  world.RunFrames(kPressFrames);
  EXPECT_EQ(GameManager::Instance(world).scene, Scene::SHOP);
}

// The store's app-details page of the game, host and identifier from the shipped data/Links.json.
TEST_F(Home, RateAndMoreGamesOpenTheGamesStorePage) {
  auto& services = Engine::Services::Of(world);
  const std::string page = "https://play.google.com/store/apps/details?id=com.qelto.nebulaflock";
  for (const char* button : {"btnRate", "btnMoreGame"}) {
    services.SetUrlOpener([](const std::string&) {});
    Press(button);
    EXPECT_EQ(services.LastOpenedUrl(), page) << button;
  }
  EXPECT_EQ(GameManager::Instance(world).scene, Scene::HOME);
}

TEST_F(Home, TheCoinLabelFollowsTheBalance) {
  auto* label = Find("Coins/txtCoin")->GetComponent<Engine::UIText>();
  EXPECT_EQ(label->Text(), "0");
  manager->ChangeCoin(250);
  // No frame runs between the change and this check, so the label has to be current as soon as
  // ChangeCoin returns.
  EXPECT_EQ(label->Text(), "250");
}

TEST_F(Home, SettingsSwitchesAnswerAtOnceAndCloseRestoresTheScreen) {
  Press("btnSetting");
  Engine::GameObject* panel = Find("PanelSetting");
  ASSERT_TRUE(panel->ActiveSelf());
  auto* sound = Find("PanelSetting/Frame/checkSound")->GetComponent<Engine::UIImage>();
  auto* music = Find("PanelSetting/Frame/checkMusic")->GetComponent<Engine::UIImage>();
  // checks[1] is the picture for on and checks[0] the one for off.
  EXPECT_EQ(sound->sprite, manager->checks[1]);
  EXPECT_EQ(music->sprite, manager->checks[1]);

  shelltest::Tap(world, *sound->gameObject);  // no press animation: at once
  EXPECT_FALSE(manager->sound);
  EXPECT_EQ(sound->sprite, manager->checks[0]);
  // The store holds this switch inverted: 1 means the sound is off.
  EXPECT_EQ(game.store->GetInt("sound"), 1);
  shelltest::Tap(world, *music->gameObject);
  EXPECT_FALSE(manager->music);
  EXPECT_EQ(music->sprite, manager->checks[0]);
  EXPECT_TRUE(SoundManager::Instance(world)->SoundBG->Mute());

  Press("PanelSetting/Frame/btnExit");
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_EQ(GameManager::Instance(world).scene, Scene::HOME);
}

namespace {
struct HomeWithSwitchesOff : Home {
  // Both keys hold 1, which is off, so the panel has to open with checks[0] on each switch.
  HomeWithSwitchesOff() : Home({{"sound", 1}, {"music", 1}}) {}
};
}  // namespace

TEST_F(HomeWithSwitchesOff, TheSettingsPanelShowsTheStoredSwitches) {
  Press("btnSetting");
  EXPECT_EQ(Find("PanelSetting/Frame/checkSound")->GetComponent<Engine::UIImage>()->sprite,
            manager->checks[0]);
  EXPECT_EQ(Find("PanelSetting/Frame/checkMusic")->GetComponent<Engine::UIImage>()->sprite,
            manager->checks[0]);
}

// Screen shake starts on and relaxed play off; each switch flips at once and is stored.
TEST_F(Home, TheShakeAndRelaxedSwitchesAreStoredAtOnce) {
  Press("btnSetting");
  auto* shake = Find("PanelSetting/Frame/checkShake")->GetComponent<Engine::UIImage>();
  auto* relaxed = Find("PanelSetting/Frame/checkRelaxed")->GetComponent<Engine::UIImage>();
  EXPECT_EQ(shake->sprite, manager->checks[1]);
  EXPECT_EQ(relaxed->sprite, manager->checks[0]);
  shelltest::Tap(world, *shake->gameObject);
  shelltest::Tap(world, *relaxed->gameObject);
  EXPECT_EQ(shake->sprite, manager->checks[0]);
  EXPECT_EQ(relaxed->sprite, manager->checks[1]);
  // The two keys run in opposite directions: "shake" is 1 when shaking is off, "relaxed" is 1 when
  // relaxed play is on.
  EXPECT_EQ(game.store->GetInt("shake"), 1);
  EXPECT_EQ(game.store->GetInt("relaxed"), 1);
  shelltest::Tap(world, *relaxed->gameObject);
  EXPECT_EQ(game.store->GetInt("relaxed"), 0);
  EXPECT_EQ(relaxed->sprite, manager->checks[0]);
}
