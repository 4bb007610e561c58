/*
 * Guards the rule that a game world keeps its state to itself. Alone plays a session and collects
 * its state hashes frame by frame as a baseline; the tests then play the same level and seed next
 * to another session, or after one, and compare the hashes in each frame. State shared between
 * worlds, such as a static manager or random generator, can then show up as a mismatch. The
 * comparison needs a new store and a fixed seed for each session.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "enemies/EnemyManager.h"
#include "gameplay/BulletManager.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PlayFeedback.h"
#include "gameplay/PlayerController.h"
#include "platform/core/World.h"
#include "platform/store/MemoryStore.h"
#include "scene/StateDump.h"
#include "shell/EventDispatcher.h"
#include "shell/GameManager.h"
#include "shell/SoundManager.h"
#include "tests/support/ShippedData.h"

namespace {

constexpr int kFrames = 1500;  // past the loading bar and well into the first waves

std::unique_ptr<GameSession> Session(int level, uint64_t seed) {
  CommandLine cl = AutoplayOptions(level, seed);
  return std::make_unique<GameSession>(cl, ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
}

using Hashes = std::vector<std::vector<uint64_t>>;

// The state hashes of every frame of a session played on its own.
Hashes Alone(int level, uint64_t seed) {
  auto session = Session(level, seed);
  Hashes hashes;
  for (int i = 0; i < kFrames; ++i) {
    session->GetWorld().Frame();
    hashes.push_back(StateDump::Hashes(session->GetWorld()));
  }
  return hashes;
}

}  // namespace

TEST(WorldsSideBySide, TwoSessionsPlayTheirOwnLevelsAsIfEachWereAlone) {
  const Hashes first = Alone(1, 4);
  const Hashes fifth = Alone(5, 9);

  // Both sessions exist at once and are stepped in turn, so each frame of one world runs between
  // two of the other and anything shared would be mixed early.
  auto a = Session(1, 4);
  auto b = Session(5, 9);
  Engine::World& wa = a->GetWorld();
  Engine::World& wb = b->GetWorld();
  for (int i = 0; i < kFrames; ++i) {
    wa.Frame();
    wb.Frame();
    // An assert stops at the first frame that differs, since later ones would mostly differ as a
    // result. Index i holds the hashes taken after frame i + 1.
    ASSERT_EQ(StateDump::Hashes(wa), first[static_cast<size_t>(i)]) << "level 1, frame " << i + 1;
    ASSERT_EQ(StateDump::Hashes(wb), fifth[static_cast<size_t>(i)]) << "level 5, frame " << i + 1;
  }

  const LevelRun& ra = LevelRun::Of(wa);
  const LevelRun& rb = LevelRun::Of(wb);
  EXPECT_EQ(ra.idMap, 1);
  EXPECT_EQ(rb.idMap, 5);
  EXPECT_EQ(ra.state, StateGame::PLAY);
  EXPECT_EQ(rb.state, StateGame::PLAY);
  EXPECT_GE(ra.currentWave, 1);
  EXPECT_GE(rb.currentWave, 1);
  EXPECT_NE(&ra, &rb);
  EXPECT_EQ(GameManager::Registered(wa)->level, 1);
  EXPECT_EQ(GameManager::Registered(wb)->level, 5);
  EXPECT_EQ(GameManager::Registered(wa)->scene, Scene::GAMEPLAY);

  // Every manager a world reaches is one of its own objects.
  auto own = [](Engine::World& world, const Engine::Component* c) { return c && &c->GetWorld() == &world; };
  // The helper also fails on null, so a manager that was not created is caught as well.
  for (Engine::World* w : {&wa, &wb}) {
    EXPECT_TRUE(own(*w, GameManager::Registered(*w)));
    EXPECT_TRUE(own(*w, Qelto::EventDispatcher::Registered(*w)));
    EXPECT_TRUE(own(*w, SoundManager::Instance(*w)));
    EXPECT_TRUE(own(*w, GamePlayManager::Instance(*w)));
    EXPECT_TRUE(own(*w, GamePlay::Instance(*w)));
    EXPECT_TRUE(own(*w, PlayerController::Instance(*w)));
    EXPECT_TRUE(own(*w, BulletManager::Instance(*w)));
    EXPECT_TRUE(own(*w, EnemyManager::Instance(*w)));
    EXPECT_TRUE(own(*w, PlayFeedback::Instance(*w)));
  }
}

TEST(WorldsSideBySide, ASessionAfterAnotherStartsFromFreshState) {
  const Hashes first = Alone(1, 4);
  {
    auto other = Session(5, 9);
    for (int i = 0; i < kFrames; ++i) other->GetWorld().Frame();
    ASSERT_EQ(LevelRun::Of(other->GetWorld()).idMap, 5);
  }
  auto again = Session(1, 4);
  Engine::World& world = again->GetWorld();
  // Read before the first frame: a level number of 5 here would have leaked from the session just
  // destroyed.
  EXPECT_EQ(LevelRun::Of(world).idMap, 0);
  EXPECT_EQ(LevelRun::Of(world).state, StateGame::LOADING);
  for (int i = 0; i < kFrames; ++i) {
    world.Frame();
    ASSERT_EQ(StateDump::Hashes(world), first[static_cast<size_t>(i)]) << "frame " << i + 1;
  }
}
