#include "platform/ui/UIButton.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace Engine {

std::deque<std::vector<UIButton::Listener>>& UIButton::ClickCopies() {
  thread_local std::deque<std::vector<Listener>> copies;
  return copies;
}

uint64_t UIButton::AddListener(std::function<void()> onClick) {
  uint64_t id = nextListener_++;
  listeners_.push_back({id, std::make_shared<const std::function<void()>>(std::move(onClick))});
  // Room for the first click's copy is made here, while the screens are built, not in play.
  std::deque<std::vector<Listener>>& copies = ClickCopies();
  if (copies.empty()) copies.emplace_back();
  copies.front().reserve(listeners_.size());
  return id;
}

void UIButton::RemoveListener(uint64_t id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void UIButton::Click() {
  if (interactable && gameObject->ActiveInHierarchy()) NotifyClick();
}

void UIButton::NotifyClick() {
  // A listener may add or remove listeners, or switch the screen and take the button with it:
  // call a copy, held apart from the button (one per depth of clicks within clicks) and kept
  // from click to click, so that clicking allocates nothing.
  std::deque<std::vector<Listener>>& copies = ClickCopies();
  thread_local size_t depth = 0;
  if (depth == copies.size()) copies.emplace_back();
  std::vector<Listener>& listeners = copies[depth++];
  listeners.assign(listeners_.begin(), listeners_.end());
  for (const Listener& l : listeners)
    if (l.fn && *l.fn) (*l.fn)();
  listeners.clear();
  --depth;
}

}  // namespace Engine
