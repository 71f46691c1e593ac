// The UI in a running frame: the renderer's 2D layer and screen, input from the player's
// devices, and texts drawn through the glyph atlas.
#include "engine/core/Registration.h"
#include "engine/input/InputState.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace hr::test {

// A white square in the screen's top-left corner, drawn in the GUI step.
class CornerGui final : public Component {
public:
  void OnGui() override { Gui::DrawRect({0, 0, 10, 10}, Gui::color); }
};

namespace {
const auto kCornerGui = Registration<CornerGui>("CornerGui");

class RenderedFrameTest : public UiTestScene {
protected:
  std::unique_ptr<NullWindow> window = CreateNullWindow({.width = 1600, .height = 900});
  NullRenderer renderer{*window};
  RenderSystem renderSystem{runtime, renderer};
};

TEST_F(RenderedFrameTest, CanvasesThenTheGuiStepFillTheRenderersLayer) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeImage("Back", canvas, 0, 0, 1280, 720)->color = {0, 0, 0, 0.5f};
  GameObject* list = MakeBox("List", canvas, 100, 100, 200, 100);
  list->AddComponent<RectMask>();
  MakeImage("Row", list, 0, 50, 200, 100);
  scene->CreateObject("Corner")->AddComponent<CornerGui>();
  Frame();

  EXPECT_EQ(ui.GetScreenSize(), Vec2(1600, 900));  // the drawable's, followed each frame
  const Batch2D& overlay = renderSystem.GetOverlay();
  ASSERT_EQ(overlay.GetQuadCount(), 3u);
  const auto vertices = overlay.GetVertices();
  EXPECT_EQ(vertices[0].position, glm::vec2(0, 0));
  EXPECT_EQ(vertices[2].position, glm::vec2(1600, 900));  // 1280 x 720 units fill the screen
  EXPECT_EQ(vertices[8].position, glm::vec2(0, 0));        // the GUI step's square comes last
  EXPECT_EQ(vertices[10].position, glm::vec2(10, 10));
  bool clipped = false;
  for (const Batch2DSegment& segment : overlay.GetSegments()) {
    if (segment.clipped && segment.quadCount == 1 && segment.firstQuad == 1) {
      clipped = true;
      EXPECT_FLOAT_EQ(segment.clip.x, 125.0f);
      EXPECT_FLOAT_EQ(segment.clip.height, 125.0f);
    }
  }
  EXPECT_TRUE(clipped);

  window->Resize(1280, 720);
  window->PumpEvents();
  Frame();
  EXPECT_EQ(ui.GetScreenSize(), Vec2(1280, 720));
}

class InputFrameTest : public UiTestScene {
protected:
  void SetUp() override {
    UiTestScene::SetUp();
    runtime.SetService<InputState>(&input);
    canvas = MakeCanvas("Canvas");
    button = MakeButton("Play", canvas, 100, 100);
    button->AddListener([this] { ++clicks; });
  }
  // One frame as the program runs it: the input's frame starts, events come, the runtime ticks.
  template <class Events> void FrameWith(Events&& events) {
    input.BeginFrame();
    events();
    Frame();
  }

  InputState input;
  GameObject* canvas = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(InputFrameTest, TheMouseAndFingersOfTheInputWorkTheControls) {
  const glm::vec2 on{150, 120};
  FrameWith([] {});
  EXPECT_EQ(button->GetState(), SelectionState::Normal);  // a mouse never seen hovers nothing
  FrameWith([&] { input.MovePointer(on); });
  EXPECT_EQ(button->GetState(), SelectionState::Highlighted);
  FrameWith([&] { input.ClickPointer(on); });
  EXPECT_EQ(clicks, 1);

  FrameWith([&] { input.MovePointer({900, 600}); });
  FrameWith([&] { input.BeginTouch(0, on); });
  EXPECT_EQ(button->GetState(), SelectionState::Pressed);
  FrameWith([&] { input.MoveTouch(0, on + glm::vec2(5, 0)); });
  FrameWith([&] { input.EndTouch(0, on + glm::vec2(5, 0)); });
  EXPECT_EQ(clicks, 2);

  // A phone reports a tap as a touch and again as a mouse click: it clicks once.
  FrameWith([&] {
    input.BeginTouch(1, on);
    input.ClickPointer(on);
  });
  FrameWith([&] { input.EndTouch(1, on); });
  EXPECT_EQ(clicks, 3);

  FrameWith([&] { input.MovePointer(on); });
  EXPECT_EQ(button->GetState(), SelectionState::Highlighted);
  FrameWith([&] { input.SetRelativeMouse(true); });  // looking around: the pointer is gone
  EXPECT_EQ(button->GetState(), SelectionState::Normal);
  FrameWith([&] { input.ClickPointer(on); });
  EXPECT_EQ(clicks, 3);
}

class TextFrameTest : public UiTestScene {};

TEST_F(TextFrameTest, TextsDrawTheirGlyphsFromTheAtlasAtTheScreensSize) {
  GameObject* canvas = MakeCanvas("Canvas");
  Text* label = MakeBox("Label", canvas, 100, 100, 400, 60)->AddComponent<Text>();
  label->text = "开始 Play";
  label->fontSize = 32;
  Frame();
  const auto quads = ui.GetDrawList().GetQuads();
  ASSERT_EQ(quads.size(), 6u);  // the space has no ink
  const Texture* page = ui.GetGlyphs().GetTexture(0);
  ASSERT_NE(page, nullptr);
  float height720 = 0.0f;
  for (const UiQuad& quad : quads) {
    EXPECT_EQ(quad.texture, page);
    EXPECT_GE(quad.positions[0].x, 100.0f);
    height720 = std::max(height720, quad.positions[2].y - quad.positions[0].y);
  }
  // The page holds the glyph's coverage: some pixel under the first quad is inked.
  const UiQuad& first = quads[0];
  bool inked = false;
  for (float v = first.uvs[0].y; v < first.uvs[2].y && !inked; v += 1.0f / page->GetHeight()) {
    for (float u = first.uvs[0].x; u < first.uvs[2].x && !inked; u += 1.0f / page->GetWidth()) {
      const auto at = static_cast<std::size_t>(int(v * page->GetHeight()) * page->GetWidth() + int(u * page->GetWidth()));
      inked = page->GetCoverage()[at] > 128;
    }
  }
  EXPECT_TRUE(inked);

  const int glyphs = ui.GetGlyphs().GetAtlas().GetGlyphCount();
  const auto* laid = label->GetLayout().quads.data();
  Frame(3);
  EXPECT_EQ(label->GetLayout().quads.data(), laid);  // unchanged: not laid out again
  EXPECT_EQ(ui.GetGlyphs().GetAtlas().GetGlyphCount(), glyphs);

  ui.SetScreenSize({1920, 1080});  // 1.5 pixels per unit: baked anew, larger
  Frame();
  float height1080 = 0.0f;
  for (const UiQuad& quad : ui.GetDrawList().GetQuads()) {
    height1080 = std::max(height1080, quad.positions[2].y - quad.positions[0].y);
  }
  EXPECT_NEAR(height1080 / height720, 1.5f, 0.1f);
}

}  // namespace
}  // namespace hr::test
