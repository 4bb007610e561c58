#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(CommandLine, ReadsEveryOptionInBothForms) {
  std::string error;
  auto cl = CommandLine::Parse(
      {"--headless", "--frames", "120", "--seed=7", "--screenshot", "shot.png", "--data-dir=d", "--save-dir",
       "s", "--platform", "android", "--fps", "30", "--ads", "on"},
      error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->headless);
  EXPECT_EQ(cl->frames, 120);
  EXPECT_EQ(cl->seed, 7u);
  EXPECT_TRUE(cl->seedGiven);
  EXPECT_EQ(cl->screenshot, "shot.png");
  EXPECT_EQ(cl->dataDir, "d");
  EXPECT_EQ(cl->saveDir, "s");
  EXPECT_EQ(cl->platform, "android");
  EXPECT_EQ(cl->fps, 30);
  EXPECT_TRUE(cl->ads);
}

TEST(CommandLine, BadInputGivesAMessageNamingTheOption) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "'ten'"},
      {{"--frames", "-5"}, "--frames"},
      {{"--frames", "12x"}, "'12x'"},
      {{"--frames", "99999999999999999999"}, "--frames"},
      {{"--seed", "-1"}, "--seed"},
      {{"--fps", "5"}, "--fps"},
      {{"--platform", "amiga"}, "'amiga'"},
      {{"--ads", "maybe"}, "on or off"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--headless=yes"}, "takes no value"},
      {{"--screenshot="}, "non-empty"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(CommandLine::Parse(c.args, error)) << c.args[0];
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(CommandLine, UsageListsTheOptions) {
  std::string usage = CommandLine::Usage("nebula-flock");
  for (const char* option : {"--headless", "--frames", "--screenshot", "--seed", "--data-dir", "--save-dir",
                             "--platform", "--help", "--version", "--fps", "--ads"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}
