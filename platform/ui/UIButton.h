#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace Engine {

// A node that is clicked: pressed and released over the same button (dragging a scroll view
// instead cancels it). A click reports OnPointerClick to the components of the button's
// object, then calls the listeners in the order added. A button that is not interactable
// still takes the press, so nothing behind it is clicked, but does nothing.
// Needs a UINode on the same object.
class UIButton : public Component {
 public:
  bool interactable = true;

  uint64_t AddListener(std::function<void()> onClick);
  void RemoveListener(uint64_t id);
  void RemoveAllListeners() { listeners_.clear(); }

  // A click that comes from elsewhere than the pointer (a key): the listeners run as for a
  // click, only while the button is shown and interactable.
  void Click();

  // A press that began on this button is held over it (for the pressed look).
  bool Pressed() const { return pressed_; }

 protected:
  void OnDisable() override { pressed_ = false; }

 private:
  friend class UISystem;
  void NotifyClick();

  // Shared, so that a click calls a copy of the list without copying the callbacks.
  struct Listener {
    uint64_t id;
    std::shared_ptr<const std::function<void()>> fn;
  };
  // The copies a click calls, one per depth of clicks within clicks, kept from click to click.
  static std::deque<std::vector<Listener>>& ClickCopies();
  std::vector<Listener> listeners_;
  uint64_t nextListener_ = 1;
  bool pressed_ = false;
};

}  // namespace Engine
