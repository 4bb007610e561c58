/*
 * Compares first, so setting an equal string leaves the revision alone.
 */
#include "platform/ui/UIText.h"

namespace Engine {

bool UIText::SetText(std::string_view text) {
  if (text == text_) return false;
  text_.assign(text);
  ++revision_;
  return true;
}

}  // namespace Engine
