#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/World.h"

namespace Engine {

GameObject::GameObject(World& world, std::string objectName)
    : name(std::move(objectName)), transform(*this), world_(&world) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject = this;
  c->transform = &transform;
  components_.push_back(std::move(component));
  found_ = {};
  world_->OnComponentAttached(c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (parent_) active ? ++parent_->activeChildren_ : --parent_->activeChildren_;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Brings activeInHierarchy in line with the parent's state, firing callbacks on the way.
// Each node re-reads its parent, so a callback that switches objects mid-walk is honoured.
void GameObject::RefreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive && !dying_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    // While a builder runs, activation waits for World::Build to wake the tree.
    if (!now || !world_->Building()) {
      // Goes by index and reads the size each time, because a callback may add components and
      // reallocate the list.
      for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (activeInHierarchy_ != now) break;  // a callback flipped this object again
        if (now)
          world_->ActivateComponent(c);
        else
          world_->DeactivateComponent(c);
      }
    }
    // The callback's own nested RefreshActive has dealt with the children, so going on would
    // repeat the walk.
    if (activeInHierarchy_ != now) return;
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
  if (dying_) return;  // it leaves its list when the destruction pass ends
  if (parent == parent_) {
    SetAsLastSibling();
    return;
  }
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // cannot become its own descendant

  Vector3 worldPos = transform.Position();
  float worldRot = transform.Rotation();

  auto& from = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);
  if (parent_ && activeSelf_) --parent_->activeChildren_;
  parent_ = parent;
  auto& to = parent ? parent->children_ : world_->roots_;
  to.push_back(std::move(self));
  if (parent_ && activeSelf_) ++parent_->activeChildren_;

  if (keepWorldPosition) {
    transform.SetPosition(worldPos);
    transform.SetRotation(worldRot);
  }
  RefreshActive(parent ? parent->activeInHierarchy_ : true);
}

size_t GameObject::FirstActiveChild() const {
  size_t first = children_.size();
  for (size_t left = activeChildren_; left > 0 && first > 0;)
    if (children_[--first]->activeSelf_) --left;
  return first;
}

int GameObject::SiblingIndex() const {
  // From both ends at once: a pool's copies are taken from its front and come back from among
  // the switched-on ones at its end.
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  for (size_t i = 0, j = list.size(); i < j; ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
    if (list[--j].get() == this) return static_cast<int>(j);
  }
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  int from = SiblingIndex();
  int last = static_cast<int>(list.size()) - 1;
  int to = index < 0 || index > last ? last : index;
  if (from < 0 || from == to) return;
  // The order std::rotate gives, with one move for each object passed over instead of a swap:
  // pools move a copy from one end of their children to the other at every take and return.
  std::unique_ptr<GameObject> moving = std::move(list[static_cast<size_t>(from)]);
  if (from < to)
    std::move(list.begin() + from + 1, list.begin() + to + 1, list.begin() + from);
  else
    std::move_backward(list.begin() + to, list.begin() + from, list.begin() + from + 1);
  list[static_cast<size_t>(to)] = std::move(moving);
}

GameObject* GameObject::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (const auto& child : children_) {
    if (child->name != head || child->dying_) continue;
    if (slash == std::string_view::npos) return child.get();
    // A dead end does not stop the search: with two children named Panel, "Panel/Button" tries the
    // second when the first has no Button.
    if (GameObject* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool GameObject::SendMessage(std::string_view message, const std::any& arg) {
  bool handled = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // Disabled components and those of inactive objects receive messages too; only destroyed ones
    // are passed over.
    if (!c->destroyed_) handled |= c->ReceiveMessage(message, arg);
  }
  return handled;
}

}  // namespace Engine
