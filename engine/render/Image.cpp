/*
 * Holds pixels as tightly packed RGBA8 rows and moves them to and from encoded images through stb.
 * File and memory decoding both end in TakeDecoded, which copies stb's buffer into the image.
 * Failures to read come back as an error string, while a failed write is logged.
 */
#include "engine/render/Image.h"

#include <climits>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/core/Str.h"

namespace hr {
namespace {

// Takes ownership of `data`, which must hold four channels per pixel, and frees it once copied. On
// null, `out` keeps its old contents.
bool TakeDecoded(unsigned char* data, int width, int height, Image& out, std::string& error) {
  if (data == nullptr) {
    const char* reason = stbi_failure_reason();
    error = reason != nullptr ? reason : "unknown image format";
    return false;
  }
  out.width = width;
  out.height = height;
  out.pixels.assign(data, data + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace

glm::u8vec4 Image::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Widened before multiplying so large images do not overflow int. In an image 10 wide, (3, 2)
  // starts at byte (2 * 10 + 3) * 4 = 92.
  const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::SetPixel(int x, int y, glm::u8vec4 rgba) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  p[0] = rgba.r;
  p[1] = rgba.g;
  p[2] = rgba.b;
  p[3] = rgba.a;
}

Image Image::Filled(int width, int height, glm::u8vec4 rgba) {
  Image image;
  // Negative sizes become 0, so the buffer size cannot wrap to a huge value.
  image.width = width > 0 ? width : 0;
  image.height = height > 0 ? height : 0;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) std::memcpy(&image.pixels[i], &rgba, 4);
  return image;
}

bool Image::Load(const std::string& path, Image& out, std::string& error) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 makes stb expand to RGBA whatever the file stores; `channels` receives the file's
  // own count and goes unused.
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  return TakeDecoded(data, width, height, out, error);
}

bool Image::ReadSize(std::span<const std::uint8_t> bytes, int& width, int& height, std::string& error) {
  // stb takes the length as an int, so a larger size would be cut by the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "image data too large";
    return false;
  }
  int channels = 0;
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) == 0 ||
      width <= 0 || height <= 0) {
    const char* reason = stbi_failure_reason();
    error = reason != nullptr ? reason : "unknown image format";
    return false;
  }
  return true;
}

bool Image::Decode(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "image data too large";
    return false;
  }
  int width = 0;
  int height = 0;
  int channels = 0;
  unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                              &height, &channels, 4);
  return TakeDecoded(data, width, height, out, error);
}

bool Image::SavePng(const std::string& path) const {
  // The fields are public and may disagree; a short buffer would have the writer read past its
  // end.
  if (IsEmpty() || pixels.size() < static_cast<std::size_t>(width) * height * 4) {
    Log::Error(Str("cannot write \"", path, "\": the image is empty"));
    return false;
  }
  if (stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) == 0) {
    Log::Error(Str("cannot write \"", path, "\""));
    return false;
  }
  return true;
}

}  // namespace hr
