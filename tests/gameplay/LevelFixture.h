#pragma once
// A running scene "Game" on a data folder of its own, whose level files a test may replace,
// with the first simple enemy templates that never die by themselves (or the shipped ones).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "enemies/LoadMap.h"
#include "enemies/MapParser.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/PlayerShip.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "platform/engine/Runtime.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/UIText.h"
#include "scene/GameScene.h"
#include "scene/Scenes.h"
#include "shell/GameManager.h"
#include "shell/LoadingManager.h"
#include "shell/MessageNames.h"
#include "tests/support/BasicEnemyTemplates.h"
#include "tests/support/TempName.h"

namespace leveltest {

namespace fs = std::filesystem;

// The shipped data folder, every entry linked, with a Maps folder of copies that tests change.
inline fs::path MakeDataDir() {
  const fs::path source =
      std::getenv("NF_DATA_DIR") ? fs::path(std::getenv("NF_DATA_DIR")) : fs::path(NF_SOURCE_DIR) / "data";
  const fs::path dir = fs::temp_directory_path() / UniqueTempName("nf-level");
  fs::remove_all(dir);
  fs::create_directories(dir / "Maps");
  for (const auto& entry : fs::directory_iterator(source))
    if (entry.path().filename() != "Maps")
      fs::create_directory_symlink(fs::absolute(entry.path()), dir / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(source / "Maps"))
    fs::copy_file(entry.path(), dir / "Maps" / entry.path().filename());
  return dir;
}

// A wave of `cells` cells in one row; formation unless a path or meteor direction is given.
inline Qelto::InfoMap Wave(int cells, std::string path = "", int meteors = -1) {
  Qelto::InfoMap wave;
  wave.TextWave = "Test wave";
  wave.Width = 7;
  wave.Distance = 0.8f;
  wave.Bonus = {0, 0};
  wave.Count = cells;
  wave.Time = 0.5f;
  wave.Speed = 2.0f;
  wave.posStart = {-5.0f, 6.0f};
  wave.idThienThach = meteors;
  wave.namePath = {path, ""};
  if (cells == 0) return wave;  // a boss wave
  Qelto::GroupEnemy row;
  for (int i = 0; i < cells; ++i) {
    Qelto::InfoEnemy cell;
    cell.Type = meteors != -1 ? Qelto::TypeEnemy::ThienThach1 : Qelto::TypeEnemy::Enemy4;
    cell.Health = 10;
    cell.dx = i;
    cell.dy = meteors != -1 ? 8 : 0;
    cell.Delay = 0.1f * static_cast<float>(i);
    row.listEnemy.push_back(cell);
  }
  wave.Grid.push_back(row);
  return wave;
}

inline Qelto::MapData Level(std::vector<Qelto::InfoMap> waves, bool boss = false) {
  Qelto::MapData map;
  map.lsInfo = std::move(waves);
  map.haveBoss = boss;
  map.typeBoss = Qelto::TypeBoss::Boss2;
  return map;
}

struct Game {
  explicit Game(const std::map<int, std::string>& levelFiles = {},
                const std::map<std::string, int>& saved = {}, std::string platform = "desktop",
                bool withShip = false, bool standIns = true)
      : dataDir(MakeDataDir()), runtime(Options(dataDir, saved, std::move(platform), store)) {
    Engine::Log::SetQuiet(true);
    for (const auto& [level, text] : levelFiles)
      std::ofstream(dataDir / "Maps" / ("Map" + std::to_string(level) + ".json")) << text;
    Engine::World& w = world();
    // Silent clips: nothing to render, and sounds end when a test expects.
    for (const auto& entry : fs::directory_iterator(dataDir / "sounds"))
      w.GetSystem<Engine::AudioSystem>()->Clips().Add(
          Engine::AudioClip::Silent(entry.path().stem().string(), 0.5f));
    RegisterScenes(w);
    w.LoadScene(kGameSceneName);
    w.Frame();
    if (standIns) RegisterBasicEnemyTemplates(w, {.replace = true});  // stand-ins that only die when hit
    game = GameManager::Registered(world());
    // The ship shoots whatever flies past: tests that kill enemies themselves go without it.
    if (!withShip && manager().ship) {
      ship = manager().ship;
      manager().ship = nullptr;
      ship->Body().SetActive(false);
    }
  }
  ~Game() {
    Engine::Resources::SetDataDir(previousDataDir);
    std::error_code ignored;
    fs::remove_all(dataDir, ignored);
  }

  Engine::World& world() { return runtime.GetWorld(); }
  GamePlayManager& manager() { return *dynamic_cast<GamePlayManager*>(game->gamePlayManager); }
  LoadMap& loader() { return *dynamic_cast<LoadMap*>(manager().loadMap); }
  Engine::GameObject& levelContainer() { return *loader().gameObject; }
  Engine::GameObject& meteors() { return *loader().trnThienThach; }
  bool Loading() { return game->loadManager->gameObject->ActiveSelf(); }
  const std::string& Banner() { return GamePlay::Instance(world())->txtInfo->Text(); }

  // Enters level n from the map and waits for the loading bar.
  void Enter(int level, bool endless = false) {
    game->level = level;
    game->isEndless = endless;
    game->ChangeState(Scene::GAMEPLAY);
    RunUntil([this] { return !Loading(); }, 10.0f);
  }

  // Runs frames until the condition holds; false when `seconds` of game time went first.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    const double end = world().Time() + seconds;
    while (!done()) {
      if (world().Time() > end) return false;
      world().Frame();
    }
    return true;
  }

  static std::vector<Engine::GameObject*> Active(const Engine::GameObject& container) {
    std::vector<Engine::GameObject*> on;
    for (size_t i = 0; i < container.ChildCount(); ++i)
      if (container.Child(i)->ActiveSelf()) on.push_back(container.Child(i));
    return on;
  }
  // Shoots everything on the field dead.
  void KillAll() {
    for (Engine::GameObject* container : {&levelContainer(), &meteors()})
      for (Engine::GameObject* o : Active(*container)) o->SendMessage(Qelto::Message::OnHit, 1000.0f);
  }

  // The data folder the process had: given back when the game goes, since its own folder is
  // removed and later tests of the same process would read a folder that is gone.
  fs::path previousDataDir = Engine::Resources::DataDir();
  fs::path dataDir;
  Engine::SettingsStore* store = nullptr;
  Engine::Runtime runtime;
  GameManager* game = nullptr;
  PlayerShip* ship = nullptr;  // the scene's ship, when the test goes without it

 private:
  static Engine::RuntimeOptions Options(const fs::path& dir, const std::map<std::string, int>& saved,
                                        std::string platform, Engine::SettingsStore*& store) {
    auto memory = std::make_unique<Engine::MemoryStore>();
    for (const auto& [key, value] : saved) memory->SetInt(key, value);
    store = memory.get();
    Engine::RuntimeOptions options;
    options.store = std::move(memory);
    options.platformName = std::move(platform);
    options.dataDir = dir.string();
    return options;
  }
};

}  // namespace leveltest
