#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/render/Color.h"
#include "platform/render/Rect.h"

namespace Engine {

// What a back end draws in one frame: first the world quads in sorted order, through the
// camera, then the UI items in canvas space in the order they were added.
//
// The buffers keep their items between frames: Clear() only resets the counts and Add
// copies into the old slots, so a warm list draws frame after frame without allocating
// (strings keep their capacity; names up to 15 characters never allocate at all).

enum class QuadShape : uint8_t {
  Sprite,  // the art named by `sprite`
  Rect,    // a plain rectangle of `color`
  Disc,    // a plain filled circle of `color`, diameter size.x
};

// A world-space quad: a sprite, or a particle.
struct WorldQuad {
  std::string sprite{};  // art name: "ship" is data/art/ship.svg
  QuadShape shape = QuadShape::Sprite;
  Vector2 center{};       // world units
  Vector2 size{1, 1};     // world units, scale applied
  float rotation = 0.0f;  // degrees, counter-clockwise
  bool flipX = false;
  bool flipY = false;
  Color color{};           // tint, multiplied with the art
  Vector2 uvOffset{};      // texture scroll, in texture widths/heights
  Vector2 uvRepeat{1, 1};  // how often the texture repeats across the quad
  int sortingOrder = 0;    // higher draws on top
  uint32_t sequence = 0;   // set by DrawList::Add: breaks sorting-order ties in add order
};

enum class UiItemKind : uint8_t { Image, Text };

// How a partly filled image is cut (a health bar, a cooldown ring).
enum class FillDirection : uint8_t {
  None,  // drawn whole
  LeftToRight,
  RightToLeft,
  BottomToTop,
  TopToBottom,
  Radial,  // clockwise from the top
};

enum class TextAlign : uint8_t { Left, Center, Right };

struct UiImage {
  std::string sprite{};  // empty: a plain rectangle of `color`
  Rect rect{};           // canvas units
  Color color{};
  float fillAmount = 1.0f;  // 0..1, used when fill is not None
  FillDirection fill = FillDirection::None;
  float border = 0.0f;        // nine-slice: canvas units kept unstretched at each edge; 0: stretch
  float cornerRadius = 0.0f;  // plain rectangles only: rounded corners, canvas units
};

struct UiText {
  std::string text{};
  Rect rect{};             // canvas units; the text is centred vertically in it
  float fontSize = 32.0f;  // canvas units (line height)
  Color color{};
  TextAlign align = TextAlign::Center;
  float outlineWidth = 0.0f;  // canvas units; 0: no outline
  Color outlineColor = Color::Black();
  bool wrap = false;  // lines broken at word ends to fit the rect's width, centred as a block
};

struct UiItem {
  UiItemKind kind = UiItemKind::Image;
  UiImage image{};  // when kind == Image
  UiText text{};    // when kind == Text
  bool clipped = false;
  Rect clip{};  // canvas units, when clipped (scroll views)
};

// A list of items reused across frames.
template <class T>
class ItemBuffer {
 public:
  T& Push(const T& item) {
    if (count_ < items_.size())
      items_[count_] = item;
    else
      items_.push_back(item);
    return items_[count_++];
  }
  // The next slot, holding whatever it held last time (its strings keep their capacity).
  T& Grow() {
    if (count_ == items_.size()) items_.emplace_back();
    return items_[count_++];
  }
  void Clear() { count_ = 0; }
  size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  const T& operator[](size_t i) const { return items_[i]; }
  T& operator[](size_t i) { return items_[i]; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + count_; }
  T* begin() { return items_.data(); }
  T* end() { return items_.data() + count_; }
  std::span<const T> Items() const { return {items_.data(), count_}; }

 private:
  std::vector<T> items_;
  size_t count_ = 0;
};

class DrawList {
 public:
  void Clear();

  // World quads; SortWorld() orders them by sorting order, then by add order.
  WorldQuad& Add(const WorldQuad& quad);
  void SortWorld();
  const ItemBuffer<WorldQuad>& World() const { return world_; }

  // UI items, drawn after the world in the order added. Items added between PushClip and
  // PopClip are cut to that canvas rectangle (intersected with any enclosing clip).
  UiItem& Add(const UiImage& image);
  UiItem& Add(const UiText& text);
  void PushClip(const Rect& canvasRect);
  void PopClip();
  const ItemBuffer<UiItem>& Ui() const { return ui_; }

  // Fill colour of the bars around the letterboxed viewport and of the empty play field.
  Color barColor = Color::Black();
  Color backgroundColor = Color::Black();

 private:
  UiItem& NextUi(UiItemKind kind);

  ItemBuffer<WorldQuad> world_;
  ItemBuffer<UiItem> ui_;
  std::vector<Rect> clips_;
  uint32_t nextSequence_ = 0;
};

}  // namespace Engine
