// An RGBA8 image in memory, rows from top to bottom: decoded files, generated textures, screenshots.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace hr {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, R G B A

  bool IsEmpty() const { return width <= 0 || height <= 0; }
  // The pixel at column x, row y counted from the top; (0, 0, 0, 0) outside the image.
  glm::u8vec4 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, glm::u8vec4 rgba);

  // An image of one colour.
  static Image Filled(int width, int height, glm::u8vec4 rgba);
  // Decodes a PNG or JPEG file into RGBA8. False, with the reason in `error`, when it cannot.
  static bool Load(const std::string& path, Image& out, std::string& error);
  // Reads only the size of PNG or JPEG bytes. False, with the reason in `error`, when it cannot.
  static bool ReadSize(std::span<const std::uint8_t> bytes, int& width, int& height, std::string& error);
  // Decodes PNG or JPEG bytes already in memory.
  static bool Decode(std::span<const std::uint8_t> bytes, Image& out, std::string& error);

  // Writes the image as a PNG file. False, with one error line in the log, when it cannot.
  bool SavePng(const std::string& path) const;
};

}  // namespace hr
