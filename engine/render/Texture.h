// A texture: an RGBA8 image with its sampling, shared by every material that uses it. The renderer
// uploads it on first use and again after each change (tracked by revision).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/ResourceId.h"

namespace hr {

enum class TextureFilter { Nearest, Bilinear, Trilinear };
enum class TextureWrap { Repeat, Clamp };

struct TextureSampling {
  TextureFilter filter = TextureFilter::Trilinear;  // trilinear builds mipmaps on upload
  TextureWrap wrap = TextureWrap::Repeat;
};

class Texture final : public Asset, public std::enable_shared_from_this<Texture> {
  struct Passkey {};

public:
  // A texture of the given pixels. An empty image becomes the 1x1 placeholder colour.
  static std::shared_ptr<Texture> Create(std::string name, Image image, TextureSampling sampling = {});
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

  ResourceId GetId() const { return id_; }
  const std::string& GetName() const { return name_; }
  int GetWidth() const { return image_.width; }
  int GetHeight() const { return image_.height; }
  const Image& GetImage() const { return image_; }
  const TextureSampling& GetSampling() const { return sampling_; }
  // Grows by one with every change of pixels or sampling; starts at 1.
  std::uint64_t GetRevision() const { return revision_; }
  // True when this texture stands in for a file that could not be loaded.
  bool IsPlaceholder() const { return placeholder_; }

  // Replaces the pixels (any size); the renderer uploads them before the next frame it draws.
  void SetImage(Image image);
  // Copies `patch` into the pixels at column x, row y (clipped to the texture): glyph atlases.
  void WritePixels(int x, int y, const Image& patch);
  void SetSampling(TextureSampling sampling);

private:
  static std::shared_ptr<Texture> MakeBuiltin(const char* name, glm::u8vec4 rgba);

  ResourceId id_;
  std::string name_;
  Image image_;
  TextureSampling sampling_;
  std::uint64_t revision_ = 1;
  bool placeholder_ = false;
};

}  // namespace hr
