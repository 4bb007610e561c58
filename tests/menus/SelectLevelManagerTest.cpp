/*
 * Drives the level map inside a complete game. A fixture loads saved values, switches to the
 * SELECTLEVEL scene, and the tests then press buttons, scroll or finish levels. Outcomes are read
 * from the stored values, the buttons' interactable flags and the log. Progress lives in the
 * stored "max", so tests that raise it show the map again before they look at the buttons.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "menus/Lines.h"
#include "menus/PanelShop.h"
#include "menus/SelectLevelManager.h"
#include "platform/input/InputSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScrollView.h"
#include "shell/Extensions.h"
#include "tests/menus/MenusTestSupport.h"

namespace {

// The saved values go into the game before the scene opens, because the checks on them happen
// while the map is being shown. The map pointer belongs to the game and is only borrowed here.
struct Map {
  explicit Map(const std::map<std::string, int>& saved = {}) : game(saved) {
    game.manager->ChangeState(Scene::SELECTLEVEL);
    game.world.RunFrames(2);
    map = dynamic_cast<SelectLevelManager*>(game.manager->selectLevelManager);
  }
  // Entry 0 stands for level 1, so with "max" at 3 the first three entries are true and the rest
  // false.
  std::vector<bool> Unlocked() const {
    std::vector<bool> out;
    for (Engine::UIButton* b : map->btnLevels) out.push_back(b->interactable);
    return out;
  }
  // Leaves through HOME so that the map is really shown anew. The map pointer is not fetched
  // again: the same manager object serves each showing.
  void Reopen() {
    game.manager->ChangeState(Scene::HOME);
    game.manager->ChangeState(Scene::SELECTLEVEL);
    game.world.RunFrames(2);
  }
  menutest::Game game;
  SelectLevelManager* map = nullptr;
};

// The count must not exceed total, since the writes are not bounds-checked. The default of 20
// matches LevelCount.
std::vector<bool> FirstUnlocked(int count, int total = 20) {
  std::vector<bool> out(total, false);
  for (int i = 0; i < count; ++i) out[i] = true;
  return out;
}

}  // namespace

TEST(SelectLevel, FirstStartUnlocksAndHighlightsLevelOneOnly) {
  Map m;
  ASSERT_EQ(m.map->LevelCount(), 20);
  EXPECT_EQ(m.game.Stored("level"), 1);
  EXPECT_EQ(m.game.Stored("max"), 1);
  EXPECT_EQ(m.Unlocked(), FirstUnlocked(1));
  EXPECT_EQ(m.map->goEff->Parent(), m.map->btnLevels[0]->gameObject);
  EXPECT_TRUE(m.map->goEff->ActiveSelf());
}

TEST(SelectLevel, SetNextLevelRaisesMaxAndNeverLowersIt) {
  struct Case {
    int max, level, expected;
  };
  // The expected value is the larger of the old max and level + 1, capped at 20. For max 4 and
  // level 1 that is max(4, 2) = 4; for 20 and 20 it is 21, cut to 20.
  for (Case c :
       {Case{2, 3, 4}, Case{4, 1, 4}, Case{7, 7, 8}, Case{7, 3, 7}, Case{20, 20, 20}, Case{19, 19, 20}}) {
    Map m({{"max", c.max}});
    // Set directly rather than through a button, which lets the first case finish level 3 while
    // only two levels are unlocked.
    m.game.manager->level = c.level;
    m.map->SetNextLevel();
    EXPECT_EQ(m.game.Stored("max"), c.expected) << "max " << c.max << ", level " << c.level;
  }
}

// Every unlocked level stays playable: the path stops at the last button, progress does not.
TEST(SelectLevel, AllLevelsUnlockedStayUnlockedAcrossShowings) {
  Map m({{"max", 20}});
  // Shown twice more, so a max that crept up or fell back with each showing would be noticed.
  m.Reopen();
  m.Reopen();
  EXPECT_EQ(m.game.Stored("max"), 20);
  EXPECT_EQ(m.Unlocked(), FirstUnlocked(20));
  EXPECT_EQ(m.map->goEff->Parent(), m.map->btnLevels[19]->gameObject);
}

TEST(SelectLevel, DamagedStoredValuesAreClampedAndNamed) {
  struct Case {
    const char* key;
    int stored, expected;
  };
  for (Case c : {Case{"max", 35, 20}, Case{"max", -4, 1}, Case{"max", 0, 1}, Case{"level", 99, 20},
                 Case{"level", -1, 1}}) {
    // Created before the Map, because the errors are written while the map opens.
    menutest::LogLines log;
    Map m({{c.key, c.stored}});
    EXPECT_EQ(m.game.Stored(c.key), c.expected) << c.key << " " << c.stored;
    EXPECT_TRUE(log.HasError("\"" + std::string(c.key) + "\"")) << c.key << " " << c.stored;
  }
  menutest::LogLines log;
  // The buttons must follow the corrected 20 as well, not just the stored number.
  Map m({{"max", 35}});
  EXPECT_EQ(m.Unlocked(), FirstUnlocked(20));
  EXPECT_TRUE(log.HasError("\"max\""));
}

TEST(SelectLevel, PickingALevelStoresItAndOpensTheShop) {
  Map m({{"max", 5}});
  m.game.Press("SelectLevel/Map/Content/Level3");
  EXPECT_EQ(m.game.manager->level, 3);
  EXPECT_EQ(m.game.Stored("level"), 3);
  EXPECT_TRUE(m.map->panelShop->gameObject->ActiveSelf());
  // The shop is a panel over the map, so the scene does not change yet.
  EXPECT_EQ(m.game.manager->scene, Scene::SELECTLEVEL);
}

TEST(SelectLevel, ALockedLevelCannotBePicked) {
  Map m({{"max", 2}});
  // Brings the button into view first, so that the lock is what stops the press and not the scroll
  // position.
  m.map->scroll->ScrollTo(*m.game.Get<Engine::UINode>("SelectLevel/Map/Content/Level4"));
  m.game.Press("SelectLevel/Map/Content/Level4");
  EXPECT_EQ(m.game.manager->level, 1);
  EXPECT_FALSE(m.map->panelShop->gameObject->ActiveSelf());
}

TEST(SelectLevel, TheHighlightMovesToTheNewHighestLevelAndTheOldPulseStops) {
  Map m({{"max", 3}});
  auto* tweens = m.game.world.GetSystem<Engine::TweenSystem>();
  // Kept across Reopen: the buttons are reused, so this still points at level 3 afterwards.
  Engine::GameObject* old = m.map->btnLevels[2]->gameObject;
  EXPECT_TRUE(tweens->IsTweening(old));
  m.game.manager->level = 3;
  m.map->SetNextLevel();
  m.Reopen();
  EXPECT_EQ(m.Unlocked(), FirstUnlocked(4));
  EXPECT_EQ(m.map->goEff->Parent(), m.map->btnLevels[3]->gameObject);
  EXPECT_TRUE(tweens->IsTweening(m.map->btnLevels[3]->gameObject));
  EXPECT_FALSE(tweens->IsTweening(old));
  // Stopping the pulse halfway must not leave the old button enlarged or shrunk.
  EXPECT_FLOAT_EQ(old->transform.localScale.x, 1.0f);
}

TEST(SelectLevel, TheMapOpensWithTheHighestUnlockedLevelInView) {
  // Covers both ends of the path and two places between. The button for a level sits at index max
  // - 1, and its whole height has to fit in the view, give or take 0.01.
  for (int max : {1, 9, 15, 20}) {
    Map m({{"max", max}});
    Engine::Rect view = m.game.Get<Engine::UINode>("SelectLevel/Map")->CanvasRect();
    Engine::Rect button = m.map->btnLevels[max - 1]->gameObject->GetComponent<Engine::UINode>()->CanvasRect();
    EXPECT_GE(button.y, view.y - 0.01f) << max;
    EXPECT_LE(button.y + button.height, view.y + view.height + 0.01f) << max;
  }
}

TEST(SelectLevel, CheckLinesLogsStoredOverDrawn) {
  Map m({{"max", 3}});
  // Starts listening after the first showing, which has already drawn the path up to 3; the
  // reopening therefore logs "3/3".
  menutest::LogLines log;
  m.Reopen();
  ASSERT_FALSE(log.infos.empty());
  EXPECT_NE(std::find(log.infos.begin(), log.infos.end(), "3/3"), log.infos.end());
  m.game.manager->level = 3;
  m.map->SetNextLevel();
  log.infos.clear();
  m.Reopen();
  // The stored value is already 4 while the path still ends at 3. After this showing the path has
  // caught up, so lines->max is 4.
  EXPECT_NE(std::find(log.infos.begin(), log.infos.end(), "4/3"), log.infos.end());
  EXPECT_EQ(m.map->lines->max, 4);
}

TEST(SelectLevel, BackGoesHome) {
  Map m;
  m.game.Press("SelectLevel/btnBack");
  EXPECT_EQ(m.game.manager->scene, Scene::HOME);
}

TEST(SelectLevel, TheWheelAndTheArrowKeysScrollTheMap) {
  Map m({{"max", 1}});  // level 1 in view: the map rests at its bottom
  Engine::UIScrollView* scroll = m.map->scroll;
  auto* input = m.game.world.GetSystem<Engine::InputSystem>();
  const float bottom = scroll->NormalizedPosition().y;
  input->FeedMouseWheel(2.0f);  // away from the player: further up the path
  m.game.world.Frame();
  const float wheeled = scroll->NormalizedPosition().y;
  EXPECT_GT(wheeled, bottom);
  // Runs one frame after the release before reading the position, so the key is up again when the
  // next hold begins.
  auto hold = [&](Engine::Key key, int frames) {
    input->FeedKey(key, true);
    m.game.world.RunFrames(frames);
    input->FeedKey(key, false);
    m.game.world.Frame();
    return scroll->NormalizedPosition().y;
  };
  const float up = hold(Engine::Key::Up, 30);
  EXPECT_GT(up, wheeled);
  EXPECT_LT(hold(Engine::Key::Down, 10), up);
  // Over the bonus shop the map stays where it is.
  Qelto::Extensions::Show(*m.map->panelShop, 1.0f);
  // Read once the panel is already up, so only the wheel can make a difference.
  const float before = scroll->NormalizedPosition().y;
  input->FeedMouseWheel(3.0f);
  m.game.world.Frame();
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, before);
}
