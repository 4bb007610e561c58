/*
 * Checks how the path between level buttons splits into open and locked segments for a saved
 * progress value. Each test builds its own small world through the fixture, which stores the
 * progress before the world is built and runs two frames so that the segments exist, then reads
 * sprites, tweens and lists from the result. The tests that call CheckLines start capturing the
 * log only after that setup, so they see just what that call writes.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "menus/Lines.h"
#include "menus/SelectLevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINode.h"
#include "tests/menus/MenusTestSupport.h"

namespace {

// Three level buttons up a straight path; a segment every 100 units, from y = 0 to 300.
struct Path {
  explicit Path(int max, float secondButtonY = 100.0f) : game({{"max", max}}) {
    Engine::World& w = game.world();
    w.RegisterTemplate("Segment", [](Engine::World& world, Engine::GameObject* parent) {
      Engine::GameObject* s = world.CreateObject("Segment", parent);
      s->AddComponent<Engine::UINode>();
      s->AddComponent<Engine::UIImage>();
      return s;
    });
    w.Build([&] {
      Engine::GameObject* canvas = w.CreateObject("Canvas");
      canvas->AddComponent<Engine::UICanvas>();
      Engine::GameObject* content = w.CreateObject("Content", canvas);
      content->AddComponent<Engine::UINode>();
      Engine::GameObject* lineObject = w.CreateObject("Lines", content);
      lineObject->AddComponent<Engine::UINode>();
      for (float y : {0.0f, secondButtonY, 200.0f}) {
        Engine::GameObject* b = w.CreateObject("Level", content);
        b->transform.localPosition = {0, y, 0};
        b->AddComponent<Engine::UINode>();
        b->AddComponent<Engine::UIButton>();
      }
      map = w.CreateObject("Map")->AddComponent<SelectLevelManager>();
      map->trnContent = &content->transform;
      map->CollectButtons();
      lines = lineObject->AddComponent<Lines>();
      lines->go = "Segment";
      lines->selectLevel = map;
      for (int i = 0; i <= 16; ++i) lines->pathData.push_back({0, 25.0f * i});
      map->lines = lines;
    });
    w.RunFrames(2);
  }
  std::string Sprite(size_t index) const {
    return lines->gameObject->Child(index)->GetComponent<Engine::UIImage>()->sprite;
  }
  bool Marching(size_t index) const {
    return game.world().GetSystem<Engine::TweenSystem>()->IsTweening(lines->gameObject->Child(index));
  }
  mutable shelltest::Game game;
  SelectLevelManager* map = nullptr;
  Lines* lines = nullptr;
};

}  // namespace

TEST(Lines, OpenUpToTheFirstLockedLevelWhichAlreadyLooksLocked) {
  Path p(1);
  ASSERT_EQ(p.lines->gameObject->ChildCount(), 4u);
  EXPECT_EQ(p.lines->gameObject->Child(2)->name, "line 8");
  EXPECT_EQ(p.Sprite(0), "map_line_open");
  EXPECT_EQ(p.Sprite(1), "map_line_locked");  // at level 2's button
  EXPECT_EQ(p.Sprite(2), "map_line_locked");
  EXPECT_TRUE(p.Marching(0));
  EXPECT_FALSE(p.Marching(1));
  EXPECT_FALSE(p.Marching(2));
  EXPECT_EQ(p.lines->linesDisable.size(), 2u);
  EXPECT_TRUE(p.lines->linesActive.empty());
  EXPECT_TRUE(p.lines->IsDone());
}

TEST(Lines, ASegmentExactlyHalfAUnitAwayHasNotReachedTheTarget) {
  // The gap is 100.5 - 100 = 0.5, which floats hold exactly, so this pins a strict limit: a test
  // with <= would stop at child 1. With no segment on the target, the walk runs to the end and
  // opens all four.
  Path p(1, 100.5f);
  EXPECT_FALSE(p.lines->IsDone());
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(p.Sprite(i), "map_line_open") << i;
  EXPECT_TRUE(p.lines->linesDisable.empty());
}

TEST(Lines, CheckLinesOpensThePathToTheNewTargetAndLogs) {
  Path p(1);
  // Only the store changes here. Lines keeps its old value of 1 until CheckLines reads the new
  // one, hence the log line "2/1", new before old.
  p.game.store->SetInt("max", 2);
  menutest::LogLines log;
  p.lines->CheckLines();
  ASSERT_EQ(log.infos.size(), 1u);
  EXPECT_EQ(log.infos[0], "2/1");
  EXPECT_EQ(p.lines->max, 2);
  EXPECT_EQ(p.Sprite(2), "map_line_open");  // at level 3's button: the walk stops there
  EXPECT_TRUE(p.Marching(2));
  EXPECT_EQ(p.Sprite(3), "map_line_locked");
  EXPECT_TRUE(p.map->btnLevels[1]->interactable);
  EXPECT_FALSE(p.map->btnLevels[2]->interactable);
}

TEST(Lines, CheckLinesWithNothingNewOnlyLogs) {
  Path p(2);
  menutest::LogLines log;
  p.lines->CheckLines();
  EXPECT_EQ(log.infos, std::vector<std::string>{"2/2"});
}
