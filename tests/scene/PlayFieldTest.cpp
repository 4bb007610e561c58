// Every shipped wave and every boss, each played on its own in the shipped scene with the
// shipped templates: what it puts on the field is where a player sees it. Formation slots are
// inside the field, under the top strip and well above the ship; path birds fly into view;
// meteors start out of sight and cross the field; bosses come in from above, stop in the upper
// half and never come down onto the ship's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "enemies/BossBehaviour.h"
#include "enemies/Enemy.h"
#include "enemies/ThienThach.h"
#include "platform/physics/Collider.h"
#include "tests/scene/ShippedField.h"

namespace {

using Qelto::MapData;
using Qelto::WaveKind;
using shippedfield::Field;
using shippedfield::kLevels;
using shippedfield::Shipped;
using shippedfield::ShippedWave;
constexpr float kHalfWidth = 3.6f;
constexpr float kHalfHeight = 6.4f;
constexpr float kUnderTopStrip = 5.1f;  // a bird's centre this low stays clear of the top strip
// Nothing of the formation or the boss comes this near the ship's rest line.
constexpr float kAboveShip = PlayerController::kEntryY + 1.5f;

bool InField(Engine::Vector3 p) { return std::fabs(p.x) < kHalfWidth && std::fabs(p.y) < kHalfHeight; }

std::string At(Engine::Vector3 p) {
  std::ostringstream out;
  out << "(" << p.x << ", " << p.y << ")";
  return out.str();
}

// Seconds of game time by which every cell of the wave has been placed and has flown in.
float WaveSeconds(const Qelto::InfoMap& wave) {
  float last = 0.0f;
  for (const Qelto::GroupEnemy& row : wave.Grid)
    for (const Qelto::InfoEnemy& cell : row.listEnemy)
      last = std::max(last, cell.Delay + 2.0f * wave.Time * cell.Speed);
  return LoadMap::kBannerTime + last;
}

// Formation birds: each settles, and whenever one sits in its slot, the slot is in the field.
void CheckFormation(Field& field, const Qelto::InfoMap& wave, std::vector<std::string>& faults) {
  std::set<const Enemy*> settled;
  const size_t cells = static_cast<size_t>(wave.CellCount());
  field.RunUntil(
      [&] {
        for (Enemy* bird : Field::On<Enemy>(*field.loader().gameObject)) {
          if (!bird->isDone || bird->isMove || bird->isDie) continue;
          const Engine::Vector3 p = bird->transform->Position();
          if (settled.insert(bird).second &&
              (std::fabs(p.x) >= kHalfWidth || p.y > kUnderTopStrip || p.y < kAboveShip))
            faults.push_back(bird->gameObject->name + " settles at " + At(p));
        }
        return settled.size() >= cells;
      },
      WaveSeconds(wave) + 3.0f);
  if (settled.size() < cells)
    faults.push_back(std::to_string(settled.size()) + " of " + std::to_string(cells) + " birds settled");
}

// Path birds: each one flies into view within a few seconds of its start.
void CheckPath(Field& field, const Qelto::InfoMap& wave, std::vector<std::string>& faults) {
  std::set<const Enemy*> seen;
  const size_t cells = static_cast<size_t>(wave.CellCount());
  field.RunUntil(
      [&] {
        for (Enemy* bird : Field::On<Enemy>(*field.loader().gameObject))
          if (bird->transform->localScale.x > 0.0f && InField(bird->transform->Position())) seen.insert(bird);
        return seen.size() >= cells;
      },
      WaveSeconds(wave) + 6.0f);
  if (seen.size() < cells)
    faults.push_back(std::to_string(seen.size()) + " of " + std::to_string(cells) +
                     " path birds came into view");
}

// Meteors: each starts out of sight and then crosses at least half of the field's height.
void CheckMeteors(Field& field, const Qelto::InfoMap& wave, std::vector<std::string>& faults) {
  struct Flight {
    bool started = false;
    float top = -100.0f, bottom = 100.0f;  // of its centre while it was in view
  };
  std::map<const ThienThach*, Flight> flying;
  int crossed = 0, flights = 0;
  const int cells = wave.CellCount();
  auto finish = [&](const ThienThach* rock, const Flight& flight) {
    ++flights;
    if (flight.top - flight.bottom >= kHalfHeight)
      ++crossed;
    else
      faults.push_back(rock->gameObject->name + " is in view only from y " + std::to_string(flight.top) +
                       " to " + std::to_string(flight.bottom));
  };
  field.RunUntil(
      [&] {
        for (ThienThach* rock : Field::On<ThienThach>(*field.loader().trnThienThach)) {
          const bool inFlight = rock->goBody && rock->goBody->ActiveSelf();
          auto it = flying.find(rock);
          if (!inFlight) {
            if (it != flying.end()) {
              finish(rock, it->second);
              flying.erase(it);
            }
            continue;
          }
          const Engine::Vector3 p = rock->transform->Position();
          Flight& flight = flying[rock];
          if (!flight.started) {
            flight.started = true;
            if (InField(p)) faults.push_back(rock->gameObject->name + " appears in view at " + At(p));
          }
          if (InField(p)) {
            flight.top = std::max(flight.top, p.y);
            flight.bottom = std::min(flight.bottom, p.y);
          }
        }
        return flights >= cells;
      },
      WaveSeconds(wave) + 30.0f);
  if (crossed < cells)
    faults.push_back(std::to_string(crossed) + " of " + std::to_string(cells) + " meteors crossed the field");
}

struct WaveCase {
  int level;
  int wave;  // from 0
  WaveKind kind;
};

std::vector<WaveCase> ShippedWaves(bool bosses) {
  std::vector<WaveCase> cases;
  for (int n = 1; n <= kLevels; ++n) {
    const MapData& map = Shipped()[static_cast<size_t>(n - 1)];
    for (int w = 0; w < map.WaveCount(); ++w)
      if ((map.KindOfWave(w) == WaveKind::Boss) == bosses) cases.push_back({n, w, map.KindOfWave(w)});
  }
  return cases;
}

TEST(PlayField, EveryShippedWavePutsItsCellsWhereThePlayerSeesThem) {
  Engine::Log::SetQuiet(true);
  const std::vector<WaveCase> cases = ShippedWaves(false);
  ASSERT_GT(cases.size(), 100u);
  Field field(false);
  for (const WaveCase& c : cases) {
    const Qelto::InfoMap& wave =
        Shipped()[static_cast<size_t>(c.level - 1)].lsInfo[static_cast<size_t>(c.wave)];
    SCOPED_TRACE("level " + std::to_string(c.level) + ", wave " + std::to_string(c.wave + 1) + " \"" +
                 wave.TextWave + "\"");
    field.Play(c.level, c.wave);
    std::vector<std::string> faults;
    if (c.kind == WaveKind::Formation)
      CheckFormation(field, wave, faults);
    else if (c.kind == WaveKind::Path)
      CheckPath(field, wave, faults);
    else
      CheckMeteors(field, wave, faults);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
  }
}

TEST(PlayField, EveryBossComesInFromAboveAndFightsAboveTheShip) {
  Engine::Log::SetQuiet(true);
  const std::vector<WaveCase> cases = ShippedWaves(true);
  ASSERT_EQ(cases.size(), 7u);
  Field field(false);
  for (const WaveCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    field.Play(c.level, c.wave);
    LoadMap& loader = field.loader();
    ASSERT_TRUE(field.RunUntil([&] { return loader.clsBoss != nullptr; }, LoadMap::kBannerTime + 0.5f));
    Engine::GameObject* boss = loader.clsBoss;
    auto* behaviour = boss->GetComponent<BossBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(behaviour->coll, nullptr);
    const float halfHeight = behaviour->coll->Def().size.y / 2.0f;
    EXPECT_GT(boss->transform.Position().y - halfHeight, kHalfHeight)
        << "the boss is seen before it slides in";

    field.world().RunForGameTime(LoadMap::kBossEntryTime + 0.1f);
    EXPECT_GT(boss->transform.Position().y, 0.0f) << "the slide ends out of the upper half";
    float lowest = 100.0f;
    const double end = field.world().Time() + 40.0;
    while (field.world().Time() < end && boss->ActiveSelf()) {
      field.world().Frame();
      const Engine::Vector3 p = behaviour->coll->transform->Position();
      lowest = std::min(lowest, p.y - halfHeight);
      if (!InField(p)) ADD_FAILURE() << boss->name << " leaves the field at " << At(p);
    }
    EXPECT_GT(lowest, kAboveShip) << boss->name;
    EXPECT_TRUE(boss->ActiveSelf());
  }
}

}  // namespace
