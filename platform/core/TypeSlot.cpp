/*
 * Hands out consecutive slot numbers from zero, atomically across threads.
 */
#include "platform/core/TypeSlot.h"

#include <atomic>

namespace Engine {

size_t NextTypeSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

}  // namespace Engine
