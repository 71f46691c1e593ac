// Pixel checks of frames drawn by the GL renderer in an offscreen context.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderTestScene.h"

// The software GL driver's worker threads sometimes end while LeakSanitizer stops the world at
// exit, which it then reports as a fatal error of its own (seen in full parallel runs). This
// program runs without the leak check; every other test program keeps it.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace hr {
namespace {

using test::Item;
using test::LookAt;
using test::Place;
using test::Unlit;

// Window width and height alike. Several tests write pixel positions as plain numbers that fit 64,
// such as a clip rectangle 64 high or eight 8-pixel quads filling one row, so a new size means
// changing those too.
constexpr int kSize = 64;

// Runs each test once per graphics API with a window, renderer and world of its own. SetUp leaves
// one camera at z = 5 in world_. A test either adds to that world and calls Frame(), or copies it
// so that one drawing leaves nothing behind for the next.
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
    // A machine without a usable GL context skips the test instead of failing it. Once a window
    // exists, a missing renderer is a real failure. After either, gtest does not run the test body
    // but still calls TearDown.
    if (window_ == nullptr) GTEST_SKIP() << "no GL context can be made here: " << error;
    renderer_ = CreateRenderer(*window_, error);
    ASSERT_NE(renderer_, nullptr) << error;
    ASSERT_FALSE(renderer_->IsHeadless());
    world_.AddCamera(LookAt({0, 0, 5}));
  }

  // The renderer was made from the window, so it goes first. Both may still be null after a
  // skipped SetUp, and reset() on null does nothing.
  void TearDown() override {
    renderer_.reset();
    window_.reset();
    Log::SetEcho(true);
  }

  Image Frame() {
    renderer_->Render(world_);
    Image image;
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning an Image cannot do. A failed capture therefore marks the test as failed and
    // carries on with whatever the image holds.
    EXPECT_TRUE(renderer_->CaptureFrame(image));
    return image;
  }

  // Where a world point lands in the captured image of view 0 (column, row from the top).
  glm::ivec2 ToPixel(const glm::vec3& point) const {
    // Reads the matrices of the last frame rendered, so a render must come first, and the result
    // fits later frames only while the camera stays the same.
    const glm::vec4 clip = renderer_->GetLastFrame().views[0].viewProjection * glm::vec4(point, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // NDC runs from -1 to 1 with y up, while image rows count down, hence the flipped sign for y.
    // The point (0, 0) gives pixel (32, 32), and (0.5, 1) gives column 48, row 0. An x of exactly
    // 1 gives column 64, one past the last, so points must lie inside the view.
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kSize), static_cast<int>((0.5f - ndc.y * 0.5f) * kSize)};
  }

  // Renders once so the view's matrices are known, then projects.
  glm::ivec2 ToPixelAfterFrame(const glm::vec3& point) {
    renderer_->Render(world_);
    return ToPixel(point);
  }

  // A white wall filling the view, without ambient light: only the lights a frame adds show.
  void DarkWall() {
    world_.GetEnvironment().ambientSky = glm::vec3(0.0f);
    world_.GetEnvironment().ambientGround = glm::vec3(0.0f);
    // Kept in a member so that the material stays alive after this helper returns, until the
    // frames that use it are drawn.
    wall_ = Material::Create("wall");
    world_.AddItem(Item(*box_, *wall_, Place({0, 0, 0}, {4, 4, 1})));
  }

  // The red of the frame's centre, drawn with `lights` added to the world.
  int CentreRedWith(const std::vector<LightData>& lights) {
    // Lights go into a copy. world_ keeps none of them, so calls can follow one another with
    // different sets and still be compared.
    RenderWorld frame = world_;
    for (const LightData& light : lights) frame.AddLight(light);
    renderer_->Render(frame);
    Image image;
    EXPECT_TRUE(renderer_->CaptureFrame(image));
    return static_cast<int>(image.GetPixel(kSize / 2, kSize / 2).r);
  }

  // A lamp on the camera's axis, so its light is centred on the pixel that CentreRedWith reads. At
  // z = 1.5 it hangs between the wall at the origin and the camera at z = 5.
  static LightData Lamp(float z, float intensity) {
    LightData lamp;
    lamp.type = LightType::Point;
    lamp.position = {0, 0, z};
    lamp.rangeMetres = 6.0f;
    lamp.intensity = intensity;
    return lamp;
  }

  // Members are destroyed in reverse order, so declaring the window before the renderer keeps the
  // same order as TearDown.
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::shared_ptr<Material> wall_;
  RenderWorld world_;
  std::shared_ptr<Mesh> box_ = Primitives::Box();
  std::shared_ptr<Mesh> plane_ = Primitives::Plane();
};

::testing::AssertionResult IsNear(glm::u8vec4 pixel, glm::ivec3 rgb, int tolerance = 3) {
  // Drops alpha, which is not compared, and widens the channels to int so that the failure message
  // prints numbers; 8-bit values would be streamed as characters.
  const glm::ivec3 got(pixel);
  // The tolerance is inclusive and applies to each channel alone: with the default 3, a red of 252
  // passes for 255 and 251 does not.
  if (std::abs(got.r - rgb.r) <= tolerance && std::abs(got.g - rgb.g) <= tolerance &&
      std::abs(got.b - rgb.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b
                                       << ") is not (" << rgb.r << ", " << rgb.g << ", " << rgb.b << ")";
}

const glm::ivec3 kRed(255, 0, 0);
const glm::ivec3 kGreen(0, 255, 0);
// Also the clear colour the tests expect from a LookAt camera: blue at a pixel means nothing was
// drawn there.
const glm::ivec3 kBlue(0, 0, 255);

TEST_P(GlRendererTest, DrawsAnUnlitBoxOverTheClearColour) {
  auto red = Unlit({1, 0, 0, 1});
  world_.AddItem(Item(*box_, *red, Place({0, 0, 0}, glm::vec3(2.0f))));
  const Image image = Frame();
  EXPECT_TRUE(IsNear(image.GetPixel(kSize / 2, kSize / 2), kRed));
  EXPECT_TRUE(IsNear(image.GetPixel(1, 1), kBlue));
  // A software rasteriser's depth pre-pass draws it once more, depth only.
  const FrameStats& stats = renderer_->GetLastStats();
  EXPECT_EQ(stats.drawCalls - stats.depthPrepassDrawCalls, 1u);
}


TEST_P(GlRendererTest, AGeneratedPropDrawsItsPaintAndTrim) {
  std::ifstream in(std::string(HR_SOURCE_DIR) + "/content/models/props/car.glb", std::ios::binary);
  // The braces matter: with parentheses this line would declare a function. A file that cannot be
  // opened yields an empty vector here, not an error.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  const auto car = Model::FromGlb(bytes, "car", error);
  ASSERT_NE(car, nullptr) << error;
  const Model::Part& part = *car->FindPart("car");
  auto red = Unlit({1, 0, 0, 1});
  // Starts from an empty world to be rid of the fixture's camera, since the car is viewed from
  // another place.
  world_ = RenderWorld();
  world_.AddCamera(LookAt({0, 1.4f, 6}, {0, 0.7f, 0}));  // from its side
  for (std::uint32_t i = 0; i < part.mesh->GetSubmeshes().size(); ++i) {
    // Submesh 0 is the body paint and gets the test's red in place of the model's material; the
    // others keep their own. Materials are looked up by submesh index.
    DrawItem item = Item(*part.mesh, i == 0 ? *red : *part.materials[i], glm::mat4(1.0f));
    item.submesh = i;
    world_.AddItem(item);
  }
  const Image image = Frame();
  int paint = 0, trim = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const glm::ivec3 pixel(image.GetPixel(x, y));
      // The paint is red shaded by the model's occlusion term; anything else but the clear blue is trim.
      if (pixel.r > 100 && pixel.g < 30 && pixel.b < 30) {
        ++paint;
      } else if (pixel.b < 200 || pixel.r > 40) {
        // The clear blue (0, 0, 255) fails both halves of this condition and is not counted. Paint
        // shaded down to a red of 100 or less lands here too, because its blue is below 200.
        ++trim;
      }
    }
  }
  // Of 4096 pixels, more than 204 must be paint and more than 81 trim. The limits are low so that
  // small changes to the model do not break the test.
  EXPECT_GT(paint, kSize * kSize / 20) << "the body in the copy's paint";
  EXPECT_GT(trim, kSize * kSize / 50) << "glass, tyres and bumpers in the model's own colours";
}

TEST_P(GlRendererTest, ChangingASharedMaterialChangesEveryObjectThatUsesIt) {
  auto shared = Unlit({0, 1, 0, 1});
  world_.AddItem(Item(*box_, *shared, Place({-1.2f, 0, 0})));
  world_.AddItem(Item(*box_, *shared, Place({1.2f, 0, 0})));
  // This first render also draws the material while it is still green, so the frame after SetColor
  // shows whether the renderer picks up a change to a material it has already used. The point at z
  // = 0.5 is on the box's front face.
  const glm::ivec2 left = ToPixelAfterFrame({-1.2f, 0, 0.5f});
  const glm::ivec2 right = ToPixel({1.2f, 0, 0.5f});
  shared->SetColor(Material::kColor, {1, 0, 0, 1});
  const Image image = Frame();
  EXPECT_TRUE(IsNear(image.GetPixel(left.x, left.y), kRed));
  EXPECT_TRUE(IsNear(image.GetPixel(right.x, right.y), kRed));
  const FrameStats& stats = renderer_->GetLastStats();
  EXPECT_EQ(stats.drawCalls - stats.depthPrepassDrawCalls, 1u) << "one material, one mesh: one instanced draw";
}

TEST_P(GlRendererTest, ItemsOnLayersOutsideTheCullingMaskAreNotDrawn) {
  auto red = Unlit({1, 0, 0, 1});
  world_.AddItem(Item(*box_, *red, Place({0, 0, 0}, glm::vec3(2.0f)), 9));
  // The copy holds on to the item, because BeginFrame empties world_ of its items and cameras
  // before the masked camera is added.
  RenderWorld masked = world_;
  world_.BeginFrame();
  CameraView camera = LookAt({0, 0, 5});
  // All layers but 9: the item was added on layer 9, so its bit is the one cleared.
  camera.cullingMask = LayerMask{~(1u << 9)};
  world_.AddCamera(camera);
  world_.AddItem(masked.GetItems()[0]);
  const Image image = Frame();
  EXPECT_TRUE(IsNear(image.GetPixel(kSize / 2, kSize / 2), kBlue));
  // An item hidden by the mask is counted as culled, not silently dropped.
  EXPECT_EQ(renderer_->GetLastStats().itemsCulled, 1u);
}

TEST_P(GlRendererTest, AMissingTextureDrawsMagenta) {
  auto material = Unlit({1, 1, 1, 1});
  // Nothing exists at this path, yet the load result is set like any other texture. The checks
  // below are loose bounds, not an exact colour.
  material->SetTexture(Material::kMainTex, Texture::Load("/no/such/dir/concrete.png"));
  world_.AddItem(Item(*box_, *material, Place({0, 0, 0}, glm::vec3(2.0f))));
  const glm::u8vec4 pixel = Frame().GetPixel(kSize / 2, kSize / 2);
  EXPECT_GT(pixel.r, 150);
  EXPECT_LT(pixel.g, 40);
  EXPECT_GT(pixel.b, 150);
}

TEST_P(GlRendererTest, TexturesAreUploadedAgainAfterTheyChange) {
  auto texture = Texture::Create("swatch", Image::Filled(4, 4, {255, 0, 0, 255}));
  auto material = Unlit({1, 1, 1, 1});
  material->SetTexture(Material::kMainTex, texture);
  world_.AddItem(Item(*box_, *material, Place({0, 0, 0}, glm::vec3(2.0f))));
  // This frame is needed: it makes the renderer upload the red image, so the second check can tell
  // a fresh upload from a stale one. The new image has the same size, so a change of size cannot
  // be what triggers it.
  EXPECT_TRUE(IsNear(Frame().GetPixel(kSize / 2, kSize / 2), kRed));
  texture->SetImage(Image::Filled(4, 4, {0, 255, 0, 255}));
  EXPECT_TRUE(IsNear(Frame().GetPixel(kSize / 2, kSize / 2), kGreen));
}

TEST_P(GlRendererTest, DetailMapDoublesTheAlbedoOnlyWithItsKeyword) {
  auto material = Unlit({1, 1, 1, 1});
  material->SetTexture(Material::kMainTex, Texture::Create("grey", Image::Filled(2, 2, {100, 100, 100, 255})));
  material->SetTexture(Material::kDetailAlbedoMap, Texture::Create("white", Image::Filled(2, 2, {255, 255, 255, 255})));
  world_.AddItem(Item(*box_, *material, Place({0, 0, 0}, glm::vec3(2.0f))));
  // The detail map is already set but its keyword is off, so the grey comes out unchanged. With
  // the keyword on, white detail gives 100 * 1.0 * 2 = 200, which stays below 255, so the doubling
  // is not hidden by saturation.
  EXPECT_TRUE(IsNear(Frame().GetPixel(kSize / 2, kSize / 2), {100, 100, 100}));
  material->EnableKeyword(Material::kDetailMulX2);
  EXPECT_TRUE(IsNear(Frame().GetPixel(kSize / 2, kSize / 2), {200, 200, 200}));
}

TEST_P(GlRendererTest, StaticItemsDrawAndFollowAMove) {
  auto red = Unlit({1, 0, 0, 1});
  // The last two arguments are the layer and the static flag.
  world_.AddItem(Item(*box_, *red, Place({-1.2f, 0, 0}), 0, true));
  const glm::ivec2 left = ToPixelAfterFrame({-1.2f, 0, 0.5f});
  const glm::ivec2 right = ToPixel({1.2f, 0, 0.5f});
  Image image = Frame();
  EXPECT_TRUE(IsNear(image.GetPixel(left.x, left.y), kRed));
  EXPECT_TRUE(IsNear(image.GetPixel(right.x, right.y), kBlue));
  world_.BeginFrame();
  world_.AddCamera(LookAt({0, 0, 5}));
  // Same mesh, material and static flag, but a new place. If the renderer kept geometry from the
  // earlier frame without noticing the move, the left pixel would still be red. The camera is
  // unchanged, so both pixel positions still hold.
  world_.AddItem(Item(*box_, *red, Place({1.2f, 0, 0}), 0, true));
  image = Frame();
  EXPECT_TRUE(IsNear(image.GetPixel(left.x, left.y), kBlue));
  EXPECT_TRUE(IsNear(image.GetPixel(right.x, right.y), kRed));
}

TEST_P(GlRendererTest, MirroredItemsKeepTheirFrontFaces) {
  auto red = Unlit({1, 0, 0, 1});
  for (const bool isStatic : {false, true}) {
    world_.BeginFrame();
    world_.AddCamera(LookAt({0, 0, 5}));
    // A negative scale on one axis gives the matrix a negative determinant (-2 * 2 * 2 = -8),
    // which reverses the winding of the triangles on screen. The renderer has to allow for that
    // when culling back faces, on the static path as well as the instanced one.
    world_.AddItem(Item(*box_, *red, Place({0, 0, 0}, {-2.0f, 2.0f, 2.0f}), 0, isStatic));
    EXPECT_TRUE(IsNear(Frame().GetPixel(kSize / 2, kSize / 2), kRed)) << (isStatic ? "static" : "instanced");
  }
}

TEST_P(GlRendererTest, ABoxShadowsTheGroundUnderTheSun) {
  auto ground = Material::Create("ground");
  auto box = Material::Create("box");
  world_.BeginFrame();
  world_.AddCamera(LookAt({0, 10, 10}));
  world_.AddItem(Item(*plane_, *ground, Place({0, 0, 0}), 0, true));
  // The 1.5 box spans y 1.25 to 2.75 and reaches z = 0.75. The camera's line of sight to the
  // origin runs along y = z, so it is at y = 0.75 by then and passes beneath the box: the shadowed
  // ground is visible. The sun shines straight down, so x = 3 lies well outside the shadow.
  DrawItem caster = Item(*box_, *box, Place({0, 2, 0}, glm::vec3(1.5f)));
  LightData sun;
  sun.direction = {0, -1, 0};
  sun.castsShadows = true;
  world_.AddLight(sun);
  const auto shadowed = [&](bool casts) {
    // Changes the shared caster, but it is added to a copy of the world, so the two calls below do
    // not stack two boxes.
    caster.castShadows = casts;
    RenderWorld frame = world_;
    frame.AddItem(caster);
    renderer_->Render(frame);
    Image image;
    EXPECT_TRUE(renderer_->CaptureFrame(image));
    const glm::ivec2 under = ToPixel({0, 0, 0});
    const glm::ivec2 open = ToPixel({3, 0, 0});
    const int shaded = image.GetPixel(under.x, under.y).g;
    const int lit = image.GetPixel(open.x, open.y).g;
    // Needs both a ratio and an absolute gap. Values of 1 and 2 have a ratio of 0.5 but differ by
    // only 1, which is rounding noise and not a shadow.
    return shaded < lit * 0.7 && std::abs(shaded - lit) > 3;
  };
  EXPECT_TRUE(shadowed(true)) << "shadow under the box";
  EXPECT_FALSE(shadowed(false)) << "no caster, no shadow";
}

TEST_P(GlRendererTest, PointLightIntensityScalesItsLight) {
  DarkWall();
  // Below any possible pixel value, so the first comparison passes even when the unlit wall is
  // fully black. The intensities must stay in rising order, as each is compared with the one
  // before.
  int previous = -1;
  for (const float intensity : {0.0f, 0.3f, 1.0f}) {
    const int brightness = CentreRedWith({Lamp(1.5f, intensity)});
    if (intensity == 0.0f) {
      EXPECT_LE(brightness, 2);
    }
    EXPECT_GT(brightness, previous) << "intensity " << intensity;
    previous = brightness;
  }
}

// Shaders are built for steps of point-light counts (none or all eight slots): every lamp adds its
// light, and the spare slots add nothing, whatever an earlier frame left in them.
TEST_P(GlRendererTest, EveryPointLightCountsAndSpareSlotsAddNothing) {
  DarkWall();
  const auto brightnessWith = [&](int count) {
    std::vector<LightData> lamps;
    // Lamps are 0.01 apart so that no two are identical. The intensity is low because six of them
    // add up: if the pixel reached 255, one more lamp could no longer make it brighter and the
    // strict comparison would fail.
    for (int i = 0; i < count; ++i) lamps.push_back(Lamp(1.5f + 0.01f * i, 0.12f));
    return CentreRedWith(lamps);
  };
  int previous = brightnessWith(0);
  EXPECT_LE(previous, 2);
  // Seven entries so that the index is the lamp count itself; entry 0 stays unused.
  std::vector<int> brightness(7, 0);
  for (int lamps = 1; lamps <= 6; ++lamps) {
    brightness[lamps] = brightnessWith(lamps);
    EXPECT_GT(brightness[lamps], previous) << lamps << " lamps";
    previous = brightness[lamps];
  }
  // After six lamps, three or five leave slots that an earlier frame filled: they read as black.
  EXPECT_NEAR(brightnessWith(3), brightness[3], 1);
  EXPECT_NEAR(brightnessWith(5), brightness[5], 1);
}

// Every lit shader has both sun slots: a second sun adds its light, and once it is gone its slot
// adds nothing.
TEST_P(GlRendererTest, ASecondSunCountsAndItsSlotEmptiesWhenItGoes) {
  DarkWall();
  const auto brightnessWith = [&](int count) {
    std::vector<LightData> suns;
    for (int i = 0; i < count; ++i) {
      LightData sun;
      sun.type = LightType::Directional;
      // The first sun shines straight at the wall and the second is tilted slightly, (0.1, 0, -1),
      // so they differ while both light the centre.
      sun.direction = {0.1f * static_cast<float>(i), 0, -1};
      sun.intensity = 0.3f;
      suns.push_back(sun);
    }
    return CentreRedWith(suns);
  };
  const int none = brightnessWith(0);
  const int one = brightnessWith(1);
  const int two = brightnessWith(2);
  EXPECT_LE(none, 2);
  EXPECT_GT(one, none + 20);
  EXPECT_GT(two, one + 20);
  // The order of calls is the test: one sun again right after two, then none after one, so light
  // left in a slot by the earlier frame would show as extra brightness.
  EXPECT_NEAR(brightnessWith(1), one, 1);
  EXPECT_NEAR(brightnessWith(0), none, 1);
}

TEST_P(GlRendererTest, GlossAddsAHighlightAndEmissionGlows) {
  world_.GetEnvironment().ambientSky = glm::vec3(0.0f);
  world_.GetEnvironment().ambientGround = glm::vec3(0.0f);
  LightData sun;
  sun.type = LightType::Directional;
  sun.direction = {0, 0, -1};  // from the camera onto the wall: the highlight is in the middle
  // Weak enough to leave headroom: the highlight and the emission are added on top of this light,
  // and the emission checks need plain.g + 128 to stay within 255.
  sun.intensity = 0.25f;
  world_.AddLight(sun);
  const auto centre = [&](const Material& material) {
    RenderWorld frame = world_;
    frame.AddItem(Item(*box_, material, Place({0, 0, 0}, {4, 4, 1})));
    renderer_->Render(frame);
    Image image;
    EXPECT_TRUE(renderer_->CaptureFrame(image));
    return glm::ivec3(image.GetPixel(kSize / 2, kSize / 2));
  };
  auto matte = Material::Create("matte");
  auto glossy = Material::Create("glossy");
  glossy->SetFloat(Material::kGlossiness, 0.5f);
  const glm::ivec3 plain = centre(*matte);
  EXPECT_GT(centre(*glossy).r, plain.r + 20);

  auto glowing = Material::Create("glowing");
  glowing->SetColor(Material::kEmissionColor, {0, 0.5f, 0, 1});
  // Emission adds to the lit colour: 0.5 * 255 = 127.5, so about 128 more green than the matte
  // wall.
  EXPECT_NEAR(centre(*glowing).g, plain.g + 128, 3);
  const auto half = Texture::Create("half", Image::Filled(2, 2, {255, 128, 0, 255}));
  glowing->SetTexture(Material::kEmissionMap, half);
  // The map multiplies the emission colour: 0.5 * (128 / 255) * 255 = 64. The map's full red adds
  // nothing because the emission colour has no red.
  EXPECT_NEAR(centre(*glowing).g, plain.g + 64, 3);
  // Drawn after the glowing material on purpose, so emission values left over from it would show
  // here.
  EXPECT_NEAR(centre(*matte).g, plain.g, 1) << "a material without emission adds none";
}

TEST_P(GlRendererTest, FarObjectsFadeIntoTheFog) {
  Environment& environment = world_.GetEnvironment();
  environment.fog = FogMode::Linear;
  environment.fogColor = {0, 1, 0};
  environment.fogStartMetres = 5;
  environment.fogEndMetres = 50;
  auto red = Unlit({1, 0, 0, 1});
  // The front face is at z = -85, 90 m from the camera and past the fog's end at 50 m. The linear
  // factor (50 - 90) / (50 - 5) is negative and clamps to zero, leaving pure fog colour even on an
  // unlit material.
  world_.AddItem(Item(*box_, *red, Place({0, 0, -100}, glm::vec3(30.0f))));
  EXPECT_TRUE(IsNear(Frame().GetPixel(kSize / 2, kSize / 2), kGreen));
}

TEST_P(GlRendererTest, OverlayQuadsAreInPixelsFromTheTopLeftAndClipped) {
  Batch2D& overlay = world_.GetOverlay();
  overlay.DrawRect({0, 0, 16, 16}, {1, 0, 0, 1});
  // Two more textures in the same draw: each quad must sample its own.
  const auto green = Texture::Create("green", Image::Filled(2, 2, {0, 255, 0, 255}));
  const auto red = Texture::Create("red", Image::Filled(2, 2, {255, 0, 0, 255}));
  overlay.DrawRect({0, 48, 8, 8}, {1, 1, 1, 1}, green.get());
  overlay.DrawRect({16, 48, 8, 8}, {1, 1, 1, 1}, red.get());
  overlay.PushClip({32, 0, 8, 64});
  // The quad covers columns 32 to 63 but the clip ends at 40, so column 36 is drawn and column 44
  // keeps the clear colour.
  overlay.DrawRect({32, 0, 32, 32}, {0, 1, 0, 1});
  overlay.PopClip();
  const Image image = Frame();
  EXPECT_TRUE(IsNear(image.GetPixel(4, 4), kRed));
  EXPECT_TRUE(IsNear(image.GetPixel(4, 40), kBlue));
  EXPECT_TRUE(IsNear(image.GetPixel(36, 4), kGreen));
  EXPECT_TRUE(IsNear(image.GetPixel(44, 4), kBlue)) << "outside the clip rectangle";
  EXPECT_TRUE(IsNear(image.GetPixel(4, 52), kGreen));
  EXPECT_TRUE(IsNear(image.GetPixel(20, 52), kRed));
  // One draw for the three unclipped quads, plain and textured together, and a second because the
  // clip rectangle changes.
  EXPECT_EQ(renderer_->GetLastStats().overlayDrawCalls, 2u);
}

// A draw binds as many textures as its quads use, up to eight; each quad samples its own.
TEST_P(GlRendererTest, EachQuadSamplesItsOwnTextureWhateverTheDrawBinds) {
  std::vector<std::shared_ptr<Texture>> textures;
  std::vector<glm::ivec3> colours;
  for (int i = 0; i < Batch2DSegment::kMaxTextures; ++i) {
    // Neighbouring colours differ by 32 in red, far beyond IsNear's tolerance, so sampling a
    // neighbour's texture is noticed. Index 3 gives (96, 159, 255) and index 7 gives (224, 31,
    // 255). The formula fits at most eight textures: index 8 would reach 256, which an 8-bit
    // channel cannot hold.
    const glm::ivec3 colour(i * 32, 255 - i * 32, (i % 2) * 255);
    colours.push_back(colour);
    textures.push_back(Texture::Create("slot", Image::Filled(2, 2, {static_cast<std::uint8_t>(colour.r),
                                                                     static_cast<std::uint8_t>(colour.g),
                                                                     static_cast<std::uint8_t>(colour.b), 255})));
  }
  for (const int count : {1, 3, 5, 8}) {
    // A fresh copy for each count, so quads from the previous round do not add to this one.
    RenderWorld frame = world_;
    for (int i = 0; i < count; ++i) {
      frame.GetOverlay().DrawRect({static_cast<float>(i * 8), 0, 8, 8}, {1, 1, 1, 1}, textures[i].get());
    }
    renderer_->Render(frame);
    Image image;
    ASSERT_TRUE(renderer_->CaptureFrame(image));
    for (int i = 0; i < count; ++i) {
      EXPECT_TRUE(IsNear(image.GetPixel(i * 8 + 4, 4), colours[i])) << "quad " << i << " of " << count;
    }
    EXPECT_EQ(renderer_->GetLastStats().overlayDrawCalls, 1u);
  }
}

// A glyph page keeps one byte of coverage: it draws as the quad's colour, as strong as the coverage.
TEST_P(GlRendererTest, CoverageTexturesDrawTheQuadColourByTheirCoverage) {
  // Three texels wide: rows that are not a multiple of four bytes must unpack byte by byte.
  const auto page = Texture::CreateCoverage("glyphs", 3, 1, {TextureFilter::Nearest, TextureWrap::Clamp});
  page->SetCoverage(3, 1, std::vector<std::uint8_t>{255, 0, 128});
  // Three texels over 24 pixels make 8 columns each, and nearest filtering keeps their edges hard,
  // so columns 4, 12 and 20 each read the middle of one texel.
  world_.GetOverlay().DrawRect({0, 0, 24, 8}, {1, 0, 0, 1}, page.get());
  const Image image = Frame();
  EXPECT_TRUE(IsNear(image.GetPixel(4, 4), kRed));
  EXPECT_TRUE(IsNear(image.GetPixel(12, 4), kBlue));
  // Coverage 128 is about half: 128 red over 255 - 128 = 127 blue.
  EXPECT_TRUE(IsNear(image.GetPixel(20, 4), {128, 0, 127}, 6));
}

// Frames drawn back to back, with no wait between them, each show what was asked of them.
TEST_P(GlRendererTest, FramesInARowWithoutWaitingEachDrawTheirOwn) {
  auto red = Unlit({1, 0, 0, 1});
  auto green = Unlit({0, 1, 0, 1});
  for (int frame = 0; frame < 7; ++frame) {
    RenderWorld world = world_;
    // Colours alternate and the loop ends on frame 6, which is green. The last frame is red, so a
    // capture that returned the frame before it would be caught.
    world.AddItem(Item(*box_, frame % 2 ? *red : *green, Place({0, 0, 0}, glm::vec3(2.0f))));
    renderer_->Render(world);
    window_->Present();
  }
  RenderWorld last = world_;
  last.AddItem(Item(*box_, *red, Place({0, 0, 0}, glm::vec3(2.0f))));
  renderer_->Render(last);
  Image image;
  ASSERT_TRUE(renderer_->CaptureFrame(image));
  EXPECT_TRUE(IsNear(image.GetPixel(kSize / 2, kSize / 2), kRed));
}

// On a software rasteriser depth is laid first; what is drawn stays the same: the nearest face
// of what the shading pass draws, and a face turned away hides nothing.
TEST_P(GlRendererTest, TheDepthPrepassKeepsTheNearestDrawnFace) {
  auto red = Unlit({1, 0, 0, 1});
  auto green = Unlit({0, 1, 0, 1});
  auto white = Unlit({1, 1, 1, 1});
  // The larger green box is behind the red one and shows around it, which is why a pixel 12
  // columns left of centre is green. It is added first, so the nearer box also comes later in the
  // item list.
  world_.AddItem(Item(*box_, *green, Place({0, 0, -2}, glm::vec3(3.0f))));
  world_.AddItem(Item(*box_, *red, Place({0, 0, 0}, glm::vec3(1.0f))));
  // A single-sided plane between the camera and the boxes, its front turned away from the camera.
  const glm::mat4 turnedAway = glm::rotate(Place({0, 0, 2}), glm::radians(-90.0f), glm::vec3(1, 0, 0));
  // The plane is nearest to the camera but its back is culled when shading. If the pre-pass wrote
  // its depth anyway, the boxes behind it would fail the depth test and vanish.
  world_.AddItem(Item(*plane_, *white, turnedAway));
  const Image image = Frame();
  EXPECT_TRUE(IsNear(image.GetPixel(kSize / 2, kSize / 2), kRed));
  EXPECT_TRUE(IsNear(image.GetPixel(kSize / 2 - 12, kSize / 2), kGreen));
  const bool software = renderer_->GetDescription().find("llvmpipe") != std::string::npos;
  // Checks both directions: the pre-pass runs on the software rasteriser, recognised by its name
  // in the renderer's description, and does not run elsewhere.
  EXPECT_EQ(renderer_->GetLastStats().depthPrepassDrawCalls > 0, software);
}

TEST_P(GlRendererTest, CamerasDrawIntoTheirViewportsInDepthOrder) {
  auto red = Unlit({1, 0, 0, 1});
  world_.BeginFrame();
  world_.AddItem(Item(*box_, *red, Place({0, 0, 0}, glm::vec3(2.0f))));
  CameraView overlayCamera = LookAt({0, 0, 5});
  overlayCamera.depth = 1;
  overlayCamera.viewport = {0.5f, 0.0f, 0.5f, 1.0f};  // right half
  overlayCamera.clearColor = {0, 1, 0, 1};
  overlayCamera.cullingMask = LayerMask::None();  // draws nothing but its clear colour
  // Added before the full-window camera although its depth is higher. Drawn in the order added,
  // the later camera would clear the right half back to blue; sorting by depth keeps it green.
  world_.AddCamera(overlayCamera);
  world_.AddCamera(LookAt({0, 0, 5}));
  const Image image = Frame();
  EXPECT_TRUE(IsNear(image.GetPixel(kSize / 2 - 4, kSize / 2), kRed));
  EXPECT_TRUE(IsNear(image.GetPixel(kSize - 2, 2), kGreen));
  EXPECT_TRUE(IsNear(image.GetPixel(1, 1), kBlue));
}

TEST_P(GlRendererTest, ScreenshotsAreWrittenAsPng) {
  auto red = Unlit({1, 0, 0, 1});
  world_.AddItem(Item(*box_, *red, Place({0, 0, 0}, glm::vec3(2.0f))));
  renderer_->Render(world_);
  // The process id keeps test processes running at the same time from writing to the same file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("render-shot-" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(renderer_->SaveScreenshot(path));
  Image loaded;
  std::string error;
  ASSERT_TRUE(Image::Load(path, loaded, error)) << error;
  // Deleted before the pixel checks, so a mismatch in them leaves no file behind.
  std::filesystem::remove(path);
  EXPECT_EQ(loaded.width, kSize);
  EXPECT_EQ(loaded.height, kSize);
  EXPECT_TRUE(IsNear(loaded.GetPixel(kSize / 2, kSize / 2), kRed));
  EXPECT_TRUE(IsNear(loaded.GetPixel(0, 0), kBlue));
}

TEST_P(GlRendererTest, ASkyCameraDrawsSkyAboveGroundBelowAndTheSceneOverBoth) {
  RenderWorld frame = world_;
  frame.BeginFrame();
  CameraView level;
  level.view = glm::lookAt(glm::vec3(0, 0, 5), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
  level.clear = ClearMode::Sky;
  level.clearColor = {0.58f, 0.68f, 0.80f, 1.0f};
  frame.AddCamera(level);
  auto red = Unlit({1, 0, 0, 1});
  frame.AddItem(Item(*box_, *red, Place({0, 0, 0}, glm::vec3(0.5f))));
  renderer_->Render(frame);
  Image image;
  ASSERT_TRUE(renderer_->CaptureFrame(image));
  const glm::ivec3 top(image.GetPixel(kSize / 2, 0));
  const glm::ivec3 bottom(image.GetPixel(kSize / 2, kSize - 1));
  EXPECT_GT(top.b, top.r + 40) << "a blue sky above";
  EXPECT_LT(std::abs(bottom.r - bottom.b), 60) << "grey ground haze below";
  // A flat fill with the clear colour would be (148, 173, 204), whose blue exceeds red by 56, and
  // would pass both checks above. Only a difference between top and bottom shows that a sky was
  // drawn.
  EXPECT_NE(top, bottom);
  EXPECT_TRUE(IsNear(image.GetPixel(kSize / 2, kSize / 2), kRed)) << "the scene draws over the sky";
}

// The sprites of the shot and explosion effects, drawn as the effects draw them (see-through,
// both sides) over a grey wall: each leaves a mark, none is blank.
TEST_P(GlRendererTest, EachEffectSpriteLeavesAMarkOnTheWall) {
  auto grey = Unlit({0.5f, 0.5f, 0.5f, 1.0f});
  // The wall's front face is at z = -0.4, so the sprites at z = 0 are in front of it.
  world_.AddItem(Item(*box_, *grey, Place({0, 0, -0.5f}, {6, 6, 0.2f})));
  const std::shared_ptr<Mesh> quad = Primitives::Quad();
  const char* sprites[] = {"bullet_hole", "blood", "puff", "spark"};
  std::vector<std::shared_ptr<Material>> materials;
  for (int i = 0; i < 4; ++i) {
    std::string error;
    Image pixels;
    const std::string path = std::string(HR_SOURCE_DIR) + "/content/textures/world/" + sprites[i] + ".png";
    ASSERT_TRUE(Image::Load(path, pixels, error)) << error;
    auto material = Material::Create(sprites[i]);
    material->SetTexture(Material::kMainTex, Texture::Create(sprites[i], std::move(pixels)));
    material->SetLit(false);
    material->SetDoubleSided(true);
    material->SetBlendMode(i == 3 ? BlendMode::Additive : BlendMode::Transparent);
    // Keeps the materials alive past the loop, since the frame is rendered after it.
    materials.push_back(material);
    // Places the sprites in a 2 by 2 grid, the first two on top: index 1 goes to (0.9, 0.9), index
    // 2 to (-0.9, -0.9). The checking loop repeats the formula, so both must change together.
    const float x = i % 2 == 0 ? -0.9f : 0.9f, y = i < 2 ? 0.9f : -0.9f;
    world_.AddItem(Item(*quad, *material, Place({x, y, 0.0f}, glm::vec3(0.8f))));
  }
  renderer_->Render(world_);
  Image image;
  ASSERT_TRUE(renderer_->CaptureFrame(image));
  for (int i = 0; i < 4; ++i) {
    const float x = i % 2 == 0 ? -0.9f : 0.9f, y = i < 2 ? 0.9f : -0.9f;
    const glm::ivec2 at = ToPixel({x, y, 0.0f});
    // A mark means that at least one channel at the sprite's centre is more than 12 away from the
    // wall's 128.
    EXPECT_FALSE(IsNear(image.GetPixel(at.x, at.y), {128, 128, 128}, 12)) << sprites[i] << " left no mark";
  }
}

// Below full resolution the scene is drawn smaller and stretched over the whole window, the 2D
// layer on top at full size; back at full size the frame is the one drawn before.
TEST_P(GlRendererTest, AScaledSceneFillsTheWindowUnderASharp2DLayer) {
  auto red = Unlit({1, 0, 0, 1});
  world_.AddItem(Item(*box_, *red, Place({0, 0, 0}, glm::vec3(2.0f))));
  world_.GetOverlay().DrawRect({5, 5, 1, 1}, {0, 1, 0, 1});  // one window pixel
  const Image full = Frame();

  renderer_->SetResolutionScale(0.5f);
  const Image half = Frame();
  ASSERT_EQ(half.width, kSize) << "the capture keeps the window's size";
  ASSERT_EQ(half.height, kSize);
  // Drawn into a corner, the box would sit a quarter of the way in and blue would fill the rest.
  EXPECT_TRUE(IsNear(half.GetPixel(kSize / 2, kSize / 2), kRed));
  EXPECT_TRUE(IsNear(half.GetPixel(kSize - 2, kSize - 2), kBlue));
  EXPECT_TRUE(IsNear(half.GetPixel(kSize - 2, 1), kBlue));
  int differing = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Counts pixels that differ by more than 40 in some channel. The limit of 512 is an eighth
      // of the image, room for blurred edges but not for a scene drawn at the wrong size or place.
      if (!IsNear(half.GetPixel(x, y), glm::ivec3(full.GetPixel(x, y)), 40)) ++differing;
    }
  }
  EXPECT_LT(differing, kSize * 8) << "only the box's edges may soften";
  EXPECT_TRUE(IsNear(half.GetPixel(5, 5), kGreen)) << "the 2D layer is drawn at full size";
  // The neighbours on both sides must stay blue: an overlay drawn at half size and stretched would
  // smear its single pixel over them.
  EXPECT_TRUE(IsNear(half.GetPixel(4, 5), kBlue));
  EXPECT_TRUE(IsNear(half.GetPixel(6, 5), kBlue));

  renderer_->SetResolutionScale(1.0f);
  const Image again = Frame();
  // Byte for byte, without tolerance: returning to full scale must leave no trace of the scaled
  // frame.
  EXPECT_EQ(again.pixels, full.pixels);
}

TEST_P(GlRendererTest, AScaledSceneKeepsViewportsAndTheSky) {
  renderer_->SetResolutionScale(0.5f);
  RenderWorld frame = world_;
  frame.BeginFrame();
  CameraView level;
  level.view = glm::lookAt(glm::vec3(0, 0, 5), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
  level.clear = ClearMode::Sky;
  level.clearColor = {0.58f, 0.68f, 0.80f, 1.0f};
  frame.AddCamera(level);
  CameraView right = LookAt({0, 0, 5});
  right.depth = 1;
  right.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
  right.clearColor = {0, 1, 0, 1};
  right.cullingMask = LayerMask::None();
  frame.AddCamera(right);
  renderer_->Render(frame);
  Image image;
  ASSERT_TRUE(renderer_->CaptureFrame(image));
  // Column 4 is far from the border at column 32, so this reads the sky camera's view and not the
  // right half.
  const glm::ivec3 top(image.GetPixel(4, 0));
  const glm::ivec3 bottom(image.GetPixel(4, kSize - 1));
  EXPECT_GT(top.b, top.r + 40) << "a blue sky above, over the whole left half";
  EXPECT_LT(std::abs(bottom.r - bottom.b), 60) << "grey ground haze below";
  EXPECT_TRUE(IsNear(image.GetPixel(kSize / 2 + 2, kSize / 2), kGreen)) << "the right half's own view";
  EXPECT_TRUE(IsNear(image.GetPixel(kSize - 1, kSize - 1), kGreen));
  // Together with the check at column 34 this pins the border to within a few columns. The wide
  // tolerance also rejects a strong green tint spilling over from the right half.
  EXPECT_FALSE(IsNear(image.GetPixel(kSize / 2 - 3, kSize / 2), kGreen, 60));
}

TEST_P(GlRendererTest, TheResolutionScaleIsClamped) {
  // The scale is held between 0.5 and 1. NaN has a row of its own because it compares false with
  // both bounds, so a plain clamp would let it through; the expected result is full size.
  const struct {
    float asked;
    float kept;
  } cases[] = {{0.75f, 0.75f}, {0.2f, 0.5f}, {1.5f, 1.0f}, {std::nanf(""), 1.0f}, {0.5f, 0.5f}};
  for (const auto& c : cases) {
    renderer_->SetResolutionScale(c.asked);
    EXPECT_FLOAT_EQ(renderer_->GetResolutionScale(), c.kept) << c.asked;
  }
}

INSTANTIATE_TEST_SUITE_P(Apis, GlRendererTest,
                         ::testing::Values(GraphicsApi::OpenGl33, GraphicsApi::OpenGlEs30),
                         [](const auto& param) {
                           // The name becomes the suffix of each test, as in
                           // Apis/GlRendererTest.ScreenshotsAreWrittenAsPng/Gl33. Any API other
                           // than OpenGl33 is called Es30, so a third one needs its own name here:
                           // gtest requires them to be unique.
                           return param.param == GraphicsApi::OpenGl33 ? "Gl33" : "Es30";
                         });

}  // namespace
}  // namespace hr
