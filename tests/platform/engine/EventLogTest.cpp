// The recording's compact event log gives back every event bit for bit, and a person's long
// run stays small in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/engine/EventLog.h"

namespace {

using Kind = Engine::ReplayEvent::Kind;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSame(const std::vector<Engine::ReplayEvent>& got, const std::vector<Engine::ReplayEvent>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].frame, want[i].frame);
    EXPECT_EQ(got[i].kind, want[i].kind);
    EXPECT_EQ(got[i].key, want[i].key);
    EXPECT_TRUE(SameBits(got[i].screen.x, want[i].screen.x)) << got[i].screen.x << " " << want[i].screen.x;
    EXPECT_TRUE(SameBits(got[i].screen.y, want[i].screen.y)) << got[i].screen.y << " " << want[i].screen.y;
  }
}

}  // namespace

TEST(EventLog, GivesBackEveryEventBitForBit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float tiny = std::numeric_limits<float>::denorm_min();
  // Positions in whole eighths and not, odd floats, frame gaps inline and beyond, every kind.
  const std::vector<Engine::ReplayEvent> events = {
      {0, Kind::Resize, 2625, {1080.0f, 2340.0f}},
      {0, Kind::Focus, 1, {}},
      {3, Kind::Press, 0, {270.125f, 800.0f}},
      {4, Kind::Move, 0, {269.0f, 790.5f}},
      {4, Kind::Move, 0, {-12.375f, 0.0f}},
      {5, Kind::Move, 0, {-0.0f, 3.0f}},
      {6, Kind::Move, 0, {0.1f, 1e-7f}},
      {7, Kind::Move, 0, {nan, inf}},
      {8, Kind::Move, 0, {tiny, -inf}},
      {9, Kind::Move, 0, {134217728.0f, -134217728.0f}},
      {10, Kind::Move, 0, {268.0f, 791.0f}},
      {24, Kind::Release, 0, {268.0f, 791.0f}},
      {25, Kind::KeyDown, 7, {}},
      {40, Kind::KeyUp, -32768, {}},
      {100000, Kind::Wheel, 0, {-1.5f, 0.0f}},
      {4000000000u, Kind::KeyDown, 32767, {}},
      {4000000001u, Kind::Move, 0, {1.0f, 2.0f}},
  };
  Engine::EventLog log;
  for (const auto& e : events) log.Add(e);
  EXPECT_EQ(log.Count(), events.size());
  ExpectSame(log.Events(), events);
  log.Clear();
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_TRUE(log.Events().empty());
}

// Twenty minutes of a finger dragging on every frame, in whole eighths as the window gives
// them, with a press and a release every few seconds: well under a megabyte.
TEST(EventLog, TwentyMinutesOfDraggingOnEveryFrameStayUnder400KB) {
  constexpr uint32_t kFrames = 20 * 60 * 60;
  Engine::EventLog log;
  std::vector<Engine::ReplayEvent> events;
  for (uint32_t frame = 0; frame < kFrames; ++frame) {
    const float t = static_cast<float>(frame) / 60.0f;
    const Engine::Vector2 at{std::round((540.0f + 400.0f * std::sin(t * 1.7f)) * 8.0f) / 8.0f,
                             std::round((1500.0f + 300.0f * std::cos(t * 0.9f)) * 8.0f) / 8.0f};
    const Kind kind = frame % 300 == 0 ? Kind::Press : frame % 300 == 299 ? Kind::Release : Kind::Move;
    events.push_back({frame, kind, 0, at});
    log.Add(events.back());
  }
  EXPECT_LT(log.Bytes(), 400u << 10) << log.Bytes() / kFrames << " bytes a frame";
  ExpectSame(log.Events(), events);
}
