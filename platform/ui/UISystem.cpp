/*
 * Keeps the registered canvases and walks their object trees twice over: forwards to append draw
 * items, backwards to find the node under a point. Both walks place boxes and skip objects by the
 * same rules, so input lands on what is drawn. Each finger that goes down on a node gets a press
 * record, which later touches update until the touch ends and Release decides whether it was a
 * click. OnInput has to find the render system before anything is drawn, since joining it is what
 * gets AppendDraw called.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UINode.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIText.h"

namespace Engine {
namespace {

bool Clips(const GameObject& object) {
  return object.GetComponent<UINode>() && object.GetComponent<UIScrollView>();
}

// A canvas below another is drawn and hit as its own tree.
bool Skipped(const GameObject& object, bool root) {
  // The root is exempt from the canvas test because each walk starts on a canvas's own object,
  // which would otherwise skip itself.
  return !object.ActiveInHierarchy() || (!root && object.GetComponent<UICanvas>());
}

// `touch`: buttons are hit over their touch area, not only where they draw.
UINode* HitIn(const GameObject& object, const UILayout::Box& parent, Vector2 point, bool root, bool touch) {
  if (Skipped(object, root)) return nullptr;
  UILayout::Box box = UILayout::Place(object, parent);
  bool inside = box.rect.Contains(point);
  // Children may stick out of their parent, so they are tried even when the point misses it; only
  // a clipping viewport rules them out.
  if (inside || !Clips(object)) {
    // Last child first, and children before the node itself: the reverse of DrawIn, so the first
    // hit is the one drawn on top.
    for (size_t i = object.ChildCount(); i-- > 0;)
      if (UINode* hit = HitIn(*object.Child(i), box, point, false, touch)) return hit;
  }
  // Widened only after the children were tried, so a larger touch area does not let a point
  // through to clipped children.
  if (touch && !inside && object.GetComponent<UIButton>())
    inside = UISystem::TouchArea(box.rect).Contains(point);
  UINode* node = object.GetComponent<UINode>();
  if (node && node->Enabled() && inside && node->TakesInput()) return node;
  return nullptr;
}

// A button that cannot be pressed is drawn greyed, with everything on it.
Color Shade(Color c, bool greyed) {
  // Opaque white becomes (0.55, 0.55, 0.6, 0.85): darker, slightly blue and a little see-through.
  return greyed ? Color{c.r * 0.55f, c.g * 0.55f, c.b * 0.6f, c.a * 0.85f} : c;
}

void DrawIn(const GameObject& object, const UILayout::Box& parent, DrawList& list, bool root, bool greyed) {
  if (Skipped(object, root)) return;
  UILayout::Box box = UILayout::Place(object, parent);
  const UIButton* button = object.GetComponent<UIButton>();
  // Passed down by value, so the grey reaches the whole subtree but not the button's siblings.
  greyed = greyed || (button && button->Enabled() && !button->interactable);
  const UINode* node = object.GetComponent<UINode>();
  if (node && node->Enabled()) {
    const UIImage* image = object.GetComponent<UIImage>();
    if (image && image->Enabled())
      list.Add(UiImage{.sprite = image->sprite,
                       .rect = box.rect,
                       .color = Shade(image->color, greyed),
                       .fillAmount = image->fillAmount,
                       .fill = image->fill,
                       .border = image->border,
                       .cornerRadius = image->cornerRadius});
    const UIText* text = object.GetComponent<UIText>();
    if (text && text->Enabled() && !text->Text().empty())
      list.Add(UiText{.text = text->Text(),
                      .rect = box.rect,
                      .fontSize = text->fontSize * box.scale.y,
                      .color = Shade(text->color, greyed),
                      .align = text->align,
                      .outlineWidth = text->outlineWidth * box.scale.y,
                      .outlineColor = text->outlineColor,
                      .wrap = text->wrap});
  }
  bool clips = Clips(object);
  // Pushed after the node's own image and text, so it cuts only the children; the pop below must
  // match it or later siblings would be cut too.
  if (clips) list.PushClip(box.rect);
  for (size_t i = 0; i < object.ChildCount(); ++i) DrawIn(*object.Child(i), box, list, false, greyed);
  if (clips) list.PopClip();
}

// The nearest component of that kind at or above the node, within its canvas.
template <class T>
T* Above(const UINode& node) {
  for (const GameObject* o = node.gameObject; o; o = o->Parent()) {
    if (T* t = o->GetComponent<T>()) return t;
    // Tested after the component, so one on the canvas object itself still counts.
    if (o->GetComponent<UICanvas>()) break;
  }
  return nullptr;
}

}  // namespace

void UISystem::Register(UICanvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UISystem::Unregister(UICanvas* canvas) { std::erase(canvases_, canvas); }

// The result is a shared buffer that the next call refills, so don't hold it across code that may
// ask again. Orders 5, 0, 5 come out as 0, 5, 5, the two fives still in registration order because
// the comparison is strict.
const std::vector<UICanvas*>& UISystem::CanvasesInDrawOrder() const {
  std::vector<UICanvas*>& out = drawOrder_;
  out.clear();
  for (UICanvas* c : canvases_)
    if (c->IsActiveAndEnabled()) out.push_back(c);
  // An insertion sort: as stable as std::stable_sort over these few canvases, without the
  // buffer it takes from the heap on every call.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->sortOrder < out[j - 1]->sortOrder; --j) std::swap(out[j], out[j - 1]);
  return out;
}

// A 60 x 120 rectangle at x = 10 becomes 92 x 120 at x = -6: the narrow side grows by 16 each way,
// the long one stays.
Rect UISystem::TouchArea(const Rect& drawn) {
  const float w = std::max(drawn.width, kMinTouchSize), h = std::max(drawn.height, kMinTouchSize);
  return {drawn.x - (w - drawn.width) / 2, drawn.y - (h - drawn.height) / 2, w, h};
}

UINode* UISystem::NodeAt(Vector2 canvas) const {
  const std::vector<UICanvas*>& order = CanvasesInDrawOrder();
  // The exact pass covers all canvases before the touch pass begins, so a small button's margin on
  // a top canvas cannot take a point from a node drawn on a lower one.
  for (bool touch : {false, true})
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      if (UINode* hit = HitIn(*(*it)->gameObject, {}, canvas, true, touch)) return hit;
  return nullptr;
}

UINode* UISystem::PressedNode(int fingerId) const {
  for (const Press& p : presses_)
    if (p.fingerId == fingerId) return p.node;
  return nullptr;
}

Component* UISystem::TargetAt(Vector2 canvas) const {
  UINode* node = NodeAt(canvas);
  if (!node) return nullptr;
  // Must pick the target as OnPointerEvents does when a press begins, because clicks are decided
  // by comparing the two pointers.
  if (UIButton* button = Above<UIButton>(*node)) return button;
  return node;
}

void UISystem::OnInput() {
  // Joined once and never left: systems live as long as the world, and the render system
  // may be gone first when the world tears down.
  if (joinedRender_ || !world) return;
  if (RenderSystem* render = world->GetSystem<RenderSystem>()) {
    render->AddDrawSource(this);
    joinedRender_ = true;
  }
}

void UISystem::OnPointerEvents() {
  InputSystem* input = world ? world->GetSystem<InputSystem>() : nullptr;
  if (!input) return;
  // A press whose node or target was switched off is over: no release, no click.
  std::erase_if(presses_, [](const Press& p) {
    // Runs before the touches are read, so the finger's remaining events find no press and are
    // ignored until it goes down again.
    bool gone = !p.node->gameObject->ActiveInHierarchy() || !p.target->gameObject->ActiveInHierarchy();
    if (gone && p.button) p.button->pressed_ = false;
    return gone;
  });
  for (int i = 0; i < input->TouchCount(); ++i) {
    const Touch& touch = input->GetTouch(i);
    auto press = std::find_if(presses_.begin(), presses_.end(),
                              [&touch](const Press& p) { return p.fingerId == touch.fingerId; });
    if (touch.phase == TouchPhase::Began) {
      if (press != presses_.end()) presses_.erase(press);
      UINode* node = NodeAt(touch.canvas);
      if (!node) continue;
      Press p{.fingerId = touch.fingerId, .node = node, .start = touch.canvas, .last = touch.canvas};
      p.button = Above<UIButton>(*node);
      p.target = p.button ? static_cast<Component*>(p.button) : node;
      p.scroll = Above<UIScrollView>(*node);
      // Stored before the handlers run, so PressedNode already answers for this finger, and
      // destroying the object from a handler drops the record.
      presses_.push_back(p);
      if (p.button && p.button->interactable) p.button->pressed_ = true;
      PointerEvent event = touch.ToPointerEvent();
      node->gameObject->ForEachActiveComponent(
          [&event](Component& c) { ContactDispatch::PointerDown(c, event); });
      continue;
    }
    if (press == presses_.end()) continue;
    if (touch.Ending()) {
      // Copied out and erased first, because handlers called by Release may change the list and
      // leave the iterator dangling.
      Press ended = *press;
      presses_.erase(press);
      Release(ended, touch);
      continue;
    }
    if (press->scroll && press->scroll->IsActiveAndEnabled()) {
      // With the finger at 0, 7, then 13 units, the drag starts at 13 and scrolls by all 13, not
      // just the last 6.
      if (!press->dragging && Vector2::Distance(touch.canvas, press->start) > kDragThreshold) {
        press->dragging = true;
        press->last = press->start;  // the view follows the finger from where it went down
      }
      if (press->dragging) press->scroll->ScrollBy(touch.canvas - press->last);
    }
    press->last = touch.canvas;
    // Sliding off the button clears the pressed look and sliding back restores it, but once a drag
    // has begun it stays off.
    if (press->button)
      press->button->pressed_ =
          !press->dragging && press->button->interactable && TargetAt(touch.canvas) == press->target;
  }
}

void UISystem::Release(const Press& press, const Touch& touch) {
  if (press.button) press.button->pressed_ = false;
  PointerEvent event = touch.ToPointerEvent();
  GameObject& pressed = *press.node->gameObject;
  if (pressed.ActiveInHierarchy())
    pressed.ForEachActiveComponent([&event](Component& c) { ContactDispatch::PointerUp(c, event); });
  // Tested after the pointer-up handlers, so a button they switch off is no longer found here and
  // gets no click.
  if (touch.phase != TouchPhase::Ended || press.dragging || TargetAt(touch.canvas) != press.target) return;
  if (press.button && !press.button->interactable) return;
  press.target->gameObject->ForEachActiveComponent(
      [&event](Component& c) { ContactDispatch::PointerClick(c, event); });
  // NotifyClick makes no checks of its own, and the click handlers above may just have disabled
  // the button.
  if (press.button && press.button->IsActiveAndEnabled()) press.button->NotifyClick();
}

void UISystem::OnObjectDestroyed(GameObject& object) {
  std::erase_if(canvases_, [&object](const UICanvas* c) { return c->gameObject == &object; });
  // Records hold raw pointers, so losing the node, the target or the scroll view each drops the
  // press, with no release or click.
  std::erase_if(presses_, [&object](const Press& p) {
    return p.node->gameObject == &object || p.target->gameObject == &object ||
           (p.scroll && p.scroll->gameObject == &object);
  });
}

void UISystem::AppendDraw(DrawList& list) {
  // The empty box stands for the whole canvas at scale 1, the starting point NodeAt uses too.
  for (UICanvas* canvas : CanvasesInDrawOrder()) DrawIn(*canvas->gameObject, {}, list, true, false);
}

}  // namespace Engine
