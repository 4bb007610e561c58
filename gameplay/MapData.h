#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/TypeBoss.h"
#include "gameplay/TypeEnemy.h"
#include "platform/core/Message.h"
#include "platform/core/Vector.h"

namespace Qelto {

// One cell of a wave.
struct InfoEnemy {
  TypeEnemy Type = TypeEnemy::Enemy1;
  int Health = 10;
  int dx = 0;          // column of the grid slot
  int dy = 0;          // row of the grid slot; 0 is the top row
  float Delay = 0.0f;  // seconds from the wave's spawn until the cell is placed or starts its path
  float Speed = 1.0f;  // formation waves: factor of the entry duration
  int Arrow = 1;       // side selector: 1 or -1
};

// "Init" as a meteor takes it: its cell.
namespace Message {
inline constexpr Engine::Message<InfoEnemy> InitMeteor{"Init"};
}

// One row of a wave's grid.
struct GroupEnemy {
  std::vector<InfoEnemy> listEnemy{};
};

enum class WaveKind { Formation, Path, Meteor, Boss };

// A wave's meteor direction (`idThienThach`), as level files number it; a meteor wave of any
// other number comes from the left too.
inline constexpr int kNoMeteors = -1;
inline constexpr int kMeteorsDown = 1;
inline constexpr int kMeteorsFromRight = 2;
inline constexpr int kMeteorsFromLeft = 3;

// One wave.
struct InfoMap {
  std::string TextWave{};
  int Width = 7;  // grid width in columns, centres the grid
  int row = 0;
  int column = 0;
  int idThienThach = kNoMeteors;
  std::vector<Engine::Vector3> posSafe{};
  std::vector<Engine::Vector3> posUnSafe{};
  int TypeSort = 0;                       // entry curve of a formation wave: 0, 1, 2, other = straight in
  float Distance = 0.8f;                  // grid spacing in world units
  std::vector<int> Bonus{0, 0};           // fewest draws, most draws, then the weapon kinds carriers drop
  float Time = 1.0f;                      // formation entry timing factor
  float Speed = 1.0f;                     // path follow speed, or meteor speed factor
  std::vector<std::string> namePath{""};  // "" first: formation wave; else default and alternative path
  Engine::Vector2 posStart{};             // start of the formation entry curves
  bool rotation = false;                  // path enemies turn to face their way
  int Count = 0;                          // exclusive bound of the bonus-carrier draws
  bool Loop = false;                      // path enemies repeat their path forever
  bool isFreeStyle = false;
  std::vector<GroupEnemy> Grid{};

  bool IsMeteorWave() const { return idThienThach != kNoMeteors; }
  // A wave without any path name counts as a formation wave, as its first name would be "".
  bool IsFormationWave() const { return !IsMeteorWave() && (namePath.empty() || namePath[0].empty()); }
  bool IsPathWave() const { return !IsMeteorWave() && !IsFormationWave(); }

  // The path a cell of a path wave follows, with white space trimmed: the alternative path
  // when it is given and the cell's Arrow is not -1, the default path otherwise.
  std::string PathNameOf(const InfoEnemy& cell) const;

  // Enemy slot of a cell with this wave's Width and Distance.
  Engine::Vector3 SlotOf(const InfoEnemy& cell) const;
  // Meteor start of a cell, including the horizontal offset of the meteor direction.
  Engine::Vector3 MeteorStartOf(const InfoEnemy& cell) const;

  int CellCount() const;
};

// A level: its waves in play order, and the boss that ends it.
struct MapData {
  std::vector<InfoMap> lsInfo{};
  bool haveBoss = false;
  TypeBoss typeBoss = TypeBoss::Boss1;  // read only when haveBoss

  int WaveCount() const { return static_cast<int>(lsInfo.size()); }
  bool IsBossWave(int index) const { return haveBoss && index == WaveCount() - 1; }
  // Index counts from 0 and must be below WaveCount(). The boss wave is decided first, then
  // meteors, formations and paths.
  WaveKind KindOfWave(int index) const;
};

// Enemy slot of grid cell (dx, dy) in container coordinates: x = (dx - width / 2) * distance with
// a real division, y = -dy * distance. Rows go downward.
Engine::Vector3 GridSlot(int dx, int dy, int width, float distance);
// Meteor start of grid cell (dx, dy): x = dx - width div 2 (not scaled), y = dy * distance.
// Meteor rows go upward, above the container.
Engine::Vector3 GridMeteorStart(int dx, int dy, int width, float distance);
// Horizontal offset of a meteor's start for the wave's direction: 0 down, +12 from the right,
// -12 from the left.
float MeteorOffsetX(int idThienThach);

// A path name with the white space at both ends removed, as the path library is asked for it.
std::string TrimPathName(std::string_view name);

// Resource path of level n: "Maps/Map12".
std::string MapResourcePath(int level);

}  // namespace Qelto
