/*
 * Checks the sky's geometry on the CPU, with no renderer: a hand-made view goes into BuildSky,
 * which fills a Batch2D whose quads and vertex colours are then read back. The tests depend on the
 * order in the batch: 24 gradient bands from top to bottom, four vertices each, then the skyline's
 * towers.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Batch2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sky.h"

namespace hr {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A view as the camera makes one: eye at 2 m, looking along `forward`.
ViewPlan ViewLooking(const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f}) {
  ViewPlan view;
  view.viewport = {0, 0, kWidth, kHeight};
  const glm::vec3 eye(0.0f, 2.0f, 0.0f);
  // lookAt alone would put +X on the left when looking along +Z. The mirror stands on the left of
  // the product, so it flips the finished eye space and brings +X to the right.
  view.view = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)) * glm::lookAt(eye, eye + forward, up);
  view.projection = glm::perspective(glm::radians(60.0f), float(kWidth) / kHeight, 0.3f, 220.0f);
  view.viewProjection = view.projection * view.view;
  view.position = eye;
  view.clear = ClearMode::Sky;
  // The horizon colour; the tests compare against these same numbers, so change them together.
  view.clearColor = {0.58f, 0.68f, 0.80f, 1.0f};
  return view;
}

TEST(SkyTest, TheGradientRunsFromZenithThroughTheHorizonToTheGroundWithTheSkylineOnTheHorizon) {
  Batch2D sky;
  BuildSky(ViewLooking({0.0f, 0.0f, 1.0f}), kHeight, false, sky);
  const auto vertices = sky.GetVertices();
  ASSERT_GT(vertices.size(), 24u * 4u) << "the gradient bands and some towers";
  const SkyColors colors = SkyColors::FromHorizon({0.58f, 0.68f, 0.80f, 1.0f});
  const glm::vec4 top = UnpackColor(vertices[0].color);
  // Vertex 95, the last one of the last band.
  const glm::vec4 bottom = UnpackColor(vertices[23 * 4 + 3].color);
  EXPECT_LT(top.r, colors.horizon.r) << "the sky above is deeper than at the horizon";
  EXPECT_NEAR(bottom.r, colors.ground.r, 0.02f);
  EXPECT_FLOAT_EQ(vertices[0].position.y, 0.0f);
  EXPECT_FLOAT_EQ(vertices[23 * 4 + 3].position.y, float(kHeight)) << "the bands cover the view";
  // Looking level, the towers stand just above the screen's middle row.
  for (std::size_t v = 24 * 4; v < vertices.size(); ++v) {
    // Rows count downwards from the top, so towers must lie between row 216 (360 - 144) and row
    // 432 (360 + 72).
    EXPECT_GT(vertices[v].position.y, kHeight * 0.5f - kHeight * 0.2f);
    EXPECT_LT(vertices[v].position.y, kHeight * 0.5f + kHeight * 0.1f);
  }
}

TEST(SkyTest, NoTowersWhenTheHorizonIsOutOfViewOrTheViewIsOrthographic) {
  Batch2D up;
  // Looking along +Y needs another up vector, since lookAt cannot build a basis from two parallel
  // ones.
  BuildSky(ViewLooking({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}), kHeight, false, up);
  EXPECT_EQ(up.GetQuadCount(), 24u) << "looking straight up: the gradient only";
  Batch2D flat;
  // The same level view that yields towers in the test above, so the orthographic flag alone
  // removes them.
  BuildSky(ViewLooking({0.0f, 0.0f, 1.0f}), kHeight, true, flat);
  EXPECT_EQ(flat.GetQuadCount(), 24u);
  const glm::vec4 first = UnpackColor(flat.GetVertices()[0].color);
  EXPECT_NEAR(first.b, 0.80f, 0.01f) << "an orthographic view is all horizon";
}

}  // namespace
}  // namespace hr
