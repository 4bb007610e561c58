/*
 * Collects world quads and UI items into reused buffers, numbering the quads and stamping each UI
 * item with the innermost clip.
 */
#include "platform/render/DrawList.h"

#include <algorithm>

namespace Engine {

void DrawList::Clear() {
  world_.Clear();
  ui_.Clear();
  clips_.clear();
  nextSequence_ = 0;
}

WorldQuad& DrawList::Add(const WorldQuad& quad) {
  WorldQuad& slot = world_.Push(quad);
  slot.sequence = nextSequence_++;
  return slot;
}

void DrawList::SortWorld() {
  std::sort(world_.begin(), world_.end(), [](const WorldQuad& a, const WorldQuad& b) {
    // std::sort is not stable, so the sequence number decides ties.
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.sequence < b.sequence;
  });
}

UiItem& DrawList::NextUi(UiItemKind kind) {
  UiItem& slot = ui_.Grow();
  // The slot may hold an item from an earlier frame, so kind and both clip fields are rewritten
  // each time; the payload of the other kind can be stale.
  slot.kind = kind;
  slot.clipped = !clips_.empty();
  slot.clip = clips_.empty() ? Rect{} : clips_.back();
  return slot;
}

UiItem& DrawList::Add(const UiImage& image) {
  UiItem& slot = NextUi(UiItemKind::Image);
  slot.image = image;
  return slot;
}

UiItem& DrawList::Add(const UiText& text) {
  UiItem& slot = NextUi(UiItemKind::Text);
  slot.text = text;
  return slot;
}

void DrawList::PushClip(const Rect& canvasRect) {
  // The top entry is already the intersection of all open clips.
  clips_.push_back(clips_.empty() ? canvasRect : clips_.back().Intersect(canvasRect));
}

void DrawList::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

}  // namespace Engine
