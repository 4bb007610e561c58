// The state dump's list of the things in play, in the shipped scene: every switched-on enemy,
// boss and pickup with its template and world position, the boss with its health, and nothing
// that is switched off.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "enemies/BossBehaviour.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyManager.h"
#include "gameplay/Item.h"
#include "scene/StateDump.h"
#include "tests/scene/ShippedField.h"

namespace {

using shippedfield::Field;

nlohmann::json Objects(Field& field) {
  return nlohmann::json::parse(StateDump::Json(field.world()))["objects"];
}

// The entries of the dump that name `o`'s template at `o`'s position.
int EntriesOf(const nlohmann::json& objects, const Engine::GameObject& o) {
  const Engine::Vector3 p = o.transform.Position();
  int n = 0;
  for (const nlohmann::json& entry : objects)
    if (entry["template"] == o.name && entry["x"].get<float>() == p.x && entry["y"].get<float>() == p.y) ++n;
  return n;
}

TEST(StateDumpTest, ObjectsListsWhatIsInPlayWhereItIs) {
  Field field(false);
  field.Play(1, 0);  // a formation
  ASSERT_TRUE(
      field.RunUntil([&] { return Field::On<Enemy>(*field.loader().gameObject).size() >= 4; }, 10.0f));
  Item* coin = EnemyManager::Instance(field.world())
                   ->GetPool(TypeItem::Gold, EnemyManager::Instance(field.world())->goGold);
  coin->Init({1.0f, 2.0f, 0.0f}, TypeBullet::Bullet1);
  Item* gone = EnemyManager::Instance(field.world())
                   ->GetPool(TypeItem::DuiGa, EnemyManager::Instance(field.world())->goDuiGa);
  gone->gameObject->SetActive(false);

  const nlohmann::json objects = Objects(field);
  const std::vector<Enemy*> birds = Field::On<Enemy>(*field.loader().gameObject);
  for (const Enemy* bird : birds)
    EXPECT_EQ(EntriesOf(objects, *bird->gameObject), 1) << bird->gameObject->name;
  EXPECT_EQ(EntriesOf(objects, *coin->gameObject), 1);
  EXPECT_EQ(EntriesOf(objects, *gone->gameObject), 0);
  EXPECT_EQ(objects.size(), birds.size() + 1) << objects.dump();
  for (const nlohmann::json& entry : objects) EXPECT_FALSE(entry.contains("health")) << entry.dump();
}

TEST(StateDumpTest, TheBossComesWithItsHealth) {
  Field field(false);
  const int boss = shippedfield::Shipped()[2].WaveCount() - 1;
  field.Play(3, boss);
  ASSERT_TRUE(field.RunUntil([&] { return field.loader().clsBoss != nullptr; }, 3.0f));
  auto* behaviour = field.loader().clsBoss->GetComponent<BossBehaviour>();
  behaviour->OnHit(100.0f);
  const nlohmann::json objects = Objects(field);
  ASSERT_EQ(EntriesOf(objects, *behaviour->gameObject), 1);
  for (const nlohmann::json& entry : objects) {
    if (entry["template"] != behaviour->gameObject->name) continue;
    EXPECT_EQ(entry["health"].get<float>(), behaviour->Health);
    EXPECT_LT(behaviour->Health, behaviour->MaxHealth);
  }
}

}  // namespace
