// Pixel checks of frames drawn by the GL renderer in an offscreen context.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderTestScene.h"

namespace hr {
namespace {

using test::Item;
using test::LookAt;
using test::Place;
using test::Unlit;

constexpr int kSize = 64;

class GlRendererTest : public ::testing::TestWithParam<GraphicsApi> {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    WindowDesc desc;
    desc.width = kSize;
    desc.height = kSize;
    desc.hidden = true;
    desc.vsync = false;
    desc.api = GetParam();
    std::string error;
    window_ = OpenWindow(desc, error);
    if (window_ == nullptr) GTEST_SKIP() << "no GL context can be made here: " << error;
    renderer_ = CreateRenderer(*window_, error);
    ASSERT_NE(renderer_, nullptr) << error;
    ASSERT_FALSE(renderer_->IsHeadless());
    world_.AddCamera(LookAt({0, 0, 5}));
  }

  void TearDown() override {
    renderer_.reset();
    window_.reset();
    Log::SetEcho(true);
  }

  Image Frame() {
    renderer_->Render(world_);
    Image image;
    EXPECT_TRUE(renderer_->CaptureFrame(image));
    return image;
  }

  // Where a world point lands in the captured image of view 0 (column, row from the top).
  glm::ivec2 ToPixel(const glm::vec3& point) const {
    const glm::vec4 clip = renderer_->GetLastFrame().views[0].viewProjection * glm::vec4(point, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kSize), static_cast<int>((0.5f - ndc.y * 0.5f) * kSize)};
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  RenderWorld world_;
  std::shared_ptr<Mesh> box_ = Primitives::Box();
  std::shared_ptr<Mesh> plane_ = Primitives::Plane();
};

::testing::AssertionResult IsNear(glm::u8vec4 pixel, glm::ivec3 rgb, int tolerance = 3) {
  const glm::ivec3 got(pixel);
  if (std::abs(got.r - rgb.r) <= tolerance && std::abs(got.g - rgb.g) <= tolerance &&
      std::abs(got.b - rgb.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b
                                       << ") is not (" << rgb.r << ", " << rgb.g << ", " << rgb.b << ")";
}

const glm::ivec3 kRed(255, 0, 0);
const glm::ivec3 kGreen(0, 255, 0);
const glm::ivec3 kBlue(0, 0, 255);

TEST_P(GlRendererTest, DrawsAnUnlitBoxOverTheClearColour) {
  auto red = Unlit({1, 0, 0, 1});
  world_.AddItem(Item(*box_, *red, Place({0, 0, 0}, glm::vec3(2.0f))));
  const Image image = Frame();
  EXPECT_TRUE(IsNear(image.GetPixel(kSize / 2, kSize / 2), kRed));
  EXPECT_TRUE(IsNear(image.GetPixel(1, 1), kBlue));
  EXPECT_EQ(renderer_->GetLastStats().drawCalls, 1u);
}

INSTANTIATE_TEST_SUITE_P(Apis, GlRendererTest,
                         ::testing::Values(GraphicsApi::OpenGl33, GraphicsApi::OpenGlEs30),
                         [](const auto& param) {
                           return param.param == GraphicsApi::OpenGl33 ? "Gl33" : "Es30";
                         });

}  // namespace
}  // namespace hr
