/*
 * Turns content paths into sprites: built-in shapes drawn in code, whole images, or named entries
 * of a sheet described by a JSON file next to the image. LoadSprite sorts the path into one of
 * these and, for images, loads a SpriteSheet, which LoadSheet fills with one sprite per entry that
 * ReadSheet returns. The sprites of a sheet share one texture, and LoadFolder collects from the
 * same sheets. Bad descriptions fall back to the whole image, while sprites that can't be found
 * become placeholders, each with a warning.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/render/Texture.h"

namespace hr {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kBuiltinPrefix = "builtin:";
constexpr std::string_view kSheetSuffix = ".sprites.json";
// UI images are drawn near 1:1 and sliced at their edges: no mipmaps, no wrapping around.
constexpr TextureSampling kSpriteSampling{TextureFilter::Bilinear, TextureWrap::Clamp};

// Only the last extension goes: "ui/play.png" gives "play" and "ui/a.b.png" gives "a.b".
std::string StemOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.find_last_of('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

std::string SheetPathOf(std::string_view imagePath) {
  const std::size_t dot = imagePath.find_last_of('.');
  const std::size_t slash = imagePath.find_last_of('/');
  // A dot counts only after the last slash, so the folder's dot in "ui.v2/play" is kept and the
  // result is "ui.v2/play.sprites.json".
  const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  return std::string(hasExtension ? imagePath.substr(0, dot) : imagePath) + std::string(kSheetSuffix);
}

std::shared_ptr<Sprite> MakePlaceholder(const std::string& path) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = StemOf(path);
  sprite->texture = Texture::CreatePlaceholder(path);
  sprite->textureSize = {static_cast<float>(sprite->texture->GetWidth()),
                         static_cast<float>(sprite->texture->GetHeight())};
  // The rectangle covers the whole placeholder texture, so GetUv works as it does for a loaded
  // sprite.
  sprite->rect = {0.0f, 0.0f, sprite->textureSize.x, sprite->textureSize.y};
  sprite->placeholder = true;
  return sprite;
}

// White shapes with soft edges, made in code: a rounded rectangle and a disc.
std::shared_ptr<Sprite> MakeBuiltin(std::string_view name) {
  constexpr int kSize = 64;
  const bool disc = name == "circle";
  // Null for an unknown name lets LoadSprite warn and use a placeholder.
  if (!disc && name != "panel") return nullptr;
  // For the disc the radius is half the size, 32, which shrinks the inner rectangle to the centre
  // point; for the panel the inner rectangle runs from 16 to 48.
  const float radius = disc ? kSize * 0.5f : 16.0f;
  // Transparent pixels are white too, so bilinear filtering along the edge blends in no dark
  // fringe.
  Image image = Image::Filled(kSize, kSize, {255, 255, 255, 0});
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Distance from the pixel's centre to the nearest point of the shape's inner rectangle.
      const float px = x + 0.5f;
      const float py = y + 0.5f;
      const float dx = std::max({radius - px, 0.0f, px - (kSize - radius)});
      const float dy = std::max({radius - py, 0.0f, py - (kSize - radius)});
      // The added half makes a ramp one pixel wide centred on the outline. In the panel, pixel (4,
      // 4) has dx = dy = 11.5, a distance of about 16.26 and a coverage of about 0.24, so its
      // alpha is 60.
      const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      image.SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(coverage * 255))});
    }
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = std::string(name);
  sprite->texture = Texture::Create(std::string(kBuiltinPrefix) + sprite->name, std::move(image), kSpriteSampling);
  sprite->textureSize = Vec2(kSize);
  sprite->rect = {0.0f, 0.0f, float(kSize), float(kSize)};
  // The border equals the corner radius, so a sliced panel stretches only its straight parts and
  // keeps its corners round.
  if (!disc) sprite->border = Vec4(radius);
  return sprite;
}

// Accepts exactly `count` finite numbers, none negative. `out` is filled along the way and may be
// partly written on failure, so callers must drop it then. Passing the address of a border's x
// relies on its four components lying next to each other.
bool ReadNumbers(const Json& json, int count, float* out) {
  if (!json.is_array() || json.size() != static_cast<std::size_t>(count)) return false;
  for (int i = 0; i < count; ++i) {
    if (!json[i].is_number() || !std::isfinite(json[i].get<double>()) || json[i].get<double>() < 0) {
      return false;
    }
    out[i] = json[i].get<float>();
  }
  return true;
}

struct SheetEntry {
  std::string name;
  UiRect rect;
  Vec4 border{0.0f};
};

// Reads the description next to an image. No file: one whole-image entry. A bad file is
// reported once and the image is used whole.
std::vector<SheetEntry> ReadSheet(const Assets& assets, const std::string& imagePath,
                                  const Vec2& imageSize) {
  const SheetEntry whole{StemOf(imagePath), {0.0f, 0.0f, imageSize.x, imageSize.y}, Vec4(0.0f)};
  const std::string sheetPath = SheetPathOf(imagePath);
  const std::filesystem::path file = assets.Resolve(sheetPath);
  if (file.empty()) return {whole};
  std::ifstream stream(file);
  std::stringstream text;
  text << stream.rdbuf();
  // The last two arguments turn exceptions off and allow comments. Broken text, or the empty text
  // of a file that didn't open, comes back as a discarded value that the check below catches.
  const Json json = Json::parse(text.str(), nullptr, false, true);
  // Gives up on the whole sheet: entries read before the bad one are dropped too, and a load by
  // their names then finds nothing unless the name is the image's own.
  auto fail = [&](const std::string& why) {
    Log::WarnOnce("sprite-sheet:" + sheetPath,
                  Str("sprite sheet \"", sheetPath, "\": ", why, "; using \"", imagePath, "\" whole"));
    return std::vector<SheetEntry>{whole};
  };
  if (json.is_discarded() || !json.is_object()) return fail("not a JSON object");
  if (!json.contains("sprites")) {
    // Without a list the image stays one sprite named after its file, and only its border can be
    // set.
    SheetEntry entry = whole;
    if (json.contains("border") && !ReadNumbers(json["border"], 4, &entry.border.x)) {
      return fail("\"border\" must be [left, top, right, bottom] in pixels");
    }
    return {entry};
  }
  if (!json["sprites"].is_array()) return fail("\"sprites\" must be a list");
  std::vector<SheetEntry> entries;
  for (const Json& item : json["sprites"]) {
    SheetEntry entry;
    float rect[4] = {};
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
        !item.contains("rect") || !ReadNumbers(item["rect"], 4, rect)) {
      // The count of finished entries is also the zero-based index of the one that failed.
      return fail(Str("entry ", entries.size(), " needs a \"name\" and a \"rect\" [x, y, width, height]"));
    }
    entry.name = item["name"].get<std::string>();
    entry.rect = {rect[0], rect[1], rect[2], rect[3]};
    // Negative numbers were refused above, so only the far edges need a check: in an image 256
    // wide, x 200 with width 100 ends at 300 and fails.
    if (entry.rect.GetRight() > imageSize.x || entry.rect.GetBottom() > imageSize.y) {
      return fail(Str("\"", entry.name, "\" reaches outside the ", imageSize.x, " x ", imageSize.y, " image"));
    }
    if (item.contains("border") && !ReadNumbers(item["border"], 4, &entry.border.x)) {
      return fail(Str("\"", entry.name, "\": \"border\" must be [left, top, right, bottom] in pixels"));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The sprites of one image, made together so that loads by path and by folder share them.
class SpriteSheet final : public Asset {
public:
  std::vector<std::shared_ptr<Sprite>> sprites;
};

std::shared_ptr<Asset> LoadSheet(const std::filesystem::path& file, std::string_view imagePath,
                                 Runtime& runtime) {
  auto sheet = std::make_shared<SpriteSheet>();
  // An empty sheet, not null, because LoadSprite reads the result without a null check.
  if (file.empty()) return sheet;  // no image: no sprites (the sprite load reports it)
  Assets& assets = runtime.GetAssets();
  std::shared_ptr<Texture> texture = assets.Load<Texture>(imagePath);
  if (!texture) return sheet;
  // Set on the shared texture object itself, so it applies to whatever else draws with that
  // texture.
  texture->SetSampling(kSpriteSampling);
  const Vec2 size(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
  const std::string path(imagePath);
  const std::vector<SheetEntry> entries = ReadSheet(assets, path, size);
  for (const SheetEntry& entry : entries) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = entry.name;
    sprite->texture = texture;
    sprite->textureSize = size;
    sprite->rect = entry.rect;
    sprite->border = entry.border;
    sprite->placeholder = texture->IsPlaceholder();
    // A lone sprite takes the plain image path, which LoadSprite resolves to it; sprites of a
    // larger sheet need "#" and their name to be told apart.
    sprite->SetPath(entries.size() == 1 ? path : path + "#" + entry.name);
    sheet->sprites.push_back(std::move(sprite));
  }
  return sheet;
}

std::shared_ptr<Asset> LoadSprite(const std::filesystem::path&, std::string_view contentPath,
                                  Runtime& runtime) {
  const std::string path(contentPath);
  if (contentPath.starts_with(kBuiltinPrefix)) {
    if (auto builtin = MakeBuiltin(contentPath.substr(kBuiltinPrefix.size()))) return builtin;
    Log::WarnOnce("sprite:" + path, Str("no built-in sprite \"", path,
                                        "\" (builtin:panel, builtin:circle); drawing it magenta"));
    return MakePlaceholder(path);
  }
  const std::size_t hash = contentPath.find('#');
  // Without a "#" the position is npos, and substr then returns the whole path.
  const std::string imagePath(contentPath.substr(0, hash));
  Assets& assets = runtime.GetAssets();
  // Checked before the sheet is loaded, since a missing image would only show up there as a sheet
  // without sprites.
  if (assets.Resolve(imagePath).empty()) {
    Log::WarnOnce("sprite:" + path, Str("missing sprite \"", path, "\"; drawing it magenta"));
    return MakePlaceholder(path);
  }
  const auto sheet = assets.Load<SpriteSheet>(imagePath);
  const std::vector<std::shared_ptr<Sprite>>& sprites = sheet->sprites;
  if (hash == std::string_view::npos) {
    // The image's own path means its only sprite, or the entry named like the file.
    if (sprites.size() == 1) return sprites.front();
    // For "ui/buttons.png" without a "#" this looks for an entry called "buttons".
    for (const auto& sprite : sprites) {
      if (sprite->name == StemOf(imagePath)) return sprite;
    }
    Log::WarnOnce("sprite:" + path, Str("\"", path, "\" is a sheet of ", sprites.size(),
                                        " sprites; name one as \"", path, "#name\""));
    return MakePlaceholder(path);
  }
  const std::string_view wanted = contentPath.substr(hash + 1);
  // The match is exact, and if a sheet repeats a name the first entry wins.
  for (const auto& sprite : sprites) {
    if (sprite->name == wanted) return sprite;
  }
  Log::WarnOnce("sprite:" + path, Str("the sprites of \"", imagePath, "\" have no \"", wanted,
                                      "\"; drawing it magenta"));
  return MakePlaceholder(path);
}

// The lambda runs during static initialisation for its side effect; the bool only gives it a
// variable to initialise. Both loaders are needed, because LoadSprite itself loads a SpriteSheet.
const bool kLoadersRegistered = [] {
  Assets::RegisterLoader<Sprite>("sprite", LoadSprite);
  Assets::RegisterLoader<SpriteSheet>("sprite sheet", LoadSheet);
  return true;
}();

}  // namespace

UiRect Sprite::GetUv() const {
  // The lower limit of 1 prevents a division by zero. In a 256 x 128 texture the rectangle 64, 0,
  // 128, 32 becomes 0.25, 0, 0.5, 0.25.
  const Vec2 size = glm::max(textureSize, Vec2(1.0f));
  return {rect.x / size.x, rect.y / size.y, rect.width / size.x, rect.height / size.y};
}

std::vector<std::shared_ptr<Sprite>> Sprite::LoadFolder(Assets& assets, std::string_view folder) {
  std::vector<std::shared_ptr<Sprite>> sprites;
  for (const std::string& image : assets.ListFolder(folder, {".png", ".jpg", ".jpeg"})) {
    const auto sheet = assets.Load<SpriteSheet>(image);
    if (sheet) sprites.insert(sprites.end(), sheet->sprites.begin(), sheet->sprites.end());
  }
  return sprites;
}

}  // namespace hr
