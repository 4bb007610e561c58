// Art and labels made under a frame budget, as on a browser page's one thread: what a frame's
// budget leaves undone waits undrawn and is made in the next frames, the same as made at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/SvgHeader.h"
#include "platform/sdl/FrameBudget.h"
#include "platform/sdl/NativeApp.h"
#include "platform/sdl/SdlRenderer.h"
#include "tests/platform/sdl/SoftwareTarget.h"

using namespace Engine;

namespace {

const std::string kShippedArt = std::string(NF_SOURCE_DIR) + "/data/art";
constexpr SDL_Color kBackground{0, 0, 90, 255};

// A clock that moves a millisecond each time it is read: a frame's budget runs out after a
// known number of steps, on any machine.
class SteppedBudget {
 public:
  FrameBudget budget{[this] { return now_ += 0.001; }};

 private:
  double now_ = 0.0;
};

// The texture's pixels, drawn unblended onto the target (of its size), premultiplied: what
// shows of a pixel (a fully transparent pixel's colour is the rasteriser's to choose).
std::vector<int> Premultiplied(SoftwareTarget& target, SDL_Texture* texture) {
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(target.Renderer(), texture, nullptr, nullptr);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  std::vector<int> out;
  for (int y = 0; y < target.Height(); ++y)
    for (int x = 0; x < target.Width(); ++x) {
      const SDL_Color c = target.Pixel(x, y);
      for (Uint8 channel : {c.r, c.g, c.b}) out.push_back(channel * c.a / 255);
      out.push_back(c.a);
    }
  return out;
}

// The shipped screens' backdrops, the art made in bands, at one art unit a pixel.
TEST(FrameBudgetTest, ArtMadeInBandsOverFramesIsTheArtMadeWhole) {
  for (const char* name : {"background", "map_bg", "stars"}) {
    SCOPED_TRACE(name);
    const SvgHeader header = SvgHeader::Read(kShippedArt + "/" + name + ".svg");
    ASSERT_TRUE(header.error.empty()) << header.error;
    SoftwareTarget target(static_cast<int>(header.width), static_cast<int>(header.height));
    ArtCache whole(target.Renderer(), kShippedArt);
    ArtCache banded(target.Renderer(), kShippedArt);
    SteppedBudget stepped;
    banded.SetBudget(&stepped.budget);
    int frames = 0;
    for (; frames < 200 && !banded.Get(name).texture; ++frames) stepped.budget.Start(0.004);
    EXPECT_GT(frames, 3) << "made in one frame";
    ASSERT_NE(banded.Get(name).texture, nullptr);
    EXPECT_EQ(banded.Get(name).opaque, whole.Get(name).opaque);
    EXPECT_EQ(banded.Rasterisations(), 1);

    const std::vector<int> expected = Premultiplied(target, whole.Get(name).texture);
    const std::vector<int> actual = Premultiplied(target, banded.Get(name).texture);
    ASSERT_EQ(actual.size(), expected.size());
    int largest = 0, off = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
      const int d = std::abs(actual[i] - expected[i]);
      largest = std::max(largest, d);
      off += d > 2;
    }
    // Antialiased edges that cross a band's border may round a little otherwise.
    EXPECT_LE(largest, 24);
    EXPECT_LT(off, static_cast<int>(actual.size() / 1000));
  }
}

// A band is cut only from a root whose viewBox is its own size from 0 0; shapes wholly outside
// it are left out, those reaching into it (by their radius or stroke) kept.
TEST(FrameBudgetTest, ABandShowsItsRowsWithTheShapesReachingIntoThem) {
  const std::string shapes =
      R"(<circle cx="5" cy="10" r="4"/><circle cx="5" cy="40" r="4"/>)"
      R"(<ellipse cx="5" cy="26" rx="2" ry="4" stroke="red" stroke-width="10"/><rect width="5" height="90"/>)";
  SvgHeader plain = SvgHeader::Parse(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="100">)" + shapes + "</svg>", "plain.svg");
  const std::string band = plain.Band(20, 50, 10, 100, 20);
  EXPECT_NE(band.find(R"(width="100" height="20" viewBox="0 20 50 10" preserveAspectRatio="none")"),
            std::string::npos)
      << band;
  EXPECT_EQ(band.find(R"(cy="10")"), std::string::npos) << "above the band";
  EXPECT_EQ(band.find(R"(cy="40")"), std::string::npos) << "below the band";
  EXPECT_NE(band.find(R"(cy="26")"), std::string::npos) << "its stroke reaches in";
  EXPECT_NE(band.find("<rect"), std::string::npos);

  SvgHeader moved = SvgHeader::Parse(
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="10 0 50 100" width="50" height="100"></svg>)",
      "moved.svg");
  EXPECT_EQ(moved.Band(20, 50, 10, 100, 20), "");
  SvgHeader turned = SvgHeader::Parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="100">)"
                                      R"svg(<g transform="rotate(90)">)svg" +
                                          shapes + "</g></svg>",
                                      "turned.svg");
  EXPECT_NE(turned.Band(20, 50, 10, 100, 20).find(R"(cy="10")"), std::string::npos)
      << "a transform may move any shape into the band";
}

class BudgetedRendererTest : public ::testing::Test {
 protected:
  BudgetedRendererTest()
      : renderer(target.Renderer(), std::string(NF_SOURCE_DIR) + "/data", DefaultFontPath()) {
    list.barColor = Color(0x282828);
    list.backgroundColor = Color(0x00005A);
    renderer.SetBudget(&stepped.budget);
  }
  // One frame with `seconds` of budget; the drawings it left out.
  int Frame(double seconds) {
    stepped.budget.Start(seconds);
    renderer.Present(list, target.camera);
    return renderer.Waiting();
  }

  SoftwareTarget target{540, 960};
  SteppedBudget stepped;
  SdlRenderer renderer;
  DrawList list;
};

// A frame whose budget is spent draws what is made and leaves the rest out; later frames
// complete it, and then the picture is the one drawn without a budget.
TEST_F(BudgetedRendererTest, WhatIsNotMadeYetIsLeftOutUntilALaterFrameMakesIt) {
  list.Add(UiImage{.sprite = "ship", .rect = {-200, -300, 200, 200}});
  list.Add(UiImage{.sprite = "coin", .rect = {0, -300, 200, 200}});
  list.Add(UiText{.text = "PLAY 123", .rect = {-200, 100, 400, 60}, .fontSize = 40, .outlineWidth = 3});
  EXPECT_EQ(Frame(0.0), 3) << "nothing made with no time";
  EXPECT_TRUE(HasColor(target.Pixel(170, 280), kBackground));
  int frames = 1;
  while (Frame(0.003) > 0 && frames < 100) ++frames;
  EXPECT_GT(frames, 2);
  EXPECT_EQ(renderer.Waiting(), 0);

  SoftwareTarget fresh(540, 960);
  SdlRenderer direct(fresh.Renderer(), std::string(NF_SOURCE_DIR) + "/data", DefaultFontPath());
  direct.Present(list, fresh.camera);
  int differing = 0;
  for (int y = 0; y < 960; y += 3)
    for (int x = 0; x < 540; x += 3) {
      const SDL_Color a = target.Pixel(x, y), b = fresh.Pixel(x, y);
      differing += std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24;
    }
  EXPECT_EQ(differing, 0);
}

// Ahead of being asked, the art folder is made largest file first, then the printable glyphs
// of the faces in use: a screen met later finds its backdrop and its counters' digits made.
TEST_F(BudgetedRendererTest, TheNextScreensArtAndGlyphsAreMadeAheadTheLargestArtFirst) {
  list.Add(UiText{.text = "1", .rect = {-200, 100, 400, 60}, .fontSize = 40});
  while (Frame(0.01) > 0) {
  }
  const int labelGlyphs = renderer.Text().GlyphRenders();
  for (int frame = 0; frame < 100 && renderer.Art().Rasterisations() == 0; ++frame) {
    stepped.budget.Start(0.01);
    EXPECT_TRUE(renderer.MakeAhead());
  }
  stepped.budget.Start(0.0);
  EXPECT_NE(renderer.Art().Get("map_bg").texture, nullptr) << "the largest file first";
  int frames = 1;
  for (; frames < 5000; ++frames) {
    stepped.budget.Start(0.01);
    if (!renderer.MakeAhead()) break;
  }
  EXPECT_LT(frames, 5000);
  const int arts = renderer.Art().Rasterisations();
  EXPECT_GT(arts, 100);
  EXPECT_EQ(renderer.Text().GlyphRenders(), labelGlyphs + ('~' - ' ' + 1) - 1) << "the face's ASCII but '1'";

  // Asked for now, none is made again and nothing waits.
  for (const char* name : {"map_bg", "background", "enemy1", "boss_void_emperor"})
    list.Add(UiImage{.sprite = name, .rect = {-100, -100, 100, 100}});
  list.Add(UiText{.text = "Level 20", .rect = {-200, 200, 400, 60}, .fontSize = 40});
  EXPECT_EQ(Frame(0.0), 0);
  EXPECT_EQ(renderer.Art().Rasterisations(), arts);
}

}  // namespace
