#pragma once
#include <cstddef>
#include <string_view>

namespace Qelto {

// The written names of an enumeration whose values run 0, 1, 2 ... in the order of `names`:
// what data files, saves and the state dump read and write. Each enumeration keeps one such
// table beside it and offers ToName and FromName over it.
template <class E, size_t N>
constexpr std::string_view NameIn(const std::string_view (&names)[N], E value) {
  const auto index = static_cast<long long>(value);
  return index >= 0 && index < static_cast<long long>(N) ? names[index] : std::string_view{};
}

// False, and `value` untouched, for a name the table does not hold.
template <class E, size_t N>
constexpr bool ValueIn(const std::string_view (&names)[N], std::string_view name, E& value) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) {
      value = static_cast<E>(i);
      return true;
    }
  return false;
}

}  // namespace Qelto
