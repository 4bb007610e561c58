#pragma once
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "enemies/TypeBonus.h"
#include "gameplay/MapData.h"
#include "gameplay/WaveLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/tween/TweenHandle.h"
#include "shell/TypeBullet.h"

namespace Engine {
class GameObject;
}

class LevelNotice;
struct LevelRun;

// An entry curve: its points held in place (the longest curve has seven), so that a wave
// start hands curves to its enemies without the heap.
class EntryPath {
 public:
  static constexpr size_t kMaxPoints = 7;
  EntryPath() = default;
  // Points beyond kMaxPoints are left out.
  EntryPath(std::initializer_list<Engine::Vector3> points);
  std::span<const Engine::Vector3> Points() const { return {points_.data(), count_}; }

 private:
  std::array<Engine::Vector3, kMaxPoints> points_{};
  size_t count_ = 0;
};

// The argument of "Init" sent to a formation enemy: its entry curve in level-container
// coordinates (the last point is its slot), its cell and the wave's timing factor.
struct EnemyEntry {
  EntryPath path;
  Qelto::InfoEnemy info;
  float time = 1.0f;
};

namespace Qelto::Message {
inline constexpr Engine::Message<EnemyEntry> InitEnemy{"Init"};
}

// What a path enemy offers the loader: follow the named waypoint path at `speed` after the
// cell's Delay, once or looping as the wave says, turning to face the way when asked.
class PathEnemy {
 public:
  virtual ~PathEnemy() = default;
  virtual void SetPath(const std::string& pathName, const Qelto::InfoEnemy& cell, float speed,
                       bool rotation) = 0;
};

// Plays a level: loads its file, runs its waves one after another, places each wave's cells
// as formation enemies, path enemies or meteors (reusing pooled copies), brings in the boss,
// and tells the level state machine when the level is won. Sits on the level container,
// which sways from side to side with the whole formation.
class LoadMap : public Engine::Component, public WaveLoader {
 public:
  static constexpr float kBannerTime = 2.0f;     // game seconds from a wave's banner to its cells
  static constexpr float kSwayTime = 3.0f;       // one sway across
  static constexpr float kBossEntryTime = 3.0f;  // the boss slides in
  static constexpr Engine::Vector3 kBossStart{0, 8, 0};
  static constexpr float kBossSlotY = -5.0f;                 // local y the boss slides to
  static constexpr Engine::Vector3 kPathEnemyWait{5, 5, 0};  // off screen until its path starts

  // Templates by kind: enemies and meteors indexed by TypeEnemy, bosses by TypeBoss. An
  // empty name is a kind this game has no template for.
  std::vector<std::string> arrEnemy;
  std::vector<std::string> arrThienThach;
  std::vector<std::string> arrBoss;
  Engine::GameObject* clsBoss = nullptr;
  Engine::GameObject* trnThienThach = nullptr;  // the meteor container, from the wave presenter
  std::optional<Qelto::MapData> data;           // the file of the run's level (LevelRun::idMap), as read
  std::vector<Engine::Vector3> Grid;
  float disMove = 0.5f;                 // sway distance, world units
  Engine::GameObject* trnBg = nullptr;  // parent of the background pieces
  std::vector<std::string> matsBg;      // background art; one is chosen per level
  // Says on screen that a level could not be loaded; optional.
  LevelNotice* notice = nullptr;
  // Places one weapon-bonus pickup carrying `weapon` (the pickups' part sets it). Without it
  // a bought bonus is handed over at once as a Bullet event.
  std::function<void(Engine::Vector3 position, TypeBullet weapon)> dropBonus;

  // Starts the level numbered GameManager::level.
  void Init() override;
  // Reads the file of the level numbered GameManager::level, for the next Init to take.
  void Prepare() override;
  // Clears the level: weapon back to Bullet1 level 1, Disable posted, counters reset, every
  // routine of the loader stopped.
  void ResetData() override;
  // Without reading the level's file again when it is the level in play.
  void Restart() override;
  // Endless mode: once the level's last wave is over, goes straight on to level idMap + 1.
  void NextMap() override;
  // (Re)starts the wave-end watcher; at most one runs.
  void CheckWave();
  // Enemy slot and meteor start of a cell in the run's current wave; dis = -1 stands for the
  // wave's distance.
  static Engine::Vector3 GridToVector(const LevelRun& run, int dx, int dy, float dis = -1.0f);
  static Engine::Vector3 GridToVector2(const LevelRun& run, int dx, int dy, float dis = -1.0f);
  void InitBonus();
  void SetBonus(Qelto::TypeBonus kind, TypeBullet weapon);

  // The entry curve of a formation cell for the current wave (TypeSort 0, 1, 2 or other).
  EntryPath EntryCurve(const Qelto::InfoEnemy& cell, int typeSort, Engine::Vector2 posStart) const;
  // Draws the wave's bonus carriers: spawn counters mapped to the weapon each one carries.
  void InitBonus(int total);
  bool IsCarrier(int counter, TypeBullet& weapon) const;
  // The pool scan: a switched-off copy of the template ahead of every switched-on child of
  // the container, or a new copy. nullptr only when the template is unknown.
  static Engine::GameObject* TakeFromPool(Engine::GameObject& container, const std::string& templateName);
  // Whether any enemy (child of the level container), boss or meteor is still switched on.
  bool FieldBusy() const;
  // The level's start is over: every pool holds what the level's play takes from it.
  bool PoolsFilled() const { return poolsFilled_; }

 protected:
  void OnDestroy() override;

 private:
  bool LoadDataMap();
  // Level idMap's file, checked: the one read ahead if it is of that level, else read now.
  std::optional<Qelto::MapData> ReadLevel(int idMap);
  // Level idMap's file read and checked now.
  std::optional<Qelto::MapData> ReadLevelFile(int idMap);
  // Reads level idMap's file now, for ReadLevel to take.
  void ReadAheadOf(int idMap);
  void LoadWave();
  // Makes `wave` the current one (infoMap), keeping the storage of the grid's rows.
  void TakeWave(Qelto::InfoMap& wave);
  // Storage for the level's largest wave and room for all that its play makes at once (the
  // pools fill over the next frames), so that its wave starts and play allocate nothing.
  void ReserveWaves();
  // Pooled copies of every enemy and meteor the level places, shots and pickups, made before
  // its first wave.
  Engine::Routine FillPools();
  void LoadBoss();
  void Move(bool left);
  void FailLevel(const std::string& reason);
  void WaveStarted();
  Engine::Routine LoadMap1();
  Engine::Routine ReadNextLevelAhead();
  Engine::Routine FormationCell(Qelto::InfoEnemy cell, int counter, int typeSort, float time,
                                Engine::Vector2 posStart);
  Engine::Routine PathCell(Engine::GameObject* enemy, Qelto::InfoEnemy cell, std::string pathName);
  Engine::Routine MeteorCell(Qelto::InfoEnemy cell, int counter);
  Engine::Routine CheckTurn();
  const std::string* TemplateOf(const std::vector<std::string>& templates, int index, const char* what) const;
  void Place(Engine::GameObject& object, int counter, Engine::GameObject& container);
  LevelRun& Run() const;

  struct Carrier {
    int counter;
    TypeBullet weapon;
  };
  std::vector<Carrier> carriers_;
  struct ReadAhead {
    int idMap;
    std::optional<Qelto::MapData> data;  // none: the file could not be played (already logged)
  };
  std::optional<ReadAhead> readAhead_;
  std::vector<Qelto::GroupEnemy> spareRows_;  // rows of an earlier, larger wave
  Engine::TweenHandle sway_;
  Engine::RoutineHandle watcher_;
  bool poolsFilled_ = false;
};
