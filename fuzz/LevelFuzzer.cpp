// Level files: any bytes give a level or faults, never a crash; an accepted level passes the
// rules, and its written form reads back as the same level.
#include <cstdint>
#include <string>

#include "enemies/MapParser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Two path names, so both the known and the unknown branch of the path check run.
  const Qelto::PathExists paths = [](const std::string& name) {
    return name == "SwoopLeft" || name == "Zig";
  };
  Qelto::MapParseResult result = Qelto::MapParser::Parse(text, "Maps/Map1.json", paths);
  for (const auto* list : {&result.faults, &result.warnings})
    for (const Qelto::MapFault& fault : *list)
      if (fault.Message().empty()) Fuzz::Broken("a fault without a message");
  if (!result.map) return 0;
  if (!result.faults.empty()) Fuzz::Broken("a level came back together with faults");
  if (!Qelto::MapParser::Validate(*result.map, "Maps/Map1.json", paths).errors.empty())
    Fuzz::Broken("an accepted level fails validation");
  const std::string written = Qelto::MapParser::Write(*result.map);
  Qelto::MapParseResult again = Qelto::MapParser::Parse(written, "Maps/Map1.json", paths);
  if (!again.map)
    Fuzz::Broken("the written form of an accepted level is refused: " + again.faults[0].Message());
  if (Qelto::MapParser::Write(*again.map) != written) Fuzz::Broken("writing a level twice gives two texts");
  return 0;
}
