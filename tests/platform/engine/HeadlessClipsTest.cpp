#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"

using namespace Engine;

namespace {

// Headless, the shipped sounds are never rendered: their lengths come from the recipes.
TEST(HeadlessClipsTest, ShippedSoundsAreMeasuredNotRendered) {
  Log::SetQuiet(true);
  Runtime runtime;
  auto clip = runtime.GetWorld().GetSystem<AudioSystem>()->Clips().Find("music_home");
  ASSERT_TRUE(clip);
  EXPECT_FALSE(clip->HasSamples());
  const char* dataDir = std::getenv("NF_DATA_DIR");
  ASSERT_NE(dataDir, nullptr);
  const SoundClip rendered = Synth::RenderFile(std::string(dataDir) + "/sounds/music_home.json");
  EXPECT_EQ(clip->length, AudioClip::FromSamples("x", rendered.samples, Synth::kSampleRate).length);
}

// Every shipped sound's length is read when the game starts, so no frame parses a recipe.
TEST(HeadlessClipsTest, EveryShippedSoundIsMeasuredAtStartUp) {
  Log::SetQuiet(true);
  Runtime runtime;
  ClipLibrary& clips = runtime.GetWorld().GetSystem<AudioSystem>()->Clips();
  const size_t measured = clips.Size();
  EXPECT_GE(measured, 17u);
  for (const char* name : {"music_home", "music_play", "enemy_death", "click"})
    EXPECT_TRUE(clips.Has(name)) << name;
  clips.Find("click");
  EXPECT_EQ(clips.Size(), measured);
}

}  // namespace
