/*
 * Forwards a component's registrations and posts to the dispatcher of that component's own world.
 */
#include "shell/EventDispatcherExtension.h"

#include "platform/core/GameObject.h"

namespace Qelto {

uint64_t EventDispatcherExtension::RegisterListener(Engine::Component& component, EventID id,
                                                    Listener callback) {
  // The owner is the whole object, so the callback outlives the component if only the component
  // goes.
  return EventDispatcher::Instance(component.GetWorld())
      .RegisterListener(id, std::move(callback), component.gameObject);
}

void EventDispatcherExtension::PostEvent(Engine::Component& component, EventID id, const std::any& payload) {
  // Even a post creates the dispatcher when the world has none.
  EventDispatcher::Instance(component.GetWorld()).PostEvent(id, payload);
}

void EventDispatcherExtension::PostEvent(Engine::Component& component, EventID id) {
  EventDispatcher::Instance(component.GetWorld()).PostEvent(id);
}

}  // namespace Qelto
