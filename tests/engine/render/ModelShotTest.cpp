// Every model the game ships, drawn by the GL renderer in an offscreen context: not blank, and
// its silhouette the size the game expects (characters 1.8 m tall on their soles, each weapon's
// muzzle where its template puts the flash, the keycard at its floating size). Each frame is
// also saved as model-shot-NAME.png in the test's folder, to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderTestScene.h"

// As in GlRendererTest: the software driver's threads and LeakSanitizer do not mix at exit.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace hr {
namespace {

constexpr int kSize = 128;

// Where the drawn pixels lie, in world metres along the view's axes.
struct Silhouette {
  int pixels = 0;
  float left = 0, right = 0, bottom = 0, top = 0;  // metres: screen left/right, ground up
};

// One shot: the camera looks along `look` at `centre`, orthographic, `halfHeight` metres above
// and below it, so a pixel is 2 * halfHeight / kSize metres.
struct Shot {
  const char* model;
  glm::vec3 look;
  glm::vec3 centre;
  float halfHeight;
};

class ModelShotTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    WindowDesc desc;
    desc.width = kSize;
    desc.height = kSize;
    desc.hidden = true;
    desc.vsync = false;
    std::string error;
    window_ = OpenWindow(desc, error);
    if (window_ == nullptr) GTEST_SKIP() << "no GL context can be made here: " << error;
    renderer_ = CreateRenderer(*window_, error);
    ASSERT_NE(renderer_, nullptr) << error;
  }

  void TearDown() override {
    renderer_.reset();
    window_.reset();
    Log::SetEcho(true);
  }

  static std::shared_ptr<Model> Load(const std::string& name) {
    std::ifstream in(std::string(HR_SOURCE_DIR) + "/content/models/" + name + ".glb", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    auto model = Model::FromGlb(bytes, name, error);
    EXPECT_NE(model, nullptr) << name << ": " << error;
    return model;
  }

  // Draws the model's full-detail part in its rest pose, unlit white on the blue clear colour.
  Silhouette Draw(const Shot& shot) {
    const auto model = Load(shot.model);
    if (!model || model->parts.empty()) return {};
    RenderWorld world;
    CameraView camera = test::LookAt(shot.centre - shot.look * 5.0f, shot.centre);
    camera.orthographic = true;
    camera.orthographicSize = shot.halfHeight;
    camera.nearClip = 0.1f;
    world.AddCamera(camera);
    const Model::Part& part = model->parts.front();
    DrawItem item = test::Item(*part.mesh, *white_, glm::mat4(1.0f));
    if (model->skeleton) {
      std::vector<Mat4> rest(model->skeleton->GetJointCount());
      ComputeModelMatrices(*model->skeleton, model->skeleton->rest, rest);
      std::vector<Mat4> palette;
      for (std::size_t i = 0; i < model->paletteJoints.size(); ++i) {
        palette.push_back(rest[static_cast<std::size_t>(model->paletteJoints[i])] * model->inverseBind[i]);
      }
      item.skinPalette = world.AddSkinPalette(palette);
    }
    for (std::uint32_t i = 0; i < part.mesh->GetSubmeshes().size(); ++i) {
      item.submesh = i;
      world.AddItem(item);
    }
    renderer_->Render(world);
    Image image;
    EXPECT_TRUE(renderer_->CaptureFrame(image));
    renderer_->SaveScreenshot(std::string("model-shot-") + shot.model + ".png");
    return Measure(image, shot);
  }

  static Silhouette Measure(const Image& image, const Shot& shot) {
    Silhouette out;
    int minX = kSize, maxX = -1, minY = kSize, maxY = -1;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if (image.GetPixel(x, y).r < 128) continue;  // the clear colour is blue
        ++out.pixels;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
    const float metres = 2.0f * shot.halfHeight / kSize;
    out.left = (minX - kSize / 2) * metres;
    out.right = (maxX + 1 - kSize / 2) * metres;
    out.top = (kSize / 2 - minY) * metres + shot.centre.y;
    out.bottom = (kSize / 2 - maxY - 1) * metres + shot.centre.y;
    return out;
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::shared_ptr<Material> white_ = test::Unlit({1, 1, 1, 1});
};

TEST_F(ModelShotTest, CharactersStandOnTheirSolesAboutOnePointEightMetresTall) {
  for (const char* name : {"player0", "player1", "player2", "player3", "enemy_soldier", "enemy_heavy"}) {
    // From the front: the character faces +Z.
    const Silhouette s = Draw({name, {0, 0, -1}, {0, 1.0f, 0}, 1.1f});
    EXPECT_GT(s.pixels, kSize * kSize / 12) << name;  // a body, not a few stray triangles
    EXPECT_NEAR(s.bottom, 0.0f, 0.04f) << name;
    EXPECT_NEAR(s.top, 1.82f, 0.08f) << name;
    EXPECT_LT(s.right - s.left, 1.0f) << name;  // arms down, not spread
    EXPECT_NEAR(s.left + s.right, 0.0f, 0.1f) << name;  // centred on its feet
  }
}

TEST_F(ModelShotTest, WeaponsReachTheirTemplatesMuzzleAndKeepTheGripAtTheOrigin) {
  // Seen from the right (+X), the barrel (+Z) points to the screen's left.
  const struct {
    const char* name;
    float muzzleZ;  // the template's Aim and MuzzleFlash point
  } weapons[] = {{"pistol", 0.16f}, {"rifle", 0.67f}, {"shotgun", 0.67f}, {"sniper", 0.93f}};
  for (const auto& weapon : weapons) {
    const Silhouette s = Draw({weapon.name, {-1, 0, 0}, {0, 0, 0}, 1.0f});
    EXPECT_GT(s.pixels, 40) << weapon.name;
    EXPECT_NEAR(-s.left, weapon.muzzleZ, 0.03f) << weapon.name;  // screen left is +Z
    EXPECT_GT(s.top, 0.04f) << weapon.name;       // the barrel over the hand
    EXPECT_LT(s.bottom, -0.06f) << weapon.name;   // the grip in it
    EXPECT_LT(s.top - s.bottom, 0.35f) << weapon.name;
  }
}

TEST_F(ModelShotTest, TheKeycardFacesForwardAtItsFloatingSize) {
  const Silhouette s = Draw({"keycard", {0, 0, -1}, {0, 0, 0}, 0.25f});
  EXPECT_NEAR(s.right - s.left, 0.3f, 0.02f);
  EXPECT_NEAR(s.top - s.bottom, 0.19f, 0.02f);
}

}  // namespace
}  // namespace hr
