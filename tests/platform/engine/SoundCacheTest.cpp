/*
 * Runs the engine twice on one temporary cache folder and compares the two runs. A run renders or
 * reads the sounds for a device that wants samples, then returns one clip's samples and fills a
 * list of the sounds collected. The folder carries the sounds from the first run to the second, so
 * equal samples and unchanged write times show that the entries were read back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/audio/Synth.h"
#include "platform/core/Resources.h"
#include "platform/engine/Runtime.h"
#include "tests/support/TempFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class SoundCacheTest : public ::testing::Test {
 protected:
  std::vector<fs::file_time_type> Entries() const {
    std::vector<fs::file_time_type> found;
    for (const fs::path& file : temp.Files()) found.push_back(fs::last_write_time(file));
    return found;
  }

  TempFolder temp{"nf-sound-cache"};
  // Bound to a member of temp, so temp has to stay declared above it.
  const fs::path& folder = temp.path;
};

// A device that plays samples, as a sound card does.
class SampleDevice : public HeadlessAudioBackend {
 public:
  bool NeedsSamples() const override { return true; }
};

// Every shipped sound, rendered on the first run with a cache, is read back on the next
// exactly as the synthesiser made it.
TEST_F(SoundCacheTest, ASecondRunReadsEveryShippedSoundAsTheFirstRenderedIt) {
  auto run = [this](std::vector<std::string>& arrived) {
    RuntimeOptions options;
    options.soundCache = folder;
    Runtime runtime(std::move(options));
    AudioSystem* audio = runtime.GetWorld().GetSystem<AudioSystem>();
    audio->SetBackend(std::make_unique<SampleDevice>());
    audio->Clips().WaitForPrerender();
    audio->Clips().Collect(arrived);
    auto click = audio->Clips().Find("click");
    audio->SetBackend(nullptr);
    // The samples are copied out, as the runtime ends with this call; without a clip the result is
    // empty.
    return click ? *click->samples : std::vector<int16_t>();
  };
  std::vector<std::string> first, second;
  const std::vector<int16_t> rendered = run(first);
  ASSERT_GT(first.size(), 10u);
  const std::vector<fs::file_time_type> written = Entries();
  EXPECT_EQ(written.size(), first.size()) << "one entry a sound";

  const std::vector<int16_t> read = run(second);
  EXPECT_EQ(second.size(), first.size());
  EXPECT_EQ(read, rendered);
  EXPECT_EQ(read, Synth::RenderFile((Resources::DataDir() / "sounds/click.json").string()).samples);
  EXPECT_EQ(Entries(), written) << "nothing rendered or written again";
}

}  // namespace
