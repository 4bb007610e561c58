/*
 * Plays two coin shops through a test game, pressing the objects a player would press and then
 * checking labels, buttons, stored counts and the coin balance. One fixture opens the upgrade
 * screen on small tables of its own, the other walks over the map to the panel shown before a
 * level. Both take the saved values a test starts from, and these must be given up front because
 * the screens are opened in the fixture's constructor. Where a button is greyed, some tests also
 * call its handler directly, since the handler has to refuse on its own.
 */
#include <gtest/gtest.h>

#include <set>

#include "menus/ItemShop.h"
#include "menus/PanelShop.h"
#include "menus/SelectLevelManager.h"
#include "menus/ShopManager.h"
#include "menus/UpgradeManager.h"
#include "platform/core/CharConv.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "tests/menus/MenusTestSupport.h"

namespace {

// The filled segments of a line's bar on the shop screen.
int FilledOf(menutest::Game& game, const char* row) {
  Engine::GameObject* bar = game.Find(std::string("Shop/") + row + "/Bar");
  int n = 0;
  // Counts full sprites anywhere in the bar, not just a leading run. Each child must carry a
  // UIImage, as the result is used unchecked.
  for (size_t j = 0; j < bar->ChildCount(); ++j)
    n += bar->Child(j)->GetComponent<Engine::UIImage>()->sprite == "shop_bar_full";
  return n;
}

// The shop screen with five-entry upgrade tables.
struct Shop {
  explicit Shop(const std::map<std::string, int>& saved) : game(saved) {
    // The tables go in before the scene changes, so the screen opens on them and checks the saved
    // levels against five entries.
    DataGame& d = game.manager->config.dataGame;
    d.valuePower = {1.0f, 1.0f, 1.5f, 2.0f, 2.5f};
    // One price fewer than values: entry i is the cost of going from level i to i + 1, so the top
    // level, 4, has a value but no price.
    d.pricePower = {100, 100, 200, 300};
    d.valueMax = {1.0f, 1.2f, 1.4f, 1.6f, 1.8f};
    d.priceMax = {50, 80, 120, 160};
    game.manager->ChangeState(Scene::SHOP);
    game.world.RunFrames(2);
    upgrades = game.Get<UpgradeManager>("Shop");
  }
  int Filled(const char* row) { return FilledOf(game, row); }
  menutest::Game game;
  // Not owned; found in the game's world once the shop scene is up.
  UpgradeManager* upgrades = nullptr;
};

}  // namespace

// Power at level 1 reads entry 1 for its price and value and entry 2 for the next value. Max at
// level 3 does the same with entries 3 and 4. The current value drops a trailing zero ("+1") while
// the step keeps it ("x1.0").
TEST(Upgrades, ALineShowsItsValueStepAndBar) {
  Shop s({{"power", 1}, {"maxpower", 3}, {"coin", 150}});
  EXPECT_EQ(s.Filled("Power"), 2);  // (1 x 10) / 5
  EXPECT_EQ(s.upgrades->txtPricePower->Text(), "100");
  EXPECT_EQ(s.upgrades->txtValuePower->Text(), "+1");
  EXPECT_EQ(s.upgrades->txtNextPower->Text(), "x1.0 -> x1.5");
  EXPECT_TRUE(s.upgrades->btnUpgradePower->interactable);
  EXPECT_EQ(s.Filled("Max"), 6);  // (3 x 10) / 5
  EXPECT_EQ(s.upgrades->txtValueMax->Text(), "+1.6");
  EXPECT_EQ(s.upgrades->txtNextMax->Text(), "x1.6 -> x1.8");
  EXPECT_FALSE(s.upgrades->btnUpgradeMax->interactable);  // 160 > 150
}

// The shipped tables: twelve power levels from 1, eleven max levels from 0.
TEST(Upgrades, TheShippedLinesShowTheirValuesAndBars) {
  menutest::Game game({{"power", 6}, {"maxpower", 5}, {"coin", 0}});
  game.manager->ChangeState(Scene::SHOP);
  game.world.RunFrames(2);
  auto* upgrades = game.Get<UpgradeManager>("Shop");
  const DataGame& d = game.manager->config.dataGame;
  // The lengths are pinned because the bar checks below divide by them. The values are read from
  // the tables, so retuning one does not break the test.
  ASSERT_EQ(d.valuePower.size(), 12u);
  ASSERT_EQ(d.valueMax.size(), 11u);
  EXPECT_EQ(upgrades->txtValuePower->Text(), "+" + Engine::FormatFloat(d.valuePower[6]));
  EXPECT_EQ(upgrades->txtPricePower->Text(), std::to_string(d.pricePower[6]));
  EXPECT_EQ(upgrades->txtValueMax->Text(), "+" + Engine::FormatFloat(d.valueMax[5]));
  EXPECT_EQ(FilledOf(game, "Power"), 5);  // 60 / 12
  EXPECT_EQ(FilledOf(game, "Max"), 4);    // 50 / 11
}

// At the top the labels are empty and the button cannot be pressed; the bar keeps what it
// showed, here the last step's (3 x 10) / 5.
TEST(Upgrades, TheTopLevelEmptiesTheLabelsAndCannotBeBought) {
  // Level 3 is one step below the top and costs 300, so one purchase reaches level 4 with 4700
  // coins to spare.
  Shop s({{"power", 3}, {"coin", 5000}});
  EXPECT_EQ(s.Filled("Power"), 6);
  s.game.Press("Shop/Power/btnUpgrade");
  ASSERT_EQ(s.game.Stored("power"), 4);
  EXPECT_EQ(s.upgrades->txtPricePower->Text(), "");
  EXPECT_EQ(s.upgrades->txtValuePower->Text(), "");
  EXPECT_EQ(s.upgrades->txtNextPower->Text(), "MAX");
  EXPECT_FALSE(s.upgrades->btnUpgradePower->interactable);
  // The button object stays visible and is only disabled; the coin icon is what goes, and on this
  // line alone.
  EXPECT_TRUE(s.game.Find("Shop/Power/btnUpgrade")->ActiveSelf());
  EXPECT_FALSE(s.game.Find("Shop/Power/CoinIcon")->ActiveSelf());
  EXPECT_TRUE(s.game.Find("Shop/Max/CoinIcon")->ActiveSelf());
  // Level 4 would come to (4 x 10) / 5 = 8, so 6 shows that the bar was not redrawn.
  EXPECT_EQ(s.Filled("Power"), 6);
  const int coins = s.game.manager->coin;
  // There are coins enough for any step, so only the top level can be the reason for the refusal.
  s.upgrades->ClickUpgradePower();
  s.game.world.RunFrames(menutest::kPressFrames);
  EXPECT_EQ(s.game.Stored("power"), 4);
  EXPECT_EQ(s.game.manager->coin, coins);
}

// With five entries the valid levels are 0 to 4: 7 comes down to 4 and -2 comes up to 0. The
// corrected levels are written back to the store, and each message names its key.
TEST(Upgrades, LevelsPastTheTableAreLoweredToTheTopWithAMessage) {
  // Must exist before the shop, whose constructor already triggers the messages.
  menutest::LogLines log;
  Shop s({{"power", 7}, {"maxpower", -2}});
  EXPECT_EQ(s.game.Stored("power"), 4);
  EXPECT_EQ(s.game.Stored("maxpower"), 0);
  EXPECT_TRUE(log.HasError("\"power\""));
  EXPECT_TRUE(log.HasError("\"maxpower\""));
}

// A balance equal to the price is enough: 100 - 100 leaves 0, in memory and in the store. The line
// then shows level 2, whose price of 200 greys the button.
TEST(Upgrades, BuyingPaysTheStepAndMovesTheLineOn) {
  Shop s({{"power", 1}, {"coin", 100}});
  s.game.Press("Shop/Power/btnUpgrade");
  EXPECT_EQ(s.game.Stored("power"), 2);
  EXPECT_EQ(s.game.manager->coin, 0);
  EXPECT_EQ(s.game.Stored("coin"), 0);
  EXPECT_EQ(s.upgrades->txtPricePower->Text(), "200");
  EXPECT_EQ(s.upgrades->txtValuePower->Text(), "+1.5");
  EXPECT_EQ(s.upgrades->txtNextPower->Text(), "x1.5 -> x2.0");
  EXPECT_EQ(s.Filled("Power"), 4);  // (2 x 10) / 5
  EXPECT_FALSE(s.upgrades->btnUpgradePower->interactable);
  EXPECT_EQ(s.game.Get<Engine::UIText>("Shop/Coins/txtCoin")->Text(), "0");
}

// The step from level 2 costs 200, one coin more than the balance.
TEST(Upgrades, WithoutTheCoinsNothingIsGiven) {
  Shop s({{"power", 2}, {"maxpower", 0}, {"coin", 199}});
  EXPECT_FALSE(s.upgrades->btnUpgradePower->interactable);
  s.upgrades->ClickUpgradePower();  // as if the button were pressed anyway
  s.game.world.RunFrames(menutest::kPressFrames);
  EXPECT_EQ(s.game.Stored("power"), 2);
  EXPECT_EQ(s.game.manager->coin, 199);
}

// Paying for one line leaves less for the other: its button follows the balance.
TEST(Upgrades, ABuyOnOneLineRefreshesTheOther) {
  // 120 coins cover either first step, 100 for power or 50 for max, but not both: after power, 20
  // are left.
  Shop s({{"power", 1}, {"maxpower", 0}, {"coin", 120}});
  EXPECT_TRUE(s.upgrades->btnUpgradeMax->interactable);
  s.game.Press("Shop/Power/btnUpgrade");
  EXPECT_EQ(s.game.manager->coin, 20);
  EXPECT_FALSE(s.upgrades->btnUpgradeMax->interactable);
  s.upgrades->ClickUpgradeMax();
  s.game.world.RunFrames(menutest::kPressFrames);
  EXPECT_EQ(s.game.Stored("maxpower"), 0);
}

// The segments are m x 10 / length in whole numbers, so 1 of 11 gives 10 / 11 = 0 and 9 of 11
// gives 90 / 11 = 8. An empty table gives 0 instead of dividing by zero.
TEST(Upgrades, TheBarShowsTenthsOfTheTableAndTheLabelsTheirValues) {
  struct Case {
    int m, length, filled;
  };
  const Case cases[] = {{0, 11, 0},  {1, 11, 0}, {2, 11, 1}, {9, 11, 8}, {1, 12, 0},
                        {10, 12, 8}, {1, 5, 2},  {3, 5, 6},  {0, 0, 0},  {1, 1, 10}};
  for (const Case& c : cases)
    EXPECT_EQ(UpgradeManager::FilledSegments(c.m, c.length), c.filled) << c.m << " of " << c.length;
  // The two formats differ on purpose-built cases: 1.0 becomes "+1" in the value label but "x1.0"
  // in the step text, and further decimals are kept in both.
  EXPECT_EQ(UpgradeManager::ValueLabel(1.0f), "+1");
  EXPECT_EQ(UpgradeManager::ValueLabel(1.25f), "+1.25");
  EXPECT_EQ(UpgradeManager::ValueLabel(2.4f), "+2.4");
  EXPECT_EQ(UpgradeManager::NextText(1.0f), "x1.0");
  EXPECT_EQ(UpgradeManager::NextText(1.25f), "x1.25");
}

TEST(Upgrades, BackGoesHome) {
  Shop s({});
  s.game.Press("Shop/btnBack");
  EXPECT_EQ(s.game.manager->scene, Scene::HOME);
}

namespace {

// The pre-level shop, opened from the map on level 1.
struct Bonuses {
  explicit Bonuses(const std::map<std::string, int>& saved) : game(saved) {
    game.manager->ChangeState(Scene::SELECTLEVEL);
    game.world.RunFrames(2);
    game.Press("SelectLevel/Map/Content/Level1");
    // Taken after the scene is up and the level pressed, so the panel is already open when a test
    // starts.
    panel = dynamic_cast<SelectLevelManager*>(game.manager->selectLevelManager)->panelShop;
  }
  // The same name serves as the object's suffix here and as the key of the stored count in the
  // tests.
  ItemShop* Item(const char* name) { return game.Get<ItemShop>(std::string(kGrid) + "Item" + name); }
  // A press toggles: on the selected entry it clears the selection.
  void Select(const char* name) { game.Press(std::string(kGrid) + "Item" + name); }
  std::string Count(const char* name) { return Item(name)->txtCount->Text(); }

  static constexpr const char* kGrid = "SelectLevel/PanelShop/Grid/";
  menutest::Game game;
  PanelShop* panel = nullptr;
};

}  // namespace

// btnTang buys one of the selected entry and btnGiam sells one. With a count of 0 there is nothing
// to sell, and with 0 coins nothing can be bought, so the purchase swaps which of the two is
// enabled.
TEST(BonusShop, BuyingWithExactlyThePriceLeavesNothing) {
  Bonuses b({{"coin", 100}});
  ASSERT_TRUE(b.panel->gameObject->ActiveSelf());
  ItemShop* rocket = b.Item("Rocket");
  ASSERT_EQ(rocket->price, 100);
  b.Select("Rocket");
  EXPECT_EQ(b.panel->itemSelect, rocket);
  EXPECT_TRUE(b.panel->btnTang->interactable);
  EXPECT_FALSE(b.panel->btnGiam->interactable);
  b.game.Press("SelectLevel/PanelShop/trnSelect/btnTang");
  EXPECT_EQ(b.game.manager->coin, 0);
  EXPECT_EQ(b.game.Stored("Rocket"), 1);
  EXPECT_EQ(b.Count("Rocket"), "x1");
  EXPECT_FALSE(b.panel->btnTang->interactable);
  EXPECT_TRUE(b.panel->btnGiam->interactable);
  EXPECT_EQ(b.game.Get<Engine::UIText>("SelectLevel/PanelShop/Coins/txtCoin")->Text(), "0");
}

TEST(BonusShop, SellingBackRefundsThePriceAndStopsAtZero) {
  Bonuses b({{"coin", 10}, {"Upgrade", 1}});
  b.Select("Upgrade");
  b.game.Press("SelectLevel/PanelShop/trnSelect/btnGiam");
  EXPECT_EQ(b.game.manager->coin, 10 + b.Item("Upgrade")->price);
  EXPECT_EQ(b.game.Stored("Upgrade"), 0);
  EXPECT_FALSE(b.panel->btnGiam->interactable);
  // The sign follows the coins, not the count: 1 sells and -1 buys.
  b.panel->ChangeValue(1);  // a sale at count 0
  EXPECT_EQ(b.game.Stored("Upgrade"), 0);
  EXPECT_EQ(b.game.manager->coin, 10 + b.Item("Upgrade")->price);
}

TEST(BonusShop, ARefusedPaymentBuysNothing) {
  Bonuses b({{"coin", 30}});
  b.Select("Bullet1");
  EXPECT_FALSE(b.panel->btnTang->interactable);
  // Calls the purchase past the disabled button; neither the count nor the balance may move.
  b.panel->ChangeValue(-1);
  EXPECT_EQ(b.game.Stored("Bullet1"), 0);
  EXPECT_EQ(b.game.manager->coin, 30);
}

// What a tap on the dim area does depends on the selection. With an entry selected, a tap inside
// the box clears it and one outside closes the panel; with none selected, the same outside point
// does nothing. Selecting needs no coins.
TEST(BonusShop, TapsSelectSwitchUnselectAndClose) {
  Bonuses b({{"coin", 0}});
  b.Select("Bullet2");
  EXPECT_EQ(b.panel->itemSelect, b.Item("Bullet2"));
  EXPECT_TRUE(b.panel->goBg->ActiveSelf());
  b.Select("Bullet2");  // again: off
  EXPECT_EQ(b.panel->itemSelect, nullptr);
  EXPECT_FALSE(b.panel->goBg->ActiveSelf());
  EXPECT_FALSE(b.panel->trnSelect->gameObject->ActiveSelf());

  b.Select("Bullet2");
  b.Select("Rocket");  // through the dim background onto another entry
  EXPECT_EQ(b.panel->itemSelect, b.Item("Rocket"));
  b.game.TapAt({-220, 0});  // dim area inside the central box, beside the entries
  EXPECT_EQ(b.panel->itemSelect, nullptr);
  EXPECT_TRUE(b.panel->gameObject->ActiveSelf());

  b.game.TapAt({0, 300});  // no selection: the panel only takes the tap
  EXPECT_TRUE(b.panel->gameObject->ActiveSelf());
  b.Select("Rocket");
  b.game.TapAt({0, 300});  // dim area outside the box
  EXPECT_FALSE(b.panel->gameObject->ActiveSelf());
  EXPECT_EQ(b.game.manager->scene, Scene::SELECTLEVEL);
}

// A negative count shows as 0 and is also stored as 0, so the damage does not come back at the
// next load.
TEST(BonusShop, DamagedCountsAreZeroedWithAMessage) {
  menutest::LogLines log;
  Bonuses b({{"Bullet3", -5}});
  EXPECT_EQ(b.Count("Bullet3"), "x0");
  EXPECT_EQ(b.game.Stored("Bullet3"), 0);
  EXPECT_TRUE(log.HasError("\"Bullet3\""));
}

// The shop sells at most kMaxBonusCount of a kind for a level, and a stored count above that
// shows as what the level start would hand out.
TEST(BonusShop, TheShopSellsUpToTheMostALevelHandsOut) {
  menutest::LogLines log;
  // Bullet2 starts one below the limit, so a single purchase reaches it. The large balance rules
  // out missing coins as the reason for the later refusal.
  Bonuses b({{"coin", 100000}, {"Bullet2", Qelto::kMaxBonusCount - 1}, {"Bullet3", 100000}});
  b.Select("Bullet2");
  EXPECT_TRUE(b.panel->btnTang->interactable);
  b.game.Press("SelectLevel/PanelShop/trnSelect/btnTang");
  EXPECT_EQ(b.game.Stored("Bullet2"), Qelto::kMaxBonusCount);
  EXPECT_FALSE(b.panel->btnTang->interactable);
  const int coins = b.game.manager->coin;
  b.panel->ChangeValue(-1);  // a press that slipped past the greyed button
  EXPECT_EQ(b.game.Stored("Bullet2"), Qelto::kMaxBonusCount);
  EXPECT_EQ(b.game.manager->coin, coins);
  EXPECT_EQ(b.Count("Bullet3"), "x" + std::to_string(Qelto::kMaxBonusCount));
  EXPECT_TRUE(log.HasError("\"Bullet3\""));
}

// The saved "max" of 3 lets level 2 be picked. The fixture opened the panel for level 1, so it is
// closed first; the level started must be the last one picked, not the first.
TEST(BonusShop, StartPlaysThePickedLevel) {
  Bonuses b({{"max", 3}});
  b.game.Press("SelectLevel/PanelShop/btnClose");
  b.game.Press("SelectLevel/Map/Content/Level2");
  b.game.Press("SelectLevel/PanelShop/btnStart");
  EXPECT_EQ(b.game.manager->scene, Scene::GAMEPLAY);
  EXPECT_EQ(b.game.manager->level, 2);
  EXPECT_FALSE(b.panel->gameObject->ActiveSelf());
}

TEST(BonusShop, PricesComeFromTheDataFile) {
  // Two prices are pinned as numbers; the Upgrade price is only compared with what the shop shows,
  // so it may change in the data.
  ShopPrices prices = ShopPrices::Load();
  EXPECT_EQ(prices.Of(Qelto::TypeBonus::Rocket), 100);
  EXPECT_EQ(prices.revive, 500);
  Bonuses b({});
  EXPECT_EQ(b.Item("Upgrade")->price, prices.Of(Qelto::TypeBonus::Upgrade));
  EXPECT_EQ(b.Item("Upgrade")->txtCoin->Text(), std::to_string(prices.Of(Qelto::TypeBonus::Upgrade)));
}

// Each entry is selected, checked and pressed again, so the hint must return before the next one.
// Collecting the names in a set also catches two entries that share a name.
TEST(BonusShop, EveryBonusHasANameAndALineOnWhatItDoes) {
  Bonuses b({{"coin", 100}});
  std::set<std::string> names;
  for (ItemShop* item : b.panel->Items()) {
    const std::string kind(Qelto::ToName(item->type));
    b.Select(kind.c_str());
    ASSERT_EQ(b.panel->itemSelect, item);
    EXPECT_FALSE(b.panel->txtName->Text().empty());
    EXPECT_FALSE(b.panel->txtAbout->Text().empty());
    EXPECT_TRUE(b.panel->txtName->gameObject->ActiveInHierarchy());
    EXPECT_FALSE(b.game.Find("SelectLevel/PanelShop/Hint")->ActiveSelf());  // in its place
    names.insert(b.panel->txtName->Text());
    b.Select(kind.c_str());  // unselects
    EXPECT_TRUE(b.game.Find("SelectLevel/PanelShop/Hint")->ActiveSelf());
  }
  EXPECT_EQ(names.size(), 9u);
}
