// Replay and run files (plain or compressed): any bytes give a replay or a message, never a
// crash; an accepted replay written out reads back to the same text.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/engine/Replay.h"
#include "platform/engine/RunFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine::ReplayOrError read = Engine::ParseRunFile(std::string(reinterpret_cast<const char*>(data), size));
  if (!read.replay) return 0;
  const std::string written = Engine::FormatReplay(*read.replay);
  Engine::ReplayOrError again = Engine::ParseReplay(written);
  if (!again.replay) Fuzz::Broken("the written form of an accepted replay is refused");
  if (Engine::FormatReplay(*again.replay) != written) Fuzz::Broken("writing a replay twice gives two texts");
  return 0;
}
