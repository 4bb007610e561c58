/*
 * Passes a collider's state on to the PhysicsSystem: enabling registers it, disabling or
 * destruction unregisters it, and a changed definition is reported while it is registered. The
 * system itself sets system_ and slot_ on registration and clears them on removal.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace Engine {

Collider::Collider(ColliderDef def) : def_(std::move(def)) {}

Collider::~Collider() {
  // Does nothing after OnDisable() or once the system is destroyed, since both leave slot_ at -1.
  if (system_ && slot_ >= 0) system_->Unregister(*this);
}

void Collider::SetDef(ColliderDef def) {
  def_ = std::move(def);
  if (system_ && slot_ >= 0) system_->ColliderChanged(*this);
}

void Collider::SetTrigger(bool isTrigger) {
  if (def_.isTrigger == isTrigger) return;
  def_.isTrigger = isTrigger;
  if (system_ && slot_ >= 0) system_->ColliderChanged(*this);
}

void Collider::OnEnable() {
  PhysicsSystem* system = GetWorld().GetSystem<PhysicsSystem>();
  if (!system) {
    if (!warnedNoSystem_)
      Log::Warning("collider on '" + gameObject->name + "' ignored: the world has no PhysicsSystem");
    warnedNoSystem_ = true;
    return;
  }
  system->Register(*this);
}

void Collider::OnDisable() {
  if (system_ && slot_ >= 0) system_->Unregister(*this);
}

}  // namespace Engine
