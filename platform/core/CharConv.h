#pragma once
// Reading and writing floating-point numbers as std::from_chars and std::to_chars do (no
// locale, no leading space or '+', shortest text that reads back the same). Where the
// standard library lacks their floating-point forms (older libc++ on the web), stand-ins
// over strtof and snprintf give the same results.
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>
#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#endif

namespace Engine {

// True when the whole text is one number.
inline bool ParseFloat(std::string_view text, float& out) {
  if (text.empty()) return false;
#if defined(__cpp_lib_to_chars)
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
#else
  for (char c : text)  // strtof also takes spaces, a '+' and hexadecimal
    if (c == ' ' || c == '\t' || c == '\n' || c == '+' || c == 'x' || c == 'X') return false;
  std::string copy(text);
  char* end = nullptr;
  errno = 0;
  float value = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
  out = value;
  return true;
#endif
}

inline std::string FormatFloat(float value) {
  char buffer[48];
#if defined(__cpp_lib_to_chars)
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
#else
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (!std::isfinite(value) || std::strtof(buffer, nullptr) == value) break;
  }
  return buffer;
#endif
}

}  // namespace Engine
