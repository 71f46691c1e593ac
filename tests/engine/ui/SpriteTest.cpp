// Sprites: whole images, sheets described next to their image, folders, built-in shapes, and
// the placeholders that stand in for what is missing.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/FieldTraits.h"
#include "engine/core/JsonBridge.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiImage.h"

namespace hr::test {
namespace {

// A content root of its own with "ui/": a 128 x 64 sheet of two buttons, a plain 32 x 16 icon
// and a panel whose description gives it a border.
class SpriteTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    // The process id keeps test programs running at the same time out of each other's files. Tests
    // within one program reuse the same path, which works because TearDown removes the whole
    // folder after each of them.
    root_ = std::filesystem::temp_directory_path() / ("ui-sprites-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "ui");
    ASSERT_TRUE(Image::Filled(128, 64, {200, 40, 40, 255}).SavePng((root_ / "ui/buttons.png").string()));
    ASSERT_TRUE(Image::Filled(32, 16, {40, 200, 40, 255}).SavePng((root_ / "ui/icon.png").string()));
    ASSERT_TRUE(Image::Filled(48, 48, {20, 20, 30, 200}).SavePng((root_ / "ui/panel.png").string()));
    // The description takes its image's name with ".sprites.json" in place of ".png". Rectangles
    // are x, y, width, height in pixels, so "quit" is the right half of the 128 x 64 image. The
    // text holds a // comment, so the reader has to accept comments in it.
    Write("ui/buttons.sprites.json", R"({ // two buttons side by side
        "sprites": [ { "name": "start", "rect": [0, 0, 64, 64], "border": [8, 8, 8, 8] },
                     { "name": "quit", "rect": [64, 0, 64, 64] } ] })");
    // Without a "sprites" list the image stays one sprite named after its file, and the border
    // applies to the whole of it.
    Write("ui/panel.sprites.json", R"({ "border": [12, 12, 12, 12] })");
    runtime.GetAssets().AddRoot(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  // The stream is a temporary, so the text is flushed and the file closed when the statement ends,
  // and a Load right after it reads everything. An existing file is replaced, but a missing folder
  // is not created.
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(root_ / path) << text;
  }
  std::shared_ptr<Sprite> Load(const std::string& path) {
    return runtime.GetAssets().Load<Sprite>(path);
  }

  std::filesystem::path root_;
  Runtime runtime;
};

TEST_F(SpriteTest, ImagesAndSheetEntriesKeepTheirNamesAndRectangles) {
  const auto start = Load("ui/buttons.png#start");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->name, "start");
  EXPECT_EQ(start->rect, (UiRect{0, 0, 64, 64}));
  EXPECT_EQ(start->border, Vec4(8.0f));
  const auto quit = Load("ui/buttons.png#quit");
  // The pixel rectangle divided by the sheet's size: x is 64 / 128 = 0.5, width 64 / 128 = 0.5 and
  // height 64 / 64 = 1.
  EXPECT_EQ(quit->GetUv(), (UiRect{0.5f, 0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(quit->texture, start->texture);  // one texture per sheet
  EXPECT_FALSE(quit->placeholder);

  const auto icon = Load("ui/icon.png");
  EXPECT_EQ(icon->name, "icon");
  EXPECT_EQ(icon->rect, (UiRect{0, 0, 32, 16}));
  // A whole image also answers to its own name after the "#", and both spellings give the same
  // object, not an equal copy.
  EXPECT_EQ(Load("ui/icon.png#icon"), icon);
  EXPECT_EQ(Load("ui/panel.png")->border, Vec4(12.0f));

  // Loading a folder hands out the same sprites, files by name and entries in sheet order.
  const auto all = Sprite::LoadFolder(runtime.GetAssets(), "ui");
  // Two entries from the buttons sheet, then the icon and the panel; the description files add no
  // sprites of their own.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0], start);
  EXPECT_EQ(all[1], quit);
  EXPECT_EQ(all[2], icon);
  EXPECT_EQ(all[3]->name, "panel");
  EXPECT_TRUE(Sprite::LoadFolder(runtime.GetAssets(), "missing").empty());
}

// A failed load never gives null here: the caller gets a sprite marked as placeholder, with a
// placeholder texture, so drawing code needs no special case. That includes a sheet asked for
// without an entry name, although its image exists.
TEST_F(SpriteTest, WhatIsMissingIsReportedOnceAndDrawnMagenta) {
  struct Case {
    const char* path;
    const char* warning;
  };
  const Case cases[] = {
      {"ui/nothing.png", "[warning] missing sprite \"ui/nothing.png\"; drawing it magenta"},
      {"ui/buttons.png#play",
       "[warning] the sprites of \"ui/buttons.png\" have no \"play\"; drawing it magenta"},
      {"ui/buttons.png",
       "[warning] \"ui/buttons.png\" is a sheet of 2 sprites; name one as \"ui/buttons.png#name\""},
      {"builtin:star", "[warning] no built-in sprite \"builtin:star\" (builtin:panel, builtin:circle); drawing it magenta"},
  };
  for (const Case& c : cases) {
    const auto sprite = Load(c.path);
    ASSERT_NE(sprite, nullptr) << c.path;
    EXPECT_TRUE(sprite->placeholder) << c.path;
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_TRUE(sprite->texture->IsPlaceholder());
    // This second load has to come before the count below, which would otherwise not show that
    // repeated loads stay silent. The count compares whole log lines, prefix included.
    EXPECT_EQ(Load(c.path), sprite);  // cached: reported once
    EXPECT_EQ(std::count(Log::History().begin(), Log::History().end(), c.warning), 1) << c.warning;
  }
}

TEST_F(SpriteTest, ABadSheetDescriptionFallsBackToTheWholeImage) {
  // Written before the icon is first loaded, since a sprite already in the cache would not show
  // the new description. The 64 x 64 rectangle exceeds the 32 x 16 image both ways.
  Write("ui/icon.sprites.json", R"({ "sprites": [ { "name": "big", "rect": [0, 0, 64, 64] } ] })");
  const auto icon = Load("ui/icon.png");
  EXPECT_EQ(icon->rect, (UiRect{0, 0, 32, 16}));
  // The image itself was readable, so the fallback shows its real pixels and does not count as
  // missing.
  EXPECT_FALSE(icon->placeholder);
  EXPECT_TRUE(Log::Contains("[warning] sprite sheet \"ui/icon.sprites.json\": \"big\" reaches outside "
                            "the 32 x 16 image; using \"ui/icon.png\" whole"));
}

TEST_F(SpriteTest, BuiltInPanelsAreRoundedAndSliced) {
  const auto panel = Load("builtin:panel");
  ASSERT_NE(panel->texture, nullptr);
  EXPECT_EQ(panel->border, Vec4(16.0f));
  const Image& pixels = panel->texture->GetImage();
  // Pixel (0, 0) lies inside the 16 pixel corner, while (32, 0) is past the left border on the top
  // edge, the part that slicing may stretch.
  EXPECT_EQ(pixels.GetPixel(0, 0).a, 0);      // the corner is cut round
  EXPECT_EQ(pixels.GetPixel(32, 0).a, 255);   // the edges are straight
  EXPECT_EQ(pixels.GetPixel(32, 32), (glm::u8vec4{255, 255, 255, 255}));
  const auto circle = Load("builtin:circle");
  EXPECT_FALSE(circle->HasBorder());
  EXPECT_EQ(circle->texture->GetImage().GetPixel(6, 6).a, 0);
  EXPECT_EQ(circle->texture->GetImage().GetPixel(32, 32).a, 255);
}

// Reads fields as the scene loader does, assets by content path through the runtime.
class AssetContext final : public FieldReadContext {
public:
  explicit AssetContext(Runtime& runtime) : runtime_(runtime) {}
  // Object references read as null and still count as success, because the sprite field under test
  // refers to no object.
  bool ResolveObject(JsonView, GameObject*& out) override {
    out = nullptr;
    return true;
  }
  // The type comes from the field being read. Going through the runtime's own assets shares their
  // cache with Load, which lets the test compare pointers.
  std::shared_ptr<Asset> LoadAsset(std::type_index type, const std::string& path) override {
    return runtime_.GetAssets().Load(type, path);
  }
  // Messages are dropped; the test judges a read by the codec's return value and the sprite that
  // ends up in the field.
  void Error(const std::string&) override {}

private:
  Runtime& runtime_;
};

TEST_F(SpriteTest, SceneFilesNameSpritesByPath) {
  UiImage* image = runtime.CreateActiveScene("t").CreateObject("Start")->AddComponent<UiImage>();
  AssetContext context(runtime);
  const FieldInfo* field = image->GetType().FindField("sprite");
  ASSERT_NE(field, nullptr);
  // The codec knows the field only by its address inside the component, so that address must come
  // from the same object whose type supplied the field.
  ASSERT_TRUE(field->codec->read(ViewOf(Json("ui/buttons.png#start")), field->address(image), context));
  EXPECT_EQ(image->sprite, Load("ui/buttons.png#start"));
  Json written;
  field->codec->write(field->address(image), SlotOf(written));
  // Writing gives back the full path with its "#start", so saving a scene that was read keeps
  // pointing at the sheet entry and not at the whole image.
  EXPECT_EQ(written, "ui/buttons.png#start");
}

}  // namespace
}  // namespace hr::test
