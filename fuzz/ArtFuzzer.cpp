// Art files: any bytes give a size within bounds or a message, never a crash, and nothing
// that asks for more than the bounds is let through to the rasteriser.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/render/SvgHeader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine::SvgHeader header =
      Engine::SvgHeader::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.svg");
  if (!header.error.empty()) return 0;
  if (!(header.width >= 1.0f && header.height >= 1.0f && header.width <= Engine::SvgHeader::kMaxSide &&
        header.height <= Engine::SvgHeader::kMaxSide &&
        header.width * header.height <= Engine::SvgHeader::kMaxArea))
    Fuzz::Broken("an art size beyond the bounds was accepted");
  return 0;
}
