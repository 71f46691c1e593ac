// Drawing: the quads of simple, sliced and filled images, the frame's draw order with masks,
// and the immediate GUI step.
#include <cmath>

#include "engine/core/Registration.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiTestScene.h"

namespace hr::test {

// Draws a centred square a tenth of the screen high, like the crosshair.
class SquareGui final : public Component {
public:
  Color tint = Color::Red();
  void OnGui() override {
    const float side = Gui::GetScreenHeight() * 0.1f;
    Gui::DrawRect({(Gui::GetScreenWidth() - side) * 0.5f, (Gui::GetScreenHeight() - side) * 0.5f,
                   side, side},
                  tint);
    Gui::color = Color::Black();  // the next step starts white again
  }
};

namespace {
const auto kSquareGui = Registration<SquareGui>("SquareGui");

// Twice the area of a quad (two triangles: 0-1-2 and 0-2-3), by the shoelace formula.
float QuadArea(const UiQuad& quad) {
  float twice = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const Vec2& a = quad.positions[i];
    const Vec2& b = quad.positions[(i + 1) % 4];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) * 0.5f;
}

float TotalArea(const UiDrawList& list) {
  float area = 0.0f;
  for (const UiQuad& quad : list.GetQuads()) area += QuadArea(quad);
  return area;
}

std::shared_ptr<Sprite> PanelSprite() {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "panel";
  sprite->textureSize = {128, 64};
  sprite->rect = {64, 0, 64, 64};  // the right half of its sheet
  sprite->border = {16, 16, 16, 16};
  return sprite;
}

class DrawingTest : public UiTestScene {
protected:
  void SetUp() override {
    UiTestScene::SetUp();
    image = scene->CreateObject("Image")->AddComponent<UiImage>();
  }
  UiDrawList& Populate(UiImage& target, const UiRect& rect, Vec2 pixelScale = Vec2(1.0f)) {
    list.Clear();
    target.Populate(GraphicContext{rect, pixelScale, -1}, list);
    return list;
  }
  UiImage* image = nullptr;
  UiDrawList list;
};

TEST_F(DrawingTest, ASimpleImageIsOneQuadOverItsSpritesPart) {
  image->sprite = PanelSprite();
  image->color = {0.1f, 0.1f, 0.1f, 0.8f};
  Populate(*image, {10, 20, 300, 100});
  ASSERT_EQ(list.GetQuadCount(), 1u);
  const UiQuad& quad = list.GetQuads()[0];
  EXPECT_EQ(quad.positions[0], Vec2(10, 20));
  EXPECT_EQ(quad.positions[2], Vec2(310, 120));
  EXPECT_EQ(quad.uvs[0], Vec2(0.5f, 0.0f));
  EXPECT_EQ(quad.uvs[2], Vec2(1.0f, 1.0f));
  EXPECT_EQ(quad.color, image->color);

  image->preserveAspect = true;  // a square sprite in a wide rectangle: centred, as high as it
  Populate(*image, {10, 20, 300, 100});
  EXPECT_EQ(list.GetQuads()[0].positions[0], Vec2(110, 20));
  EXPECT_EQ(list.GetQuads()[0].positions[2], Vec2(210, 120));

  image->color.a = 0.0f;  // invisible: nothing drawn (it still takes the pointer)
  EXPECT_EQ(Populate(*image, {0, 0, 10, 10}).GetQuadCount(), 0u);
}

TEST_F(DrawingTest, ASlicedPanelKeepsItsCornersAndStretchesTheMiddle) {
  image->sprite = PanelSprite();
  image->imageType = ImageType::Sliced;
  Populate(*image, {0, 0, 300, 100}, Vec2(1.5f));  // 1.5 screen pixels per canvas unit
  ASSERT_EQ(list.GetQuadCount(), 9u);
  const UiQuad& topLeft = list.GetQuads()[0];
  EXPECT_EQ(topLeft.positions[2], Vec2(24, 24));  // a 16-unit corner at 1.5x
  EXPECT_NEAR(topLeft.uvs[2].x, 0.5f + 16.0f / 128.0f, 1e-6f);
  const UiQuad& middle = list.GetQuads()[4];
  EXPECT_EQ(middle.positions[0], Vec2(24, 24));
  EXPECT_EQ(middle.positions[2], Vec2(276, 76));
  EXPECT_NEAR(TotalArea(list), 300.0f * 100.0f, 1e-2f);

  Populate(*image, {0, 0, 20, 100});  // narrower than two borders: they shrink alike
  ASSERT_EQ(list.GetQuadCount(), 6u);  // and the middle column has no width left
  EXPECT_EQ(list.GetQuads()[0].positions[2].x, 10.0f);
  EXPECT_EQ(list.GetQuads()[1].positions[0].x, 10.0f);

  image->fillCenter = false;
  EXPECT_EQ(Populate(*image, {0, 0, 300, 100}).GetQuadCount(), 8u);
}

TEST_F(DrawingTest, LinearFillsGrowFromTheirOrigin) {
  image->imageType = ImageType::Filled;
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    UiRect expected;  // of a 200 x 100 image at the origin
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {0, 0, 50, 100}},
      {FillMethod::Horizontal, 1, 0.25f, {150, 0, 50, 100}},
      {FillMethod::Vertical, 0, 0.25f, {0, 75, 200, 25}},  // from the bottom
      {FillMethod::Vertical, 1, 0.25f, {0, 0, 200, 25}},
      {FillMethod::Horizontal, 0, 7.0f, {0, 0, 200, 100}},  // clamped
  };
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    Populate(*image, {0, 0, 200, 100});
    ASSERT_EQ(list.GetQuadCount(), 1u);
    const UiQuad& quad = list.GetQuads()[0];
    EXPECT_EQ(UiRect::FromMinMax(quad.positions[0], quad.positions[2]), c.expected);
    // The texture is cut where the rectangle is: a bar does not squeeze its picture.
    EXPECT_EQ(UiRect::FromMinMax(quad.uvs[0], quad.uvs[2]),
              (UiRect{c.expected.x / 200, c.expected.y / 100, c.expected.width / 200,
                      c.expected.height / 100}));
  }
  image->fillAmount = 0.0f;
  EXPECT_EQ(Populate(*image, {0, 0, 200, 100}).GetQuadCount(), 0u);
}

TEST_F(DrawingTest, ARadialFillCoversItsShareStartingWhereItsOriginSays) {
  image->imageType = ImageType::Filled;
  image->fillMethod = FillMethod::Radial360;
  const UiRect rect{0, 0, 200, 100};
  for (int origin = 0; origin < 4; ++origin) {
    for (bool clockwise : {true, false}) {
      float previous = 0.0f;
      for (int eighths = 1; eighths < 8; ++eighths) {
        image->fillOrigin = origin;
        image->fillClockwise = clockwise;
        image->fillAmount = eighths / 8.0f;
        Populate(*image, rect);
        // The fill is by angle; every eighth of a turn ends on a corner or an edge's middle,
        // where the angle's share and the area's share agree.
        const float area = TotalArea(list);
        EXPECT_NEAR(area, eighths / 8.0f * 200.0f * 100.0f, 1.0f)
            << "origin " << origin << (clockwise ? " clockwise " : " counter-clockwise ") << eighths;
        image->fillAmount = (eighths + 0.5f) / 8.0f;
        Populate(*image, rect);
        EXPECT_GT(TotalArea(list), area);
        EXPECT_GT(area, previous);
        previous = area;
      }
    }
  }
  // A quarter from the top, clockwise, is the top-right quarter.
  image->fillOrigin = 2;
  image->fillClockwise = true;
  image->fillAmount = 0.25f;
  Populate(*image, rect);
  for (const UiQuad& quad : list.GetQuads()) {
    for (const Vec2& corner : quad.positions) {
      EXPECT_GE(corner.x, 100.0f - 1e-3f);
      EXPECT_LE(corner.y, 50.0f + 1e-3f);
    }
  }
}

TEST_F(DrawingTest, TheFrameDrawsCanvasesBySortOrderAndParentsBeforeChildren) {
  GameObject* hud = MakeCanvas("Hud", 1);
  GameObject* menu = MakeCanvas("Menu", 0);
  MakeImage("HudBar", hud, 0, 0, 100, 10)->color = Color::Red();
  GameObject* list = MakeBox("List", menu, 100, 100, 200, 100);
  list->AddComponent<RectMask>();
  MakeImage("Back", list, 0, 0, 200, 100)->color = Color::Black();
  MakeImage("Row", list, 0, 80, 200, 80)->color = Color::White();
  Frame();
  const UiDrawList& drawn = ui.GetDrawList();
  ASSERT_EQ(drawn.GetQuadCount(), 3u);
  EXPECT_EQ(drawn.GetQuads()[0].color, Color::Black());  // the lower canvas first
  EXPECT_EQ(drawn.GetQuads()[1].color, Color::White());
  EXPECT_EQ(drawn.GetQuads()[2].color, Color::Red());
  ASSERT_EQ(drawn.GetClips().size(), 1u);
  EXPECT_EQ(drawn.GetClips()[0], (UiRect{100, 100, 200, 100}));
  EXPECT_EQ(drawn.GetQuads()[1].clip, 0);
  EXPECT_EQ(drawn.GetQuads()[2].clip, -1);
}

TEST_F(DrawingTest, TheGuiStepDrawsInScreenPixelsOverTheCanvases) {
  auto* square = scene->CreateObject("Crosshair")->AddComponent<SquareGui>();
  ui.SetScreenSize({1920, 1080});
  Frame();
  ASSERT_EQ(ui.GetGuiDrawList().GetQuadCount(), 1u);
  const UiQuad& quad = ui.GetGuiDrawList().GetQuads()[0];
  EXPECT_EQ(quad.positions[0], Vec2(906, 486));
  EXPECT_EQ(quad.positions[2], Vec2(1014, 594));
  EXPECT_EQ(Gui::color, Color::Black());
  Frame();
  EXPECT_EQ(ui.GetGuiDrawList().GetQuadCount(), 1u);  // each frame starts over
  square->SetEnabled(false);
  Frame();
  EXPECT_EQ(ui.GetGuiDrawList().GetQuadCount(), 0u);
  Gui::DrawRect({0, 0, 10, 10}, Color::White());  // outside the GUI step: nothing, one line
  EXPECT_EQ(ui.GetGuiDrawList().GetQuadCount(), 0u);
  EXPECT_TRUE(Log::Contains("[warning] Gui drawing outside OnGui draws nothing"));
  EXPECT_EQ(Gui::GetScreenWidth(), 0.0f);  // nor a screen: code there asks its runtime's UI
  EXPECT_TRUE(Log::Contains("[warning] Gui screen size read outside OnGui reads as 0"));
}

}  // namespace
}  // namespace hr::test
