#pragma once
// Private to the shots module: pattern files to definitions.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/shots/ShotDef.h"

namespace Engine {

// The pattern in `document`, named `name`; nullopt after logging every problem as
// "<file>: <field>: <message>".
std::optional<ShotDef> ParseShot(const nlohmann::json& document, std::string name, const std::string& file);
// The pattern in a file, named after the file's stem.
std::optional<ShotDef> ParseShotFile(const std::filesystem::path& file);

}  // namespace Engine
