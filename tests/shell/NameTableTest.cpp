// The name tables of the kinds that data files, saves and the state dump write: every value
// has one name that reads back as itself, and nothing else reads as a kind.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "enemies/TypeBonus.h"
#include "gameplay/TypeBoss.h"
#include "gameplay/TypeEnemy.h"
#include "gameplay/TypeItem.h"
#include "shell/TypeBullet.h"

namespace {

// Counts through the values 0 to count - 1, turning each into a name and back. `first` and `last`
// pin the two ends of the table, so a wrong `count` or a shifted table fails here.
template <class E>
void ExpectRoundTrip(int count, std::string_view first, std::string_view last) {
  std::set<std::string_view> names;
  for (int i = 0; i < count; ++i) {
    const auto value = static_cast<E>(i);
    const std::string_view name = ToName(value);
    EXPECT_FALSE(name.empty()) << i;
    names.insert(name);
    E back{};
    // `back` must start out different from `value`, or a FromName that returns true without
    // writing would pass. E{} is 0, so value 0 alone needs another start.
    if (i == 0) back = static_cast<E>(1);
    EXPECT_TRUE(FromName(name, back)) << name;
    EXPECT_EQ(back, value) << name;
  }
  // The set drops duplicates, so two values sharing a name leave it smaller than `count`.
  EXPECT_EQ(names.size(), static_cast<size_t>(count)) << "one name each";
  EXPECT_EQ(ToName(static_cast<E>(0)), first);
  EXPECT_EQ(ToName(static_cast<E>(count - 1)), last);
  EXPECT_TRUE(ToName(static_cast<E>(count)).empty());
  EXPECT_TRUE(ToName(static_cast<E>(-1)).empty());

  // A failed lookup must leave its output alone; starting from the last value also exposes a reset
  // to 0.
  E untouched = static_cast<E>(count - 1);
  for (std::string_view wrong : {"", "Dragon", " Enemy1", "enemy1", "Bullet1 "})
    EXPECT_FALSE(FromName(wrong, untouched)) << '"' << wrong << '"';
  EXPECT_EQ(untouched, static_cast<E>(count - 1));
}

TEST(NameTable, EveryKindHasOneNameThatReadsBack) {
  ExpectRoundTrip<Qelto::TypeEnemy>(Qelto::kTypeEnemyCount, "Enemy1", "Enemy18");
  ExpectRoundTrip<Qelto::TypeBoss>(Qelto::kTypeBossCount, "Boss1", "Boss7");
  ExpectRoundTrip<Qelto::TypeBonus>(Qelto::kTypeBonusCount, "Bullet1", "Rocket");
  ExpectRoundTrip<TypeItem>(kTypeItemCount, "Trung", "Hamberger");
  // None is the last bullet kind, so its number plus one is the count.
  ExpectRoundTrip<TypeBullet>(static_cast<int>(TypeBullet::None) + 1, "Bullet1", "None");
}

// The round trip would still pass if two inner names traded places in a table; these fixed pairs
// would not.
TEST(NameTable, NamesSitAtTheirNumbers) {
  EXPECT_EQ(ToName(Qelto::TypeEnemy::ThienThach1), "ThienThach1");
  EXPECT_EQ(ToName(Qelto::TypeEnemy::Enemy12), "Enemy12");
  EXPECT_EQ(ToName(TypeItem::BonusBullet), "BonusBullet");
  EXPECT_EQ(ToName(TypeBullet::BulletLaser), "BulletLaser");
  EXPECT_EQ(ToName(Qelto::TypeBonus::Upgrade), "Upgrade");
}

}  // namespace
