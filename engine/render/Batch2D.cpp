/*
 * Collects pixel-space quads as plain vertex data and groups them into segments for drawing. Each
 * draw first asks for a segment, then appends four vertices tagged with the texture slot it was
 * given, and raises that segment's quad count. The clip stack is read at that moment, so a clip
 * change affects later quads and leaves earlier ones alone. Segments cover consecutive quads,
 * which preserves the order of submission.
 */
#include "engine/render/Batch2D.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace hr {

Rect2D Rect2D::Intersect(const Rect2D& other) const {
  const float left = std::max(x, other.x);
  const float top = std::max(y, other.y);
  const float right = std::min(GetRight(), other.GetRight());
  const float bottom = std::min(GetBottom(), other.GetBottom());
  // Clamping turns a gap into zero size: spans 0 to 10 and 15 to 20 give left 15, right 10 and
  // width 0 rather than -5.
  return {left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f)};
}

void Batch2D::Clear() {
  vertices_.clear();
  segments_.clear();
  clipStack_.clear();
}

void Batch2D::PushClip(const Rect2D& clip) {
  // Storing the intersection makes the top entry the complete clip, so no draw has to walk the
  // stack and a nested clip cannot reach beyond its parent.
  clipStack_.push_back(clipStack_.empty() ? clip : clipStack_.back().Intersect(clip));
}

void Batch2D::PopClip() {
  if (clipStack_.empty()) {
    Log::WarnOnce("batch2d:pop", "2D batch: PopClip without a matching PushClip; ignored");
    return;
  }
  clipStack_.pop_back();
}

// Considers the last segment only, because joining an older one would draw the quad before those
// added since. Null takes a slot like any texture; a ninth distinct entry opens a new segment. The
// reference holds until segments_ next grows.
Batch2DSegment& Batch2D::SegmentFor(const Texture* texture, std::uint8_t& slot) {
  const bool clipped = !clipStack_.empty();
  const Rect2D clip = clipped ? clipStack_.back() : Rect2D{};
  if (!segments_.empty()) {
    Batch2DSegment& last = segments_.back();
    const bool sameClip = last.clipped == clipped &&
                          (!clipped || (last.clip.x == clip.x && last.clip.y == clip.y &&
                                        last.clip.width == clip.width &&
                                        last.clip.height == clip.height));
    if (sameClip) {
      for (int i = 0; i < last.textureCount; ++i) {
        if (last.textures[i] == texture) {
          slot = static_cast<std::uint8_t>(i);
          return last;
        }
      }
      if (last.textureCount < Batch2DSegment::kMaxTextures) {
        slot = static_cast<std::uint8_t>(last.textureCount);
        last.textures[last.textureCount++] = texture;
        return last;
      }
    }
  }
  Batch2DSegment segment;
  segment.textures[0] = texture;
  segment.textureCount = 1;
  segment.clip = clip;
  segment.clipped = clipped;
  // Counts the quads already stored, so this must run before the caller appends the new quad's
  // vertices.
  segment.firstQuad = GetQuadCount();
  segments_.push_back(segment);
  slot = 0;
  return segments_.back();
}

void Batch2D::DrawRect(const Rect2D& rect, const glm::vec4& color, const Texture* texture,
                       const Rect2D& uv) {
  DrawQuad({glm::vec2(rect.x, rect.y), {rect.GetRight(), rect.y}, {rect.GetRight(), rect.GetBottom()},
            {rect.x, rect.GetBottom()}},
           {glm::vec2(uv.x, uv.y), {uv.GetRight(), uv.y}, {uv.GetRight(), uv.GetBottom()},
            {uv.x, uv.GetBottom()}},
           color, texture);
}

void Batch2D::DrawQuad(const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs,
                       const glm::vec4& color, const Texture* texture) {
  if (!clipStack_.empty() && clipStack_.back().IsEmpty()) return;  // clipped away entirely
  std::uint8_t slot = 0;
  Batch2DSegment& segment = SegmentFor(texture, slot);
  const PackedColor packed = PackColor(color);
  for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], uvs[i], packed, slot, {0, 0, 0}});
  ++segment.quadCount;
}

void Batch2D::DrawGradientRect(const Rect2D& rect, const glm::vec4& top, const glm::vec4& bottom) {
  if (!clipStack_.empty() && clipStack_.back().IsEmpty()) return;
  std::uint8_t slot = 0;
  Batch2DSegment& segment = SegmentFor(nullptr, slot);
  const PackedColor upper = PackColor(top), lower = PackColor(bottom);
  const glm::vec2 uv(0.0f);
  vertices_.push_back({{rect.x, rect.y}, uv, upper, slot, {0, 0, 0}});
  vertices_.push_back({{rect.GetRight(), rect.y}, uv, upper, slot, {0, 0, 0}});
  vertices_.push_back({{rect.GetRight(), rect.GetBottom()}, uv, lower, slot, {0, 0, 0}});
  vertices_.push_back({{rect.x, rect.GetBottom()}, uv, lower, slot, {0, 0, 0}});
  ++segment.quadCount;
}

}  // namespace hr
