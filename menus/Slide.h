#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace Engine {
class Transform;
}

// A picture carousel: the strip of pages steps one page left every 2 s and jumps back to its
// start after the last page (seamless when the strip ends with a copy of its first page);
// the dots under it mark the current page.
class Slide : public Engine::Component {
 public:
  std::vector<std::string> sprites;  // one per page; only the count is used
  Engine::Transform* trnList = nullptr;
  Engine::Transform* trnDot = nullptr;                         // one dot image per page
  Engine::Vector3 pos;                                         // the strip's starting world position
  float dis = 0.0f;                                            // world distance between pages
  std::array<std::string, 2> spriteDots{"dot_off", "dot_on"};  // another page, the current one

  int Index() const { return index_; }

 protected:
  void Start() override;

 private:
  void Move();
  void MoveDone();
  void PaintDots();

  int count_ = 0;
  int index_ = 0;
};
