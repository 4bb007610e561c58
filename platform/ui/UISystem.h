#pragma once
#include <vector>

#include "platform/core/System.h"
#include "platform/core/Vector.h"
#include "platform/input/Touch.h"
#include "platform/render/RenderBackend.h"

namespace Engine {

class Component;
class GameObject;
class UIButton;
class UICanvas;
class UINode;
class UIScrollView;

// Routes this frame's touches (from the InputSystem) to the UI, and draws the UI.
//
// A press goes to the top-most node under the pointer that takes input: canvases by sort
// order, and inside one, later siblings and children above earlier ones and their parent;
// a scroll view's viewport cuts off what lies outside it. The pressed node's object gets
// OnPointerDown, and OnPointerUp when the press ends; a press whose node is switched off
// meanwhile ends there, with no release and no click. The press's
// target is the nearest button at or above the pressed node (else the node): releasing
// over the same target is a click. Moving a press inside a scroll view by more than
// kDragThreshold drags the view instead and cancels the click.
//
// Every frame it appends, after the world, one image and/or text item per visible node in
// draw order to the RenderSystem's list (it joins the render system on its first frame).
class UISystem : public System, public DrawSource {
 public:
  static constexpr float kDragThreshold = 12.0f;  // canvas units
  // The least width and height a button takes touches over, centred on what it draws: 48 CSS
  // px on the smallest phone screen the game is made for (the canvas 512 px tall).
  static constexpr float kMinTouchSize = 92.0f;  // canvas units

  // Room for the presses of a few fingers at once: the first press in play allocates nothing.
  UISystem() { presses_.reserve(kFingerRoom); }

  // A button's touch area: its rectangle grown to the least touch size.
  static Rect TouchArea(const Rect& drawn);
  // The top-most node taking input at a canvas point, or nullptr. A point on no node falls to
  // the button whose touch area holds it.
  UINode* NodeAt(Vector2 canvas) const;
  // The node the current press of that finger began on, or nullptr.
  UINode* PressedNode(int fingerId = 0) const;

  void OnInput() override;
  void OnPointerEvents() override;
  void OnObjectDestroyed(GameObject& object) override;
  void AppendDraw(DrawList& list) override;

 private:
  friend class UICanvas;
  void Register(UICanvas* canvas);
  void Unregister(UICanvas* canvas);

  struct Press {
    int fingerId = 0;
    UINode* node = nullptr;       // hit at the press
    Component* target = nullptr;  // the button above it, else the node
    UIButton* button = nullptr;
    UIScrollView* scroll = nullptr;
    Vector2 start;
    Vector2 last;
    bool dragging = false;
  };

  // The active canvases, back to front, in a buffer kept from call to call.
  const std::vector<UICanvas*>& CanvasesInDrawOrder() const;
  Component* TargetAt(Vector2 canvas) const;
  void Release(const Press& press, const Touch& touch);

  std::vector<UICanvas*> canvases_;  // creation order
  mutable std::vector<UICanvas*> drawOrder_;
  static constexpr size_t kFingerRoom = 10;
  std::vector<Press> presses_;
  bool joinedRender_ = false;
};

}  // namespace Engine
