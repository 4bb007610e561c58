/*
 * Switches off the listed objects that are on and remembers those alone, so one already off stays
 * off afterwards.
 */
#include "platform/ui/UICover.h"

#include "platform/core/GameObject.h"

namespace Engine {

void UICover::OnEnable() {
  for (GameObject* object : hides)
    if (object && object->ActiveSelf()) {
      object->SetActive(false);
      hidden_.push_back(object);
    }
}

void UICover::OnDisable() {
  for (GameObject* object : hidden_) object->SetActive(true);
  hidden_.clear();
}

}  // namespace Engine
