#include <gtest/gtest.h>

#include "menus/Slide.h"
#include "platform/ui/UIImage.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

// Which dot shows the current page, by child position (-1: none or several).
int LitDot(const Engine::GameObject& dots, const Slide& slide) {
  int lit = -1;
  for (size_t i = 0; i < dots.ChildCount(); ++i)
    if (dots.Child(i)->GetComponent<Engine::UIImage>()->sprite == slide.spriteDots[1]) {
      if (lit >= 0) return -1;
      lit = static_cast<int>(i);
    }
  return lit;
}

}  // namespace

TEST(Slide, StepsOnePageLeftEveryTwoSecondsAndJumpsBackAfterTheLast) {
  shelltest::Game game;
  Engine::World& w = game.world();
  Engine::GameObject* strip = w.CreateObject("List");
  strip->transform.localPosition = {1.0f, 2.0f};
  Engine::GameObject* dots = w.CreateObject("Dots");
  for (int i = 0; i < 3; ++i) w.CreateObject("Dot", dots)->AddComponent<Engine::UIImage>();
  auto* slide = w.CreateObject("Slide")->AddComponent<Slide>();
  slide->sprites = {"a", "b", "c"};
  slide->trnList = &strip->transform;
  slide->trnDot = &dots->transform;
  slide->dis = 6.0f;
  w.Frame();
  EXPECT_EQ(LitDot(*dots, *slide), 0);

  // The strip rests between moves (each move: 1 s pause, then 1 s of travel); it reaches
  // the last page only for an instant before it jumps back.
  double begin = w.Time();
  struct Sample {
    double at;
    float offset;
    int dot;
  };
  for (Sample c : {Sample{2.5, -6.0f, 1}, Sample{4.5, -12.0f, 2}, Sample{5.95, -18.0f, 2},
                   Sample{6.5, 0.0f, 0}, Sample{8.5, -6.0f, 1}}) {
    w.RunForGameTime(static_cast<float>(begin + c.at - w.Time()));
    EXPECT_NEAR(strip->transform.Position().x - 1.0f, c.offset, 0.1f) << c.at;
    EXPECT_EQ(LitDot(*dots, *slide), c.dot) << c.at;
  }
  EXPECT_FLOAT_EQ(strip->transform.Position().y, 2.0f);
}
