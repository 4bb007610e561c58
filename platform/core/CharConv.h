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

// Reads the number at the start of [begin, end) as std::from_chars does; returns where it
// stops, or null when no number starts there.
inline const char* ParseFloatPrefix(const char* begin, const char* end, float& out) {
#if defined(__cpp_lib_to_chars)
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() ? ptr : nullptr;
#else
  if (begin == end || *begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '+') return nullptr;
  std::string copy(begin, end);
  copy = copy.substr(0, copy.find_first_of("xX"));  // strtof also reads hexadecimal
  char* stop = nullptr;
  errno = 0;
  float value = std::strtof(copy.c_str(), &stop);
  if (stop == copy.c_str() || errno == ERANGE) return nullptr;
  out = value;
  return begin + (stop - copy.c_str());
#endif
}

// True when the whole text is one number.
inline bool ParseFloat(std::string_view text, float& out) {
  const char* end = text.data() + text.size();
  return !text.empty() && ParseFloatPrefix(text.data(), end, out) == end;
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
