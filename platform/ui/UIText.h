#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/DrawList.h"

namespace Engine {

// A label drawn in its node's rectangle (centred vertically, aligned horizontally).
// Back ends render text to a texture once per string: SetText counts a change only when
// the string differs, and Revision() tells a cache when to render again.
class UIText : public Component {
 public:
  float fontSize = 32.0f;  // canvas units (line height)
  Color color;
  TextAlign align = TextAlign::Center;
  float outlineWidth = 0.0f;  // canvas units; 0: none
  Color outlineColor = Color::Black();
  bool wrap = false;  // break long text into lines at word ends instead of shrinking it

  const std::string& Text() const { return text_; }
  // Returns whether the text changed.
  bool SetText(std::string_view text);
  uint64_t Revision() const { return revision_; }
  // Room for texts of up to `size` characters, so that setting them later allocates nothing.
  void Reserve(size_t size) { text_.reserve(size); }

 private:
  std::string text_;
  uint64_t revision_ = 0;
};

}  // namespace Engine
