// Must not compile: a handler or a sender that disagrees with its message's argument. Built by
// the tests Message.*DoesNotCompile, which pass when the compiler names the disagreement.
#include "platform/core/GameObject.h"

namespace {

constexpr Engine::Message<float> kDamage{"OnHit"};

class Target : public Engine::Component {
 public:
  Target() {
#ifdef NF_MISMATCH_HANDLER
    Handle(kDamage, [](int){});  // takes an int where the message carries a float
#endif
  }
};

}  // namespace

void SendDamage(Engine::GameObject& object) {
#ifdef NF_MISMATCH_SENDER
  object.SendMessage(kDamage, 2);  // an int where the message carries a float
#else
  object.SendMessage(kDamage, 2.0f);
#endif
  Target target;
}
