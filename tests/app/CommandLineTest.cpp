/*
 * Feeds argument lists to CommandLine::Parse and checks both outcomes: a result whose fields hold
 * the values given, or no result and a reason in the error string. No session is started, so what
 * is tested is parsing and the rules on which options go together. Bad input stands in tables that
 * pair arguments with a piece of the expected message, so a new case is one more row.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(CommandLine, ReadsEveryOptionInBothForms) {
  std::string error;
  // Mixes a value as the next argument (--frames 120) with one after an equals sign (--seed=7);
  // --headless stands alone as a switch.
  auto cl = CommandLine::Parse(
      {"--headless", "--frames", "120", "--seed=7", "--screenshot", "shot.png", "--data-dir=d", "--save-dir",
       "s", "--platform", "android", "--fps", "30", "--ads", "on", "--window", "390x844"},
      error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->headless);
  EXPECT_EQ(cl->frames, 120);
  EXPECT_EQ(cl->seed, 7u);
  // Kept beside the number, so that a seed from the command line can be told from one left unset.
  EXPECT_TRUE(cl->seedGiven);
  EXPECT_EQ(cl->screenshot, "shot.png");
  EXPECT_EQ(cl->dataDir, "d");
  EXPECT_EQ(cl->saveDir, "s");
  EXPECT_EQ(cl->platform, "android");
  EXPECT_EQ(cl->fps, 30);
  EXPECT_TRUE(cl->ads);
  EXPECT_EQ(cl->windowWidth, 390);
  EXPECT_EQ(cl->windowHeight, 844);
}

TEST(CommandLine, BadInputGivesAMessageNamingTheOption) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // Numbers must be whole and in range: 12x fails for its tail, and 99999999999999999999 exceeds
  // even 64 bits. A window needs both sides, each from 160 to 4096, so 100 is too small and 99999
  // too large.
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "'ten'"},
      {{"--frames", "-5"}, "--frames"},
      {{"--frames", "12x"}, "'12x'"},
      {{"--frames", "99999999999999999999"}, "--frames"},
      {{"--seed", "-1"}, "--seed"},
      {{"--fps", "5"}, "--fps"},
      {{"--window", "360"}, "WIDTHxHEIGHT"},
      {{"--window", "360x"}, "WIDTHxHEIGHT"},
      {{"--window", "100x560"}, "each from 160 to 4096, not '100x560'"},
      {{"--window", "360x99999"}, "WIDTHxHEIGHT"},
      {{"--platform", "amiga"}, "'amiga'"},
      {{"--ads", "maybe"}, "on or off"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--headless=yes"}, "takes no value"},
      {{"--screenshot="}, "non-empty"},
  };
  for (const Case& c : cases) {
    // A fresh string for each row, so that a message left by an earlier row cannot satisfy this
    // one.
    std::string error;
    EXPECT_FALSE(CommandLine::Parse(c.args, error)) << c.args[0];
    // Only a fragment is looked for, so the rest of the wording may change.
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

// Looks for the bare names, leaving layout and wording free. An option is covered only once it is
// added to this list.
TEST(CommandLine, UsageListsTheOptions) {
  std::string usage = CommandLine::Usage("nebula-flock");
  for (const char* option :
       {"--headless",   "--frames", "--screenshot", "--seed",     "--data-dir", "--save-dir",
        "--platform",   "--help",   "--version",    "--fps",      "--ads",      "--window",
        "--autoplay",   "--level",  "--endless",    "--set",      "--start",    "--dump-state",
        "--dump-every", "--record", "--replay",     "--continues"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(CommandLine, ReadsTheScenarioAndOutsideOptions) {
  std::string error;
  // --set may be repeated, and the pairs keep their order. In --set=Rocket=-2 the first equals
  // sign ends the option's name and the second splits key from value, giving Rocket and -2.
  auto cl = CommandLine::Parse(
      {"--autoplay", "--continues", "--level", "4", "--endless", "--set", "coin=500", "--set=Rocket=-2",
       "--start", "shop", "--dump-state=s.json", "--dump-every", "60", "--record", "r.rep"},
      error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->autoplay);
  EXPECT_TRUE(cl->continues);
  EXPECT_EQ(cl->level, 4);
  EXPECT_TRUE(cl->endless);
  ASSERT_EQ(cl->settings.size(), 2u);
  EXPECT_EQ(cl->settings[0], (std::pair<std::string, int32_t>{"coin", 500}));
  EXPECT_EQ(cl->settings[1], (std::pair<std::string, int32_t>{"Rocket", -2}));
  EXPECT_EQ(cl->start, "shop");
  EXPECT_EQ(cl->dumpState, "s.json");
  EXPECT_EQ(cl->dumpEvery, 60);
  EXPECT_EQ(cl->record, "r.rep");
  // A replay may still dump its state, while the table of the next test shows it refusing
  // --autoplay and --record.
  auto replay = CommandLine::Parse({"--replay", "r.rep", "--dump-state", "s.json"}, error);
  ASSERT_TRUE(replay) << error;
  EXPECT_EQ(replay->replay, "r.rep");
}

TEST(CommandLine, BadScenarioOptionsNameTheProblem) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // 2147483648 is one more than a 32-bit signed value can hold. Some options fail only for want of
  // a partner: --dump-every without --dump-state, --continues without --autoplay. The save folder
  // is judged by where it leads, so /tmp/.. is refused like / itself.
  const Case cases[] = {
      {{"--set", "coins=5"}, "'coins' is not a settings key"},
      {{"--set", "coin"}, "KEY=VALUE"},
      {{"--set", "coin=abc"}, "32-bit whole number, not 'abc'"},
      {{"--set", "coin=2147483648"}, "32-bit"},
      {{"--set", "coin="}, "32-bit"},
      {{"--set", "=5"}, "'' is not a settings key"},
      {{"--level", "0"}, "--level"},
      {{"--start", "options"}, "home, map, shop or play, not 'options'"},
      {{"--dump-every", "10"}, "needs --dump-state"},
      {{"--audio-out", "m.wav"}, "--audio-out writes the mix of a headless run"},
      {{"--replay", "r", "--autoplay"}, "--replay"},
      {{"--replay", "r", "--record", "s"}, "--replay"},
      {{"--autoplay=yes"}, "takes no value"},
      {{"--continues"}, "--continues tells the autopilot to buy continues: it needs --autoplay"},
      {{"--save-dir", "/"}, "'/' is the root of the file system"},
      {{"--save-dir", "/tmp/.."}, "is the root of the file system"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(CommandLine::Parse(c.args, error)) << c.args[0];
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

// The keys are the stored settings and the shop's bonus counts; a misspelt key is refused, as
// coins is above.
TEST(CommandLine, EveryGameSettingsKeyCanBeSet) {
  for (const char* key :
       {"coin", "power", "maxpower", "sound", "music", "level", "max", "map", "high", "UserConsent",
        "Bullet1", "Bullet2", "Bullet3", "BulletAll", "Upgrade", "Bullet5", "Bullet6", "Bullet7", "Rocket"}) {
    std::string error;
    // The lowest 32-bit value is accepted for each key, so parsing checks the width of the number
    // and not what suits the key, such as a coin balance that stays at 0 or more.
    EXPECT_TRUE(CommandLine::Parse({"--set", std::string(key) + "=-2147483648"}, error))
        << key << ": " << error;
  }
}
