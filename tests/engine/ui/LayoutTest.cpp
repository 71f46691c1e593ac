// Layout: anchors, pivots and sizes; the canvas's scale on screens of other shapes; scaled and
// nested parts.
#include <cmath>

#include "tests/engine/ui/UiTestScene.h"

namespace hr::test {
namespace {

// Compares with a tolerance because scaled edges are rarely exact in floats. Failures are reported
// inside this helper, so a loop over cases needs a trace to tell which one failed.
void ExpectRect(const UiRect& actual, const UiRect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

struct RectCase {
  const char* what;
  // Anchors and pivot are shares from 0 to 1, with y growing downwards. The size is added to the
  // span between the anchors: it is the whole size when they coincide and a negative margin when
  // they stretch.
  Vec2 anchorMin, anchorMax, pivot, position, size;
  UiRect expected;  // in a 400 x 200 parent at the origin
};

TEST(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
  // For the stretched case the anchors span 400 x 200, so the size is 400 - 20 by 200 - 40, and
  // the central pivot splits the margins into 10 and 20 a side. In the bottom-right case x is 400
  // - 10 - 50 = 340. In the last case 400 - 500 is negative, so the width stops at 0 and x rests
  // on the pivot's point, 200.
  const RectCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 75, 100, 50}},
      {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {10, 20, 30, 40}},
      {"bottom-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 20}, {340, 170, 50, 20}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 380, 160}},
      {"top bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {0, 5, 400, 30}},
      {"pivot at its bottom-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}, {200, 50, 100, 50}},
      {"margins wider than the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-500, 0}, {200, 0, 0, 200}},
  };
  Runtime runtime;
  Log::SetEcho(false);
  GameObject* object = runtime.CreateActiveScene("t").CreateObject("Rect");
  auto* rect = object->AddComponent<RectTransform>();
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.what);
    // One object serves all the cases, so each pass sets all five values and nothing carries over
    // from the case before.
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    rect->anchoredPosition = c.position;
    rect->sizeDelta = c.size;
    ExpectRect(rect->ComputeRect({0, 0, 400, 200}), c.expected);
    // The parent's place carries over unchanged.
    const UiRect moved = rect->ComputeRect({100, 50, 400, 200});
    ExpectRect(moved, {c.expected.x + 100, c.expected.y + 50, c.expected.width, c.expected.height});
  }
  // The margins go left, top, right, bottom: the width is 400 - 10 - 30 = 360 and the height 200 -
  // 20 - 40 = 140.
  rect->Stretch({10, 20, 30, 40});
  ExpectRect(rect->ComputeRect({0, 0, 400, 200}), {10, 20, 360, 140});
}

struct ScaleCase {
  Vec2 screen;
  // 0 follows the width, 1 the height, and values between blend the two.
  float match;
  float expected;
};

TEST(CanvasTest, ScaleFollowsTheScreenByWidthHeightOrABlend) {
  Runtime runtime;
  Canvas* canvas = runtime.CreateActiveScene("t").CreateObject("C")->AddComponent<Canvas>();
  // Scales are relative to 1280 x 720. A 2400 x 1080 screen gives 2400 / 1280 = 1.875 by width and
  // 1080 / 720 = 1.5 by height; halfway is their geometric mean, about 1.677, not the plain
  // average. On narrow screens the width limits the scale: 720 x 1280 would get 1.78 by height but
  // is held to 720 / 960 = 0.75.
  const ScaleCase cases[] = {
      {{1280, 720}, 0.3f, 1.0f},
      {{1920, 1080}, 0.0f, 1.5f},
      {{1920, 1080}, 1.0f, 1.5f},
      {{2400, 1080}, 1.0f, 1.5f},    // 20:9 phone, by height
      {{2400, 1080}, 0.0f, 1.875f},  // by width
      {{2400, 1080}, 0.5f, std::sqrt(1.5f * 1.875f)},
      {{960, 720}, 1.0f, 1.0f},      // 4:3
      {{960, 720}, 0.0f, 0.75f},
      {{720, 1280}, 1.0f, 0.75f},    // portrait: shrunk to keep 960 of the 1280 across
      {{1080, 1080}, 1.0f, 1.125f},  // square: 1080 / 960, not 1.5
  };
  for (const ScaleCase& c : cases) {
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ComputeScale(c.screen), c.expected, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  // With no share of the width to keep, the portrait screen gets the full 1280 / 720, and only 405
  // units fit across.
  canvas->minimumWidthShare = 0.0f;  // off: by height, the sides cut
  canvas->matchWidthOrHeight = 1.0f;
  EXPECT_NEAR(canvas->ComputeScale({720, 1280}), 1280.0f / 720.0f, 1e-4f);
  // In this mode the screen's size plays no part and the factor is returned as it is.
  canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas->scaleFactor = 2.0f;
  EXPECT_FLOAT_EQ(canvas->ComputeScale({2400, 1080}), 2.0f);
}

class LayoutTest : public UiTestScene {};

TEST_F(LayoutTest, ACornerButtonKeepsItsMarginOnWideAndNarrowScreens) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* pause = MakeBox("Pause", canvas, 0, 0, 160, 80);
  auto* rect = pause->GetComponent<RectTransform>();
  // Anchors and pivot all move to the bottom-right corner, so the negative position below is a
  // margin of 20 units from the right and bottom edges.
  rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(1.0f);
  rect->anchoredPosition = {-20, -20};

  ui.SetScreenSize({1920, 1080});
  // Screen rectangles are read from the last layout, so it has to run again after each change of
  // size.
  ui.UpdateLayout();
  // At a scale of 1.5 the button is 240 x 120 with a margin of 30 pixels: x = 1920 - 30 - 240 and
  // y = 1080 - 30 - 120.
  ExpectRect(rect->GetScreenRect(), {1650, 930, 240, 120});
  EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->GetSize().x, 1280.0f);

  ui.SetScreenSize({2400, 1080});
  ui.UpdateLayout();
  ExpectRect(rect->GetScreenRect(), {2130, 930, 240, 120});
  // The scale stays 1.5 by height, so the wider screen gives more units, 2400 / 1.5 = 1600, rather
  // than larger controls.
  EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->GetSize().x, 1600.0f);
}

// With the safe area on, a corner button keeps its margin from the safe area's corner; off (the
// default) it is back at the screen's.
TEST_F(LayoutTest, TheSafeAreaMovesCanvasesInsideItsMarginsWhenOn) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* pause = MakeBox("Pause", canvas, 0, 0, 160, 80);
  auto* rect = pause->GetComponent<RectTransform>();
  rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(1.0f);
  rect->anchoredPosition = {-20, -20};
  ui.SetScreenSize({2400, 1080});
  EXPECT_FALSE(ui.IsSafeAreaEnabled());
  // Margins are shares of the screen in the order left, top, right, bottom.
  ui.SetSafeAreaMargins({0.05f, 0.0f, 0.05f, 0.1f});  // 120 px at each side, 108 at the bottom
  ui.SetSafeAreaEnabled(true);
  ui.UpdateLayout();
  const float scale = 972.0f / 720.0f;  // the height left, by height
  // 180 and 100 are the button's size plus its margin of 20 units. With a scale of 1.35 it starts
  // at 2280 - 243 = 2037 across and 972 - 135 = 837 down.
  ExpectRect(rect->GetScreenRect(), {2400 - 120 - 180 * scale, 1080 - 108 - 100 * scale, 160 * scale, 80 * scale});
  ui.SetSafeAreaEnabled(false);
  // The margins are still set here; switching the safe area off is enough to bring the plain
  // layout back.
  ui.UpdateLayout();
  ExpectRect(rect->GetScreenRect(), {2130, 930, 240, 120});
}

TEST_F(LayoutTest, ScaleActsAboutThePivotAndCarriesToChildren) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = scene->CreateObject("Panel", &canvas->GetTransform());
  auto* panelRect = panel->AddComponent<RectTransform>();
  panelRect->sizeDelta = {400, 200};  // centred
  // Unscaled, the panel would lie at 440, 260 in a canvas of 1280 x 720. Halving it about its
  // centre, 640, 360, gives 540, 310 and a size of 200 x 100.
  panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
  GameObject* fill = scene->CreateObject("Fill", &panel->GetTransform());  // no RectTransform
  GameObject* corner = MakeBox("Corner", panel, 0, 0, 100, 100);

  ui.UpdateLayout();
  ExpectRect(panelRect->GetScreenRect(), {540, 310, 200, 100});
  // An object without a RectTransform takes its parent's whole rectangle, and can only be asked
  // for through its layout node.
  ExpectRect(ui.GetLayout().FindNode(*fill)->rect, {540, 310, 200, 100});
  ExpectRect(corner->GetComponent<RectTransform>()->GetScreenRect(), {540, 310, 50, 50});
  // The size stays in the panel's own units, before its scale; only the screen rectangle shrinks.
  EXPECT_EQ(panelRect->GetSize(), Vec2(400, 200));
}

TEST_F(LayoutTest, SwitchedOffCanvasesAndHiddenObjectsAreLeftOut) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* shown = MakeBox("Shown", canvas, 0, 0, 10, 10);
  GameObject* hidden = MakeBox("Hidden", canvas, 0, 0, 10, 10);
  GameObject* hiddenChild = MakeBox("Child", hidden, 0, 0, 10, 10);
  // Only the parent is switched off, yet its child must drop out of the layout too.
  hidden->SetActive(false);
  GameObject* controls = MakeBox("Controls", canvas, 0, 0, 10, 10);
  auto* inner = controls->AddComponent<Canvas>();
  GameObject* stick = MakeBox("Stick", controls, 0, 0, 10, 10);

  ui.UpdateLayout();
  // A reference to the UI's own layout, so the checks after each later update see the new state.
  const UiLayout& layout = ui.GetLayout();
  EXPECT_NE(layout.FindNode(*shown), nullptr);
  EXPECT_EQ(layout.FindNode(*hidden), nullptr);
  EXPECT_EQ(layout.FindNode(*hiddenChild), nullptr);
  ASSERT_NE(layout.FindNode(*stick), nullptr);
  EXPECT_EQ(layout.GetCanvases().size(), 1u);  // the inner canvas is part of the outer one

  // A nested canvas is not listed on its own but still governs its branch: the stick goes and its
  // sibling branch stays.
  inner->SetEnabled(false);
  ui.UpdateLayout();
  EXPECT_EQ(layout.FindNode(*stick), nullptr);
  EXPECT_NE(layout.FindNode(*shown), nullptr);

  // With the outermost canvas off there is nothing left to lay out, and the node list must be
  // emptied rather than keep old entries.
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  ui.UpdateLayout();
  EXPECT_TRUE(layout.GetNodes().empty());
}

}  // namespace
}  // namespace hr::test
