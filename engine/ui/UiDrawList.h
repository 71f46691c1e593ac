// UiDrawList: the UI's quads of one frame, in draw order, with their clip rectangles. Built with
// or without a renderer (tests and headless runs read it); the renderer's 2D layer is fed from it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace hr {

class Batch2D;
class Texture;

// Four corners in screen pixels, clockwise from the top-left (a triangle repeats its last corner).
struct UiQuad {
  std::array<Vec2, 4> positions;
  std::array<Vec2, 4> uvs;           // (0, 0) is the texture's top-left
  Color color;
  const Texture* texture = nullptr;  // null: plain colour
  std::int32_t clip = -1;            // index into GetClips(), -1: the whole screen
};

class UiDrawList {
public:
  // Keeps the buffers' capacity, so a steady frame allocates nothing.
  void Clear();

  // A clip rectangle in screen pixels (already intersected with any outer one); its index.
  std::int32_t AddClip(const UiRect& clip);

  void AddRect(const UiRect& rect, const UiRect& uv, const Color& color, const Texture* texture,
               std::int32_t clip);
  void AddQuad(const std::array<Vec2, 4>& positions, const std::array<Vec2, 4>& uvs,
               const Color& color, const Texture* texture, std::int32_t clip);
  // A triangle, as a quad whose last corner repeats the third.
  void AddTriangle(const std::array<Vec2, 3>& positions, const std::array<Vec2, 3>& uvs,
                   const Color& color, const Texture* texture, std::int32_t clip);

  // Appends every quad to the renderer's 2D layer, each under its clip rectangle.
  void WriteTo(Batch2D& batch) const;

  std::span<const UiQuad> GetQuads() const { return quads_; }
  std::span<const UiRect> GetClips() const { return clips_; }
  std::size_t GetQuadCount() const { return quads_.size(); }

private:
  std::vector<UiQuad> quads_;
  std::vector<UiRect> clips_;
};

}  // namespace hr
