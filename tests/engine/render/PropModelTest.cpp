// The generated props: each loads as a static model within its triangle budget and the size its
// collider was made for, and MeshRenderer draws it with its own materials or a copy's paint.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace hr {
namespace {

std::shared_ptr<Model> LoadProp(const std::string& name) {
  std::ifstream in(std::string(HR_SOURCE_DIR) + "/content/models/props/" + name + ".glb", std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  auto model = Model::FromGlb(bytes, name, error);
  EXPECT_NE(model, nullptr) << name << ": " << error;
  return model;
}

struct PropCase {
  const char* name;
  std::uint32_t minTriangles, maxTriangles;
  std::uint32_t farMaxTriangles;  // of the far detail "<name>.LOD1"; 0: the prop has none
  Vec3 size;  // metres, game axes (Y up); what the template's collider and layout expect
};

// Budgets: a car about 600, a drum 100-200. Level 1 has 62 cars and the machinery 50 street cars
// (each 5 models): those have a far detail.
const PropCase kProps[] = {
    {"car", 450, 1200, 250, {4.45f, 1.48f, 2.0f}},
    {"car_body", 400, 900, 150, {4.45f, 1.48f, 2.0f}},
    {"wheel", 40, 120, 30, {0.27f, 0.68f, 0.68f}},
    {"armoured_hull", 400, 1200, 0, {3.3f, 1.65f, 6.9f}},
    {"armoured_turret", 150, 500, 0, {2.14f, 2.45f, 6.8f}},
    {"turret", 600, 1400, 0, {3.9f, 1.6f, 2.9f}},
    {"drum", 100, 200, 0, {0.62f, 0.92f, 0.62f}},
    {"crate", 100, 400, 0, {1.2f, 1.2f, 1.24f}},
    {"desk_pair", 400, 1000, 0, {3.2f, 1.25f, 2.88f}},
    {"planter", 80, 300, 0, {0.84f, 1.6f, 0.84f}},
    {"lift_door", 60, 250, 0, {0.8f, 2.2f, 0.048f}},
    {"door_leaf", 60, 250, 0, {1.0f, 2.225f, 0.16f}},
    {"lift_cab", 300, 900, 0, {2.62f, 2.67f, 3.22f}},
};

TEST(PropModelTest, EveryPropIsAStaticModelWithinItsBudgetAndSize) {
  for (const PropCase& c : kProps) {
    const auto model = LoadProp(c.name);
    if (!model) continue;
    EXPECT_EQ(model->skeleton, nullptr) << c.name;
    ASSERT_EQ(model->parts.size(), c.farMaxTriangles > 0 ? 2u : 1u) << c.name;
    const Model::Part* near = model->FindPart(c.name);
    ASSERT_NE(near, nullptr) << c.name;
    if (c.farMaxTriangles > 0) {
      const Model::Part* far = model->FindPart(std::string(c.name) + ".LOD1");
      ASSERT_NE(far, nullptr) << c.name;
      EXPECT_LE(far->mesh->GetTriangleCount(), c.farMaxTriangles) << c.name;
    }
    const Mesh& mesh = *near->mesh;
    EXPECT_FALSE(mesh.IsSkinned()) << c.name;
    EXPECT_GE(mesh.GetSubmeshes().size(), 1u) << c.name;  // paint (when used), then trim
    EXPECT_LE(mesh.GetSubmeshes().size(), 2u) << c.name;
    EXPECT_GE(mesh.GetTriangleCount(), c.minTriangles) << c.name;
    EXPECT_LE(mesh.GetTriangleCount(), c.maxTriangles) << c.name;
    // Within 12 % of its size on each axis: a prop turned or scaled wrong misses its collider.
    const Vec3 size = mesh.GetBounds().max - mesh.GetBounds().min;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(size[axis], c.size[axis], 0.12f * c.size[axis]) << c.name << " axis " << axis;
    }
  }
}

class PropRendererTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    scene_ = &runtime_.CreateActiveScene("props");
    GameObject* cameraObject = scene_->CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform().SetPosition({0, 2, -60});
    cameraObject->AddComponent<Camera>();
  }
  void TearDown() override { Log::SetEcho(true); }

  MeshRenderer* AddProp(const std::shared_ptr<Model>& model, const Vec3& position) {
    GameObject* object = scene_->CreateObject("Prop");
    object->GetTransform().SetPosition(position);
    MeshRenderer* renderer = object->AddComponent<MeshRenderer>();
    renderer->model = model;
    return renderer;
  }

  Runtime runtime_;
  std::unique_ptr<NullWindow> window_ = CreateNullWindow({.width = 1280, .height = 720});
  NullRenderer renderer_{*window_};
  RenderSystem renderSystem_{runtime_, renderer_};
  Scene* scene_ = nullptr;
};

TEST_F(PropRendererTest, AModelDrawsEverySubmeshWithItsOwnMaterialsUnlessACopyRepaintsOne) {
  const auto car = LoadProp("car");
  ASSERT_NE(car, nullptr);
  const auto paint = Material::Create("Blue Paint");
  const Model::Part& near = *car->FindPart("car");
  AddProp(car, {0, 0, 0});
  AddProp(car, {5, 0, 0})->materials = {paint};  // the paint only: the trim stays the model's
  runtime_.Tick(1.0f / 60);
  const auto items = renderSystem_.GetWorld().GetItems();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].material, near.materials[0].get());
  EXPECT_EQ(items[1].material, near.materials[1].get());
  EXPECT_EQ(items[2].material, paint.get());
  EXPECT_EQ(items[3].material, near.materials[1].get());
  for (const DrawItem& item : items) EXPECT_EQ(item.mesh, near.mesh.get()) << "never the far detail";
}

TEST_F(PropRendererTest, ManyCarsDrawTheirFarDetailInstancedAndTheNearOneInFull) {
  const auto car = LoadProp("car");
  ASSERT_NE(car, nullptr);
  std::vector<SkinnedMeshRenderer*> cars;
  for (int i = 0; i < 51; ++i) {  // the machinery's street, 60 m and more from the camera
    GameObject* object = scene_->CreateObject("Car");
    object->GetTransform().SetPosition({static_cast<float>(i % 17) * 5.0f - 40.0f, 0, (i / 17) * 4.0f});
    SkinnedMeshRenderer* renderer = object->AddComponent<SkinnedMeshRenderer>();
    renderer->model = car;
    cars.push_back(renderer);
  }
  runtime_.Tick(1.0f / 60);
  const std::uint32_t far = car->FindPart("car.LOD1")->mesh->GetTriangleCount();
  EXPECT_EQ(cars.front()->GetDrawnLod(), 1);
  EXPECT_EQ(renderSystem_.GetLastStats().itemsDrawn, 102u);
  EXPECT_EQ(renderSystem_.GetLastStats().drawCalls, 2u) << "one instanced draw per submesh";
  EXPECT_EQ(renderSystem_.GetLastStats().triangles, 51u * far);

  cars.front()->GetTransform().SetPosition({0, 0, -55});  // 5 m from the camera
  runtime_.Tick(1.0f / 60);
  EXPECT_EQ(cars.front()->GetDrawnLod(), 0);
  EXPECT_EQ(renderSystem_.GetLastStats().drawCalls, 4u);
  EXPECT_EQ(renderSystem_.GetLastStats().triangles, 50u * far + car->FindPart("car")->mesh->GetTriangleCount());
}

}  // namespace
}  // namespace hr
