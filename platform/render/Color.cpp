/*
 * Turns six or eight hex digits into float channels, writing the result only after every digit has
 * parsed.
 */
#include "platform/render/Color.h"

namespace Engine {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool Color::Parse(std::string_view text, Color& out) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return false;
  // Six digits leave alpha at 1.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // Two digits make one byte: "88" is 136, giving about 0.533.
    channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace Engine
