#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace Engine {

class GameObject;

// A panel that covers part of a screen: while its object is shown, the objects of `hides`
// (what would show through it or beside its own copy, such as a second coin counter) are
// switched off, and each comes back as it was when the panel goes.
class UICover : public Component {
 public:
  std::vector<GameObject*> hides;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<GameObject*> hidden_;
};

}  // namespace Engine
