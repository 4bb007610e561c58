/*
 * Holds the fixed volley tables of the four shot-firing weapons and looks rows up in them. The row
 * helpers turn short literals into ShotEntry rows, filling in the angle or speed that a row has in
 * common, and each table function keeps its rows in a static that is built on the first call and
 * not changed afterwards. A caller turns a weapon level into a volley size with VolleySize and
 * passes that to Pattern, which picks the table through TableOf and returns a view of one row.
 * Prepare runs the table functions early, so that the building can be done before play.
 */
#include "gameplay/WeaponPatterns.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

using Row = std::vector<ShotEntry>;
using Table = std::vector<Row>;  // element i: the volley of size i + 1

// A fan: one speed for the row, each shot (dx, dy, angle, damage).
struct Fan {
  // The tables fill these by position, so reordering the fields would silently change every fan:
  // {0.08f, 0, -7.5f, 1} means dx 0.08, dy 0, angle -7.5 and damage 1.
  float dx, dy, angle, damage;
};
// The entry is filled by position too and must follow ShotEntry: dx, dy, angle, damage, speed. The
// row keeps the order of the list, which is the launch order Pattern promises.
Row FanRow(float speed, std::initializer_list<Fan> shots) {
  Row row;
  for (const Fan& s : shots) row.push_back({s.dx, s.dy, s.angle, s.damage, speed});
  return row;
}

// Parallel shots with a speed each: (dx, dy, damage, speed), all straight up.
struct Paced {
  // Damage stands before speed, and both are plain floats, so swapped numbers would still compile:
  // {0, 0, 1.8f, 6} is damage 1.8 at speed 6.
  float dx, dy, damage, speed;
};
// The 0.0f stands in for the angle that Paced lacks; without it the damage would land in the angle
// field and the speed in the damage field.
Row PacedRow(std::initializer_list<Paced> shots) {
  Row row;
  for (const Paced& s : shots) row.push_back({s.dx, s.dy, 0.0f, s.damage, s.speed});
  return row;
}

// Parallel shots at one speed: (dx, dy, damage), all straight up.
struct Straight {
  float dx, dy, damage;
};
// With one speed for the whole row, only dx and dy shape the formation at launch; a row whose
// shots need separate speeds goes through PacedRow.
Row StraightRow(float speed, std::initializer_list<Straight> shots) {
  Row row;
  for (const Straight& s : shots) row.push_back({s.dx, s.dy, 0.0f, s.damage, speed});
  return row;
}

// A widening fan of fast thin shots.
const Table& Bullet1Table() {
  // Pattern indexes without a bounds check, so this table and the other three must each hold
  // kMaxVolley rows, one for every size from 1 to 12. Up to size 10 the number of shots equals the
  // size. Size 11 stays at ten shots but launches them at 10 instead of 8, with a damage sum of 15
  // against 12; size 12 has twelve shots of damage 2, 24 in sum.
  static const Table table{
      FanRow(8, {{0, 0, 0, 1}}),
      FanRow(8, {{0.08f, 0, 0, 1}, {-0.08f, 0, 0, 1}}),
      FanRow(8, {{0, 0, 0, 1}, {-0.08f, 0, 7.5f, 1}, {0.08f, 0, -7.5f, 1}}),
      FanRow(8, {{0, 0, -3.75f, 1}, {0, 0, 3.75f, 1}, {0, 0, -11.5f, 1}, {0, 0, 11.5f, 1}}),
      FanRow(8, {{0, 0, 0, 1}, {0, 0, -7.5f, 1}, {0, 0, 7.5f, 1}, {0, 0, -15, 1}, {0, 0, 15, 1}}),
      FanRow(8, {{0.08f, 0, 0, 1},
                 {-0.08f, 0, 0, 1},
                 {0, 0, -7.5f, 1},
                 {0, 0, 7.5f, 1},
                 {0, 0, -15, 1},
                 {0, 0, 15, 1}}),
      FanRow(8, {{0, 0.1f, 0, 1},
                 {-0.08f, 0, 7.5f, 1},
                 {-0.08f, 0, 15, 1},
                 {0.08f, 0, -7.5f, 1},
                 {0.08f, 0, -15, 1},
                 {-0.08f, 0, -7.5f, 1},
                 {0.08f, 0, 7.5f, 1}}),
      FanRow(8, {{0.08f, 0, 0, 1},
                 {-0.08f, 0, 0, 1},
                 {0.08f, 0, -7.5f, 1},
                 {0.08f, 0, 7.5f, 1},
                 {-0.08f, 0, -7.5f, 1},
                 {-0.08f, 0, 7.5f, 1},
                 {0, 0, 15, 1},
                 {0, 0, -15, 1}}),
      FanRow(8, {{0, 0, 0, 2},
                 {-0.08f, 0, -7.5f, 1},
                 {-0.08f, 0, 7.5f, 1},
                 {0.08f, 0, 7.5f, 1},
                 {0.08f, 0, -7.5f, 1},
                 {0.08f, 0, -15, 1},
                 {0.08f, 0, 15, 1},
                 {-0.08f, 0, -15, 1},
                 {-0.08f, 0, 15, 1}}),
      FanRow(8, {{0.08f, 0, 0, 2},
                 {-0.08f, 0, 0, 2},
                 {0.08f, 0, -7.5f, 1},
                 {0.08f, 0, 7.5f, 1},
                 {-0.08f, 0, -7.5f, 1},
                 {-0.08f, 0, 7.5f, 1},
                 {0.08f, 0, 15, 1},
                 {0.08f, 0, -15, 1},
                 {-0.08f, 0, -15, 1},
                 {-0.08f, 0, 15, 1}}),
      // Level 11 fires ten shots, faster, with alternating weight.
      FanRow(10, {{0.08f, 0, 0, 1},
                  {-0.08f, 0, 0, 2},
                  {0.08f, 0, -7.5f, 1},
                  {0.08f, 0, 7.5f, 2},
                  {-0.08f, 0, -7.5f, 1},
                  {-0.08f, 0, 7.5f, 2},
                  {0.08f, 0, 15, 1},
                  {0.08f, 0, -15, 2},
                  {-0.08f, 0, -15, 1},
                  {-0.08f, 0, 15, 2}}),
      FanRow(12, {{0.08f, 0, 0, 2},
                  {-0.08f, 0, 0, 2},
                  {0.08f, 0, -7.5f, 2},
                  {0.08f, 0, 7.5f, 2},
                  {-0.08f, 0, -7.5f, 2},
                  {-0.08f, 0, 7.5f, 2},
                  {0.08f, 0, 15, 2},
                  {0.08f, 0, -15, 2},
                  {-0.08f, 0, -15, 2},
                  {-0.08f, 0, 15, 2},
                  {-0.1f, 0, -22.5f, 2},
                  {0.1f, 0, 22.5f, 2}}),
  };
  // The static lives until the program ends, so this reference and the spans Pattern makes from it
  // stay valid from volley to volley.
  return table;
}

// Parallel slow heavy shots, at most five.
const Table& Bullet2Table() {
  // The size is a row number here, not a shot count: size 4 has three shots, and from size 5 on
  // there are five. Growth then comes from damage and speed: size 5 sums to 5 x 1.8 = 9 damage,
  // size 12 to 3 x 3 + 2 x 2 = 13. Left and right shots of a pair carry equal damage and speed,
  // which keeps the volley symmetrical.
  static const Table table{
      PacedRow({{0, 0, 1.8f, 6}}),
      PacedRow({{0.12f, 0, 1.8f, 6}, {-0.12f, 0, 1.8f, 6}}),
      PacedRow({{0, 0, 1.8f, 6}, {-0.17f, -0.1f, 1.8f, 6}, {0.17f, -0.1f, 1.8f, 6}}),
      PacedRow({{0, 0, 1.8f, 6.1f}, {-0.15f, -0.15f, 1.8f, 6}, {0.15f, -0.15f, 1.8f, 6}}),
      PacedRow({{0, 0.15f, 1.8f, 6},
                {-0.15f, 0, 1.8f, 6},
                {0.15f, 0, 1.8f, 6},
                {-0.3f, -0.15f, 1.8f, 6},
                {0.3f, -0.15f, 1.8f, 6}}),
      PacedRow({{0, 0.15f, 1.8f, 6.1f},
                {-0.17f, 0, 1.8f, 6},
                {0.17f, 0, 1.8f, 6},
                {-0.32f, -0.15f, 1.8f, 6},
                {0.32f, -0.15f, 1.8f, 6}}),
      PacedRow({{0, 0.15f, 2.8f, 6.1f},
                {-0.19f, 0, 1.8f, 6},
                {0.19f, 0, 1.8f, 6},
                {-0.34f, -0.15f, 1.8f, 6},
                {0.34f, -0.15f, 1.8f, 6}}),
      PacedRow({{0, 0.15f, 1.9f, 6.1f},
                {-0.17f, 0, 1.9f, 6.1f},
                {0.17f, 0, 1.9f, 6.1f},
                {-0.32f, -0.15f, 1, 6},
                {0.32f, -0.15f, 1, 6}}),
      PacedRow({{0, 0.15f, 2.8f, 6.2f},
                {-0.19f, 0, 2, 6.1f},
                {0.19f, 0, 2, 6.1f},
                {-0.36f, -0.15f, 1, 6},
                {0.36f, -0.15f, 1, 6}}),
      PacedRow({{0, 0.15f, 2, 6.1f},
                {-0.17f, 0, 2, 6.1f},
                {0.17f, 0, 2, 6.1f},
                {-0.34f, -0.15f, 2, 6.1f},
                {0.34f, -0.15f, 2, 6.1f}}),
      PacedRow({{0, 0.15f, 3, 6.2f},
                {-0.19f, 0, 2, 6.1f},
                {0.19f, 0, 2, 6.1f},
                {-0.36f, -0.15f, 2, 6.1f},
                {0.36f, -0.15f, 2, 6.1f}}),
      PacedRow({{0, 0.15f, 3, 6.2f},
                {-0.19f, 0, 3, 6.2f},
                {0.19f, 0, 3, 6.2f},
                {-0.38f, -0.15f, 2, 6.1f},
                {0.38f, -0.15f, 2, 6.1f}}),
  };
  return table;
}

// Rows 2 to 8 of the fast light weapons, shared by Bullet3 and Bullet4.
Row LightRow(int volleySize) {
  // Sizes 6, 7 and 8 still give five shots, with damage sums of 5.2, 5.6 and 7.4 against 4.5 at
  // size 5. Each call builds a new row, so the two tables hold separate copies, but a change here
  // alters both weapons.
  switch (volleySize) {
    case 2:
      return StraightRow(30, {{0.12f, 0, 0.75f}, {-0.12f, 0, 0.75f}});
    case 3:
      return StraightRow(30, {{0, 0, 0.8f}, {-0.17f, -0.12f, 0.9f}, {0.17f, -0.12f, 0.8f}});
    case 4:
      return StraightRow(
          30, {{-0.25f, -0.15f, 0.8f}, {0.25f, -0.15f, 0.8f}, {0.08f, 0, 0.8f}, {-0.08f, 0, 0.8f}});
    case 5:
      return StraightRow(30, {{0, 0.15f, 0.9f},
                              {-0.15f, 0, 0.9f},
                              {0.15f, 0, 0.9f},
                              {-0.3f, -0.15f, 0.9f},
                              {0.3f, -0.15f, 0.9f}});
    case 6:
      return StraightRow(30, {{0, 0.15f, 1.6f},
                              {-0.17f, 0, 0.9f},
                              {0.17f, 0, 0.9f},
                              {-0.32f, -0.15f, 0.9f},
                              {0.32f, -0.15f, 0.9f}});
    case 7:
      return StraightRow(30, {{0, 0.15f, 2},
                              {-0.19f, 0, 0.9f},
                              {0.19f, 0, 0.9f},
                              {-0.34f, -0.15f, 0.9f},
                              {0.34f, -0.15f, 0.9f}});
    default:
      // Size 8 lands here, as would any size outside 2 to 7; the tables ask only for 2 to 8 and
      // write their first row themselves.
      return StraightRow(
          30,
          {{0, 0.15f, 1.8f}, {-0.17f, 0, 1.8f}, {0.17f, 0, 1.8f}, {-0.32f, -0.15f, 1}, {0.32f, -0.15f, 1}});
  }
}

// Parallel very fast light shots, at most five.
const Table& Bullet3Table() {
  // The LightRow calls must stay in rising order, because a row's place in the table is its size.
  static const Table table{
      StraightRow(30, {{0, 0, 0.75f}}),
      LightRow(2),
      LightRow(3),
      LightRow(4),
      LightRow(5),
      LightRow(6),
      LightRow(7),
      LightRow(8),
      StraightRow(30, {{0, 0.15f, 2},
                       {-0.19f, 0, 1.8f},
                       {0.19f, 0, 1.8f},
                       {-0.36f, -0.15f, 1.2f},
                       {0.36f, -0.15f, 1.2f}}),
      StraightRow(30, {{0, 0.15f, 1.6f},
                       {-0.17f, 0, 1.6f},
                       {0.17f, 0, 1.6f},
                       {-0.34f, -0.15f, 1.6f},
                       {0.34f, -0.15f, 1.6f}}),
      StraightRow(30, {{0, 0.15f, 2},
                       {-0.19f, 0, 1.7f},
                       {0.19f, 0, 1.7f},
                       {-0.36f, -0.15f, 1.7f},
                       {0.36f, -0.15f, 1.7f}}),
      StraightRow(
          30, {{0, 0.15f, 2}, {-0.19f, 0, 2}, {0.19f, 0, 2}, {-0.38f, -0.15f, 1.9f}, {0.38f, -0.15f, 1.9f}}),
  };
  return table;
}

// The light weapon's own shots: one heavy slow shot at first, a spread widening downward
// from level 9. Its shots fly at half the speed handed to them.
const Table& Bullet4Table() {
  // Rows 9 to 12 carry the same damage and speed as those of Bullet3, shot for shot; only the
  // starting offsets differ. At size 10 the outer pair starts 0.8 to the side and 0.6 down, where
  // Bullet3 has 0.34 and 0.15.
  static const Table table{
      StraightRow(15, {{0, 0, 1.2f}}),
      LightRow(2),
      LightRow(3),
      LightRow(4),
      LightRow(5),
      LightRow(6),
      LightRow(7),
      LightRow(8),
      StraightRow(30, {{0, 0.15f, 2},
                       {-0.19f, -0.25f, 1.8f},
                       {0.19f, -0.25f, 1.8f},
                       {-0.36f, -0.5f, 1.2f},
                       {0.36f, -0.5f, 1.2f}}),
      StraightRow(30, {{0, 0.15f, 1.6f},
                       {-0.4f, -0.3f, 1.6f},
                       {0.4f, -0.3f, 1.6f},
                       {-0.8f, -0.6f, 1.6f},
                       {0.8f, -0.6f, 1.6f}}),
      StraightRow(30, {{0, 0.15f, 2},
                       {-0.3f, -0.3f, 1.7f},
                       {0.3f, -0.3f, 1.7f},
                       {-0.8f, -0.6f, 1.7f},
                       {0.8f, -0.6f, 1.7f}}),
      StraightRow(
          30,
          {{0, 0.15f, 2}, {-0.5f, -0.3f, 2}, {0.5f, -0.3f, 2}, {-0.8f, -0.6f, 1.9f}, {0.8f, -0.6f, 1.9f}}),
  };
  return table;
}

// Builds the weapon's table if this is its first use; null marks a weapon that has no volleys.
const Table* TableOf(TypeBullet weapon) {
  switch (weapon) {
    case TypeBullet::Bullet1:
      return &Bullet1Table();
    case TypeBullet::Bullet2:
      return &Bullet2Table();
    case TypeBullet::Bullet3:
      return &Bullet3Table();
    case TypeBullet::Bullet4:
      return &Bullet4Table();
    // A weapon added to the tables needs a case above, or Pattern returns an empty volley for it,
    // and a place in the list in Prepare, or its table is built at its first shot.
    default:
      return nullptr;
  }
}

}  // namespace

namespace WeaponPatterns {

// The maximum-weapon mode ignores the level. Otherwise level 0 gives 1, level 7 gives 7 and level
// 15 gives 12.
int VolleySize(int level, bool maxWeapon) {
  return maxWeapon ? kMaxVolley : std::clamp(level, 1, kMaxVolley);
}

// Loop over the returned span rather than counting to volleySize, since the two can differ:
// Bullet2 at size 9 gives five shots. The span owns nothing and points into the static table.
std::span<const ShotEntry> Pattern(TypeBullet weapon, int volleySize) {
  const Table* table = TableOf(weapon);
  if (!table) return {};
  // Clamping again covers a size that did not come through VolleySize: 0 reads element 0, and both
  // 12 and 40 read element 11. It also keeps the value from going negative before the unsigned
  // cast.
  const Row& row = (*table)[static_cast<size_t>(std::clamp(volleySize, 1, kMaxVolley) - 1)];
  return {row.data(), row.size()};
}

void Prepare() {
  // The returned pointers are dropped because the call alone triggers the building; a second
  // Prepare finds the tables ready and builds nothing.
  for (TypeBullet weapon :
       {TypeBullet::Bullet1, TypeBullet::Bullet2, TypeBullet::Bullet3, TypeBullet::Bullet4})
    TableOf(weapon);
}

}  // namespace WeaponPatterns
