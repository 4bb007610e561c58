/*
 * Turns the boss document into templates that the world can build on demand. Each boss entry
 * starts from a named behaviour's settings, lays its own fields over them, and is captured by a
 * builder that later creates the object tree. Bullets and the missile follow the same path with
 * simpler entries. All readers add to one shared error list: an entry that adds errors is left out
 * while the others are registered, and the list is logged at the end. Behaviours must be read
 * before the bosses that name them.
 */
#include "scene/BossTemplates.h"

#include <charconv>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <tuple>

#include "enemies/Boss.h"
#include "enemies/BossKinds.h"
#include "enemies/BulletBoss.h"
#include "enemies/BulletEnemy12.h"
#include "enemies/LoadMap.h"
#include "gameplay/TypeBoss.h"
#include "gameplay/TypeItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/shots/BulletPool.h"
#include "platform/shots/ShotController.h"
#include "scene/EnemyScene.h"
#include "scene/GameSceneParts.h"
#include "shell/TypeBullet.h"

namespace {

constexpr std::string_view kFile = "Bosses";
// Drawing orders: boss 3, bar plate 6, bar fill 7 (kBarOrder + 1), explosion 7, bullets 9.
// Changing one means checking it against the others.
constexpr int kBossOrder = 3;
constexpr int kBarOrder = 6;
constexpr int kExplosionOrder = 7;
constexpr int kMostDrops = 1000;  // pickups a boss scatters at its death
constexpr int kBulletOrder = 9;
constexpr float kBarHeight = 0.16f;
constexpr float kBarGap = 0.12f;  // between the top of the art and the bar

// One boss as read from the document. The values here stand for optional fields the entry leaves
// out; settings ends up as the behaviour's values with the entry's own on top.
struct BossEntry {
  std::string templateName;
  std::string behaviour;
  std::string art;
  Engine::Vector2 size{3.0f, 3.0f};
  Engine::Vector2 hitBox{2.4f, 1.8f};
  Engine::Color explosion{0xFF9A3C};
  BossSettings settings;
};

struct BulletEntry {
  std::string templateName;
  std::string art;
  Engine::Vector2 size{0.3f, 0.3f};
  float radius = 0.1f;
};

// --- Reading ---

// A box of no size is never hit: the enemy could not be shot down.
Engine::Vector2 ReadHitBox(const Engine::JsonReader& parent, Engine::Vector2 fallback) {
  // The comparisons are strict, so a side of exactly 0 or 100 is refused as well, and one bad side
  // discards the whole pair.
  Engine::Vector2 box = parent.OptionalPair("hitBox", fallback);
  if (box.x > 0.0f && box.y > 0.0f && box.x < 100.0f && box.y < 100.0f) return box;
  parent.FieldError("hitBox", "both sides must be above 0 and below 100");
  return fallback;
}

// The pair travels as a vector: x carries the minimum and y the maximum.
BossRange ReadRange(const Engine::JsonReader& parent, std::string_view field, BossRange fallback) {
  const Engine::Vector2 range = parent.OptionalRange(field, {fallback.min, fallback.max});
  return {range.x, range.y};
}

// A list that is given replaces the fallback whole and is never joined to it, so a boss entry
// naming one pattern loses all those of its behaviour.
std::vector<std::string> ReadNames(const Engine::JsonReader& parent, std::string_view field,
                                   std::vector<std::string> fallback) {
  Engine::JsonReader list = parent.OptionalArray(field);
  if (!list.IsPresent()) return fallback;
  std::vector<std::string> names;
  for (size_t i = 0; i < list.Size(); ++i) names.push_back(list[i].AsString());
  return names;
}

// More than the player's weapons can take from a boss in one level: the basic weapon at the
// first power level deals about 20 a second, the toughest shipped boss has 3200.
constexpr float kMaxBossHealth = 20000.0f;

// BossShots by name, in the order of its values.
constexpr std::string_view kShotStyles[] = {"eggs", "aimed", "nway"};

// The fields of a behaviour; a boss entry may give them too, over its behaviour's.
const std::vector<std::string_view> kSettingsFields = {
    "shots",        "health",    "maxHealth",     "openingShot", "firstMove",  "firstMoveWhole",
    "wanderX",      "wanderY",   "wanderTime",    "wanderDelay", "cutsSlides", "attackTime",
    "keys",         "logsBombs", "colliderStays", "deathTime",   "patterns",   "drops",
    "attackAngles", "egg",       "bonus"};

// Runs twice for a boss: first for its behaviour, over the defaults of BossSettings, then for the
// boss entry, over a copy of that behaviour. Whatever s holds on entry is therefore what an absent
// field keeps.
void ReadSettings(const Engine::JsonReader& r, BossSettings& s) {
  // Copied before anything is overwritten, because the health limit below has to return to the
  // values from before this call.
  const BossSettings defaults = s;
  s.shots =
      static_cast<BossShots>(r.OptionalMember("shots").AsOneOf(kShotStyles, static_cast<size_t>(s.shots)));
  s.health = r.OptionalFloat("health", s.health);
  // Giving health alone also moves maxHealth. Over a behaviour with health 300 and maxHealth 500,
  // an entry with only health 400 gets a maxHealth of 400, not 500.
  s.maxHealth = r.OptionalFloat("maxHealth", r.Has("health") ? s.health : s.maxHealth);
  if (s.maxHealth <= 0.0f) {
    r.FieldError("maxHealth", "must be above 0");
    s.maxHealth = 1.0f;
  }
  // Each value is checked and restored by itself. A health of 25000 given alone has already set
  // maxHealth to 25000, so both are reported and both return to their earlier values. The test is
  // written as a negation so that a NaN fails it too.
  for (auto [name, value, fallback] : {std::tuple{"health", &s.health, defaults.health},
                                       std::tuple{"maxHealth", &s.maxHealth, defaults.maxHealth}})
    if (!(*value <= kMaxBossHealth)) {
      r.FieldError(name, "is more than any weapon can take in a level (at most " +
                             std::to_string(static_cast<int>(kMaxBossHealth)) + ")");
      *value = fallback;
    }
  s.openingShot = r.OptionalBool("openingShot", s.openingShot);
  s.firstMove = ReadRange(r, "firstMove", s.firstMove);
  s.firstMoveWhole = r.OptionalBool("firstMoveWhole", s.firstMoveWhole);
  s.wanderX = ReadRange(r, "wanderX", s.wanderX);
  s.wanderY = ReadRange(r, "wanderY", s.wanderY);
  s.wanderTime = ReadRange(r, "wanderTime", s.wanderTime);
  s.wanderDelay = r.OptionalFloat("wanderDelay", s.wanderDelay);
  s.cutsSlides = r.OptionalBool("cutsSlides", s.cutsSlides);
  s.attackTime = ReadRange(r, "attackTime", s.attackTime);
  s.keys = r.OptionalBool("keys", s.keys);
  s.logsBombs = r.OptionalBool("logsBombs", s.logsBombs);
  s.colliderStays = r.OptionalBool("colliderStays", s.colliderStays);
  s.deathTime = r.OptionalFloat("deathTime", s.deathTime);
  s.patterns = ReadNames(r, "patterns", s.patterns);

  // The members of drops are laid over one by one: an entry that gives only scatter keeps the
  // count and kinds of its behaviour.
  if (Engine::JsonReader drops = r.OptionalObject("drops"); drops.IsPresent()) {
    drops.Fields({"count", "kinds", "scatter"});
    // Whole pickups, [low, high): a count of 2.5 or a reversed range is an error, not rounded.
    if (Engine::JsonReader count = drops.OptionalMember("count"); count.IsPresent()) {
      const Engine::JsonReader pair = count.AsArray(2);
      // The fallback -1 lies outside the allowed range and so marks a number that could not be
      // used. The order check needs high to be at least 0: with low 5 and an unusable high, 5 > -1
      // would otherwise add a second, misleading message. Low 5 and high 3 is reported as
      // reversed. In both cases dropMin and dropMax keep their earlier values.
      const int low = pair[0].AsWholeIn(0, kMostDrops, -1), high = pair[1].AsWholeIn(0, kMostDrops, -1);
      if (low > high && high >= 0)
        count.Error("expected [low, high] with low not above high, found [" + std::to_string(low) + ", " +
                    std::to_string(high) + "]");
      else if (low >= 0 && high >= 0) {
        s.dropMin = low;
        s.dropMax = high;
      }
    }
    if (Engine::JsonReader kinds = drops.OptionalArray("kinds"); kinds.IsPresent()) {
      // A boss with a misspelt pickup still plays: that name drops nothing, and the log says so.
      s.dropKinds.clear();
      for (size_t i = 0; i < kinds.Size(); ++i) {
        std::string name = kinds[i].AsString();
        // Needed only to test the name; the list keeps the text, not the kind.
        TypeItem kind{};
        if (FromName(name, kind))
          s.dropKinds.push_back(std::move(name));
        else if (kinds[i].Node() && kinds[i].Node()->is_string())
          kinds[i].Warning("not a pickup kind, ignored: \"" + Engine::Printable(name) + "\"");
      }
    }
    s.dropScatter = drops.OptionalFloat("scatter", s.dropScatter);
  }
  if (Engine::JsonReader angles = r.OptionalArray("attackAngles"); angles.IsPresent()) {
    // Cleared first, so the given angles replace those of the behaviour.
    s.attackAngles.clear();
    for (size_t i = 0; i < angles.Size(); ++i) s.attackAngles.push_back(angles[i].AsFloat());
  }
  if (Engine::JsonReader egg = r.OptionalObject("egg"); egg.IsPresent()) {
    egg.Fields({"steps", "stepTime", "bob", "scatter"});
    s.eggSteps = egg.OptionalInt("steps", s.eggSteps);
    s.eggStepTime = egg.OptionalFloat("stepTime", s.eggStepTime);
    s.eggBob = egg.OptionalFloat("bob", s.eggBob);
    s.eggScatter = egg.OptionalFloat("scatter", s.eggScatter);
  }
  if (Engine::JsonReader bonus = r.OptionalObject("bonus"); bonus.IsPresent()) {
    bonus.Fields({"at", "weapons"});
    if (Engine::JsonReader at = bonus.OptionalArray("at"); at.IsPresent()) {
      s.bonusAt.clear();
      for (size_t i = 0; i < at.Size(); ++i) s.bonusAt.push_back(at[i].AsFloat());
    }
    if (Engine::JsonReader weapons = bonus.OptionalArray("weapons"); weapons.IsPresent()) {
      s.bonusWeapons.clear();
      // None, the last kind, is no weapon to hand out; it is what a wrong name reads as.
      const auto kinds = std::span(kTypeBulletNames).first(static_cast<size_t>(TypeBullet::None));
      for (size_t i = 0; i < weapons.Size(); ++i) {
        // The fallback index equals the value of None, so an unknown weapon turns into None and
        // the next line leaves it out.
        const auto weapon = static_cast<TypeBullet>(weapons[i].AsOneOf(kinds, kinds.size()));
        if (weapon != TypeBullet::None) s.bonusWeapons.push_back(weapon);
      }
    }
  }
}

using Behaviours = std::map<std::string, BossSettings, std::less<>>;

// The named behaviours a boss entry picks from, each from the defaults of BossSettings.
Behaviours ReadBehaviours(const Engine::JsonReader& top) {
  // A behaviour with a bad value is still stored, with the fallback in place of that value. Bosses
  // that use it are registered, but the error stays in the shared list and makes the final result
  // false.
  Behaviours behaviours;
  Engine::JsonReader list = top.Object("behaviours");
  for (const std::string& name : list.Keys()) {
    Engine::JsonReader entry = list.Object(name);
    if (!entry.IsPresent()) continue;
    entry.Fields(kSettingsFields);
    BossSettings settings;
    ReadSettings(entry, settings);
    behaviours.emplace(name, settings);
  }
  return behaviours;
}

// Returns true only if reading this entry added no error. Errors of earlier entries or of the
// behaviour itself do not count against it.
bool ReadBoss(const Engine::JsonReader& r, const Behaviours& behaviours, BossEntry& entry) {
  const size_t errorsBefore = r.ErrorCount();
  std::vector<std::string_view> fields = {"template", "behaviour", "art", "size", "hitBox", "explosion"};
  // The settings fields are allowed beside the boss's own, which is what lets an entry override
  // its behaviour.
  fields.insert(fields.end(), kSettingsFields.begin(), kSettingsFields.end());
  r.Fields(fields);
  entry.templateName = Qelto::kTypeBossNames[r.OneOf("template", Qelto::kTypeBossNames)];
  entry.behaviour = r.String("behaviour");
  entry.art = r.String("art");
  entry.size = r.OptionalPair("size", entry.size);
  entry.hitBox = ReadHitBox(r, entry.hitBox);
  const std::string colour = r.OptionalString("explosion", "");
  if (!colour.empty()) {
    uint32_t rgb = 0;
    const char* end = colour.data() + colour.size();
    // The length check is needed besides the parse: "fff" is valid hex but too short, while
    // "0xff9a" has six characters and stops at the x, since from_chars accepts no prefix.
    auto [stop, fault] = std::from_chars(colour.data(), end, rgb, 16);
    if (fault != std::errc{} || stop != end || colour.size() != 6)
      r.FieldError("explosion", "expected six hex digits, as \"ff9a3c\"");
    else
      entry.explosion = Engine::Color(rgb);
  }

  const auto behaviour = behaviours.find(entry.behaviour);
  if (behaviour == behaviours.end()) {
    r.FieldError("behaviour", "unknown boss behaviour \"" + entry.behaviour + "\"");
    // Without a behaviour there is nothing to lay the settings over, so the entry's own settings
    // fields are not read, and errors in them show only once the name is known.
    return false;
  }
  // A copy, so the overrides of this boss do not reach others with the same behaviour.
  entry.settings = behaviour->second;
  ReadSettings(r, entry.settings);
  return r.ErrorCount() == errorsBefore;
}

// The missile's entry also gives its speed.
bool ReadBullet(const Engine::JsonReader& r, BulletEntry& entry, bool missile = false) {
  const size_t errorsBefore = r.ErrorCount();
  if (missile)
    r.Fields({"template", "art", "size", "radius", "speed"});
  else
    r.Fields({"template", "art", "size", "radius"});
  entry.templateName = r.String("template");
  entry.art = r.String("art");
  entry.size = r.OptionalPair("size", entry.size);
  entry.radius = r.OptionalFloat("radius", entry.radius);
  if (entry.radius <= 0.0f) r.FieldError("radius", "must be above 0");
  return r.ErrorCount() == errorsBefore;
}

// --- Building ---

Engine::ParticleSettings Explosion(Engine::Color colour) {
  // Does not start by itself and does not loop. The rate gives 30 * 1.5 = 45 particles and the
  // bursts 70 + 40 = 110, together 155, which fits within maxParticles. Raising any of these means
  // raising that limit too. The end colour has alpha 0, so particles fade out as they shrink.
  return {.rate = 30.0f,
          .bursts = {{.time = 0.0f, .count = 70}, {.time = 0.6f, .count = 40}},
          .duration = 1.5f,
          .loop = false,
          .playOnAwake = false,
          .lifetime = 0.9f,
          .speedMin = 1.0f,
          .speedMax = 4.5f,
          .spawnRadius = 0.8f,
          .startSize = 0.55f,
          .endSize = 0.1f,
          .startColor = colour,
          .endColor = Engine::Color(0xFFF2C0, 0.0f),
          .maxParticles = 160,
          .sortingOrder = kExplosionOrder};
}

// The bar over the boss: a back plate and a fill that shrinks toward its left end (its pivot
// object sits at the left end and is what the boss scales).
Engine::Transform* HealthBar(Engine::World& world, Engine::GameObject* root, const BossEntry& entry) {
  // For an art size of 3 by 3 the width is 2.4 and the bar sits at y = 1.5 + 0.12 = 1.62. The
  // plate is 0.1 larger than the fill in both directions, which leaves a thin border.
  const float width = entry.size.x * 0.8f;
  Engine::GameObject* bar = world.CreateObject("HealthBar", root);
  bar->transform.localPosition = {0.0f, entry.size.y * 0.5f + kBarGap, 0.0f};
  bar->AddComponent<Engine::SpriteRenderer>("boss_bar_back", Engine::Vector2{width + 0.1f, kBarHeight + 0.1f})
      ->sortingOrder = kBarOrder;
  Engine::GameObject* pivot = world.CreateObject("Fill", bar);
  // The pivot goes left by half the width and the art goes right by the same amount, so a full bar
  // is centred. With width 2.4, the pivot is at -1.2; scaling its x to 0.5 makes the fill run from
  // -1.2 to 0, with the left end fixed.
  pivot->transform.localPosition = {-width * 0.5f, 0.0f, 0.0f};
  Engine::GameObject* fill = world.CreateObject("FillArt", pivot);
  fill->transform.localPosition = {width * 0.5f, 0.0f, 0.0f};
  fill->AddComponent<Engine::SpriteRenderer>("boss_bar_fill", Engine::Vector2{width, kBarHeight})
      ->sortingOrder = kBarOrder + 1;
  return &pivot->transform;
}

// Gives every boss class a function of the same signature, so that the table below can hold them
// as plain function pointers.
template <class T>
BossBehaviour* Add(Engine::GameObject& root) {
  return root.AddComponent<T>();
}

// The class each shipped behaviour plays under. A behaviour of another name, or one whose
// shots a boss entry changes between eggs and patterns, plays as the egg boss or the pattern
// boss its shots make.
struct BossClass {
  // The entry's behaviour name and its kind of shots must both match for a row to be chosen.
  std::string_view behaviour;
  bool eggs;
  BossBehaviour* (*add)(Engine::GameObject&);
};
constexpr BossClass kBossClasses[] = {
    {"eggVolleys", true, &Add<Boss>},
    {"aimedRich", false, &Add<Boss1>},
    {"aimedDrumsticks", false, &Add<Boss2>},
    {"aimedColliderStays", false, &Add<Boss3>},
    {"aimedKeys", false, &Add<Boss4>},
    {"aimed", false, &Add<Boss5>},
    {"nway", false, &Add<Boss6>},
    {"nwayOneHeight", false, &Add<Boss7>},
};

// An entry with behaviour "eggVolleys" but aimed shots matches no row, because that row wants
// eggs, and so gets PatternBoss. "aimedKeys" switched to eggs gets Boss in the same way.
BossBehaviour* AddBehaviour(Engine::GameObject& root, const BossEntry& entry) {
  const bool eggs = entry.settings.shots == BossShots::Eggs;
  for (const BossClass& c : kBossClasses)
    if (c.behaviour == entry.behaviour && c.eggs == eggs) return c.add(root);
  return eggs ? Add<Boss>(root) : Add<PatternBoss>(root);
}

// The root carries the behaviour, while the art and the collider sit on the Body child. Shots,
// explosion and bar are further children of the root, so they move with it.
Engine::GameObject* BuildBoss(Engine::World& world, Engine::GameObject* parent, const BossEntry& entry) {
  Engine::GameObject* root = world.CreateObject(entry.templateName, parent);

  Engine::GameObject* body = world.CreateObject("Body", root);
  // The tag and layer go on the child that owns the collider, not on the root.
  body->tag = "Enemy";
  body->layer = EnemyScene::kEnemyLayer;
  body->AddComponent<Engine::SpriteRenderer>(entry.art, entry.size)->sortingOrder = kBossOrder;
  auto* coll = body->AddComponent<Engine::Collider>(Engine::ColliderDef{.size = entry.hitBox});

  std::vector<Engine::GameObject*> shots;
  for (size_t i = 0; i < entry.settings.patterns.size(); ++i) {
    Engine::GameObject* shot = world.CreateObject("Shot" + std::to_string(i), root);
    // Shots leave from below the centre: for an art height of 3, at y = -0.9.
    shot->transform.localPosition = {0.0f, -entry.size.y * 0.3f, 0.0f};
    shot->AddComponent<Engine::ShotController>()->Configure(entry.settings.patterns[i]);
    shots.push_back(shot);
  }

  Engine::GameObject* eff = world.CreateObject("Explosion", root);
  auto* emitter = eff->AddComponent<Engine::ParticleEmitter>(Explosion(entry.explosion));
  // Kept inactive until needed; the boss gets the emitter through Eff below.
  eff->SetActive(false);

  BossBehaviour* boss = AddBehaviour(*root, entry);
  // The controllers are added in the order of the settings' patterns, so an index means the same
  // in both lists. For a class that is not a PatternBoss the cast gives null and no list is
  // filled.
  if (auto* patterns = dynamic_cast<PatternBoss*>(boss))
    for (Engine::GameObject* shot : shots)
      patterns->lsShotList.push_back(shot->GetComponent<Engine::ShotController>());
  // These fields are set after the component is created, so its constructor cannot use them.
  boss->behaviour = entry.behaviour;
  boss->settings = entry.settings;
  boss->Health = entry.settings.health;
  boss->MaxHealth = entry.settings.maxHealth;
  boss->coll = coll;
  boss->Eff = emitter;
  boss->spriteHealth = HealthBar(world, root, entry);
  return root;
}

Engine::GameObject* BuildBullet(Engine::World& world, Engine::GameObject* parent, const BulletEntry& entry) {
  Engine::GameObject* root = world.CreateObject(entry.templateName, parent);
  root->AddComponent<Engine::SpriteRenderer>(entry.art, entry.size)->sortingOrder = kBulletOrder;
  // A trigger reports overlaps without pushing what it touches.
  root->AddComponent<Engine::Collider>(
      Engine::ColliderDef{.shape = Engine::ColliderShape::Circle, .radius = entry.radius, .isTrigger = true});
  root->AddComponent<BulletBoss>();
  return root;
}

Engine::GameObject* BuildMissile(Engine::World& world, Engine::GameObject* parent, const BulletEntry& entry,
                                 float speed) {
  Engine::GameObject* root = world.CreateObject(entry.templateName, parent);
  root->AddComponent<Engine::SpriteRenderer>(entry.art, entry.size)->sortingOrder = kBulletOrder;
  root->AddComponent<Engine::Collider>(
      Engine::ColliderDef{.shape = Engine::ColliderShape::Circle, .radius = entry.radius, .isTrigger = true});
  // A kinematic body is not moved by forces or gravity, so the missile's motion has to be set by
  // code; the script gets the body below for that.
  auto* body = root->AddComponent<Engine::Rigidbody>(
      Engine::RigidbodyDef{.type = Engine::BodyType::Kinematic, .gravityScale = 0.0f});
  auto* missile = root->AddComponent<BulletEnemy12>();
  missile->MissileSpeed = speed;
  missile->rocketRigidbody = body;
  return root;
}

}  // namespace

bool RegisterBossTemplates(Engine::World& world) {
  // When the document does not load, no template is registered, not even the bullets.
  auto loaded = Engine::Resources::LoadJson(kFile);
  if (!loaded) return false;
  return RegisterBossTemplates(world, *loaded, loaded.file);
}

bool RegisterBossTemplates(Engine::World& world, const nlohmann::json& document, const std::string& file) {
  // Declared before the reader, which is given it to collect errors in.
  std::vector<std::string> errors;
  Engine::JsonReader top(document, file, errors);
  top.Fields({"behaviours", "bosses", "bullets", "missile"});
  bool allSound = true;

  Engine::JsonReader bosses = top.Array("bosses");
  const Behaviours behaviours = ReadBehaviours(top);
  for (size_t i = 0; i < bosses.Size(); ++i) {
    BossEntry entry;
    if (!ReadBoss(bosses[i], behaviours, entry)) {
      allSound = false;
      continue;
    }
    // The entry is captured by value because the builder can run long after this loop and the
    // document are gone. The same holds for the bullets and the missile.
    world.RegisterTemplate(entry.templateName, [entry](Engine::World& w, Engine::GameObject* parent) {
      return BuildBoss(w, parent, entry);
    });
  }

  Engine::JsonReader bullets = top.Array("bullets");
  for (size_t i = 0; i < bullets.Size(); ++i) {
    BulletEntry entry;
    if (!ReadBullet(bullets[i], entry)) {
      allSound = false;
      continue;
    }
    world.RegisterTemplate(entry.templateName, [entry](Engine::World& w, Engine::GameObject* parent) {
      return BuildBullet(w, parent, entry);
    });
  }

  Engine::JsonReader missileNode = top.Object("missile");
  BulletEntry missile;
  // A missing missile counts as a failure, just like a broken one.
  if (missileNode.IsPresent() && ReadBullet(missileNode, missile, true)) {
    // Read after ReadBullet has counted its errors, so a bad speed does not hold the missile back:
    // it is registered with the fallback of 4.
    const float speed = missileNode.FloatIn("speed", 0.1f, 50.0f, 4.0f);
    world.RegisterTemplate(missile.templateName,
                           [missile, speed](Engine::World& w, Engine::GameObject* parent) {
                             return BuildMissile(w, parent, missile, speed);
                           });
  } else {
    allSound = false;
  }

  for (const std::string& error : errors) Engine::Log::Error(error);
  // The list is tested as well as the flag, because errors outside the entries, such as an unknown
  // top field or a bad behaviour value, do not touch allSound.
  return allSound && errors.empty();
}

Engine::BulletPool* BuildBossBulletPool(Engine::World& world, Engine::GameObject* parent) {
  return world.CreateObject("BossBullets", parent)->AddComponent<Engine::BulletPool>();
}

void BuildBosses(GameSceneParts& parts) {
  // The result is not used: the scene is built with whichever templates were registered.
  RegisterBossTemplates(parts.world);
  BuildBossBulletPool(parts.world, parts.playField);
  // The loader brings a boss in by its kind: Boss1 is the template of kind 0, and so on.
  if (LoadMap* loader = parts.levelContainer ? parts.levelContainer->GetComponent<LoadMap>() : nullptr) {
    // Replaces the whole list, so each index stays equal to the boss kind. The order of
    // kTypeBossNames therefore decides which boss a level gets. Without a level container or a
    // loader on it, this step is skipped.
    loader->arrBoss.assign(std::begin(Qelto::kTypeBossNames), std::end(Qelto::kTypeBossNames));
  }
}
