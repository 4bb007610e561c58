#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameSession.h"
#include "gameplay/GamePlayManager.h"
#include "platform/store/MemoryStore.h"
#include "tests/support/ShippedData.h"

// The egg boss's level, played by the autopilot with coins for continues and the upgrades
// bought: the run ends in a boss kill, buying a continue after a loss when it needs one.
TEST(Continues, TheAutopilotPlaysABossLevelToTheBossKill) {
  CommandLine cl = AutoplayOptions(3, 2);
  cl.continues = true;
  cl.settings = {{"coin", 1000000}, {"power", 10}, {"maxpower", 10}};
  cl.frames = 40000;
  GameSession session(cl, ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
  session.RunHeadless();
  EXPECT_TRUE(session.Finish());
  EXPECT_NE(session.PilotSummary().find("level 3 won"), std::string::npos) << session.PilotSummary();
}
