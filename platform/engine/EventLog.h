#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Replay.h"

namespace Engine {

// The input events of a run being recorded, held compactly: a byte or two of frame and kind,
// and pointer positions as the change from the last one in eighths of a pixel (the window's
// pointer positions are whole eighths), else as the floats they are. Events() gives back the
// very events added, bit for bit. A person dragging on every frame costs about 3 to 5 bytes
// a frame (a ReplayEvent is 16), kept in blocks so that growing never copies or doubles.
class EventLog {
 public:
  void Add(const ReplayEvent& event);
  std::vector<ReplayEvent> Events() const;
  size_t Count() const { return count_; }
  // The memory the log holds, its blocks' whole capacity included.
  size_t Bytes() const;
  void Clear();

 private:
  void Byte(uint8_t value);
  void Varint(uint64_t value);
  void Raw(float value);

  static constexpr size_t kBlockBytes = 16 << 10;
  std::vector<std::vector<uint8_t>> blocks_;
  size_t count_ = 0;
  uint32_t lastFrame_ = 0;
  int64_t lastX_ = 0;  // the last whole-eighths pointer position, in eighths
  int64_t lastY_ = 0;
};

}  // namespace Engine
