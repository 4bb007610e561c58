// The game's own mix of a shipped level, written headless: a rocket burst never goes over the
// ceiling, and the run plays exactly as it does without the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "pilot/Autopilot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixRecorder.h"
#include "platform/core/World.h"
#include "platform/store/MemoryStore.h"
#include "scene/StateDump.h"
#include "tests/support/ShippedData.h"
#include "tests/support/TempName.h"

namespace {

namespace fs = std::filesystem;

// The arguments of 2000 headless frames of level 20 under the autopilot. The seed is fixed and the
// rest is shared, so two runs differ only in whether a mix is written; an empty audioOut leaves
// that option out.
std::vector<std::string> RocketRun(const std::string& audioOut) {
  std::vector<std::string> args{"--headless",  "--autoplay",   "--continues", "--level",  "20",
                                "--set",       "coin=1000000", "--set",       "power=10", "--set",
                                "maxpower=10", "--set",        "Rocket=4",    "--seed",   "3",
                                "--frames",    "2000"};
  if (!audioOut.empty()) args.insert(args.end(), {"--audio-out", audioOut});
  return args;
}

}  // namespace

TEST(AudioOut, ARocketBurstOfLevelTwentyStaysUnderTheCeilingAndPlaysAsWithoutTheMix) {
  const std::string path =
      (fs::temp_directory_path() / (UniqueTempName("nf-audio-out-test") + ".wav")).string();
  // Each session gets a memory store of its own, so nothing the first run earns or spends reaches
  // the second.
  GameSession mixed(ParsedOptions(RocketRun(path)), ShippedDataDir(),
                    std::make_unique<Engine::MemoryStore>());
  mixed.RunHeadless();
  ASSERT_TRUE(mixed.Finish());
  GameSession plain(ParsedOptions(RocketRun("")), ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
  plain.RunHeadless();
  ASSERT_TRUE(plain.Finish());
  ASSERT_TRUE(mixed.Pilot() && plain.Pilot());
  // Without a rocket fired, the ceiling check below would pass without testing the loud case.
  EXPECT_GT(mixed.Pilot()->GetStats().rockets, 0) << "the run must hold a rocket burst";
  // Equal hashes show that mixing changed nothing in the state of the world.
  EXPECT_EQ(StateDump::Hashes(mixed.GetWorld()), StateDump::Hashes(plain.GetWorld()));

  auto* audio = mixed.GetWorld().GetSystem<Engine::AudioSystem>();
  // The cast gives null for any other backend, and the assertion stops the test before mix is
  // used.
  const auto* mix = dynamic_cast<const Engine::MixRecorder*>(&audio->Backend());
  ASSERT_TRUE(mix);
  const std::vector<float>& samples = mix->Samples();
  // 44100 / 60 is 735 samples a frame, so 2000 frames make 1,470,000.
  EXPECT_EQ(samples.size(), 2000u * 735u);  // 1/60 s frames at 44.1 kHz
  float peak = 0.0f;
  double power = 0.0;
  for (float s : samples) {
    peak = std::max(peak, std::abs(s));
    // Summed in double, because a float total would lose small squares over more than a million
    // samples.
    power += static_cast<double>(s) * s;
  }
  // Decibels become an amplitude by 10^(dB / 20): -6 dB, for example, is about 0.5.
  EXPECT_LE(peak, std::pow(10.0f, Engine::Mixer::kCeilingDbtp / 20.0f));
  // A mean square of 1e-4 is an effective level of 0.01 of full scale.
  EXPECT_GT(power / static_cast<double>(samples.size()), 1e-4) << "the mix is not silent";
  // A lowest gain under 1 proves the limiter stepped in, so the peak stayed low by its work and
  // not because the run was quiet.
  EXPECT_LT(mix->Bus().Limiter().LowestGain(), 1.0f) << "the burst is loud enough to need the limiter";
  EXPECT_EQ(mix->Bus().VoiceEnds().above, 0u);
  // Four bytes a sample make 5,880,000, so the file must hold at least 5,880,058.
  EXPECT_GE(fs::file_size(path), 58u + samples.size() * 4u);
  fs::remove(path);
}

// --replay with --audio-out writes the very mix the recorded run made.
TEST(AudioOut, AReplayWritesTheMixOfTheRunItReplays) {
  const fs::path dir = fs::temp_directory_path();
  const std::string live = (dir / (UniqueTempName("nf-audio-out-live") + ".wav")).string();
  const std::string replayed = (dir / (UniqueTempName("nf-audio-out-replayed") + ".wav")).string();
  const std::string recording = (dir / (UniqueTempName("nf-audio-out") + ".rep")).string();
  {
    // The block ends this session before the replay starts, which then has only the recording to
    // go by.
    GameSession session(ParsedOptions({"--headless", "--autoplay", "--level", "2", "--seed", "5", "--frames",
                                       "600", "--record", recording, "--audio-out", live}),
                        ShippedDataDir(), std::make_unique<Engine::MemoryStore>());
    session.RunHeadless();
    ASSERT_TRUE(session.Finish());
  }
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = ReplayFromFile(recording, ShippedDataDir(), {}, {"", 0, replayed});
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0) << out;
  // Binary mode keeps the bytes as written, with no newline translation.
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // Two missing or empty files would also compare equal, so the live mix must first exceed 600 *
  // 735 * 4 = 1,764,000 bytes.
  EXPECT_GT(bytes(live).size(), 600u * 735u * 4u);
  // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of samples.
  EXPECT_TRUE(bytes(live) == bytes(replayed));
  for (const std::string& path : {live, replayed, recording}) fs::remove(path);
}
