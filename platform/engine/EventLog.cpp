/*
 * Packs input events into one stream of bytes and unpacks them in the order they were added. Add
 * writes a head byte and then what the event's kind needs, and Events walks the same stream with a
 * Reader and matching branches. Both sides keep a running frame and pointer position that start at
 * zero and store only changes, so reading can't begin in the middle, and the two switches must
 * stay in step.
 */
#include "platform/engine/EventLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

namespace {

// The first byte of an event: its kind in bits 0-2, the frames since the last event in bits
// 3-6 (15: a varint follows with the rest), and in bit 7 whether a pointer's position is in
// whole eighths.
constexpr uint8_t kKindBits = 0x07;
constexpr int kFrameShift = 3;
// Gaps of 0 to 14 frames fit in the head byte. A gap of 20 puts 15 there and 5 in a varint; a gap
// of exactly 15 still needs its varint, holding 0, because 15 is the signal that one follows.
constexpr uint32_t kFrameInline = 15;
constexpr uint8_t kEighths = 0x80;
// Holds positions within 2^30 eighths, so the change between two of them is at most 2^31 and can't
// overflow in Add.
constexpr double kLargestEighths = 1 << 30;

bool IsPointer(ReplayEvent::Kind kind) {
  return kind == ReplayEvent::Kind::Press || kind == ReplayEvent::Kind::Release ||
         kind == ReplayEvent::Kind::Move;
}

// The value in eighths when it is a whole number of them (and not -0, which would come back
// as +0).
bool InEighths(float value, int64_t& eighths) {
  // Scaling by 8 in double is exact for a float: 12.375 gives 99 and passes, while 0.1f gives a
  // fraction and is stored as raw bits.
  const double scaled = static_cast<double>(value) * 8.0;
  // NaN fails the first test.
  if (!(std::fabs(scaled) <= kLargestEighths) || scaled != std::floor(scaled)) return false;
  if (value == 0.0f && std::signbit(value)) return false;
  eighths = static_cast<int64_t>(scaled);
  return true;
}

// Folds the sign into bit 0 so that small changes either way stay short: 0, -1, 1, -2 become 0, 1,
// 2, 3. Written as a plain 64-bit cast, -1 would take ten varint bytes.
uint64_t ZigZag(int64_t value) {
  return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}
int64_t UnZigZag(uint64_t value) {
  return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

// Reads the log's bytes in order across its blocks.
class Reader {
 public:
  explicit Reader(const std::vector<std::vector<uint8_t>>& blocks) : blocks_(blocks) {}
  uint8_t Byte() {
    // A value may straddle two blocks, so the step to the next one happens per byte. There is no
    // end test: the caller must read only what Add wrote, which Events does by counting events.
    while (at_ >= blocks_[block_].size()) {
      ++block_;
      at_ = 0;
    }
    return blocks_[block_][at_++];
  }
  uint64_t Varint() {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t b = Byte();
      value |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return value;
    }
  }
  float Raw() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte()) << (8 * i);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

 private:
  const std::vector<std::vector<uint8_t>>& blocks_;
  size_t block_ = 0;
  size_t at_ = 0;
};

}  // namespace

void EventLog::Byte(uint8_t value) {
  if (blocks_.empty() || blocks_.back().size() == kBlockBytes) {
    blocks_.emplace_back();
    blocks_.back().reserve(kBlockBytes);
  }
  blocks_.back().push_back(value);
}

// Seven bits a byte, lowest first, with the top bit set on every byte but the last: 300 becomes
// 0xAC 0x02.
void EventLog::Varint(uint64_t value) {
  while (value >= 0x80) {
    Byte(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  Byte(static_cast<uint8_t>(value));
}

void EventLog::Raw(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(bits >> (8 * i)));
}

void EventLog::Add(const ReplayEvent& event) {
  // Frames only grow in a recording; a step back would still come back as it was, modulo 2^32.
  const uint32_t frames = event.frame - lastFrame_;
  lastFrame_ = event.frame;
  int64_t x = 0;
  int64_t y = 0;
  // One flag covers both coordinates, so a position with only one of them in eighths is stored raw
  // as a whole.
  const bool eighths = IsPointer(event.kind) && InEighths(event.screen.x, x) && InEighths(event.screen.y, y);
  Byte(static_cast<uint8_t>(static_cast<uint8_t>(event.kind) |
                            (std::min(frames, kFrameInline) << kFrameShift) | (eighths ? kEighths : 0)));
  if (frames >= kFrameInline) Varint(frames - kFrameInline);
  switch (event.kind) {
    case ReplayEvent::Kind::Press:
    case ReplayEvent::Kind::Release:
    case ReplayEvent::Kind::Move:
      if (eighths) {
        Varint(ZigZag(x - lastX_));
        Varint(ZigZag(y - lastY_));
        // Only a whole-eighths position moves the base for the next change; a raw one leaves it
        // alone, here and in Events.
        lastX_ = x;
        lastY_ = y;
      } else {
        Raw(event.screen.x);
        Raw(event.screen.y);
      }
      break;
    case ReplayEvent::Kind::KeyDown:
    case ReplayEvent::Kind::KeyUp:
    case ReplayEvent::Kind::Focus:
      Varint(ZigZag(event.key));
      break;
    case ReplayEvent::Kind::Wheel:
      Raw(event.screen.x);
      break;
    case ReplayEvent::Kind::Resize:
      Raw(event.screen.x);
      Raw(event.screen.y);
      Varint(ZigZag(event.key));
      break;
  }
  ++count_;
}

std::vector<ReplayEvent> EventLog::Events() const {
  std::vector<ReplayEvent> events;
  events.reserve(count_);
  Reader in(blocks_);
  uint32_t frame = 0;
  int64_t x = 0;
  int64_t y = 0;
  for (size_t i = 0; i < count_; ++i) {
    const uint8_t head = in.Byte();
    uint32_t frames = (head >> kFrameShift) & kFrameInline;
    if (frames == kFrameInline) frames += static_cast<uint32_t>(in.Varint());
    frame += frames;
    ReplayEvent e;
    e.frame = frame;
    e.kind = static_cast<ReplayEvent::Kind>(head & kKindBits);
    switch (e.kind) {
      case ReplayEvent::Kind::Press:
      case ReplayEvent::Kind::Release:
      case ReplayEvent::Kind::Move:
        if (head & kEighths) {
          x += UnZigZag(in.Varint());
          y += UnZigZag(in.Varint());
          e.screen = {static_cast<float>(static_cast<double>(x) / 8.0),
                      static_cast<float>(static_cast<double>(y) / 8.0)};
        } else {
          e.screen.x = in.Raw();
          e.screen.y = in.Raw();
        }
        break;
      case ReplayEvent::Kind::KeyDown:
      case ReplayEvent::Kind::KeyUp:
      case ReplayEvent::Kind::Focus:
        e.key = static_cast<int16_t>(UnZigZag(in.Varint()));
        break;
      case ReplayEvent::Kind::Wheel:
        e.screen.x = in.Raw();
        break;
      case ReplayEvent::Kind::Resize:
        e.screen.x = in.Raw();
        e.screen.y = in.Raw();
        e.key = static_cast<int16_t>(UnZigZag(in.Varint()));
        break;
    }
    events.push_back(e);
  }
  return events;
}

size_t EventLog::Bytes() const {
  size_t bytes = sizeof(*this) + blocks_.capacity() * sizeof(blocks_[0]);
  for (const auto& block : blocks_) bytes += block.capacity();
  return bytes;
}

void EventLog::Clear() { *this = EventLog(); }

}  // namespace Engine
