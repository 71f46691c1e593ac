// The component layer through the runtime's frame, with the headless renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "engine/render/RenderSystem.h"

namespace hr {
namespace {

// Draws one quad from OnGui, as the crosshair does.
class CrosshairProbe final : public Component {
public:
  // Reaches the 2D layer through the runtime's service lookup, so it needs a RenderSystem attached
  // to the same runtime. The rectangle spans 630..650 by 350..370, centred in the fixture's 1280 x
  // 720 window.
  void OnGui() override {
    GetRuntime().GetService<RenderSystem>()->GetOverlay().DrawRect({630, 350, 20, 20}, {1, 1, 1, 1});
  }
};
// Constructed during static initialisation, so the type is registered before a test adds the
// component.
const auto kProbe = Registration<CrosshairProbe>("CrosshairProbe");

// Tests build objects in `scene_`, call Tick() to run a whole frame, then read the result from the
// render system's stats and world or from the headless renderer's last frame.
class ComponentTest : public ::testing::Test {
protected:
  // Clearing the history keeps one test's log lines out of another's warning counts. Echo is a
  // global switch, which is why TearDown() turns it on again.
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    scene_ = &runtime_.CreateActiveScene("render");
    GameObject* cameraObject = scene_->CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform().SetPosition({0, 1, -10});  // looking along +Z at the origin
    camera_ = cameraObject->AddComponent<Camera>();
  }
  void TearDown() override { Log::SetEcho(true); }

  // Sets neither mesh nor material, so tests that don't choose them rely on the component's
  // defaults. The returned component allows a change in the same statement, before the first
  // Tick() sees it.
  MeshRenderer* AddRenderer(const char* name, const Vec3& position, int layer = 0) {
    GameObject* object = scene_->CreateObject(name);
    object->GetTransform().SetPosition(position);
    object->SetLayer(layer);
    return object->AddComponent<MeshRenderer>();
  }
  // Describes the latest frame, so compare or copy what you need before ticking again.
  const FrameStats& Tick() {
    runtime_.Tick(1.0f / 60);
    return renderSystem_.GetLastStats();
  }

  // Declaration order matters: the renderer is built from the window, and the render system from
  // the runtime and the renderer. Members are constructed in this order and destroyed in reverse,
  // so the render system goes before the things it was built from.
  Runtime runtime_;
  std::unique_ptr<NullWindow> window_ = CreateNullWindow({.width = 1280, .height = 720});
  NullRenderer renderer_{*window_};
  RenderSystem renderSystem_{runtime_, renderer_};
  // Both pointers are null until SetUp() fills them in, and the fixture does not delete what they
  // point at.
  Scene* scene_ = nullptr;
  Camera* camera_ = nullptr;
};

TEST_F(ComponentTest, EnabledRenderersAreDrawnByTheCamerasThatSeeTheirLayer) {
  MeshRenderer* crate = AddRenderer("Crate", {0, 0, 0});
  AddRenderer("Hidden", {1, 0, 0}, 7);
  // Every bit but bit 7 is set, so Crate on layer 0 passes. Hidden on layer 7 is still submitted
  // and then counted as culled.
  camera_->cullingMask = LayerMask{~(1u << 7)};
  EXPECT_EQ(Tick().itemsDrawn, 1u);
  EXPECT_EQ(renderSystem_.GetLastStats().itemsCulled, 1u);
  // The arguments are the view and the item, with items numbered in the order they were submitted:
  // Crate is 0 and Hidden is 1.
  EXPECT_TRUE(renderer_.GetLastFrame().IsItemDrawn(0, 0));
  EXPECT_FALSE(renderer_.GetLastFrame().IsItemDrawn(0, 1));

  // Deactivating works earlier than the culling mask: the object is missing from the submitted
  // count, while a masked one is submitted and then culled.
  crate->GetGameObject().SetActive(false);
  EXPECT_EQ(Tick().itemsSubmitted, 1u) << "an inactive object submits nothing";
  camera_->cullingMask = LayerMask::All();
  crate->GetGameObject().SetActive(true);
  EXPECT_EQ(Tick().itemsDrawn, 2u);
}

TEST_F(ComponentTest, RenderersSharingAMaterialDrawTogetherAndChangeTogether) {
  const auto skin = Material::Create("Player1Skin");
  // The three objects also share the default mesh, so mesh and material both match and one draw
  // call covers them all.
  for (int i = 0; i < 3; ++i) AddRenderer("Player", {i * 1.0f, 0, 0})->SetMaterial(skin);
  EXPECT_EQ(Tick().drawCalls, 1u);
  // Set once on the shared material, with no renderer touched; after the next frame all the
  // submitted items must show the new colour.
  skin->SetColor(Material::kColor, {0, 0.5f, 0.5f, 1});
  Tick();
  for (const DrawItem& item : renderSystem_.GetWorld().GetItems()) {
    EXPECT_EQ(item.material->GetState().color, glm::vec4(0, 0.5f, 0.5f, 1));
  }
}

TEST_F(ComponentTest, TheMainCameraIsTheOneTaggedAndOnlyItCarriesTheShadow) {
  GameObject* extra = scene_->CreateObject("Intro Camera");
  extra->AddComponent<Camera>()->depth = -1;
  GameObject* sun = scene_->CreateObject("Sun");
  // Turned away from the default axes, so the direction check below can pass only if the light
  // follows its object's rotation.
  sun->GetTransform().SetEulerAngles({50, 30, 0});
  Light* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->shadows = true;
  AddRenderer("Crate", {0, 0, 0});
  Tick();
  EXPECT_EQ(Camera::GetMain(runtime_), camera_);
  // The intro camera has the lower depth yet stands second here: this list keeps the order of
  // creation, and depth does not reorder it.
  const auto cameras = renderSystem_.GetWorld().GetCameras();
  ASSERT_EQ(cameras.size(), 2u);
  EXPECT_TRUE(cameras[0].isMain);
  EXPECT_FALSE(cameras[1].isMain);
  EXPECT_TRUE(renderer_.GetLastFrame().shadow.enabled);
  const glm::vec3 direction = renderSystem_.GetWorld().GetLights()[0].direction;
  EXPECT_NEAR(glm::dot(direction, sun->GetTransform().Forward()), 1.0f, 1e-5f) << "suns shine along +Z";
}

TEST_F(ComponentTest, LightIntensityReachesTheFrame) {
  GameObject* lamp = scene_->CreateObject("Lamp");
  Light* light = lamp->AddComponent<Light>();
  light->intensity = 8.0f;
  light->range = 4.0f;
  Tick();
  ASSERT_EQ(renderSystem_.GetWorld().GetLights().size(), 1u);
  EXPECT_FLOAT_EQ(renderSystem_.GetWorld().GetLights()[0].intensity, 8.0f);
  // A light at zero intensity must stay in the list, since the check below still reads entry 0.
  light->intensity = 0.0f;
  Tick();
  EXPECT_FLOAT_EQ(renderSystem_.GetWorld().GetLights()[0].intensity, 0.0f);
}

TEST_F(ComponentTest, ImmediateDrawingFromOnGuiIsInTheSameFrame) {
  scene_->CreateObject("HUD")->AddComponent<CrosshairProbe>();
  // OnGui runs inside Tick() early enough for its quad to count in that same frame. If quads were
  // kept between frames, the second call would report 2.
  EXPECT_EQ(Tick().overlayQuads, 1u);
  EXPECT_EQ(Tick().overlayQuads, 1u) << "the 2D layer starts empty each frame";
}

TEST_F(ComponentTest, AnUnknownMeshNameIsReportedOnceAndDrawsNothing) {
  // Replaces the default mesh name before the first frame, so the working default is not submitted
  // even once.
  AddRenderer("Teapot", {0, 0, 0})->mesh = "teapot";
  EXPECT_EQ(Tick().itemsSubmitted, 0u);
  // A second frame with the same bad name tells a single report from one repeated per frame.
  Tick();
  int warnings = 0;
  // Adds 1 for each matching line. The search is case-sensitive and includes the quotes, so the
  // object's own name, "Teapot", does not match.
  for (const std::string& line : Log::History()) warnings += line.find("\"teapot\"") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(ComponentTest, ScreenPointsAndRaysMeetAtTheViewCentre) {
  Tick();
  // The camera stands at (0, 1, -10), so this point lies straight ahead: half of 1280 x 720 gives
  // (640, 360), and z is the 10 units of depth.
  const Vec3 screen = camera_->WorldToScreenPoint({0, 1, 0});
  EXPECT_NEAR(screen.x, 640, 0.01f);
  EXPECT_NEAR(screen.y, 360, 0.01f);
  EXPECT_NEAR(screen.z, 10, 1e-3f);
  const Vec3 above = camera_->WorldToScreenPoint({0, 2, 0});
  EXPECT_LT(above.y, 360) << "pixels count down from the top";
  const Vec3 right = camera_->WorldToScreenPoint({1, 1, 0});
  EXPECT_GT(right.x, 640) << "looking along +Z, world +X is on the right of the screen";
  const Ray rightRay = camera_->ScreenPointToRay({1000, 360});
  EXPECT_GT(rightRay.direction.x, 0.0f);
  const Ray ray = camera_->ScreenPointToRay({640, 360});
  EXPECT_NEAR(glm::dot(ray.direction, Vec3(0, 0, 1)), 1.0f, 1e-4f);
  // Rays start on the near plane, not at the camera's position.
  EXPECT_NEAR(ray.origin.z, -10 + camera_->nearClip, 1e-3f);
}

TEST_F(ComponentTest, MaterialFilesLoadWithTheirTexturesAndBadOnesDrawMagenta) {
  // The process id keeps test processes running at the same time out of each other's files.
  const auto root = std::filesystem::temp_directory_path() / ("render-content-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "materials");
  std::filesystem::create_directories(root / "textures");
  Image::Filled(2, 2, {10, 20, 30, 255}).SavePng((root / "textures/tile.png").string());
  // The loader has to accept the // line inside this JSON, or the settings checked below would be
  // lost.
  std::ofstream(root / "materials/floor.json") << R"({
    // floor tiles
    "textures": { "_MainTex": "textures/tile.png", "_BumpMap": "textures/missing.png" },
    "textureScale": { "_MainTex": [2, 3] },
    "colors": { "_Color": "#ff8000", "_EmissionColor": [0.1, 0.2, 0.3] },
    "keywords": ["_DETAIL_MULX2"], "uv": "World", "blend": "Opaque" })";
  std::ofstream(root / "materials/broken.json") << R"({ "colours": {} })";
  runtime_.GetAssets().AddRoot(root);

  const auto floor = runtime_.GetAssets().Load<Material>("materials/floor.json");
  ASSERT_NE(floor, nullptr);
  // The image is one flat colour, so any pixel would do.
  EXPECT_EQ(floor->GetTexture(Material::kMainTex)->GetImage().GetPixel(1, 1), glm::u8vec4(10, 20, 30, 255));
  // A missing texture yields a placeholder and does not fail the material; the other settings
  // still load.
  EXPECT_TRUE(floor->GetTexture(Material::kBumpMap)->IsPlaceholder());
  // Hex ff, 80 and 00 become 255/255, 128/255 and 0; alpha is not given and becomes 1.
  EXPECT_EQ(floor->GetColor(Material::kColor), glm::vec4(1, 128 / 255.0f, 0, 1));
  EXPECT_EQ(floor->GetTextureScale(Material::kMainTex), glm::vec2(2, 3));
  EXPECT_TRUE(floor->IsKeywordEnabled(Material::kDetailMulX2));
  EXPECT_EQ(floor->GetState().uvSource, UvSource::World);
  EXPECT_EQ(runtime_.GetAssets().Load<Material>("materials/floor.json"), floor) << "cached, so shared";

  // Loading still returns a material when a key is unknown, so callers get something visible to
  // draw instead of null.
  const auto broken = runtime_.GetAssets().Load<Material>("materials/broken.json");
  ASSERT_NE(broken, nullptr);
  EXPECT_TRUE(broken->GetTexture(Material::kMainTex)->IsPlaceholder());
  EXPECT_TRUE(Log::Contains("[error] material \"materials/broken.json\": unknown key \"colours\"; drawing it magenta"));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace hr
