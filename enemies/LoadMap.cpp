/*
 * Runs a level from its data file to the end of its last wave or its boss. Init resets the run,
 * and LoadDataMap reads the level, reserves room and starts the first wave; pooled copies are then
 * made over several frames while the banner shows. A wave routine places its cells as formation
 * birds, path flyers or meteors, and a watcher waits until the field is empty before it moves
 * currentWave on. LevelRun holds the state that these routines share, above all isDone, which must
 * be false when a wave begins. The containers double as pools, which rely on free copies standing
 * before those in play.
 */
#include "enemies/LoadMap.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "enemies/EnemyManager.h"
#include "enemies/MapParser.h"
#include "enemies/TypeBonus.h"
#include "gameplay/BulletManager.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelNotice.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerShip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/engine/Services.h"
#include "platform/paths/PathLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/shots/BulletPool.h"
#include "platform/shots/ShotController.h"
#include "platform/shots/ShotLibrary.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenSystem.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/MessageNames.h"
#include "shell/SoundManager.h"
#include "shell/StoreKeys.h"

using Qelto::InfoEnemy;
using Qelto::TypeBonus;

namespace {

// The pre-level bonuses, in the order they are handed out, with the weapon each one gives.
constexpr std::array<std::pair<TypeBonus, TypeBullet>, 9> kPreLevelBonuses{{
    {TypeBonus::Bullet1, TypeBullet::Bullet1},
    {TypeBonus::Bullet2, TypeBullet::Bullet2},
    {TypeBonus::Bullet3, TypeBullet::Bullet3},
    {TypeBonus::Bullet5, TypeBullet::BulletLaser},
    {TypeBonus::Bullet6, TypeBullet::Bullet4},
    {TypeBonus::Bullet7, TypeBullet::Bullet5},
    {TypeBonus::BulletAll, TypeBullet::BulletAll},
    {TypeBonus::Upgrade, TypeBullet::Power},
    {TypeBonus::Rocket, TypeBullet::None},
}};

// Bought bonuses fall from scattered points just above the top edge.
constexpr float kBonusMinX = -3.2f, kBonusMaxX = 3.2f;
constexpr float kBonusMinY = 6.8f, kBonusMaxY = 7.5f;

// Delayed calls, routines and routine frames (of each size up to the bytes) a level may have
// going at once: a wave start runs a routine per cell and per bird, a kill a few more, and a
// rocket that downs a 45-bird wave one per bird at once.
constexpr size_t kCallRoom = 256, kRoutineRoom = 256;
constexpr size_t kFrameRoomBytes = 512, kFrameRoom = 96;
constexpr size_t kTweenRoom = 256;
constexpr int kFillsPerFrame = 16;  // pooled copies made in one frame of a level's start
// Used as the target for each bullet template, so patterns that share a bullet share its copies.
constexpr int kBossBullets = 64;    // of each bullet of the boss's patterns, made ahead

}  // namespace

EntryPath::EntryPath(std::initializer_list<Engine::Vector3> points) {
  // Points past kMaxPoints are dropped. An enemy takes the last point as its slot, so a longer
  // curve would send it to the wrong place.
  for (const Engine::Vector3& p : points)
    if (count_ < kMaxPoints) points_[count_++] = p;
}

Engine::Vector3 LoadMap::GridToVector(const LevelRun& run, int dx, int dy, float dis) {
  // A distance of -1 stands for the spacing of the current wave.
  return Qelto::GridSlot(dx, dy, run.width, dis == -1.0f ? run.distance : dis);
}

Engine::Vector3 LoadMap::GridToVector2(const LevelRun& run, int dx, int dy, float dis) {
  return Qelto::GridMeteorStart(dx, dy, run.width, dis == -1.0f ? run.distance : dis);
}

LevelRun& LoadMap::Run() const { return LevelRun::Of(GetWorld()); }

void LoadMap::OnDestroy() {
  // Each leg of the sway starts the next through a callback that holds this object, so the chain
  // has to end with it.
  if (sway_.IsAlive()) sway_.Kill();
}

// --- Level start ---

void LoadMap::Init() {
  LevelRun& run = Run();
  Engine::World& world = GetWorld();
  if (!matsBg.empty() && trnBg) {
    // One picture is drawn for all background pieces, so they match.
    const std::string& art =
        matsBg[static_cast<size_t>(world.Rng().Range(0, static_cast<int>(matsBg.size())))];
    for (size_t i = 0; i < trnBg->ChildCount(); ++i)
      if (auto* renderer = trnBg->Child(i)->GetComponent<Engine::SpriteRenderer>()) renderer->sprite = art;
  }
  clsBoss = nullptr;
  if (GamePlay* presenter = GamePlay::Instance(world); presenter && presenter->trnThienThach)
    trnThienThach = presenter->trnThienThach;

  // Stays -1, for no boss, until the level's data names one.
  run.idBoss = -1;
  Engine::SettingsStore& store = Engine::Services::Of(world).Store();
  if (!store.HasKey(StoreKeys::kMap)) store.SetInt(StoreKeys::kMap, 1);
  run.idMap = GameManager::Instance(world).level;

  run.countWave = 1;
  run.currentWave = 1;
  run.isDone = false;
  Grid.assign(static_cast<size_t>(run.width * run.height), Engine::Vector3{});

  // On a restart the old sway may still run; left alive, it would go on moving the container
  // alongside the new one.
  if (sway_.IsAlive()) sway_.Kill();
  Move(true);

  // A level that cannot be read hands out nothing and never starts: the bought bonuses wait
  // in the store for the next level.
  if (!LoadDataMap()) return;
  run.state = StateGame::PLAY;
  InitBonus();
}

void LoadMap::Prepare() { ReadAheadOf(GameManager::Instance(GetWorld()).level); }

void LoadMap::ReadAheadOf(int idMap) { readAhead_ = ReadAhead{idMap, ReadLevelFile(idMap)}; }

std::optional<Qelto::MapData> LoadMap::ReadLevel(int idMap) {
  // The slot is emptied whether or not the level matches, so data read ahead is used once at most
  // and a stale level is dropped.
  std::optional<ReadAhead> ahead = std::exchange(readAhead_, std::nullopt);
  if (ahead && ahead->idMap == idMap) return std::move(ahead->data);
  return ReadLevelFile(idMap);
}

std::optional<Qelto::MapData> LoadMap::ReadLevelFile(int idMap) {
  Engine::PathLibrary* paths = GetWorld().GetSystem<Engine::PathLibrary>();
  Qelto::PathExists pathExists;
  // Without a path library the parser gets an empty function in place of this check.
  if (paths) pathExists = [paths](const std::string& name) { return paths->Has(name); };
  return Qelto::MapParser::Load(idMap, pathExists);
}

bool LoadMap::LoadDataMap() {
  LevelRun& run = Run();
  data = ReadLevel(run.idMap);
  if (!data) {
    FailLevel(Qelto::MapResourcePath(run.idMap) + ": level " + std::to_string(run.idMap) +
              " could not be loaded (see the errors above); back to the level map");
    return false;
  }
  run.countWave = data->WaveCount();
  // Must come before LoadWave: it provides the rows and cells that TakeWave reuses.
  ReserveWaves();
  run.idBoss = data->haveBoss ? static_cast<int>(data->typeBoss) : -1;
  // Without its boss a boss level would end as if the boss had been beaten.
  if (run.idBoss >= 0) {
    const size_t boss = static_cast<size_t>(run.idBoss);
    // An index past the list becomes an empty name, which the next check reports like a template
    // that was not built.
    const std::string name = boss < arrBoss.size() ? arrBoss[boss] : std::string();
    if (name.empty() || !GetWorld().HasTemplate(name)) {
      FailLevel(Qelto::MapResourcePath(run.idMap) + ": level " + std::to_string(run.idMap) +
                " ends with boss " + std::to_string(run.idBoss + 1) + ", but no boss template \"" + name +
                "\" was built (see the errors on Bosses.json above); back to the level map");
      return false;
    }
  }
  LoadWave();
  return true;
}

void LoadMap::FailLevel(const std::string& reason) {
  Engine::Log::Error(reason);
  // Ends whatever still runs for the level before the scene changes.
  StopAllRoutines();
  if (notice) notice->Show("LEVEL " + std::to_string(Run().idMap) + " COULD NOT BE LOADED");
  GameManager::Instance(GetWorld()).ChangeState(Scene::SELECTLEVEL);
}

void LoadMap::LoadWave() {
  // currentWave counts from 1, so one past countWave means that the waves are over.
  if (Run().currentWave <= Run().countWave)
    StartRoutine(LoadMap1());
  else if (data && data->haveBoss)
    LoadBoss();
  else if (GamePlayManager* level = GamePlayManager::Instance(GetWorld()))
    level->ChangeState(StateGame::NEXTLEVEL);
}

// --- Waves ---

// The grid's rows are handed between the current wave and spareRows_ instead of being copied
// whole, so that their cells' storage stays: reserved for the level's largest wave at its
// start, a wave start copies its cells into it.
void LoadMap::TakeWave(Qelto::InfoMap& wave) {
  // Both grids are swapped out before the assignment, so it copies the other fields and no cells.
  // The wave then gets its grid back unchanged, which matters because Restart uses the same data
  // again.
  std::vector<Qelto::GroupEnemy> rows, waveRows;
  rows.swap(Run().infoMap.Grid);
  waveRows.swap(wave.Grid);
  Run().infoMap = wave;  // all but the grids, both empty now
  wave.Grid.swap(waveRows);
  Run().infoMap.Grid.swap(rows);
  std::vector<Qelto::GroupEnemy>& grid = Run().infoMap.Grid;
  // Fits the number of rows through the spares: going from 5 rows to 3 stores two with their
  // storage, and a later wave of 4 takes one back.
  while (grid.size() > wave.Grid.size()) {
    spareRows_.push_back(std::move(grid.back()));
    grid.pop_back();
  }
  while (grid.size() < wave.Grid.size()) {
    if (spareRows_.empty()) {
      grid.emplace_back();
      continue;
    }
    grid.push_back(std::move(spareRows_.back()));
    spareRows_.pop_back();
  }
  // Assigning into a row reuses the storage it has, so a row reserved for the largest wave does
  // not allocate here.
  for (size_t i = 0; i < grid.size(); ++i) grid[i].listEnemy = wave.Grid[i].listEnemy;
}

void LoadMap::ReserveWaves() {
  // Collects the largest size of each list over the level's waves, so that one reservation serves
  // them all.
  size_t rows = 0, cells = 0, carriers = 0, safe = 0, unsafe = 0, bonus = 0, names = 0, text = 0;
  for (const Qelto::InfoMap& wave : data->lsInfo) {
    safe = std::max(safe, wave.posSafe.size());
    unsafe = std::max(unsafe, wave.posUnSafe.size());
    bonus = std::max(bonus, wave.Bonus.size());
    names = std::max(names, wave.namePath.size());
    text = std::max(text, wave.TextWave.size());
    rows = std::max(rows, wave.Grid.size());
    for (const Qelto::GroupEnemy& row : wave.Grid) cells = std::max(cells, row.listEnemy.size());
    // Bonus[1] is the highest number of carriers a wave may draw. A negative value is raised to 0
    // first, since as a size it would become enormous.
    if (wave.Bonus.size() >= 2)
      carriers = std::max(carriers, static_cast<size_t>(std::max(wave.Bonus[1], 0)));
  }
  Qelto::InfoMap& current = Run().infoMap;
  current.posSafe.reserve(safe);
  current.posUnSafe.reserve(unsafe);
  current.Bonus.reserve(bonus);
  current.namePath.reserve(names);
  current.TextWave.reserve(text);
  current.Grid.reserve(rows);
  // Rows in the current grid and spare rows together reach the largest wave's count, and each gets
  // room for the longest row, so rows can change places freely.
  spareRows_.reserve(rows);
  while (current.Grid.size() + spareRows_.size() < rows) spareRows_.emplace_back();
  for (Qelto::GroupEnemy& row : current.Grid) row.listEnemy.reserve(cells);
  for (Qelto::GroupEnemy& row : spareRows_) row.listEnemy.reserve(cells);
  carriers_.reserve(carriers);
  if (GamePlay* presenter = GamePlay::Instance(GetWorld())) presenter->FillMarkers(safe, unsafe);
  if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>()) tweens->Reserve(kTweenRoom);
  if (SoundManager* sounds = SoundManager::Instance(GetWorld())) sounds->FillEnemyChannels();
  GetWorld().Reserve(kCallRoom, kRoutineRoom);
  Engine::Routine::ReserveFrames(kFrameRoomBytes, kFrameRoom);
  poolsFilled_ = false;
  StartRoutine(FillPools());
}

// A wave starts once the last one's enemies and meteors are all off, so a pool needs as many
// copies of a template as one wave places. A few copies a frame, during the first wave's banner,
// so that no frame of the level's start takes long.
Engine::Routine LoadMap::FillPools() {
  // The names point into the template lists, which therefore must not change while this routine is
  // under way.
  struct Need {
    Engine::GameObject* container;
    const std::string* name;
    int most;  // in the largest wave
    int wave;  // the wave `count` is of
    int count;
  };
  std::vector<Need> needs;
  for (int w = 0; w < data->WaveCount(); ++w) {
    const Qelto::InfoMap& wave = data->lsInfo[static_cast<size_t>(w)];
    // The boss wave places no cells, so it asks for no pooled copies.
    if (data->IsBossWave(w)) continue;
    const bool meteors = wave.IsMeteorWave();
    Engine::GameObject* container = meteors ? trnThienThach : gameObject;
    const std::vector<std::string>& templates = meteors ? arrThienThach : arrEnemy;
    if (!container) continue;
    for (const Qelto::GroupEnemy& row : wave.Grid)
      for (const InfoEnemy& cell : row.listEnemy) {
        // A negative kind turns into a huge index and is dropped by the range check.
        const auto kind = static_cast<size_t>(cell.Type);
        if (kind >= templates.size() || templates[kind].empty()) continue;
        auto need = std::find_if(needs.begin(), needs.end(), [&](const Need& n) {
          return n.container == container && *n.name == templates[kind];
        });
        if (need == needs.end()) need = needs.insert(needs.end(), {container, &templates[kind], 0, -1, 0});
        // The count starts afresh in each wave. Twelve birds of a kind in one wave and twenty in
        // the next need twenty copies, not thirty-two.
        if (need->wave != w) {
          need->wave = w;
          need->count = 0;
        }
        need->most = std::max(need->most, ++need->count);
      }
  }
  // Each call makes up to 16 copies and 0 means the pool is full. For 40 copies and an empty pool
  // the calls make 16, 16 and 8, with a frame after each.
  for (const Need& need : needs)
    while (Qelto::Extensions::FillPool(need.container->transform, *need.name, need.most, kFillsPerFrame) > 0)
      co_await Engine::NextFrame();
  // The manager is looked up again after every frame, so the loop ends if it is gone by then.
  while (BulletManager* shots = BulletManager::Instance(GetWorld())) {
    if (shots->FillPools(kFillsPerFrame) == 0) break;
    co_await Engine::NextFrame();
  }
  while (EnemyManager* enemies = EnemyManager::Instance(GetWorld())) {
    if (enemies->FillPools(kFillsPerFrame) == 0) break;
    co_await Engine::NextFrame();
  }
  while (PlayerController* ship = PlayerController::Instance(GetWorld())) {
    if (ship->FillRocketPools(kFillsPerFrame) == 0) break;
    co_await Engine::NextFrame();
  }
  // The boss is built now and woken when it comes in (a copy of another level's goes).
  const int boss = Run().idBoss;
  for (size_t i = 0; i < arrBoss.size(); ++i)
    if (static_cast<int>(i) != boss && !arrBoss[i].empty()) GetWorld().DropCopies(arrBoss[i]);
  if (boss >= 0 && static_cast<size_t>(boss) < arrBoss.size() &&
      !arrBoss[static_cast<size_t>(boss)].empty()) {
    const std::string& name = arrBoss[static_cast<size_t>(boss)];
    // Waking them in the fight joins their listeners to the dispatcher (the guard first: the
    // pool counts the components a bullet has) and gives each bullet its flight: made now.
    Qelto::EventDispatcher& dispatcher = Qelto::EventDispatcher::Instance(GetWorld());
    auto* library = GetWorld().GetSystem<Engine::ShotLibrary>();
    Engine::BulletPool* pool = library ? library->Pool() : nullptr;
    const auto bossReady = [&dispatcher](Engine::GameObject& copy) { dispatcher.MakeRoomFor(copy); };
    const auto bulletReady = [&dispatcher, pool](Engine::GameObject& copy) {
      dispatcher.MakeRoomFor(copy);
      if (pool) pool->MakeRoomFor(copy);
    };
    GetWorld().PrepareCopies(name, 1, 1, bossReady);
    // And the bullets of its patterns, as many as its fight has in flight at once.
    std::vector<Engine::ShotController*> patterns;
    // The patterns are read from the waiting boss copy, as they name the bullets to prepare.
    if (Engine::GameObject* copy = GetWorld().WaitingCopy(name))
      copy->GetComponentsInChildren(patterns, true);
    if (library) library->MakeRoomFor(patterns.size());
    for (const Engine::ShotController* pattern : patterns) {
      const Engine::ShotDef& def = pattern->Definition();
      // A pattern has a bullet of its own and may name another for each step, so both are filled.
      while (GetWorld().PrepareCopies(def.bullet, kBossBullets, kFillsPerFrame, bulletReady) > 0)
        co_await Engine::NextFrame();
      for (const Engine::ShotDef& step : def.steps)
        while (GetWorld().PrepareCopies(step.bullet, kBossBullets, kFillsPerFrame, bulletReady) > 0)
          co_await Engine::NextFrame();
    }
  }
  // Reached only when everything above is done; a routine stopped halfway leaves the flag false.
  poolsFilled_ = true;
}

Engine::Routine LoadMap::LoadMap1() {
  LevelRun& run = Run();
  // Waves count from 1 and the list from 0. Spacing, carriers and width below are taken from this
  // copy, so it has to come first.
  TakeWave(data->lsInfo[static_cast<size_t>(run.currentWave - 1)]);
  run.distance = run.infoMap.Distance;
  run.isDone = false;
  if (GamePlay* presenter = GamePlay::Instance(GetWorld())) {
    if (!run.infoMap.posUnSafe.empty()) presenter->SetUnSafe(run.infoMap.posUnSafe);
    if (!run.infoMap.posSafe.empty()) presenter->SetSafe(run.infoMap.posSafe);
    presenter->SetInfoWave(run.infoMap.TextWave, run.currentWave);
  }
  // Draws the carriers before any cell is placed, since Place looks them up.
  InitBonus(run.infoMap.Count);
  run.width = run.infoMap.Width;
  if (run.currentWave == run.countWave) StartRoutine(ReadNextLevelAhead());

  // The pools fill during this pause, so most copies can be ready when the cells ask for them.
  co_await Engine::Wait(kBannerTime);

  if (data->haveBoss && run.currentWave == run.countWave) {
    // Cleared before LoadBoss, which sets it when no boss can be made; the other order would wipe
    // that out and leave the watcher waiting.
    run.isDone = false;
    LoadBoss();
    CheckWave();
    co_return;
  }
  const Qelto::InfoMap& wave = run.infoMap;  // placing the cells below leaves it as it is
  // Numbers the cells across all rows, left-out ones included, so a missing template does not
  // shift the numbers of those after it.
  int counter = 0;
  for (const Qelto::GroupEnemy& row : wave.Grid) {
    for (const InfoEnemy& cell : row.listEnemy) {
      ++counter;
      if (wave.IsMeteorWave()) {
        StartRoutine(MeteorCell(cell, counter));
      } else if (wave.IsFormationWave()) {
        StartRoutine(FormationCell(cell, counter, wave.TypeSort, wave.Time, wave.posStart));
      } else {
        // A path flyer is taken at once and waits out its delay at zero scale, while formation and
        // meteor cells take their copy after the delay.
        const std::string* name = TemplateOf(arrEnemy, static_cast<int>(cell.Type), "enemy");
        Engine::GameObject* enemy = name ? TakeFromPool(*gameObject, *name) : nullptr;
        if (!enemy) {
          run.isDone = true;  // a cell that cannot be placed counts as placed and gone
          continue;
        }
        Place(*enemy, counter, *gameObject);
        enemy->transform.localScale = {0, 0, 0};
        StartRoutine(PathCell(enemy, cell, wave.PathNameOf(cell)));
      }
    }
  }
  CheckWave();
}

// Endless mode goes on to the next level the frame the last wave is over: its file is read in
// the quiet of the last wave's banner instead.
Engine::Routine LoadMap::ReadNextLevelAhead() {
  co_await Engine::Wait(kBannerTime / 2);
  const int next = Run().idMap + 1;
  const GamePlayManager* level = GamePlayManager::Instance(GetWorld());
  // The result waits in readAhead_ until NextMap asks for that level. Past the last level there is
  // nothing to read.
  if (GameManager::Instance(GetWorld()).isEndless && level && next <= level->LevelCount()) ReadAheadOf(next);
}

const std::string* LoadMap::TemplateOf(const std::vector<std::string>& templates, int index,
                                       const char* what) const {
  // Callers get a pointer into the list, or nullptr after the error is logged, and must then skip
  // the cell or boss.
  if (index >= 0 && index < static_cast<int>(templates.size()) &&
      !templates[static_cast<size_t>(index)].empty())
    return &templates[static_cast<size_t>(index)];
  Engine::Log::Error(Qelto::MapResourcePath(Run().idMap) + ": wave " + std::to_string(Run().currentWave) +
                     ": Type: no " + what + " template for kind " + std::to_string(index) +
                     "; the cell is left out");
  return nullptr;
}

void LoadMap::Place(Engine::GameObject& object, int counter, Engine::GameObject& container) {
  // A reused copy may still hold the weapon of its last life, so the bonus is cleared before a
  // carrier gets its new one.
  object.SendMessage(Qelto::Message::SetBonus, TypeBullet::None);
  object.SetParent(&container);
  TypeBullet weapon = TypeBullet::None;
  if (IsCarrier(counter, weapon)) object.SendMessage(Qelto::Message::SetBonus, weapon);
}

// Everything is passed by value, because the cell's delay outlasts the loop that started this
// routine.
Engine::Routine LoadMap::FormationCell(InfoEnemy cell, int counter, int typeSort, float time,
                                       Engine::Vector2 posStart) {
  co_await Engine::Wait(cell.Delay);
  const EnemyEntry entry{EntryCurve(cell, typeSort, posStart), cell, time};
  const std::string* name = TemplateOf(arrEnemy, static_cast<int>(cell.Type), "enemy");
  Engine::GameObject* enemy = name ? TakeFromPool(*gameObject, *name) : nullptr;
  if (enemy) {
    Place(*enemy, counter, *gameObject);
    enemy->transform.localScale = Engine::Vector3::One();
    // The enemy leaves the first point out of its flight, so it must stand there before InitEnemy
    // starts it.
    enemy->transform.localPosition = entry.path.Points().front();
    enemy->SendMessage(Qelto::Message::InitEnemy, entry);
  }
  // Set even if no enemy was made; otherwise a wave without a usable template would keep the
  // watcher waiting.
  Run().isDone = true;
}

Engine::Routine LoadMap::PathCell(Engine::GameObject* enemy, InfoEnemy cell, std::string pathName) {
  pathName = Qelto::TrimPathName(pathName);
  // Parked here for the frame before SetPath moves it to the start of its path.
  enemy->transform.SetPosition(kPathEnemyWait);
  co_await Engine::NextFrame();
  if (!enemy->ActiveSelf()) co_return;  // cleared by the Disable event meanwhile
  // The flyer is found by its PathEnemy interface, so its concrete class does not matter. The
  // first match takes the path.
  for (const auto& component : enemy->Components())
    if (auto* flyer = dynamic_cast<PathEnemy*>(component.get())) {
      flyer->SetPath(pathName, cell, Run().infoMap.Speed, Run().infoMap.rotation);
      break;
    }
}

Engine::Routine LoadMap::MeteorCell(InfoEnemy cell, int counter) {
  LevelRun& run = Run();
  const std::string* name = TemplateOf(arrThienThach, static_cast<int>(cell.Type), "meteor");
  co_await Engine::Wait(cell.Delay);
  Engine::GameObject* meteor = name && trnThienThach ? TakeFromPool(*trnThienThach, *name) : nullptr;
  if (meteor) Place(*meteor, counter, *trnThienThach);
  // Comes before the early return, so a meteor that could not be made does not hold up the wave.
  run.isDone = true;
  if (!meteor) co_return;
  meteor->transform.localScale = Engine::Vector3::One();
  meteor->transform.localPosition = GridToVector2(run, cell.dx, cell.dy, -1.0f) +
                                    Engine::Vector3{Qelto::MeteorOffsetX(run.infoMap.idThienThach), 0, 0};
  meteor->SendMessage(Qelto::Message::InitMeteor, cell);
}

EntryPath LoadMap::EntryCurve(const InfoEnemy& cell, int typeSort, Engine::Vector2 posStart) const {
  LevelRun& run = Run();
  // The slot in container coordinates. Each curve below ends on it, as the enemy takes the last
  // point for its home.
  const Engine::Vector3 t = GridToVector(run, cell.dx, cell.dy, -1.0f);
  const Engine::Vector3 s = posStart;
  const float a = static_cast<float>(cell.Arrow);
  auto at = [](Engine::Vector3 base, float x, float y) { return Engine::Vector3{base.x + x, base.y + y, 0}; };
  switch (typeSort) {
    case 0: {
      // Goes across to x = 3 or -3, up or down to the slot's row, then along it. With Arrow -1, p
      // (2, 5) and slot (1, 3) the points are (-2, 5), (-3, 5), (-3, 3) and (1, 3).
      Engine::Vector3 p = s - gameObject->transform.Position();
      return {{p.x * a, p.y, 0}, {3 * a, p.y, 0}, {3 * a, t.y, 0}, {t.x, t.y, 0}};
    }
    case 1: {
      Engine::Vector3 from{cell.Arrow == -1 ? -s.x : s.x, s.y, 0};
      // One tenth of the way to the slot, used as the unit of the curve. From (-5, 8) to (0, 3) it
      // is (0.5, -0.5), and the points run (-4, 9.5), (-2.5, 8), (-1.5, 7.5), (-0.5, 6), (-0.25,
      // 5): a small climb, then a steepening drop into the slot.
      Engine::Vector3 d = (t - from) / 10.0f;
      return {from,
              at(from, 2 * d.x, -3 * d.y),
              at(from, 5 * d.x, 0),
              at(from, 7 * d.x, d.y),
              at(t, -d.x, -6 * d.y),
              at(t, -0.5f * d.x, -4 * d.y),
              {t.x, t.y, 0}};
    }
    case 2: {
      // The column picks the side here, not Arrow. The division is of integers: in a grid 7 wide,
      // columns 3 and up start from the mirrored side. The last three points share the slot's x,
      // so the bird drops straight in.
      Engine::Vector3 from{cell.dx >= run.width / 2 ? -s.x : s.x, s.y, 0};
      Engine::Vector3 d = (t - from) / 10.0f;
      return {from,
              at(from, 2 * d.x, -3 * d.y),
              at(from, 5 * d.x, 0),
              at(from, 7 * d.x, 3 * d.y),
              at(from, 10 * d.x, 6 * d.y),
              at(from, 10 * d.x, 8 * d.y),
              {t.x, t.y, 0}};
    }
    default: {
      // Comes in from three spacings outside the edge column of its own row. The comparison is
      // strict and in floats: in a grid 7 wide, column 3 enters from the left and column 4 from
      // the right.
      Engine::Vector3 start =
          static_cast<float>(cell.dx) > static_cast<float>(run.width) * 0.5f
              ? GridToVector(run, run.width - 1, cell.dy, -1.0f) + Engine::Vector3{3 * run.distance, 0, 0}
              : GridToVector(run, 0, cell.dy, -1.0f) - Engine::Vector3{3 * run.distance, 0, 0};
      return {{start.x, start.y, 0}, {t.x, t.y, 0}};
    }
  }
}

// --- Bonus carriers ---

void LoadMap::InitBonus(int total) {
  // Cleared before the early returns, so a wave without a bonus does not inherit the last one's
  // carriers.
  carriers_.clear();
  const std::vector<int>& bonus = Run().infoMap.Bonus;
  if (bonus.size() < 2) return;
  Engine::Random& rng = GetWorld().Rng();
  // Bonus holds the fewest and most draws, then the weapon kinds. {1, 3, 4, 5} means 1 to 3 draws,
  // each with weapon 4 or 5. The +1 makes the upper bound reachable.
  const int draws = rng.Range(bonus[0], bonus[1] + 1);
  if (draws > 0 && bonus.size() < 3) {
    Engine::Log::Error(Qelto::MapResourcePath(Run().idMap) + ": wave " + std::to_string(Run().currentWave) +
                       ": Bonus: carriers are drawn but no weapon kind is listed; the wave has no carriers");
    return;
  }
  for (int i = 0; i < draws; ++i) {
    const int counter = rng.Range(0, total);
    const int weapon = bonus[static_cast<size_t>(rng.Range(2, static_cast<int>(bonus.size())))];
    carriers_.push_back({counter, static_cast<TypeBullet>(weapon)});
  }
}

bool LoadMap::IsCarrier(int counter, TypeBullet& weapon) const {
  // The same cell may be drawn twice; the first entry wins, so a wave can have fewer carriers than
  // draws.
  for (const Carrier& carrier : carriers_)
    if (carrier.counter == counter) {
      weapon = carrier.weapon;
      return true;
    }
  return false;
}

// --- Pool ---

Engine::GameObject* LoadMap::TakeFromPool(Engine::GameObject& container, const std::string& templateName) {
  for (size_t i = 0; i < container.ChildCount(); ++i) {
    Engine::GameObject* child = container.Child(i);
    if (child->ActiveSelf()) break;  // the free copies sit in front of every one in play
    if (child->name != templateName) continue;
    // Moved to the back before it is switched on, which keeps the free copies in front and lets
    // the scan stop at the first active one.
    child->SetAsLastSibling();
    // Enemy::Die hides the first child, so a reused copy needs it switched on again.
    if (child->ChildCount() > 0) child->Child(0)->SetActive(true);
    child->SetActive(true);
    return child;
  }
  return container.GetWorld().Instantiate(templateName, &container);
}

bool LoadMap::FieldBusy() const {
  // Counts whatever is switched on in either container, so a dying enemy holds the wave open until
  // it is hidden. The meteor container may be unset.
  for (const Engine::GameObject* container : {static_cast<const Engine::GameObject*>(gameObject),
                                              static_cast<const Engine::GameObject*>(trnThienThach)}) {
    if (!container) continue;
    for (size_t i = 0; i < container->ChildCount(); ++i)
      if (container->Child(i)->ActiveSelf()) return true;
  }
  return false;
}

// --- Wave end ---

void LoadMap::CheckWave() {
  // One watcher at a time: two would each raise currentWave, and a wave would be skipped.
  if (watcher_) StopRoutine(watcher_);
  watcher_ = StartRoutine(CheckTurn());
}

Engine::Routine LoadMap::CheckTurn() {
  LevelRun& run = Run();
  // The field is empty before the first cell arrives, so this flag must come first; checking the
  // field alone would end the wave at once.
  co_await Engine::WaitUntil([&run] { return run.isDone; });
  co_await Engine::WaitUntil([this] { return !FieldBusy(); });
  GamePlayManager* manager = GamePlayManager::Instance(GetWorld());
  if (run.idBoss != -1 && run.currentWave == run.countWave) {
    const bool shipDead = manager && manager->ship && manager->ship->IsDie();
    // Raised before the state changes, because NextMap refuses to go on until currentWave is past
    // countWave. With the ship dead it stays, and the game is over instead.
    if (!shipDead) ++run.currentWave;
    if (manager) manager->ChangeState(shipDead ? StateGame::GAMEOVER : StateGame::NEXTLEVEL);
    co_return;
  }
  // Holds the next wave back while the level is in another state.
  co_await Engine::WaitUntil([&run] { return run.state == StateGame::PLAY; });
  ++run.currentWave;
  // Without a boss this also runs after the last wave: after wave 5 of 5 the number is 6, and
  // LoadWave reports the next level.
  if (run.idBoss == -1 || run.currentWave <= run.countWave) LoadWave();
}

// --- Boss ---

void LoadMap::LoadBoss() {
  const std::string* name = TemplateOf(arrBoss, Run().idBoss, "boss");
  clsBoss = name ? GetWorld().Instantiate(*name, gameObject) : nullptr;
  if (!clsBoss) {
    Run().isDone = true;  // no boss to fight: the wave ends as if it had been beaten
    return;
  }
  clsBoss->SendMessage(Qelto::Message::InitBoss);
  clsBoss->SetParent(gameObject);
  clsBoss->transform.SetPosition(kBossStart);
  if (auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>()) {
    // The callback keeps the object itself, so its message does not depend on what clsBoss holds
    // by then.
    Engine::GameObject* boss = clsBoss;
    tweens->LocalMoveY(*boss, kBossSlotY, {.duration = kBossEntryTime, .onComplete = [boss] {
                                             boss->SendMessage(Qelto::Message::MoveDone);
                                           }});
  }
}

// --- Sway ---

void LoadMap::Move(bool left) {
  auto* tweens = GetWorld().GetSystem<Engine::TweenSystem>();
  if (!tweens) return;
  // The handle is renewed with each leg, so killing sway_ stops the leg under way and, with it,
  // the chain.
  sway_ = tweens->MoveX(
      *gameObject, left ? -disMove : disMove,
      {.duration = kSwayTime, .ease = Engine::Ease::OutQuad, .onComplete = [this, left] { Move(!left); }});
}

// --- Pre-level bonuses ---

void LoadMap::InitBonus() {
  for (const auto& [kind, weapon] : kPreLevelBonuses) SetBonus(kind, weapon);
}

void LoadMap::SetBonus(TypeBonus kind, TypeBullet weapon) {
  Engine::World& world = GetWorld();
  Engine::SettingsStore& store = Engine::Services::Of(world).Store();
  const std::string_view key = Qelto::ToName(kind);
  const int stored = store.GetInt(key);
  // A damaged setting cannot hand out more than the shop sells: -2 becomes 0, and anything above
  // kMaxBonusCount becomes kMaxBonusCount.
  const int count = std::clamp(stored, 0, Qelto::kMaxBonusCount);
  if (count != stored)
    Engine::Log::Warning("settings key \"" + std::string(key) + "\" holds " + std::to_string(stored) +
                         ", outside what the shop sells (0 to " + std::to_string(Qelto::kMaxBonusCount) +
                         "); handing out " + std::to_string(count));
  // Spent before it is handed out: a start killed halfway must not hand it out again.
  store.SetInt(key, 0);
  // None marks the rocket entry of the table, which sets a count in place of dropping pickups.
  if (weapon == TypeBullet::None) {
    if (GamePlayManager* level = GamePlayManager::Instance(GetWorld())) level->SetRocket(count);
  } else {
    Engine::Random& rng = world.Rng();
    for (int i = 0; i < count; ++i) {
      const float x = rng.Range(kBonusMinX, kBonusMaxX);
      const Engine::Vector3 at{x, rng.Range(kBonusMinY, kBonusMaxY), 0};
      // With a drop callback the bonus falls as a pickup; without one the weapon is announced by
      // event directly.
      if (dropBonus)
        dropBonus(at, weapon);
      else
        Qelto::EventDispatcher::Instance(world).PostEvent(Qelto::EventID::Bullet, weapon);
    }
  }
}

// --- Endless mode and reset ---

// Only once the level's last wave is over: a boss reports its death while its wave still runs
// (the explosion, then isDone), and going on at that moment would let the boss's late isDone
// end the next level's first wave before its cells arrive.
void LoadMap::NextMap() {
  LevelRun& run = Run();
  if (run.currentWave <= run.countWave) return;
  // Ends the old level's routines, any pool filling included, before LoadDataMap starts new ones.
  StopAllRoutines();
  CancelInvoke();
  // Only the run's number advances. GameManager's level stays, so a restart goes back to the level
  // that was chosen.
  ++run.idMap;
  run.currentWave = 1;
  LoadDataMap();
}

void LoadMap::Restart() {
  // Must come first, since it empties the read-ahead slot that is filled below.
  ResetData();
  const int idMap = GameManager::Instance(GetWorld()).level;
  // Restarting the same level reuses the parsed data instead of reading the file. It is a copy,
  // because ReadLevel moves the slot's content out. After endless play has moved on, the numbers
  // differ and the file is read.
  if (data && Run().idMap == idMap) readAhead_ = ReadAhead{idMap, data};
  Init();
}

void LoadMap::ResetData() {
  readAhead_.reset();
  GamePlayManager* manager = GamePlayManager::Instance(GetWorld());
  if (!manager) return;
  manager->SetBullet(-manager->bullet);
  manager->typeBullet = TypeBullet::Bullet1;
  Qelto::EventDispatcher::Instance(GetWorld()).PostEvent(Qelto::EventID::Disable);
  manager->SetDefault();
  // Disable has just emptied the field; the watcher stops here, before it can take that for a
  // cleared wave.
  StopAllRoutines();
}
