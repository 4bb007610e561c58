/*
 * Keeps the device services the game asks for, falling back to an in-memory store and to logging
 * when none is supplied.
 */
#include "platform/engine/Services.h"

#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SettingsStore.h"

namespace Engine {

Services::Services(std::unique_ptr<SettingsStore> store, std::string platformName)
    : store_(store ? std::move(store) : std::make_unique<MemoryStore>()),
      platformName_(std::move(platformName)) {}

Services::~Services() = default;

void Services::ReplaceStore(std::unique_ptr<SettingsStore> store) {
  // A null store is ignored, because Store() dereferences the pointer unchecked.
  if (store) store_ = std::move(store);
}

void Services::OpenUrl(const std::string& address) {
  // Remembered whether or not an opener is set.
  lastUrl_ = address;
  if (urlOpener_)
    urlOpener_(address);
  else
    Log::Info("open address: " + address);
}

}  // namespace Engine
