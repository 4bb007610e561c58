/*
 * Holds settings in a map that dies with the object; an unknown key reads as nullopt, which makes
 * GetInt return its fallback.
 */
#include "platform/store/MemoryStore.h"

namespace Engine {

void MemoryStore::SetInt(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), value);
}

std::optional<int32_t> MemoryStore::Read(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace Engine
