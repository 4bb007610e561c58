/*
 * Drives the game manager inside a small scene and checks what a player would notice: the screen
 * shown, the music, the stored settings and the coin balance. `Shell` builds the scene, links the
 * manager to its screens and loader, and runs one frame so that the manager has started before a
 * test touches it. Tests then call the manager's methods or feed keys, and read the results from
 * the store, the sound manager, the fake loader's counters and posted events.
 */
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioSource.h"
#include "platform/core/Resources.h"
#include "platform/engine/Services.h"
#include "platform/ui/UIImage.h"
#include "shell/EventDispatcher.h"
#include "shell/GameManager.h"
#include "shell/LoadingManager.h"
#include "shell/SoundManager.h"
#include "shell/TypeBullet.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempName.h"

namespace {

using shelltest::FakeLoader;

// A scene like "Game" in miniature: the manager first, then the sound manager, four bare
// screens, a loading screen and a stand-in level loader.
struct Shell {
  explicit Shell(const std::map<std::string, int>& saved = {}, std::string platform = "desktop")
      : game(saved, std::move(platform)) {
    Engine::World& w = game.world();
    // Clips of 100 seconds outlast the few frames a test runs, so a check that music is still
    // playing cannot fail just because the clip ended.
    shelltest::AddSilentClips(game.audio(), 100.0f);
    // The links are filled in while the scene is being built, because the frame run after it
    // starts the manager, which then opens the home screen.
    w.Build([&] {
      manager = w.CreateObject("GameManager")->AddComponent<GameManager>();
      sounds = w.CreateObject("SoundManager")->AddComponent<SoundManager>();
      // The order has to follow the numbering of `Scene`, since tests compare an index into
      // `screens` with a scene cast to int.
      const char* names[] = {"Home", "SelectLevel", "GamePlay", "Shop"};
      for (int i = 0; i < 4; ++i) screens[i] = w.CreateObject(names[i])->AddComponent<Engine::UINode>();
      manager->homeManager = screens[0];
      manager->selectLevelManager = screens[1];
      manager->gamePlayManager = screens[2];
      manager->shopManager = screens[3];
      Engine::GameObject* loading = w.CreateObject("Loading");
      manager->loadManager = loading->AddComponent<LoadingManager>();
      // Off at first, so a test can tell that entering play switched it on.
      loading->SetActive(false);
      loader = w.CreateObject("LevelContainer")->AddComponent<FakeLoader>();
      manager->loadManager->loadMap = loader;
    });
    w.Frame();  // Start: Init
  }

  // Gives the index of the active screen when exactly one is active, otherwise a negative number
  // that tells how many were: -1 for none, -3 for two. A failed comparison therefore shows what
  // went wrong.
  int Shown() const {
    int shown = -1, count = 0;
    for (int i = 0; i < 4; ++i)
      if (screens[i]->gameObject->ActiveSelf()) shown = i, ++count;
    return count == 1 ? shown : -1 - count;
  }

  shelltest::Game game;
  GameManager* manager = nullptr;
  SoundManager* sounds = nullptr;
  Engine::Component* screens[4] = {};
  FakeLoader* loader = nullptr;
};

}  // namespace

TEST(GameManager, FirstRunStoresStartingValuesAndOpensHomeWithMusic) {
  Shell shell;
  // The fallback of -1 tells a value that was really stored from one that is missing, which
  // matters most for the coin balance of 0.
  EXPECT_EQ(shell.game.store->GetInt("power", -1), 1);
  EXPECT_EQ(shell.game.store->GetInt("coin", -1), 0);
  EXPECT_TRUE(shell.manager->sound);
  EXPECT_TRUE(shell.manager->music);
  EXPECT_EQ(shell.Shown(), 0);
  EXPECT_EQ(shell.manager->scene, Scene::HOME);
  EXPECT_EQ(shell.sounds->SoundBG->ClipName(), "music_home");
  EXPECT_TRUE(shell.sounds->SoundBG->IsPlaying());
  EXPECT_FALSE(shell.sounds->SoundBG->Mute());
  EXPECT_FLOAT_EQ(shell.game.audio().ListenerVolume(), 1.0f);
}

TEST(GameManager, SavedStateIsReadBackOnStart) {
  // The two switches are stored inverted: 1 means off, so a store without these keys leaves sound
  // and music on.
  Shell shell({{"coin", 340}, {"power", 4}, {"sound", 1}, {"music", 1}});
  EXPECT_EQ(shell.manager->coin, 340);
  EXPECT_EQ(shell.game.store->GetInt("power"), 4);
  EXPECT_FALSE(shell.manager->sound);
  EXPECT_FALSE(shell.manager->music);
  EXPECT_FLOAT_EQ(shell.game.audio().ListenerVolume(), 0.0f);
  EXPECT_TRUE(shell.sounds->SoundBG->Mute());
  // With the sound switched off nothing starts, the home music included.
  EXPECT_FALSE(shell.sounds->SoundBG->IsPlaying());
}

TEST(GameManager, CoinChangesAreStoredAtOnceAndPosted) {
  Shell shell({{"coin", 100}});
  int posts = 0;
  // Registered after the shell has started, so `posts` counts just the changes made below.
  Qelto::EventDispatcher::Instance(shell.game.world())
      .RegisterListener(Qelto::EventID::Coin, [&](const std::any&) { ++posts; });
  shell.manager->ChangeCoin(50);
  EXPECT_EQ(shell.manager->coin, 150);
  EXPECT_EQ(shell.game.store->GetInt("coin"), 150);
  EXPECT_EQ(posts, 1);
  // From 150 this would leave -1, so the whole change is refused: the balance is not cut to 0,
  // nothing is stored and no event is posted.
  shell.manager->ChangeCoin(-151);  // a price above the balance
  EXPECT_EQ(shell.manager->coin, 150);
  EXPECT_EQ(shell.game.store->GetInt("coin"), 150);
  EXPECT_EQ(posts, 1);
  // Spending the balance exactly to 0 is allowed; the limit lies below zero.
  shell.manager->ChangeCoin(-150);
  EXPECT_EQ(shell.game.store->GetInt("coin"), 0);
  EXPECT_EQ(posts, 2);
}

TEST(GameManager, EverySwitchHidesAllFourAndShowsOne) {
  Shell shell;
  Engine::World& w = shell.game.world();
  // Covers all 16 pairs, including a switch from a screen to itself, which must still leave that
  // screen shown and time running.
  for (Scene from : {Scene::HOME, Scene::SELECTLEVEL, Scene::GAMEPLAY, Scene::SHOP})
    for (Scene to : {Scene::HOME, Scene::SELECTLEVEL, Scene::GAMEPLAY, Scene::SHOP}) {
      shell.manager->ChangeState(from);
      w.SetTimeScale(0.0f);  // a panel froze play
      shell.manager->ChangeState(to);
      EXPECT_EQ(shell.Shown(), static_cast<int>(to))
          << static_cast<int>(from) << " -> " << static_cast<int>(to);
      EXPECT_EQ(shell.manager->scene, to);
      EXPECT_FLOAT_EQ(w.TimeScale(), 1.0f);
    }
}

TEST(GameManager, LeavingPlayResetsTheLevelAndEnteringStartsTheLoadingScreen) {
  Shell shell;
  shell.manager->ChangeState(Scene::GAMEPLAY);
  EXPECT_TRUE(shell.manager->loadManager->gameObject->ActiveSelf());
  EXPECT_EQ(shell.sounds->SoundBG->ClipName(), "music_play");
  shell.manager->ChangeState(Scene::GAMEPLAY);  // the next-level button
  // Going from play to play does not count as leaving it, so the level is not reset here.
  EXPECT_EQ(shell.loader->resets, 0);
  shell.manager->ChangeState(Scene::HOME);
  EXPECT_EQ(shell.loader->resets, 1);
  // Neither of these two switches starts from play, so the count stays at the one reset made on
  // the way home.
  shell.manager->ChangeState(Scene::SHOP);
  shell.manager->ChangeState(Scene::SELECTLEVEL);
  EXPECT_EQ(shell.loader->resets, 1);
}

TEST(GameManager, TheShopKeepsTheMusicThatPlays) {
  Shell shell;
  for (Scene before : {Scene::HOME, Scene::SELECTLEVEL}) {
    shell.manager->ChangeState(before);
    // The voice identifies one particular start of a sound. Comparing the clip name alone would
    // miss music that was restarted from its beginning.
    Engine::VoiceId voice = shell.sounds->SoundBG->CurrentVoice();
    shell.game.world().RunFrames(3);
    shell.manager->ChangeState(Scene::SHOP);
    EXPECT_EQ(shell.sounds->SoundBG->CurrentVoice(), voice);
    EXPECT_TRUE(shell.sounds->SoundBG->IsPlaying());
  }
  // The last screen before the shop was level select, so its volume stays instead of the 0.6 of
  // the home music.
  EXPECT_FLOAT_EQ(shell.sounds->SoundBG->Volume(), 0.4f);  // the level-select music
}

TEST(GameManager, SwitchesFlipShowStoreAndApply) {
  Shell shell;
  // Any image will do as the check mark, since the manager is handed the one to change. Index 0 of
  // `checks` is the picture for off and index 1 the one for on.
  Engine::UIImage* check = shell.screens[0]->gameObject->AddComponent<Engine::UIImage>();
  shell.manager->ChangeSound(check);
  EXPECT_EQ(check->sprite, shell.manager->checks[0]);
  EXPECT_EQ(shell.game.store->GetInt("sound"), 1);
  EXPECT_FLOAT_EQ(shell.game.audio().ListenerVolume(), 0.0f);
  shell.manager->ChangeSound(check);
  EXPECT_EQ(check->sprite, shell.manager->checks[1]);
  EXPECT_EQ(shell.game.store->GetInt("sound", -1), 0);
  EXPECT_FLOAT_EQ(shell.game.audio().ListenerVolume(), 1.0f);

  // Sound is back on at this point, so the mute seen next comes from the music switch alone.
  shell.manager->ChangeMusic(check);
  EXPECT_EQ(shell.game.store->GetInt("music"), 1);
  EXPECT_TRUE(shell.sounds->SoundBG->Mute());
  EXPECT_TRUE(shell.sounds->SoundBG->IsPlaying());  // muted, not stopped
  shell.manager->ChangeMusic(check);
  EXPECT_EQ(shell.game.store->GetInt("music", -1), 0);
  EXPECT_FALSE(shell.sounds->SoundBG->Mute());
}

TEST(GameManager, ASecondManagerDestroysItselfAndTheFirstStays) {
  Shell shell;
  Engine::World& w = shell.game.world();
  // The first manager is already registered, so the new one has to give way, taking its whole
  // object with it.
  w.CreateObject("Intruder")->AddComponent<GameManager>();
  w.Frame();
  EXPECT_EQ(w.Find("Intruder"), nullptr);
  EXPECT_EQ(&GameManager::Instance(w), shell.manager);
}

TEST(GameManager, TheAccessorMakesABareManagerThatOpensNothing) {
  // Uses the plain runtime instead of `Shell`: there are no screens, sound manager or loader here,
  // and the new manager's first frame has to cope with that.
  shelltest::Game game({{"coin", 70}});
  Engine::World& w = game.world();
  // No manager exists yet, so this call creates one together with its object. The same call after
  // the frame must find that one and not make a second.
  GameManager& manager = GameManager::Instance(w);
  EXPECT_EQ(manager.gameObject->name, "GameManager");
  w.Frame();
  EXPECT_EQ(manager.coin, 70);  // the balance is still read, so a later change cannot lose it
  EXPECT_EQ(&GameManager::Instance(w), &manager);
}

TEST(GameManager, DeveloperKeysAnswerOnlyWithTheDevOption) {
  struct Case {
    const char* dev;
    int coinsAfterC;
    std::vector<int> bullets;
  };
  for (const Case& c : {Case{"off", 0, {}}, Case{"on", 50, {static_cast<int>(TypeBullet::BulletAll)}}}) {
    Shell shell({}, "desktop");
    Engine::World& w = shell.game.world();
    // Set after the manager's first frame, so the option has to take effect on a manager that is
    // already running.
    Engine::Services::Of(w).SetLaunchOption(GameManager::kDevOption, c.dev);
    std::vector<int> bullets;
    Qelto::EventDispatcher::Instance(w).RegisterListener(Qelto::EventID::Bullet, [&](const std::any& p) {
      TypeBullet t = TypeBullet::None;
      Qelto::PayloadAs(p, t);
      bullets.push_back(static_cast<int>(t));
    });
    auto* input = w.GetSystem<Engine::InputSystem>();
    // Both keys go down for one frame and up for the next. Exactly 50 coins and a single bullet
    // event show that a press acts once and its release does nothing.
    input->FeedKey(Engine::Key::C, true);
    input->FeedKey(Engine::Key::Up, true);
    w.Frame();
    input->FeedKey(Engine::Key::C, false);
    input->FeedKey(Engine::Key::Up, false);
    w.Frame();
    EXPECT_EQ(shell.manager->coin, c.coinsAfterC) << c.dev;
    EXPECT_EQ(bullets, c.bullets) << c.dev;
  }
}

// The store page's parts come from data/Links.json; a host or identifier that would open
// something else is refused with its place and the built-in one is kept.
TEST(GameManager, StoreLinksThatOpenSomethingElseAreRefused) {
  // The data directory is shared by the whole process, so it is remembered here and put back at
  // the end for the tests that follow.
  const std::filesystem::path previous = Engine::Resources::DataDir();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / UniqueTempName("nf-links-test");
  std::filesystem::create_directories(dir);
  // Both fields are bad at once, so the two messages checked below show that refusing one does not
  // hide the other.
  std::ofstream(dir / "Links.json")
      << R"json({"storeHost": "javascript:alert(1)", "applicationId": "a/../b?x=1"})json";
  Engine::Resources::SetDataDir(dir);
  {
    // The capture has to exist before the shell, or messages logged while the manager starts would
    // be missed.
    testsupport::LogCapture log;
    Shell s;
    EXPECT_EQ(s.manager->StoreUrl(), "https://play.google.com/store/apps/details?id=com.qelto.nebulaflock");
    EXPECT_TRUE(log.Said("storeHost")) << "the host is named";
    EXPECT_TRUE(log.Said("applicationId"));
  }
  Engine::Resources::SetDataDir(previous);
  std::filesystem::remove_all(dir);
}
