// The screen-space layer drawn after every camera: textured, coloured quads in pixel coordinates
// (origin at the top-left of the drawable area, y down), in the order they are added, each
// clipped to the clip rectangle current when it was added. The UI and the crosshair draw here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"

namespace hr {

class Texture;

// A rectangle in pixels: left, top, width, height.
struct Rect2D {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  float GetRight() const { return x + width; }
  float GetBottom() const { return y + height; }
  // The overlap of two rectangles; empty (zero size) when they do not meet.
  Rect2D Intersect(const Rect2D& other) const;
  bool IsEmpty() const { return width <= 0.0f || height <= 0.0f; }
};

struct Vertex2D {
  glm::vec2 position;  // pixels
  glm::vec2 uv;        // (0, 0) = top-left of the texture
  PackedColor color;
  std::uint8_t textureSlot;  // which of its segment's textures
  std::uint8_t padding[3];
};

// A run of quads under one clip rectangle drawing from up to kMaxTextures textures: one draw
// call. Panels, icons and glyphs of a UI interleave freely without breaking the run.
struct Batch2DSegment {
  static constexpr int kMaxTextures = 8;
  std::array<const Texture*, kMaxTextures> textures{};  // null: plain colour
  int textureCount = 0;
  Rect2D clip;
  bool clipped = false;  // false: the whole drawable area
  std::uint32_t firstQuad = 0;
  std::uint32_t quadCount = 0;
};

class Batch2D {
public:
  // Drops every quad and clip; the renderer's frame owner calls it once per frame.
  void Clear();

  // Quads added after this are clipped to `clip`, intersected with the clip already current.
  // Call PopClip once for each PushClip.
  void PushClip(const Rect2D& clip);
  void PopClip();

  // An axis-aligned quad; `uv` is the texture's part to show (whole texture by default).
  // The texture must stay alive until the frame has been rendered.
  void DrawRect(const Rect2D& rect, const glm::vec4& color, const Texture* texture = nullptr,
                const Rect2D& uv = {0.0f, 0.0f, 1.0f, 1.0f});
  // Any quad, corners in order top-left, top-right, bottom-right, bottom-left (rotated images).
  void DrawQuad(const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs,
                const glm::vec4& color, const Texture* texture = nullptr);
  // An untextured rectangle shading from `top` along its height to `bottom` (skies, fades).
  void DrawGradientRect(const Rect2D& rect, const glm::vec4& top, const glm::vec4& bottom);

  std::span<const Vertex2D> GetVertices() const { return vertices_; }  // four per quad
  std::span<const Batch2DSegment> GetSegments() const { return segments_; }
  std::uint32_t GetQuadCount() const { return static_cast<std::uint32_t>(vertices_.size() / 4); }

private:
  // The segment the next quad joins, and the slot of its texture there.
  Batch2DSegment& SegmentFor(const Texture* texture, std::uint8_t& slot);

  std::vector<Vertex2D> vertices_;
  std::vector<Batch2DSegment> segments_;
  std::vector<Rect2D> clipStack_;
};

}  // namespace hr
