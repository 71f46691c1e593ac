// The frame planner through the headless renderer: what is drawn, and in how many draw calls.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/FramePlanner.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "tests/engine/render/RenderTestScene.h"

namespace hr {
namespace {

using test::Item;
using test::LookAt;
using test::Place;

// Tests fill `world_`, call Render() and read the stats or the last frame plan. The world keeps
// its cameras and items between renders, so a test that wants another scene calls BeginFrame() and
// then adds a camera again.
class FramePlannerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    world_.AddCamera(LookAt({0, 5, 30}));
  }
  void TearDown() override { Log::SetEcho(true); }

  // The stats are those of the latest render; read them before rendering again.
  const FrameStats& Render() {
    renderer_.Render(world_);
    return renderer_.GetLastStats();
  }
  // A draw item holds a plain pointer to its material, so `materials_` keeps each one alive for
  // the whole test, even where the caller drops the returned pointer at once. Names count up from
  // m0 because the size is read before the push.
  std::shared_ptr<Material> NewMaterial(BlendMode blend = BlendMode::Opaque) {
    materials_.push_back(Material::Create("m" + std::to_string(materials_.size())));
    materials_.back()->SetBlendMode(blend);
    return materials_.back();
  }

  // Must stay above the renderer, which is constructed from it.
  std::unique_ptr<NullWindow> window_ = CreateNullWindow({});
  NullRenderer renderer_{*window_};
  RenderWorld world_;
  std::vector<std::shared_ptr<Material>> materials_;
  // Held here so that the meshes outlive the items that refer to them.
  std::shared_ptr<Mesh> box_ = Primitives::Box();
  std::shared_ptr<Mesh> sphere_ = Primitives::Sphere();
  std::shared_ptr<Mesh> cylinder_ = Primitives::Cylinder();
};

// Items of `materialCount` materials and `meshCount` meshes, spread over a grid in view.
struct BatchCase {
  const char* name;
  int items;
  // Must be at least 1, like the mesh count, because the test takes remainders by both.
  int materialCount;
  // At most 3, the number of meshes the test has to pick from.
  int meshCount;
  bool isStatic;
  // For moving items this is one call per mesh and material pair in use; for static ones, one per
  // material.
  std::uint32_t expectedDrawCalls;
};

class BatchCountTest : public FramePlannerTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchCountTest, DrawCallsFollowMaterialsAndMeshes) {
  const BatchCase& c = GetParam();
  std::vector<std::shared_ptr<Material>> materials;
  for (int i = 0; i < c.materialCount; ++i) materials.push_back(NewMaterial());
  const Mesh* meshes[] = {box_.get(), sphere_.get(), cylinder_.get()};
  for (int i = 0; i < c.items; ++i) {
    // Ten columns 2 apart, with rows going away from the camera: item 25 is column 5 of row 2, at
    // (0, 0, -4).
    const glm::vec3 position(static_cast<float>(i % 10) * 2 - 10, 0, -static_cast<float>(i / 10) * 2);
    // The mesh changes with every item, the material only after a full round of meshes, so all
    // pairs occur. With 3 meshes and 2 materials, item 1 is mesh 1 with material 0 and item 4 is
    // mesh 1 with material 1. Taking both remainders from `i` would miss pairs whenever the counts
    // share a factor.
    world_.AddItem(Item(*meshes[i % c.meshCount], *materials[(i / c.meshCount) % c.materialCount],
                        Place(position), 0, c.isStatic));
  }
  const FrameStats& stats = Render();
  EXPECT_EQ(stats.drawCalls, c.expectedDrawCalls);
  EXPECT_EQ(stats.itemsDrawn, static_cast<std::uint32_t>(c.items));
}

// The lambda turns each case name into part of the test name, so names must be unique and hold
// only letters, digits and underscores. The second and third cases both use 120 items and 3
// meshes: moving, 2 materials x 3 meshes give 6 calls; static, the meshes merge and 4 materials
// give 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchCountTest,
    ::testing::Values(BatchCase{"OneMeshOneMaterialInstanced", 100, 1, 1, false, 1},
                      BatchCase{"EachMaterialMeshPairInstanced", 120, 2, 3, false, 6},
                      BatchCase{"StaticMergesMeshesPerMaterial", 120, 4, 3, true, 4},
                      BatchCase{"StaticSingleMaterial", 60, 1, 3, true, 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FramePlannerTest, TheShadowPassDrawsStaticCastersOnceAndDynamicOnesPerMesh) {
  LightData sun;
  sun.direction = {0.3f, -1, 0.2f};
  sun.castsShadows = true;
  world_.AddLight(sun);
  auto a = NewMaterial();
  auto b = NewMaterial();
  for (int i = 0; i < 10; ++i) {
    // Even items are spheres and odd ones boxes; items 0, 3, 6 and 9 use `b` and the rest `a`.
    // Both meshes thus occur with both materials, and still the static casters make one shadow
    // call and two colour calls.
    world_.AddItem(Item(i % 2 ? *box_ : *sphere_, i % 3 ? *a : *b, Place({i * 1.5f - 7, 0, 0}), 0, true));
  }
  // Two moving boxes that differ in material alone: they share a shadow call, because that pass
  // groups by mesh, but need two calls in the colour pass.
  world_.AddItem(Item(*box_, *a, Place({0, 3, 0})));
  world_.AddItem(Item(*box_, *b, Place({2, 3, 0})));
  world_.AddItem(Item(*sphere_, *a, Place({4, 3, 0})));
  // Left out of the shadow count but still drawn in colour, which makes it the fourth moving call
  // there.
  DrawItem noShadow = Item(*cylinder_, *a, Place({-4, 3, 0}));
  noShadow.castShadows = false;
  world_.AddItem(noShadow);
  const FrameStats& stats = Render();
  EXPECT_EQ(stats.shadowDrawCalls, 3u) << "static casters, box, sphere";
  // The total includes the shadow calls, so 3 + 2 + 4 gives 9.
  EXPECT_EQ(stats.drawCalls, 3u + 2u + 4u) << "shadow; static a and b; box a, box b, sphere a, cylinder a";
}

TEST_F(FramePlannerTest, TransparentItemsAreSortedFarToNearAndBatchedOnlyWhenAdjacent) {
  auto glass = NewMaterial(BlendMode::Transparent);
  auto glow = NewMaterial(BlendMode::Additive);
  // Alternating along the view axis: every neighbour differs, so no two can share a draw.
  for (int i = 0; i < 4; ++i) world_.AddItem(Item(*box_, i % 2 ? *glass : *glow, Place({0, 0, -i * 3.0f})));
  EXPECT_EQ(Render().drawCalls, 4u);
  // Odd items are glass at z = -3 and -9, even ones glow at 0 and -6. From the camera at z = 30,
  // far to near runs glass, glow, glass, glow.
  const auto batches = renderer_.GetLastFrame().GetViewBatches(0);
  ASSERT_EQ(batches.size(), 4u);
  EXPECT_EQ(batches[0].material, glass.get()) << "the farthest (z = -9) first";
  EXPECT_EQ(batches[3].material, glow.get()) << "the nearest (z = 0) last";

  world_.BeginFrame();
  world_.AddCamera(LookAt({0, 5, 30}));
  // Same places, one material: sorted neighbours now match, so all four fold into one call.
  for (int i = 0; i < 4; ++i) world_.AddItem(Item(*box_, *glass, Place({0, 0, -i * 3.0f})));
  EXPECT_EQ(Render().drawCalls, 1u);
}

// With a depth pre-pass every opaque batch is drawn once more, depth only; transparent ones are not.
TEST_F(FramePlannerTest, ADepthPrepassCountsTheOpaqueBatchesTwice) {
  const auto wall = NewMaterial();
  const auto crate = NewMaterial();
  const auto glass = NewMaterial(BlendMode::Transparent);
  world_.AddItem(Item(*box_, *wall, Place({-2, 0, 0})));
  world_.AddItem(Item(*sphere_, *crate, Place({2, 0, 0})));
  world_.AddItem(Item(*box_, *glass, Place({0, 0, 5})));
  // Used directly, without the renderer, so the same world can be planned with the pre-pass off
  // and then on.
  FramePlanner planner;
  // Copied by value, because the next Build() on this planner replaces the plan these stats belong
  // to.
  const FrameStats plain = planner.Build(world_, 640, 360).stats;
  EXPECT_FALSE(planner.GetPlan().views[0].depthPrepass);
  EXPECT_EQ(plain.depthPrepassDrawCalls, 0u);

  planner.SetDepthPrepass(true);
  const FramePlan& plan = planner.Build(world_, 640, 360);
  const ViewPlan& view = plan.views[0];
  // Wall and crate differ in mesh and material, so they cannot merge; the glass batch is not part
  // of this count.
  ASSERT_EQ(view.opaqueBatchCount, 2u);
  EXPECT_TRUE(view.depthPrepass);
  EXPECT_EQ(plan.stats.depthPrepassDrawCalls, 2u);
  EXPECT_EQ(plan.stats.drawCalls, plain.drawCalls + 2);
  std::uint32_t opaqueTriangles = 0;
  // Opaque batches come first in the view's range, so this sums exactly the triangles that the
  // pre-pass draws a second time.
  for (std::uint32_t i = 0; i < view.opaqueBatchCount; ++i) {
    opaqueTriangles += plan.batches[view.firstBatch + i].GetTriangleCount();
  }
  EXPECT_EQ(plan.stats.triangles, plain.triangles + opaqueTriangles);
}

TEST_F(FramePlannerTest, CullingMasksAndTheFrustumDecideWhatIsDrawn) {
  auto material = NewMaterial();
  // The first three boxes share one place, so only the layer can decide which of them is drawn.
  world_.AddItem(Item(*box_, *material, Place({0, 0, 0}), 0));
  world_.AddItem(Item(*box_, *material, Place({0, 0, 0}), 5));
  world_.AddItem(Item(*box_, *material, Place({0, 0, 0}), 31));
  world_.AddItem(Item(*box_, *material, Place({0, 0, 100})));  // behind the camera
  struct MaskCase {
    std::uint32_t mask;
    bool layer0;
    bool layer5;
    bool layer31;
  };
  // Covers all layers, one alone, all but one, the top bit and none. The shifts are unsigned so
  // that bit 31 and the complement are well defined.
  for (const MaskCase& c : {MaskCase{0xffffffffu, true, true, true}, MaskCase{1u << 5, false, true, false},
                            MaskCase{~(1u << 5), true, false, true}, MaskCase{1u << 31, false, false, true},
                            MaskCase{0, false, false, false}}) {
    // The copy is emptied and refilled in the same order, which keeps item numbers 0 to 3 matching
    // the checks below, and its one camera carries the mask under test. `world_` itself stays
    // unchanged for the next case.
    RenderWorld frame = world_;
    frame.BeginFrame();
    for (const DrawItem& item : world_.GetItems()) frame.AddItem(item);
    CameraView camera = LookAt({0, 5, 30});
    camera.cullingMask = LayerMask{c.mask};
    frame.AddCamera(camera);
    renderer_.Render(frame);
    const FramePlan& plan = renderer_.GetLastFrame();
    EXPECT_EQ(plan.IsItemDrawn(0, 0), c.layer0) << std::hex << c.mask;
    EXPECT_EQ(plan.IsItemDrawn(0, 1), c.layer5) << std::hex << c.mask;
    EXPECT_EQ(plan.IsItemDrawn(0, 2), c.layer31) << std::hex << c.mask;
    EXPECT_FALSE(plan.IsItemDrawn(0, 3)) << "outside the frustum";
  }
}

TEST_F(FramePlannerTest, StaticGeometryIsRebuiltOnlyWhenSomethingNewOrMovedAppears) {
  auto material = NewMaterial();
  for (int i = 0; i < 5; ++i) world_.AddItem(Item(*box_, *material, Place({i * 2.0f, 0, 0}), 0, true));
  // A full copy, camera included: it supplies the items for the partly hidden frame and later
  // restores the whole scene without adding a camera.
  const RenderWorld all = world_;
  // The counter is a running total, not a per-frame figure, so a value that stays at 1 means no
  // further rebuild.
  EXPECT_EQ(Render().staticRebuilds, 1u);
  EXPECT_EQ(Render().staticRebuilds, 1u) << "an unchanged frame reuses the buffer";

  world_.BeginFrame();
  world_.AddCamera(LookAt({0, 5, 30}));
  // Picks items 0, 2 and 4: three boxes of 12 triangles, so 36 are drawn although the kept buffer
  // holds all five.
  for (int i = 0; i < 5; i += 2) world_.AddItem(all.GetItems()[i]);
  const FrameStats& hidden = Render();
  EXPECT_EQ(hidden.staticRebuilds, 1u) << "hiding items keeps the buffer";
  EXPECT_EQ(hidden.triangles, 3u * 12u);

  world_ = all;
  EXPECT_EQ(Render().staticRebuilds, 1u) << "showing them again too";

  world_.BeginFrame();
  world_.AddCamera(LookAt({0, 5, 30}));
  // Mesh, material and count are as before; only y went from 0 to 1, so the new transforms alone
  // force the rebuild.
  for (int i = 0; i < 5; ++i) world_.AddItem(Item(*box_, *material, Place({i * 2.0f, 1, 0}), 0, true));
  EXPECT_EQ(Render().staticRebuilds, 2u) << "moved items rebuild";
}

TEST_F(FramePlannerTest, BadItemsAreSkippedWithOneWarning) {
  auto material = NewMaterial();
  DrawItem noMesh;
  noMesh.material = material.get();
  DrawItem badSubmesh = Item(*box_, *material, Place({0, 0, 0}));
  badSubmesh.submesh = 3;
  DrawItem badLayer = Item(*box_, *material, Place({0, 0, 0}));
  // Layers are bits of a 32-bit mask, so 31 is the highest that can be used.
  badLayer.layer = 40;
  // Two identical frames: the rejected count must be 3 in both, not 6 in the second, while the
  // warnings must not be repeated.
  for (int frame = 0; frame < 2; ++frame) {
    world_.BeginFrame();
    world_.AddCamera(LookAt({0, 5, 30}));
    world_.AddItem(noMesh);
    world_.AddItem(badSubmesh);
    world_.AddItem(badLayer);
    world_.AddItem(Item(*box_, *material, Place({0, 0, 0})));
    const FrameStats& stats = Render();
    EXPECT_EQ(stats.itemsRejected, 3u);
    EXPECT_EQ(stats.itemsDrawn, 1u);
  }
  int warnings = 0;
  // Searching backwards from position 0 can match only at the start of the line, so this is a
  // starts-with test.
  for (const std::string& line : Log::History()) warnings += line.rfind("[warning] draw item", 0) == 0;
  EXPECT_EQ(warnings, 2) << "one for the missing mesh, one for the box's bad submesh and layer";
}

TEST_F(FramePlannerTest, EachCameraKeepsItsNearestPointLights) {
  for (int i = 0; i < 12; ++i) {
    LightData lamp;
    lamp.type = LightType::Point;
    // Lamps run from z = 20 down to -24 in steps of 4, away from the camera at z = 30, so distance
    // grows with the index.
    lamp.position = {0, 0, 20.0f - static_cast<float>(i) * 4};  // light 0 nearest the camera
    lamp.rangeMetres = 3;
    world_.AddLight(lamp);
  }
  world_.AddItem(Item(*box_, *NewMaterial(), Place({0, 0, 0})));
  Render();
  const ViewPlan& view = renderer_.GetLastFrame().views[0];
  // Needs at least `kMaxPointLights` lamps in the loop above; raise the 12 if that limit grows
  // past it.
  ASSERT_EQ(view.pointLightCount, kMaxPointLights);
  // Checks order as well as choice: the kept lights are listed nearest first.
  for (int i = 0; i < kMaxPointLights; ++i) EXPECT_EQ(view.pointLights[i], static_cast<std::uint32_t>(i));
}

TEST_F(FramePlannerTest, ViewportsMapToDrawablePixelsAndCamerasSortByDepth) {
  window_->Resize(200, 100);
  window_->SetDpiScale(2.0f);
  // Drops the camera that SetUp() added, which would otherwise be a third view.
  world_.BeginFrame();
  CameraView front = LookAt({0, 0, 5});
  front.depth = 5;
  front.viewport = {0.5f, 0.5f, 0.5f, 0.5f};
  CameraView back = LookAt({0, 0, 5});
  back.depth = -1;
  world_.AddCamera(front);
  world_.AddCamera(back);
  Render();
  const FramePlan& plan = renderer_.GetLastFrame();
  ASSERT_EQ(plan.views.size(), 2u);
  // The camera added second has depth -1 against 5, so it is drawn first, and the half-size
  // viewport is therefore found in view 1.
  EXPECT_EQ(plan.views[0].cameraIndex, 1u);
  // A 200 x 100 window at scale 2 has 400 x 200 drawable pixels, and half of that gives both the
  // offset and the size.
  const PixelRect& r = plan.views[1].viewport;
  EXPECT_EQ(r.x, 200);
  EXPECT_EQ(r.y, 100);
  EXPECT_EQ(r.width, 200);
  EXPECT_EQ(r.height, 100);
}

}  // namespace
}  // namespace hr
