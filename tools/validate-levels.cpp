// validate-levels [DATA_DIR]: checks every level file of the game against the rules the level
// loader relies on, and the waypoint paths they name. Prints one line per fault, then one line
// per warning (what the game plays, maybe not as meant), each starting "warning: "; exit status
// 1 when there is a fault, 0 and a summary line otherwise.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "enemies/MapParser.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/paths/PathLibrary.h"

namespace fs = std::filesystem;

namespace {

// The level number of a file named Map<n>.json (n from 1, no leading zeros), or 0.
int LevelNumber(const std::string& name) {
  constexpr std::string_view kPrefix = "Map", kSuffix = ".json";
  if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix))
    return 0;
  const std::string digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  if (digits.size() > 4 || digits[0] == '0') return 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
  }
  return std::stoi(digits);
}

void PrintUsage(std::ostream& out) {
  out << "Usage: validate-levels [DATA_DIR]\n"
         "Checks data/Maps/Map<n>.json against the level rules and data/paths.json.\n"
         "DATA_DIR defaults to $NF_DATA_DIR, else ./data.\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "validate-levels: expected at most one argument, the data folder\n";
    PrintUsage(std::cerr);
    return 2;
  }
  if (argc == 2) {
    const std::string argument = argv[1];
    if (argument == "--help" || argument == "-h") {
      PrintUsage(std::cout);
      return 0;
    }
    Engine::Resources::SetDataDir(argument);
  }
  const fs::path dataDir = Engine::Resources::DataDir();
  std::error_code error;
  if (!fs::is_directory(dataDir, error)) {
    std::cerr << "validate-levels: " << dataDir.string() << " is not a folder\n";
    return 2;
  }

  // Problems found by the engine's loaders are faults too; print them with the others.
  int faults = 0;
  std::vector<std::string> warnings;
  Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view message) {
    if (level == Engine::LogLevel::Warning) warnings.emplace_back(message);
    if (level != Engine::LogLevel::Error) return;
    std::cout << message << "\n";
    ++faults;
  });

  Engine::PathLibrary paths;
  paths.Load("paths");
  const Qelto::PathExists pathExists = [&paths](const std::string& name) { return paths.Has(name); };

  // Level numbers found under Maps/, so a gap or a stray file is reported.
  std::map<int, std::string> levels;
  for (const auto& entry : fs::directory_iterator(dataDir / "Maps", error)) {
    const std::string name = entry.path().filename().string();
    if (const int number = LevelNumber(name); number > 0) {
      levels.emplace(number, name);
    } else {
      std::cout << "Maps/" << name
                << ": not a level file name (Map<n>.json, n from 1 without leading zeros)\n";
      ++faults;
    }
  }
  if (levels.empty()) {
    std::cout << "Maps: no level files in " << (dataDir / "Maps").string() << "\n";
    return 1;
  }
  const int last = levels.rbegin()->first;
  for (int n = 1; n <= last; ++n) {
    if (!levels.contains(n)) {
      std::cout << "Maps/Map" << n << ".json: missing; levels run from 1 to " << last << " without gaps\n";
      ++faults;
    }
  }

  int waves = 0;
  int cells = 0;
  int bossLevels = 0;
  for (const auto& [number, name] : levels) {
    Engine::Loaded<std::string> text = Engine::Resources::LoadText(Qelto::MapResourcePath(number));
    if (!text) continue;  // the sink has printed why
    Qelto::MapParseResult result = Qelto::MapParser::Parse(*text, text.file, pathExists);
    for (const Qelto::MapFault& fault : result.faults) std::cout << fault.Message() << "\n";
    for (const Qelto::MapFault& fault : result.warnings) warnings.push_back(fault.Message());
    faults += static_cast<int>(result.faults.size());
    if (!result.map) continue;
    waves += result.map->WaveCount();
    for (const Qelto::InfoMap& info : result.map->lsInfo) cells += info.CellCount();
    if (result.map->haveBoss) ++bossLevels;
  }

  for (const std::string& warning : warnings) std::cout << "warning: " << warning << "\n";
  const std::string warned = warnings.empty() ? ""
                                              : ", " + std::to_string(warnings.size()) +
                                                    (warnings.size() == 1 ? " warning" : " warnings");
  if (faults > 0) {
    std::cout << "validate-levels: " << faults << (faults == 1 ? " fault" : " faults") << warned << "\n";
    return 1;
  }
  std::cout << "validate-levels: " << levels.size() << " levels, " << waves << " waves, " << cells
            << " cells, " << bossLevels << " boss levels, " << paths.Names().size()
            << " paths: " << (warnings.empty() ? "all good" : "playable" + warned) << "\n";
  return 0;
}
