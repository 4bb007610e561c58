/*
 * Loads the start-up and game scenes into a silent test world, steps them frame by frame and
 * checks what a player would meet. The first test follows "Init" into "Game" and looks at the
 * manager, home screen, music and stored power left behind. The other two load "Game" directly,
 * one to compare the manager's screen pointers with the objects on the canvas, the other to move
 * between screens by state changes and taps on the back buttons. Scene changes take effect over
 * frames, so the checks follow a run of frames.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/ui/UIText.h"
#include "scene/Scenes.h"
#include "shell/EventDispatcher.h"
#include "shell/GameManager.h"
#include "shell/LoadingManager.h"
#include "shell/SoundManager.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

struct Start : ::testing::Test {
  Start() {
    shelltest::AddSilentClips(game.audio(), 100.0f);
    RegisterScenes(world);
  }
  shelltest::Game game;
  // Bound to the world inside game, so game must stay declared above it.
  Engine::World& world = game.world();
};

// Find's result is used unchecked, so all four screens must exist under Canvas even while
// inactive. Loading is not counted.
int ActiveScreens(Engine::World& w) {
  int n = 0;
  for (const char* name : {"Home", "SelectLevel", "GamePlay", "Shop"})
    if (w.Find(std::string("Canvas/") + name)->ActiveSelf()) ++n;
  return n;
}

}  // namespace

TEST_F(Start, TheStartUpSceneHandsOverToGameWithOneManager) {
  // The counts are shared by the whole process; clearing them first makes the zero check below
  // cover this start alone.
  Engine::Log::ResetCounts();
  world.LoadScene("Init");
  EXPECT_NE(GameManager::Registered(world), nullptr);  // the stand-in, until "Game" replaces it
  world.RunFrames(2);
  EXPECT_EQ(world.SceneName(), "Game");
  GameManager* manager = GameManager::Registered(world);
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(manager->homeManager, nullptr);  // the scene's own manager, with its screens
  EXPECT_EQ(world.Find("InitGame"), nullptr);
  EXPECT_EQ(GameManager::Instance(world).scene, Scene::HOME);
  EXPECT_TRUE(world.Find("Canvas/Home")->ActiveSelf());
  EXPECT_EQ(ActiveScreens(world), 1);
  EXPECT_FALSE(world.Find("Canvas/Loading")->ActiveSelf());
  EXPECT_EQ(SoundManager::Instance(world)->SoundBG->ClipName(), "music_home");
  EXPECT_TRUE(SoundManager::Instance(world)->SoundBG->IsPlaying());
  EXPECT_EQ(game.store->GetInt("power"), 1);
  EXPECT_EQ(Engine::Log::ErrorCount(), 0);
  // Registered yields a single manager and would not reveal a second one, so the root objects are
  // counted. A manager on a child object is not seen here.
  int managers = 0;
  for (size_t i = 0; i < world.RootCount(); ++i)
    if (world.Root(i)->GetComponent<GameManager>()) ++managers;
  EXPECT_EQ(managers, 1);
}

TEST_F(Start, TheSceneCarriesTheConfigurationAndTheScreensWiring) {
  world.LoadScene("Game");
  world.Frame();
  GameManager& manager = *GameManager::Registered(world);
  EXPECT_EQ(manager.config.dataGame.Health, 1);  // the HUD shows the one life of one-hit play
  EXPECT_GE(manager.config.dataGame.valuePower.size(), 11u);
  Engine::Component* screens[] = {manager.homeManager, manager.selectLevelManager, manager.gamePlayManager,
                                  manager.shopManager};
  // Paired by index with screens above, so both lists must keep the same order.
  const char* names[] = {"Home", "SelectLevel", "GamePlay", "Shop"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(screens[i], nullptr) << names[i];
    EXPECT_EQ(screens[i]->gameObject, world.Find(std::string("Canvas/") + names[i])) << names[i];
  }
  ASSERT_NE(manager.loadManager, nullptr);
  EXPECT_EQ(manager.loadManager->gameObject, world.Find("Canvas/Loading"));
  EXPECT_NE(Qelto::EventDispatcher::Registered(world), nullptr);
}

TEST_F(Start, PlayShowsTheLoadingScreenOverTheHudAndEveryScreenLeadsBack) {
  world.LoadScene("Game");
  world.Frame();
  GameManager& manager = *GameManager::Registered(world);
  manager.ChangeState(Scene::GAMEPLAY);
  EXPECT_TRUE(world.Find("Canvas/Loading")->ActiveSelf());
  EXPECT_EQ(world.Find("Canvas")->Child(world.Find("Canvas")->ChildCount() - 1),
            world.Find("Canvas/Loading"));
  auto* tip = world.Find("Canvas/Loading/txtTips")->GetComponent<Engine::UIText>();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(tip->Text().rfind("Tips:", 0), 0u);
  for (const char* hud : {"Bottom/txtHealth", "Bottom/txtRocket", "Bottom/txtBullet", "Bottom/txtMana",
                          "txtScore", "txtMap", "btnPause", "Bottom/btnRocket", "txtInfo"})
    EXPECT_NE(world.Find(std::string("Canvas/GamePlay/Hud/") + hud), nullptr) << hud;
  for (const char* container :
       {"LevelContainer", "MeteorContainer", "PlayerBullets", "EnemyBullets", "Items", "Effects"})
    EXPECT_NE(world.Find(std::string("Canvas/GamePlay/PlayField/") + container), nullptr) << container;
  world.RunFrames(260);
  EXPECT_FALSE(world.Find("Canvas/Loading")->ActiveSelf());

  struct Case {
    Scene screen;
    const char* back;
  };
  // Play is left through the pause panel's home button (the panels' tests).
  for (Case c :
       {Case{Scene::SELECTLEVEL, "Canvas/SelectLevel/btnBack"}, Case{Scene::SHOP, "Canvas/Shop/btnBack"}}) {
    // The first pass leaves from GAMEPLAY, the second from HOME, where the first back button led.
    manager.ChangeState(c.screen);
    world.RunFrames(261);
    shelltest::Tap(world, *world.Find(c.back));
    world.RunFrames(12);
    EXPECT_EQ(GameManager::Instance(world).scene, Scene::HOME) << c.back;
    EXPECT_EQ(ActiveScreens(world), 1);
  }
}
