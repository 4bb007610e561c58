/*
 * Checks how a scene becomes a draw list: which sprites enter it, in what order, with what
 * transform, and how UI items and clips follow. The fixture owns a World with a RenderSystem and
 * asks for draw lists, since without a request or a backend a frame builds none. Tests change the
 * scene, run a frame and read LastDrawList, which holds the result of the latest build. The last
 * test uses a DrawList alone to check that refilling it reuses its memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"

using namespace Engine;

namespace {

// Keeps plain numbers instead of a pointer to the list, because the list is refilled on the next
// frame. The item counts are those of the latest frame, while frames adds up over all of them.
struct CountingBackend : RenderBackend {
  void Present(const DrawList& list, const Camera& camera) override {
    ++frames;
    worldItems = list.World().Size();
    uiItems = list.Ui().Size();
    viewportHeight = camera.Viewport().height;
  }
  int frames = 0;
  size_t worldItems = 0, uiItems = 0;
  float viewportHeight = 0;
};

// Adds four items under nested clips. The inner clip, 0 to 500 on both axes, is cut by the outer
// one, -100 to 100, which leaves {0, 0, 100, 100} for the coin. Each PushClip needs its PopClip,
// or the last text would still be clipped.
struct Panel : DrawSource {
  void AppendDraw(DrawList& list) override {
    list.Add(UiImage{.rect = {-270, -480, 540, 960}, .color = Color::Black().WithAlpha(0.5f)});
    list.PushClip({-100, -100, 200, 200});
    list.Add(UiText{.text = "SCORE", .fontSize = 40});
    list.PushClip({0, 0, 500, 500});
    list.Add(UiImage{.sprite = "coin", .fill = FillDirection::Radial});
    list.PopClip();
    list.PopClip();
    list.Add(UiText{.text = "after"});
  }
};

class RenderSystemTest : public ::testing::Test {
 protected:
  RenderSystemTest() {
    render = world.AddSystem<RenderSystem>();
    render->SetDrawListRequested(true);
  }

  // The name also serves as the sprite, which is how DrawnNames can tell the quads apart.
  SpriteRenderer* AddSprite(const std::string& name, int order, GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent);
    auto* s = o->AddComponent<SpriteRenderer>(name);
    s->sortingOrder = order;
    return s;
  }

  // Runs a frame first, so changes made just before the call are in the result, and each call
  // rebuilds the list.
  std::vector<std::string> DrawnNames() {
    world.Frame();
    std::vector<std::string> names;
    for (const WorldQuad& q : render->LastDrawList().World()) names.push_back(q.sprite);
    return names;
  }

  World world;
  RenderSystem* render = nullptr;
};

}  // namespace

TEST_F(RenderSystemTest, SortsBySortingOrderThenCreationOrder) {
  AddSprite("a", 2);
  AddSprite("b", 0);
  AddSprite("c", 2);
  AddSprite("d", -1);
  AddSprite("e", 0);
  using Names = std::vector<std::string>;
  // Order -1 comes first (d), then 0 (b, e), then 2 (a, c); within one order the sprite created
  // earlier is drawn earlier.
  EXPECT_EQ(DrawnNames(), (Names{"d", "b", "e", "a", "c"}));
  // The same every frame: sorting the reused list must not disturb the ties.
  EXPECT_EQ(DrawnNames(), (Names{"d", "b", "e", "a", "c"}));
}

TEST_F(RenderSystemTest, DrawsOnlyActiveEnabledVisibleSprites) {
  GameObject* parent = world.CreateObject("parent");
  SpriteRenderer* child = AddSprite("child", 0, parent);
  SpriteRenderer* hidden = AddSprite("hidden", 0);
  SpriteRenderer* disabled = AddSprite("disabled", 0);
  SpriteRenderer* off = AddSprite("off", 0);
  AddSprite("shown", 0);
  hidden->visible = false;
  disabled->SetEnabled(false);
  off->gameObject->SetActive(false);
  // The child itself stays active and enabled; only its parent is off, and that alone must hide
  // it.
  parent->SetActive(false);
  using Names = std::vector<std::string>;
  EXPECT_EQ(DrawnNames(), (Names{"shown"}));

  parent->SetActive(true);
  hidden->visible = true;
  disabled->SetEnabled(true);
  off->gameObject->SetActive(true);
  // Sprites switched back on return to their creation place instead of moving to the end, so
  // toggling one does not change what it overlaps.
  EXPECT_EQ(DrawnNames(), (Names{"child", "hidden", "disabled", "off", "shown"}));
  (void)child;
}

TEST_F(RenderSystemTest, DestroyedSpritesLeaveTheList) {
  AddSprite("keep", 0);
  SpriteRenderer* gone = AddSprite("gone", 0);
  world.Destroy(gone->gameObject);
  using Names = std::vector<std::string>;
  // Drawn twice so that a destroyed sprite can neither linger for one frame nor come back on the
  // next.
  EXPECT_EQ(DrawnNames(), (Names{"keep"}));
  EXPECT_EQ(DrawnNames(), (Names{"keep"}));
}

TEST_F(RenderSystemTest, QuadsCarryTheWorldTransformAndTheSpriteSettings) {
  GameObject* parent = world.CreateObject("parent");
  parent->transform.localPosition = {1, 2};
  parent->transform.localRotation = 90;
  // The size becomes 0.5 * 2 = 1 by 4 * |-1| = 4, and the sign of the y scale turns into flipY.
  // flipX comes from the sprite's own flag, as the x scale is positive. For the centre, the turned
  // offset (0, 2) is added to the parent's (1, 2), giving (1, 4).
  parent->transform.localScale = {2, -1, 1};
  SpriteRenderer* s = AddSprite("beam", 3, parent);
  s->transform->localPosition = {1, 0};
  s->size = {0.5f, 4};
  s->flipX = true;
  s->color = Color(0x00FFFF, 0.5f);
  s->uvOffset = {0, 0.25f};
  s->uvRepeat = {1, 3};
  world.Frame();
  ASSERT_EQ(render->LastDrawList().World().Size(), 1u);
  // Refers into the list, so it is used only until the next Frame; the check after that reads the
  // list again.
  const WorldQuad& q = render->LastDrawList().World()[0];
  EXPECT_EQ(q.shape, QuadShape::Sprite);
  EXPECT_NEAR(q.center.x, 1.0f, 1e-4f);  // (1, 0) scaled to (2, 0), turned to (0, 2)
  EXPECT_NEAR(q.center.y, 4.0f, 1e-4f);
  EXPECT_NEAR(q.rotation, 90.0f, 1e-4f);
  EXPECT_NEAR(q.size.x, 1.0f, 1e-4f);
  EXPECT_NEAR(q.size.y, 4.0f, 1e-4f);  // a negative scale mirrors instead
  EXPECT_TRUE(q.flipX);
  EXPECT_TRUE(q.flipY);
  EXPECT_EQ(q.color, Color(0x00FFFF, 0.5f));
  EXPECT_EQ(q.uvOffset, Vector2(0, 0.25f));
  EXPECT_EQ(q.uvRepeat, Vector2(1, 3));
  EXPECT_EQ(q.sortingOrder, 3);

  s->sprite.clear();  // no art: a plain coloured rectangle
  world.Frame();
  EXPECT_EQ(render->LastDrawList().World()[0].shape, QuadShape::Rect);
}

TEST_F(RenderSystemTest, HeadlessWithoutBackendOrRequestBuildsNothing) {
  // Undoes the request the fixture made, leaving neither a request nor a backend.
  render->SetDrawListRequested(false);
  AddSprite("ship", 0);
  world.RunFrames(3);
  EXPECT_TRUE(render->LastDrawList().World().Empty());
  // An explicit build still sees the scene.
  EXPECT_EQ(render->BuildDrawList().World().Size(), 1u);
}

TEST_F(RenderSystemTest, BackendGetsEveryFrameWithTheCameraAndSourcesAppendUiAfterTheWorld) {
  // With the request off, the backend alone must be enough to have the list built.
  render->SetDrawListRequested(false);
  CountingBackend backend;
  Panel panel;
  render->SetBackend(&backend);
  render->AddDrawSource(&panel);
  render->AddDrawSource(&panel);  // added once only
  // The viewport is shorter than the window: 720 * 16 / 9 = 1280, the proportions of the panel's
  // 540 by 960 rectangle, not the full 1600.
  render->GetCamera().SetWindowSize(720, 1600);
  AddSprite("ship", 0);
  world.RunFrames(3);
  EXPECT_EQ(backend.frames, 3);
  EXPECT_EQ(backend.worldItems, 1u);
  // Had the second AddDrawSource counted, the panel would have appended eight items.
  EXPECT_EQ(backend.uiItems, 4u);
  EXPECT_EQ(backend.viewportHeight, 1280.0f);

  const ItemBuffer<UiItem>& ui = render->LastDrawList().Ui();
  EXPECT_EQ(ui[0].kind, UiItemKind::Image);
  EXPECT_FALSE(ui[0].clipped);
  EXPECT_EQ(ui[1].kind, UiItemKind::Text);
  EXPECT_EQ(ui[1].text.text, "SCORE");
  EXPECT_EQ(ui[1].text.fontSize, 40.0f);
  EXPECT_TRUE(ui[1].clipped);
  EXPECT_EQ(ui[1].clip, (Rect{-100, -100, 200, 200}));
  EXPECT_EQ(ui[2].image.sprite, "coin");
  EXPECT_EQ(ui[2].clip, (Rect{0, 0, 100, 100}));  // nested clips intersect
  EXPECT_EQ(ui[3].text.text, "after");
  EXPECT_FALSE(ui[3].clipped);

  // The panel and the backend are locals, while the render system belongs to the fixture and
  // outlives them, so both must be detached before the test returns.
  render->RemoveDrawSource(&panel);
  render->SetBackend(nullptr);
  world.Frame();
  EXPECT_EQ(backend.frames, 3);
}

TEST(DrawList, ReusedAcrossFramesWithoutGrowing) {
  DrawList list;
  const std::string name = "enemy_large_wing";  // longer than the short-string buffer
  auto fill = [&] {
    list.Clear();
    // The orders run 0, 1, 2, 0, 1, 2, so sorting really has to move quads between slots.
    for (int i = 0; i < 50; ++i) list.Add(WorldQuad{.sprite = name, .sortingOrder = i % 3});
    list.SortWorld();
  };
  fill();
  // If the second fill leaves this address unchanged, the quads were written into the same
  // storage.
  const WorldQuad* first = list.World().begin();
  std::vector<const char*> buffers;
  for (const WorldQuad& q : list.World()) buffers.push_back(q.sprite.data());
  fill();
  EXPECT_EQ(list.World().begin(), first);
  // Sorting moves strings between slots, but no slot needs a new buffer.
  std::vector<const char*> again;
  for (const WorldQuad& q : list.World()) again.push_back(q.sprite.data());
  // The sort may leave a buffer in another slot, so the addresses are compared as sorted sets, not
  // slot by slot.
  std::sort(buffers.begin(), buffers.end());
  std::sort(again.begin(), again.end());
  EXPECT_EQ(again, buffers);
}
