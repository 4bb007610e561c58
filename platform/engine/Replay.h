#pragma once
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Vector.h"

namespace Engine {

class EventLog;
class GameObject;
class InputSystem;
class World;

// One raw input event, fed between the frames numbered `frame` and `frame + 1` (that is,
// while World::FrameCount() reads `frame`). Small, as a replay holds millions of them.
struct ReplayEvent {
  // Focus: the window gained (key 1) or lost (key 0) the focus. Wheel: notches in screen.x.
  // Resize: the window's size in pixels in screen, its pixel density in thousandths in key.
  enum class Kind : uint8_t { Press, Release, Move, KeyDown, KeyUp, Focus, Wheel, Resize };
  uint32_t frame = 0;  // a replay is at most kMaxReplayFrames long
  Kind kind = Kind::Move;
  int16_t key = 0;  // KeyDown, KeyUp: the Key value
  Vector2 screen;   // Press, Release, Move: window pixels
};

// A recorded run: what it takes to start it again (seed, the program's arguments, the
// settings store as it was before the first frame), every input event, and per frame a few
// named hashes of the state after that frame.
struct Replay {
  static constexpr int kVersion = 1;

  uint64_t seed = 1;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, int32_t>> store;
  std::vector<ReplayEvent> events;
  std::vector<std::string> hashNames;  // the same names, in the same order, on every frame
  struct FrameHashes {
    uint64_t frame = 0;
    std::vector<uint64_t> values;
  };
  std::vector<FrameHashes> hashes;
  uint64_t frames = 0;  // how many frames the run had
  // Where a viewer starts showing the run (a kept run: its level's start); the frames before
  // it are played unseen, as the state at that frame is only reached by playing them.
  uint64_t shownFrom = 0;
};

// The result of reading a replay: the replay, or a message naming the line and the field.
struct ReplayOrError {
  std::optional<Replay> replay;
  std::string error;
};

// Reads the text form. The text is untrusted: any input gives a replay or an error, never a
// crash, and what it costs is bounded by what it carries: kMaxReplayBytes of text, kept in
// in at most three times its size; kMaxReplayFrames frames (4.6 hours of play; a real recording
// that long holds well over 64 MiB of hash lines), of which at most kMaxReplayTrailingFrames
// after the last event or hash line (a recording hashes every frame, so a longer tail is
// play that checks nothing); arguments of kMaxReplayArgumentBytes. A replay without hash lines
// is refused, as it would check nothing. Messages quote at most a few dozen bytes of the text.
inline constexpr size_t kMaxReplayBytes = 64u << 20;
inline constexpr uint64_t kMaxReplayFrames = 1'000'000;
inline constexpr uint64_t kMaxReplayTrailingFrames = 60;
inline constexpr size_t kMaxReplayArgumentBytes = 4096;
ReplayOrError ParseReplay(std::string_view text);
// Text from a replay as a message may show it whole: control bytes shown as '?', so that a
// replay cannot send escape sequences to the terminal.
std::string PrintableReplayText(std::string_view text);
// The text form, which ParseReplay reads back to an equal replay.
std::string FormatReplay(const Replay& replay);

// The one way the autopilot and the replayer give the game input: feeds the world's input
// system like a back end would, and, when recording, keeps every event with its frame.
class InputFeed {
 public:
  explicit InputFeed(World& world);

  void Press(Vector2 screen);
  void Release(Vector2 screen);
  void Move(Vector2 screen);
  void Key(int key, bool down);
  void Focus(bool focused);
  void Wheel(float notches);
  // The window's new size: the camera follows it, in a replay as it did live.
  void Resize(int widthPixels, int heightPixels, float pixelDensity);
  void Feed(const ReplayEvent& event);

  void SetRecording(EventLog* sink) { sink_ = sink; }
  World& GetWorld() const { return world_; }

 private:
  void Record(ReplayEvent event);

  World& world_;
  EventLog* sink_ = nullptr;
};

// FNV-1a over bytes, for state hashes that mean the same on every machine. Inline, and small
// enough to pass by value: a tree's hash then stays in a register from byte to byte.
class StateHasher {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= 1099511628211ull;
    }
  }
  void Text(std::string_view text) {
    Int(static_cast<int64_t>(text.size()));
    Bytes(text.data(), text.size());
  }
  void Float(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  void Double(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  void Int(int64_t value) { Bytes(&value, sizeof value); }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

// The object and everything below it: names, active flags, local poses, sibling order.
uint64_t HashObjectTree(const GameObject& root);
// The frame count, both clocks, the time scale and the random generator's state.
uint64_t HashClock(World& world);

}  // namespace Engine
