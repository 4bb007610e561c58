/*
 * Builds the table of enemy, meteor and item values in two passes. Load first makes a row for each
 * kind with names and default art derived from the enums, then lays the JSON resource over those
 * rows. A row without a JSON node keeps its defaults, and a faulty field does not remove its row.
 * Errors are gathered during the whole read and logged together before the data is returned.
 */
#include "scene/EnemyData.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace {

// A missing field quietly gives the fallback; one that is present but does not parse is reported.
Engine::Color ColorOf(const Engine::JsonReader& node, const char* field, Engine::Color fallback) {
  if (!node.Has(field)) return fallback;
  Engine::Color out = fallback;
  if (!Engine::Color::Parse(node.String(field), out))
    node.FieldError(field, "expected a colour like \"#FFAA00\"");
  return out;
}

// There is no fallback here: a missing list gives an empty vector, which replaces whatever the
// caller's field held.
std::vector<std::string> Strings(const Engine::JsonReader& node, const char* field) {
  std::vector<std::string> out;
  Engine::JsonReader list = node.OptionalArray(field);
  for (size_t i = 0; i < list.Size(); ++i) out.push_back(list[i].AsString());
  return out;
}

// Overlays one enemy's node on its default row, with the row's present values as fallbacks for
// most fields.
void ReadEnemy(const Engine::JsonReader& node, EnemyValues& e) {
  if (!node.IsPresent()) return;
  node.Fields({"class", "kind", "bomb", "sprite", "sprites", "size", "hitBox", "effect", "doubleShot"});
  e.className = node.OptionalString("class", e.className);
  // The fallback is the row's own kind, so an entry without the field stays what its name says.
  e.kind = static_cast<Qelto::TypeEnemy>(
      node.OptionalMember("kind").AsOneOf(Qelto::kTypeEnemyNames, static_cast<size_t>(e.kind)));
  e.bomb = static_cast<TypeItem>(node.OneOf("bomb", kTypeItemNames, static_cast<size_t>(e.bomb)));
  e.sprite = node.String("sprite", e.sprite);
  e.sprites = Strings(node, "sprites");
  e.size = node.OptionalPair("size", e.size);
  // Held in a local until checked, so a bad box such as {0, 1} leaves the row's earlier hit box in
  // place.
  const Engine::Vector2 hitBox = node.OptionalPair("hitBox", e.hitBox);
  // A box of no size is never hit: the enemy could not be shot down.
  if (hitBox.x > 0.0f && hitBox.y > 0.0f && hitBox.x < 100.0f && hitBox.y < 100.0f)
    e.hitBox = hitBox;
  else
    node.FieldError("hitBox", "both sides must be above 0 and below 100");
  e.effect = ColorOf(node, "effect", e.effect);
  e.doubleShot = node.OptionalBool("doubleShot", false);
}

}  // namespace

EnemyData EnemyData::Load(const std::string& resource) {
  EnemyData data;
  for (int i = 0; i < Qelto::kTypeEnemyCount; ++i) {
    const auto kind = static_cast<Qelto::TypeEnemy>(i);
    // Meteors go to a list of their own, so a position in either list need not equal the enum
    // value.
    if (Qelto::IsMeteorKind(kind)) {
      MeteorValues m;
      m.name = Qelto::kTypeEnemyNames[i];
      // The number is the enum value less 10: a meteor kind of value 12 would get "meteor2".
      m.sprite = "meteor" + std::to_string(i - 10);
      data.meteors.push_back(m);
      continue;
    }
    EnemyValues e;
    e.name = e.className = Qelto::kTypeEnemyNames[i];
    e.kind = kind;
    // Drops the first five characters of the name, so "Enemy12" becomes "enemy12". A name shorter
    // than five would make substr throw.
    e.sprite = "enemy" + std::string(Qelto::kTypeEnemyNames[i].substr(5));
    data.enemies.push_back(e);
  }
  // BulletSpace gets no row, so find an item by its kind and not by its index.
  for (int i = 0; i < kTypeItemCount; ++i)
    if (static_cast<TypeItem>(i) != TypeItem::BulletSpace) {
      ItemValues item;
      item.name = kTypeItemNames[i];
      item.kind = static_cast<TypeItem>(i);
      data.items.push_back(item);
    }

  Engine::Loaded<nlohmann::json> json = Engine::Resources::LoadJson(resource);
  // Callers still get a full set of rows holding the defaults.
  if (!json) return data;  // already reported
  std::vector<std::string> errors;
  Engine::JsonReader root(*json, json.file, errors);

  root.Fields({"enemies", "meteors", "items", "eggSprite", "weaponIcons", "weaponGlows", "hitFlash",
               "deathSpark", "meteorSpark", "floor"});
  Engine::JsonReader enemies = root.Object("enemies");
  // These views point into the name strings of the rows, so the vectors must not grow or shrink
  // while the list is in use. It is cleared and refilled for each section.
  std::vector<std::string_view> names;
  for (const EnemyValues& e : data.enemies) names.push_back(e.name);
  enemies.Fields(names);
  for (EnemyValues& e : data.enemies) ReadEnemy(enemies.Object(e.name), e);
  Engine::JsonReader meteors = root.Object("meteors");
  names.clear();
  for (const MeteorValues& m : data.meteors) names.push_back(m.name);
  meteors.Fields(names);
  for (MeteorValues& m : data.meteors) {
    Engine::JsonReader node = meteors.Object(m.name);
    // Skipping leaves the art name made above and the struct's default sizes.
    if (!node.IsPresent()) continue;
    node.Fields({"sprite", "size", "hitRadius", "effect"});
    m.sprite = node.String("sprite", m.sprite);
    m.size = node.FloatIn("size", 0.05f, 10.0f, m.size);
    m.hitRadius = node.FloatIn("hitRadius", 0.01f, 10.0f, m.hitRadius);
    m.effect = ColorOf(node, "effect", m.effect);
  }
  Engine::JsonReader items = root.Object("items");
  names.clear();
  for (const ItemValues& item : data.items) names.push_back(item.name);
  items.Fields(names);
  for (ItemValues& item : data.items) {
    Engine::JsonReader node = items.Object(item.name);
    if (!node.IsPresent()) continue;
    node.Fields({"sprite", "size", "solid", "restitution", "glow"});
    item.sprite = node.String("sprite", item.sprite);
    item.size = node.OptionalPair("size", item.size);
    item.solid = node.Bool("solid", item.solid);
    item.restitution = node.OptionalFloat("restitution", item.restitution);
    item.glow = node.OptionalPair("glow", item.glow);
  }
  data.eggSprite = root.OptionalString("eggSprite", data.eggSprite);
  // Both weapon lists come from the file alone and are empty if it leaves them out.
  data.weaponIcons = Strings(root, "weaponIcons");
  data.weaponGlows = Strings(root, "weaponGlows");
  data.hitFlash = root.OptionalString("hitFlash", data.hitFlash);
  data.deathSpark = root.OptionalString("deathSpark", data.deathSpark);
  data.meteorSpark = root.OptionalString("meteorSpark", data.meteorSpark);
  Engine::JsonReader floor = root.OptionalObject("floor");
  // Without this object the floor keeps its default height and width.
  if (floor.IsPresent()) {
    floor.Fields({"y", "width"});
    data.floorY = floor.Float("y", data.floorY);
    data.floorWidth = floor.FloatIn("width", 1.0f, 1000.0f, data.floorWidth);
  }
  // Reported faults do not stop the load; the rows are returned either way.
  for (const std::string& error : errors) Engine::Log::Error(error);
  return data;
}
