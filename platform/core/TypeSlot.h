#pragma once
#include <cstddef>

namespace Engine {

// A small number for each type that asks, the same in every world of the process. Tables of
// one entry per type (a world's systems, the game's registry) index plain arrays with it:
// looking a type up by its std::type_index hashes its name on every call.
size_t NextTypeSlot();

template <class T>
size_t TypeSlot() {
  static const size_t slot = NextTypeSlot();
  return slot;
}

}  // namespace Engine
