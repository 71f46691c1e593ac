/*
 * Keeps a texture's pixels as RGBA or coverage bytes and counts their changes for the renderer.
 * The constructor fixes the format, and the pixel setters ignore calls meant for the other one.
 * Load maps a file and reads just its size; GetImage decodes it on demand through EnsurePixels,
 * and ReleasePixels drops the result so that the cycle can repeat. A non-empty sourceFile_ marks
 * this file-backed state, which SetImage and WritePixels end because the file no longer describes
 * the pixels.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Str.h"

namespace hr {
namespace {

// A small checker in two magentas: reads as "missing" at a glance and still shows the UV layout.
Image PlaceholderImage() {
  Image image = Image::Filled(8, 8, Texture::kPlaceholderColor);
  for (int y = 0; y < 8; ++y) {
    // The start column is 0 for rows 0 to 3 and 4 for rows 4 to 7, which makes the 4x4 squares
    // alternate.
    for (int x = (y / 4) % 2 * 4; x < 8; x += 8) {
      for (int i = 0; i < 4; ++i) image.SetPixel(x + i, y, {190, 0, 190, 255});
    }
  }
  return image;
}

}  // namespace

std::shared_ptr<Texture> Texture::MakeBuiltin(const char* name, glm::u8vec4 rgba) {
  return std::make_shared<Texture>(Passkey{}, name, Image::Filled(1, 1, rgba),
                                   TextureSampling{TextureFilter::Nearest, TextureWrap::Repeat},
                                   false);
}

Texture::Texture(Passkey, std::string name, Image image, TextureSampling sampling, bool placeholder)
    : id_(NextResourceId()), name_(std::move(name)), image_(std::move(image)), sampling_(sampling),
      placeholder_(placeholder) {
  if (image_.IsEmpty()) image_ = Image::Filled(1, 1, kPlaceholderColor);
  // Read after the fallback above, so the size matches the image really kept.
  width_ = image_.width;
  height_ = image_.height;
}

// Members are initialised in the order they are declared, width_ and height_ before coverage_, so
// the buffer uses the clamped size: 0 x 5 becomes 1 x 5 with 5 bytes.
Texture::Texture(Passkey, std::string name, int width, int height, TextureSampling sampling)
    : id_(NextResourceId()), name_(std::move(name)), format_(TextureFormat::Coverage8),
      width_(std::max(width, 1)), height_(std::max(height, 1)),
      coverage_(static_cast<std::size_t>(width_) * height_, 0), sampling_(sampling) {}

std::shared_ptr<Texture> Texture::Create(std::string name, Image image, TextureSampling sampling) {
  // make_shared needs a public constructor; the private Passkey type keeps outside code from
  // naming the key it asks for.
  return std::make_shared<Texture>(Passkey{}, std::move(name), std::move(image), sampling, false);
}

std::shared_ptr<Texture> Texture::CreateCoverage(std::string name, int width, int height,
                                                 TextureSampling sampling) {
  return std::make_shared<Texture>(Passkey{}, std::move(name), width, height, sampling);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, TextureSampling sampling) {
  int width = 0;
  int height = 0;
  std::string error;
  // Only the header now: the null renderer never needs the pixels, the GL one decodes at upload.
  MappedFile file;
  if (file.Open(path, error) && Image::ReadSize(file.Bytes(), width, height, error)) {
    auto texture = Create(path, Image::Filled(1, 1, kPlaceholderColor), sampling);
    // The 1x1 image only got the texture through its constructor. Emptying it leaves nothing in
    // memory until the first GetImage, while the size comes from the file's header.
    texture->image_ = Image{};
    texture->width_ = width;
    texture->height_ = height;
    texture->sourceFile_ = path;
    // The mapping has to live as long as sourceFile_ is set, since each decode reads from it.
    texture->sourceBytes_ = std::move(file);
    texture->SetPath(path);
    return texture;
  }
  Log::WarnOnce(Str("texture:", path),
                Str("cannot load texture \"", path, "\" (", error, "); drawing it magenta"));
  return CreatePlaceholder(path);
}

std::shared_ptr<Texture> Texture::CreatePlaceholder(std::string name) {
  return std::make_shared<Texture>(Passkey{}, std::move(name), PlaceholderImage(),
                                   TextureSampling{TextureFilter::Nearest, TextureWrap::Repeat}, true);
}

const std::shared_ptr<Texture>& Texture::Placeholder() {
  // A function's static is built once, on the first call, even when several threads arrive
  // together.
  static const std::shared_ptr<Texture> texture = std::make_shared<Texture>(
      Passkey{}, "placeholder", PlaceholderImage(),
      TextureSampling{TextureFilter::Nearest, TextureWrap::Repeat}, true);
  return texture;
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> texture = MakeBuiltin("white", {255, 255, 255, 255});
  return texture;
}

const std::shared_ptr<Texture>& Texture::NeutralDetail() {
  // Detail maps double what they sample, so mid-grey leaves the albedo as it is.
  static const std::shared_ptr<Texture> texture = MakeBuiltin("neutral detail", {128, 128, 128, 255});
  return texture;
}

const std::shared_ptr<Texture>& Texture::FlatNormal() {
  // Normals are stored with -1..1 spread over 0..255, so this is close to (0, 0, 1), straight out
  // of the surface.
  static const std::shared_ptr<Texture> texture = MakeBuiltin("flat normal", {128, 128, 255, 255});
  return texture;
}

const Image& Texture::GetImage() const {
  EnsurePixels();
  return image_;
}

void Texture::EnsurePixels() const {
  if (sourceFile_.empty() || pixelsLoaded_) return;
  // Set before decoding, so a broken file is tried once and not at every read; ReleasePixels
  // allows another try.
  pixelsLoaded_ = true;
  std::string error;
  if (Image::Decode(sourceBytes_.Bytes(), image_, error)) return;
  // Uses the same key as Load, so a path is reported once whichever step fails.
  Log::WarnOnce(Str("texture:", sourceFile_),
                Str("cannot load texture \"", sourceFile_, "\" (", error, "); drawing it magenta"));
  // Fills the size read from the header, so GetWidth and GetHeight still agree with the image.
  image_ = Image::Filled(width_, height_, kPlaceholderColor);
}

void Texture::ReleasePixels() const {
  // Pixels without a file behind them could not be brought back, so they stay. The revision does
  // not move, because decoding again gives the same picture. A reference obtained from GetImage
  // sees an empty image after this.
  if (sourceFile_.empty() || !pixelsLoaded_) return;
  image_ = Image{};
  pixelsLoaded_ = false;
}

void Texture::SetImage(Image image) {
  if (format_ != TextureFormat::Rgba8) {
    Log::WarnOnce(Str("texture:set-image:", name_),
                  Str("texture \"", name_, "\" keeps coverage, not RGBA; image ignored"));
    return;
  }
  image_ = image.IsEmpty() ? Image::Filled(1, 1, kPlaceholderColor) : std::move(image);
  // Without this, EnsurePixels could decode the old file over the new pixels, and ReleasePixels
  // could throw them away.
  sourceFile_.clear();
  sourceBytes_ = MappedFile{};
  width_ = image_.width;
  height_ = image_.height;
  ++revision_;
}

void Texture::SetCoverage(int width, int height, std::span<const std::uint8_t> coverage) {
  // The signs are checked before the product, because a negative size cast to size_t would turn
  // into a huge number.
  if (format_ != TextureFormat::Coverage8 || width <= 0 || height <= 0 ||
      coverage.size() != static_cast<std::size_t>(width) * height) {
    Log::WarnOnce(Str("texture:set-coverage:", name_),
                  Str("texture \"", name_, "\": coverage of ", width, "x", height, " in ", coverage.size(),
                      " bytes does not fit; ignored"));
    return;
  }
  width_ = width;
  height_ = height;
  coverage_.assign(coverage.begin(), coverage.end());
  ++revision_;
}

void Texture::CopyCoverage(int x, int y, int width, int height, std::span<const std::uint8_t> source,
                           int sourceWidth) {
  if (format_ != TextureFormat::Coverage8 || sourceWidth <= 0) return;
  // Only whole rows count: 100 bytes at 32 per row give 3 rows, and the last 4 bytes are not used.
  const int sourceHeight = static_cast<int>(source.size() / static_cast<std::size_t>(sourceWidth));
  const int x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  // Source and texture share coordinates, so one rectangle is clipped to both: x 60 and width 10
  // with both 64 wide copies columns 60 to 63.
  const int x1 = std::min({x + width, width_, sourceWidth});
  const int y1 = std::min({y + height, height_, sourceHeight});
  // Nothing overlaps, so the revision stays and no new upload is asked for.
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row) {
    // The two images may have different row lengths, so each row is copied on its own.
    std::memcpy(&coverage_[static_cast<std::size_t>(row) * width_ + x0],
                &source[static_cast<std::size_t>(row) * sourceWidth + x0], static_cast<std::size_t>(x1 - x0));
  }
  ++revision_;
}

void Texture::WritePixels(int x, int y, const Image& patch) {
  if (format_ != TextureFormat::Rgba8) return;
  // Must come before the source is cleared: a patch may cover only part of the image, and
  // afterwards the rest could no longer be decoded.
  EnsurePixels();
  sourceFile_.clear();  // changed in code: the file no longer gives these pixels back
  sourceBytes_ = MappedFile{};
  const int x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  const int x1 = std::min(x + patch.width, image_.width);
  const int y1 = std::min(y + patch.height, image_.height);
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row) {
    // Skips what was clipped from the patch: with x at -3, x0 is 0 and copying starts at the
    // patch's column 3. Each pixel takes 4 bytes.
    const std::uint8_t* from =
        &patch.pixels[(static_cast<std::size_t>(row - y) * patch.width + (x0 - x)) * 4];
    std::uint8_t* to = &image_.pixels[(static_cast<std::size_t>(row) * image_.width + x0) * 4];
    std::memcpy(to, from, static_cast<std::size_t>(x1 - x0) * 4);
  }
  ++revision_;
}

void Texture::SetSampling(TextureSampling sampling) {
  sampling_ = sampling;
  // Sampling shares the revision with the pixels, since a change of filter can need mipmaps that
  // the last upload did not build.
  ++revision_;
}

}  // namespace hr
