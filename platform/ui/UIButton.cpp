#include "platform/ui/UIButton.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace Engine {

uint64_t UIButton::AddListener(std::function<void()> onClick) {
  uint64_t id = nextListener_++;
  listeners_.push_back({id, std::move(onClick)});
  return id;
}

void UIButton::RemoveListener(uint64_t id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void UIButton::Click() {
  if (interactable && gameObject->ActiveInHierarchy()) NotifyClick();
}

void UIButton::NotifyClick() {
  // A listener may add or remove listeners (or switch the screen): call a copy.
  std::vector<Listener> listeners = listeners_;
  for (const Listener& l : listeners)
    if (l.fn) l.fn();
}

}  // namespace Engine
