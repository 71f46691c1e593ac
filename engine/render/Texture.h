// A texture: an RGBA8 image with its sampling, shared by every material that uses it. The renderer
// uploads it on first use and again after each change (tracked by revision).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/MappedFile.h"
#include "engine/render/Image.h"
#include "engine/render/ResourceId.h"

namespace hr {

enum class TextureFilter { Nearest, Bilinear, Trilinear };
enum class TextureWrap { Repeat, Clamp };

// How a texture's pixels are kept: RGBA, or one byte of coverage that samples as white with the
// coverage in alpha (text glyph pages: a quarter of the memory, here and in the driver).
enum class TextureFormat { Rgba8, Coverage8 };

struct TextureSampling {
  TextureFilter filter = TextureFilter::Trilinear;  // trilinear builds mipmaps on upload
  TextureWrap wrap = TextureWrap::Repeat;
};

class Texture final : public Asset, public std::enable_shared_from_this<Texture> {
  struct Passkey {};

public:
  // A texture of the given pixels. An empty image becomes the 1x1 placeholder colour.
  static std::shared_ptr<Texture> Create(std::string name, Image image, TextureSampling sampling = {});
  // A coverage texture of the given size, all clear (at least 1x1).
  static std::shared_ptr<Texture> CreateCoverage(std::string name, int width, int height,
                                                 TextureSampling sampling = {});
  // Loads a PNG or JPEG file. Never null: a file that cannot be read is reported once per path
  // and gives a magenta placeholder that keeps the path as its name.
  static std::shared_ptr<Texture> Load(const std::string& path, TextureSampling sampling = {});

  // A magenta stand-in named after what it replaces (a file that could not be loaded).
  static std::shared_ptr<Texture> CreatePlaceholder(std::string name);

  // Shared built-ins, made on first use: the magenta placeholder, and the neutral fills the
  // renderer binds where a material has no texture (white albedo, mid-grey detail, flat normal).
  static const std::shared_ptr<Texture>& Placeholder();
  static const std::shared_ptr<Texture>& White();
  static const std::shared_ptr<Texture>& NeutralDetail();
  static const std::shared_ptr<Texture>& FlatNormal();

  static constexpr glm::u8vec4 kPlaceholderColor{255, 0, 255, 255};

  Texture(Passkey, std::string name, Image image, TextureSampling sampling, bool placeholder);
  Texture(Passkey, std::string name, int width, int height, TextureSampling sampling);

  ResourceId GetId() const { return id_; }
  const std::string& GetName() const { return name_; }
  TextureFormat GetFormat() const { return format_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // The pixels of an Rgba8 texture; empty for a coverage texture. A texture loaded from a file
  // decodes them here on first use (the renderer's upload, or a reader), not at load.
  const Image& GetImage() const;
  // Frees the CPU copy of a file's pixels once the renderer holds them; a later GetImage()
  // decodes the file again. Textures made or changed in code keep theirs.
  void ReleasePixels() const;
  // True while the pixels are in memory (always for textures made or changed in code).
  bool HasPixels() const { return sourceFile_.empty() || pixelsLoaded_; }
  // The coverage of a Coverage8 texture: width * height bytes, rows top to bottom; else empty.
  std::span<const std::uint8_t> GetCoverage() const { return coverage_; }
  const TextureSampling& GetSampling() const { return sampling_; }
  // Grows by one with every change of pixels or sampling; starts at 1.
  std::uint64_t GetRevision() const { return revision_; }
  // True when this texture stands in for a file that could not be loaded.
  bool IsPlaceholder() const { return placeholder_; }

  // Replaces the pixels (any size); the renderer uploads them before the next frame it draws.
  void SetImage(Image image);
  // Copies `patch` into the pixels at column x, row y (clipped to the texture): glyph atlases.
  void WritePixels(int x, int y, const Image& patch);
  // Coverage8 only (logged and ignored on an RGBA texture). Replaces the coverage with `coverage`
  // of `width` x `height` (which must hold width * height bytes).
  void SetCoverage(int width, int height, std::span<const std::uint8_t> coverage);
  // Copies the rectangle at (x, y) of `width` x `height` from `source`, an image `sourceWidth`
  // bytes wide, to the same place here (clipped to both).
  void CopyCoverage(int x, int y, int width, int height, std::span<const std::uint8_t> source,
                    int sourceWidth);
  void SetSampling(TextureSampling sampling);

private:
  static std::shared_ptr<Texture> MakeBuiltin(const char* name, glm::u8vec4 rgba);
  // Decodes a file-backed texture's pixels if they are not in memory.
  void EnsurePixels() const;

  ResourceId id_;
  std::string name_;
  TextureFormat format_ = TextureFormat::Rgba8;
  int width_ = 0;
  int height_ = 0;
  mutable Image image_;                  // Rgba8; empty while a file's pixels are not decoded
  std::string sourceFile_;               // the file the pixels decode from; empty once owned
  MappedFile sourceBytes_;               // that file, mapped: only the pages decoded are read
  mutable bool pixelsLoaded_ = false;    // file-backed only: image_ holds the decoded file
  std::vector<std::uint8_t> coverage_;  // Coverage8
  TextureSampling sampling_;
  std::uint64_t revision_ = 1;
  bool placeholder_ = false;
};

}  // namespace hr
