/*
 * Plays level 1 in two headless sessions, without and with the dev flag, and sends the same three
 * key presses to both. Coins, bullet value and weapon are then read from the managers: unchanged
 * without the flag, changed with it. A second test checks that the command line accepts the option
 * and lists it in the help.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRun.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/store/MemoryStore.h"
#include "shell/GameManager.h"
#include "tests/support/ShippedData.h"

namespace {

// The key is held for one frame and released for another, so the next press starts from a released
// key.
void PressKey(Engine::World& world, Engine::Key key) {
  auto* input = world.GetSystem<Engine::InputSystem>();
  input->FeedKey(key, true);
  world.Frame();
  input->FeedKey(key, false);
  world.Frame();
}

}  // namespace

// The developer keys in the game as launched: inert for players, live with --dev.
TEST(DevKeys, AnswerOnlyWithTheDevOption) {
  struct Case {
    bool dev;
    int coins;
    int bullet;
    TypeBullet weapon;
  };
  for (Case c : {Case{false, 100, 1, TypeBullet::Bullet1}, Case{true, 150, 2, TypeBullet::BulletLaser}}) {
    SCOPED_TRACE(c.dev ? "--dev" : "no --dev");
    CommandLine cl;
    cl.headless = true;
    cl.level = 1;
    cl.dev = c.dev;
    cl.settings = {{"coin", 100}};
    GameSession session(cl, ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
    Engine::World& world = session.GetWorld();
    // Waits at most 600 frames for play to start; the assert after the loop turns a level that
    // does not get there into a failure.
    for (int i = 0; i < 600 && LevelRun::Of(world).state != StateGame::PLAY; ++i) world.Frame();
    ASSERT_EQ(LevelRun::Of(world).state, StateGame::PLAY);
    PressKey(world, Engine::Key::C);
    PressKey(world, Engine::Key::Up);
    PressKey(world, Engine::Key::Num1);
    EXPECT_EQ(GameManager::Instance(world).coin, c.coins);
    EXPECT_EQ(GamePlayManager::Instance(world)->bullet, c.bullet);
    EXPECT_EQ(GamePlayManager::Instance(world)->typeBullet, c.weapon);
  }
}

TEST(DevKeys, TheOptionIsParsedAndListedAsForDevelopment) {
  std::string error;
  auto cl = CommandLine::Parse({"--dev"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->dev);
  EXPECT_FALSE(CommandLine::Parse({}, error)->dev);
  const std::string usage = CommandLine::Usage("nebula-flock");
  const size_t section = usage.find("For development:");
  ASSERT_NE(section, std::string::npos);
  EXPECT_GT(usage.find("--dev"), section);
}
