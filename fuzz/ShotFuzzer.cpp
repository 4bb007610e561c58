// Shot-pattern files: any bytes give a pattern or messages, never a crash; an accepted
// pattern is one the controllers can fire.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "platform/core/Json.h"
#include "platform/shots/ShotParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Read as every content file is.
  Engine::ParsedJson parsed = Engine::ParseJson({reinterpret_cast<const char*>(data), size}, "fuzz.json");
  if (!parsed) {
    if (parsed.problem->Text().empty()) Fuzz::Broken("a refused document without a message");
    return 0;
  }
  const nlohmann::json& document = parsed.document;
  std::optional<Engine::ShotDef> def = Engine::ParseShot(document, "fuzz", "shots/fuzz.json");
  if (def && !Engine::ValidateShot(*def).empty()) Fuzz::Broken("an accepted pattern fails validation");
  return 0;
}
