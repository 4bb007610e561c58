#pragma once
#include <any>
#include <cstdint>

#include "shell/EventDispatcher.h"

namespace Qelto {

// Lets any component register and post as if the dispatcher were its own. Callbacks
// registered this way go when the component's object is destroyed.
class EventDispatcherExtension {
 public:
  static uint64_t RegisterListener(Engine::Component& component, EventID id, Listener callback);
  static void PostEvent(Engine::Component& component, EventID id, const std::any& payload);
  static void PostEvent(Engine::Component& component, EventID id);
};

}  // namespace Qelto
