// Content values that would break play, met in the shipped game: the level that needs them is
// refused with a message and the player is back on the map, never handed a false win.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "app/GameSession.h"
#include "platform/core/Log.h"
#include "platform/engine/Services.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SettingsStore.h"
#include "shell/GameManager.h"
#include "tests/robustness/ProcessSupport.h"

namespace Robustness {
namespace {

// The shipped data folder, each entry linked, with one file replaced (or removed: empty text).
fs::path DataWith(const TempFolder& folder, const std::string& name, const std::string& text) {
  const fs::path source = fs::path(NF_SOURCE_DIR) / "data";
  const fs::path dir = folder.Path() / "data";
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(source))
    if (entry.path().filename() != name)
      fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
  if (!text.empty()) std::ofstream(dir / name) << text;
  return dir;
}

TEST(RefusedContent, ABossLevelWithoutItsBossIsRefusedNotWon) {
  struct Case {
    const char* name;
    const char* bosses;  // the text of Bosses.json; empty: no file
  };
  for (const Case& c : {Case{"no Bosses.json", ""}, Case{"empty Bosses.json", "{}"},
                        Case{"no bosses in it", "{\"bosses\": [], \"bullets\": [], \"missile\": {}}"}}) {
    SCOPED_TRACE(c.name);
    TempFolder folder("boss");
    const fs::path data = DataWith(folder, "Bosses.json", c.bosses);
    std::vector<std::string> errors;
    Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view line) {
      if (level == Engine::LogLevel::Error) errors.emplace_back(line);
    });
    CommandLine cl;
    cl.headless = true;
    cl.autoplay = true;
    cl.level = 3;  // the first boss level
    cl.settings = {{"Rocket", 2}, {"max", 3}};
    cl.frames = 900;
    GameSession session(cl, data.string(), std::make_unique<Engine::MemoryStore>());
    session.RunHeadless();
    Engine::Log::SetSink({});
    EXPECT_EQ(GameManager::Instance(session.GetWorld()).scene, Scene::SELECTLEVEL);
    EXPECT_EQ(session.PilotSummary().find("won"), std::string::npos) << session.PilotSummary();
    Engine::SettingsStore& store = Engine::Services::Of(session.GetWorld()).Store();
    EXPECT_EQ(store.GetInt("max"), 3);
    EXPECT_EQ(store.GetInt("Rocket"), 2);  // the bought bonus waits for a level that plays
    bool named = false;
    for (const std::string& line : errors)
      named |= line.find("no boss template \"Boss1\"") != std::string::npos;
    EXPECT_TRUE(named) << (errors.empty() ? "" : errors.back());
  }
}

}  // namespace
}  // namespace Robustness
