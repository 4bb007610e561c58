#pragma once
#include <string_view>

namespace Engine {

// A message: the name of the handlers it calls and the type of its one argument (void: none).
// Sent and handled through these, a sender and a handler that disagree on the argument do not
// compile. Two messages may share a name and differ in their argument when different
// receivers handle it ("Init" places an enemy with its entry, a meteor with its cell).
template <class A = void>
struct Message {
  std::string_view name;
};

}  // namespace Engine
