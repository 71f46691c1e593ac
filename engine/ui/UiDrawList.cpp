/*
 * Collects coloured, optionally textured quads in call order and replays them into a 2D batch.
 * Clip rectangles sit in a separate list and quads refer to them by index, so AddClip has to come
 * before the quads that use its result, and Clear drops both lists together.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/render/Batch2D.h"

namespace hr {

void UiDrawList::Clear() {
  quads_.clear();
  clips_.clear();
}

std::int32_t UiDrawList::AddClip(const UiRect& clip) {
  clips_.push_back(clip);
  return static_cast<std::int32_t>(clips_.size() - 1);
}

void UiDrawList::AddRect(const UiRect& rect, const UiRect& uv, const Color& color,
                         const Texture* texture, std::int32_t clip) {
  // Nothing visible would come of it, so no quad is stored; GetQuadCount can be lower than the
  // number of calls.
  if (rect.IsEmpty() || color.a <= 0.0f) return;
  const Vec2 min = rect.GetMin();
  const Vec2 max = rect.GetMax();
  const Vec2 uvMin = uv.GetMin();
  const Vec2 uvMax = uv.GetMax();
  UiQuad& quad = quads_.emplace_back();
  quad.positions = {min, Vec2(max.x, min.y), max, Vec2(min.x, max.y)};
  quad.uvs = {uvMin, Vec2(uvMax.x, uvMin.y), uvMax, Vec2(uvMin.x, uvMax.y)};
  quad.color = color;
  quad.texture = texture;
  quad.clip = clip;
}

void UiDrawList::AddQuad(const std::array<Vec2, 4>& positions, const std::array<Vec2, 4>& uvs,
                         const Color& color, const Texture* texture, std::int32_t clip) {
  if (color.a <= 0.0f) return;
  quads_.push_back(UiQuad{positions, uvs, color, texture, clip});
}

void UiDrawList::AddTriangle(const std::array<Vec2, 3>& positions, const std::array<Vec2, 3>& uvs,
                             const Color& color, const Texture* texture, std::int32_t clip) {
  AddQuad({positions[0], positions[1], positions[2], positions[2]},
          {uvs[0], uvs[1], uvs[2], uvs[2]}, color, texture, clip);
}

void UiDrawList::WriteTo(Batch2D& batch) const {
  std::int32_t clip = -1;
  for (const UiQuad& quad : quads_) {
    // At most one clip is pushed at a time, and it changes only between quads with different
    // indices. Clips 0, 0, 1 give push, two quads, pop, push, one quad, and the final pop below.
    if (quad.clip != clip) {
      if (clip >= 0) batch.PopClip();
      clip = quad.clip;
      if (clip >= 0) {
        const UiRect& rect = clips_[static_cast<std::size_t>(clip)];
        batch.PushClip(Rect2D{rect.x, rect.y, rect.width, rect.height});
      }
    }
    batch.DrawQuad(quad.positions, quad.uvs, {quad.color.r, quad.color.g, quad.color.b, quad.color.a},
                   quad.texture);
  }
  if (clip >= 0) batch.PopClip();
}

}  // namespace hr
