/*
 * Draws the controls' shapes into one square atlas from signed distance formulas, then draws
 * buttons by tinting parts of it. A distance is negative inside a shape and positive outside, so
 * the minimum of two distances is their union, and Paint turns the result into alpha. MakeImage
 * fills the cells, the constructor uploads them, and DrawButton samples them. Painting and
 * sampling must agree on where a cell lies, which is why IconCell serves both MakeImage and
 * GetIcon.
 */
#include "platform/touch/TouchArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/render/Texture.h"
#include "engine/ui/text/Font.h"

namespace hr {
namespace {

// Atlas layout: the disc and the ring side by side on top, the icons in two rows below.
constexpr int kAtlasSize = 512;
constexpr int kShapeSize = 256;
// Five cells take 480 of the 512 pixels across, and two rows end at 256 + 192 = 448. Ten icons
// fill both rows exactly; an eleventh would open a third row ending at 544, outside the atlas.
constexpr int kIconSize = 96;
constexpr int kIconTop = 256;
constexpr int kIconsPerRow = 5;
// Holds only while the enum counts up from None = 0 and Slot4 stays its last entry.
constexpr int kIconCount = int(TouchIcon::Slot4);  // every icon but None

// [SECTION] Signed distances, in units of half a cell (the cell spans -1..1, y down)

float Segment(const Vec2& p, const Vec2& a, const Vec2& b, float halfWidth) {
  const Vec2 ab = b - a;
  // The nearest point is clamped to the ends, which gives the stroke round caps. The two ends must
  // differ, or this divides by zero.
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t)) - halfWidth;
}

float Circle(const Vec2& p, const Vec2& centre, float radius) {
  return glm::length(p - centre) - radius;
}

// The line extends halfWidth to each side of the radius: radius 0.5 with 0.056 covers 0.444 to
// 0.556.
float Ring(const Vec2& p, const Vec2& centre, float radius, float halfWidth) {
  return std::abs(glm::length(p - centre) - radius) - halfWidth;
}

// A convex polygon with corners in clockwise screen order (y down).
template <std::size_t N> float Polygon(const Vec2& p, const std::array<Vec2, N>& corners) {
  // Starts below any real distance so that the first edge replaces it. The largest edge distance
  // wins, so a point is inside only when it is behind all the edges.
  float inside = -1e9f;
  for (std::size_t i = 0; i < N; ++i) {
    const Vec2 a = corners[i];
    const Vec2 b = corners[(i + 1) % N];
    const Vec2 edge = glm::normalize(b - a);
    // For a top edge running right, (1, 0), this gives (0, -1), which is up and out. Corners in
    // the opposite order would turn the shape inside out.
    const Vec2 outward{edge.y, -edge.x};
    inside = std::max(inside, glm::dot(p - a, outward));
  }
  return inside;
}

// The tip points up when tipY is smaller than armY, because y grows downwards.
float Chevron(const Vec2& p, float tipY, float armY, float halfWidth) {
  return std::min(Segment(p, {-0.5f, armY}, {0.0f, tipY}, halfWidth),
                  Segment(p, {0.5f, armY}, {0.0f, tipY}, halfWidth));
}

float IconDistance(TouchIcon icon, const Vec2& p) {
  constexpr float kStroke = 0.07f;
  switch (icon) {
    case TouchIcon::Fire: {  // a gun sight: ring, four ticks, a dot
      float d = Ring(p, {0, 0}, 0.5f, kStroke * 0.8f);
      d = std::min(d, Segment(p, {0.0f, -0.85f}, {0.0f, -0.25f}, kStroke));
      d = std::min(d, Segment(p, {0.0f, 0.25f}, {0.0f, 0.85f}, kStroke));
      d = std::min(d, Segment(p, {-0.85f, 0.0f}, {-0.25f, 0.0f}, kStroke));
      d = std::min(d, Segment(p, {0.25f, 0.0f}, {0.85f, 0.0f}, kStroke));
      return std::min(d, Circle(p, {0, 0}, 0.09f));
    }
    case TouchIcon::Jump:  // two chevrons pointing up
      return std::min(Chevron(p, -0.55f, -0.1f, kStroke * 1.3f), Chevron(p, -0.05f, 0.4f, kStroke * 1.3f));
    case TouchIcon::Crouch:  // a chevron pointing down onto the floor
      return std::min(Chevron(p, 0.2f, -0.3f, kStroke * 1.3f),
                      Segment(p, {-0.6f, 0.55f}, {0.6f, 0.55f}, kStroke * 1.3f));
    case TouchIcon::Zoom:  // a magnifier
      return std::min(Ring(p, {-0.12f, -0.12f}, 0.42f, kStroke * 1.1f),
                      Segment(p, {0.2f, 0.2f}, {0.62f, 0.62f}, kStroke * 1.8f));
    case TouchIcon::Reload: {  // a circular arrow with a gap at the top right
      const float angle = std::atan2(p.y, p.x);  // 0 along +x, positive downwards
      // About 100 and 32 degrees above the +x axis, in radians; negative angles lie in the upper
      // half.
      const float gapFrom = -1.75f, gapTo = -0.55f;
      float d = Ring(p, {0, 0}, 0.5f, kStroke * 1.2f);
      // Within the gap the ring's own distance would close the circle, so the distance to the
      // nearer end of the arc replaces it and rounds off both ends.
      if (angle > gapFrom && angle < gapTo) {
        const Vec2 a{0.5f * std::cos(gapFrom), 0.5f * std::sin(gapFrom)};
        const Vec2 b{0.5f * std::cos(gapTo), 0.5f * std::sin(gapTo)};
        d = std::min(glm::length(p - a), glm::length(p - b)) - kStroke * 1.2f;
      }
      const Vec2 tip{0.5f * std::cos(gapTo), 0.5f * std::sin(gapTo)};
      const std::array<Vec2, 3> head{tip + Vec2(-0.3f, -0.05f), tip + Vec2(0.2f, -0.12f),
                                     tip + Vec2(0.05f, 0.3f)};
      return std::min(d, Polygon(p, head));
    }
    case TouchIcon::Use:
      return std::min(Circle(p, {0, 0}, 0.28f), Ring(p, {0, 0}, 0.6f, kStroke * 0.8f));
    case TouchIcon::Slot1: case TouchIcon::Slot2: case TouchIcon::Slot3: case TouchIcon::Slot4: {
      // Dots, for when no font can be had: one per slot number.
      const int count = int(icon) - int(TouchIcon::Slot1) + 1;
      float d = 1e9f;
      for (int i = 0; i < count; ++i) {
        // Centres the row on the cell, 0.4 apart: three dots sit at -0.4, 0 and 0.4.
        const float x = (float(i) - float(count - 1) * 0.5f) * 0.4f;
        d = std::min(d, Circle(p, {x, 0.0f}, 0.14f));
      }
      return d;
    }
    case TouchIcon::None: break;
  }
  // Far outside any shape, so Paint gives it zero coverage.
  return 1e9f;
}

// Writes a white shape whose alpha is the pixel's coverage, from a distance in cell units.
void Paint(Image& image, int left, int top, int size, const std::function<float(const Vec2&)>& distance) {
  const float half = float(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Samples at the pixel's centre: in a 96-pixel cell, x = 0 maps to (0.5 - 48) / 48, about
      // -0.99.
      const Vec2 p{(float(x) + 0.5f - half) / half, (float(y) + 0.5f - half) / half};
      // Multiplying by half turns cell units into pixels, so the edge is one pixel soft at any
      // cell size: coverage is 0.5 on the outline, 1 half a pixel inside and 0 half a pixel
      // outside.
      const float coverage = std::clamp(0.5f - distance(p) * half, 0.0f, 1.0f);
      image.SetPixel(left + x, top + y, {255, 255, 255, std::uint8_t(std::lround(coverage * 255.0f))});
    }
  }
}

// The digit of a weapon slot from the default font, centred in its cell. False without a font.
bool PaintDigit(Image& image, int left, int top, char digit) {
  // Each failure returns before a pixel is written, so the caller can still paint the dots into an
  // empty cell.
  const FontPtr font = Font::GetDefault();
  if (!font || !font->HasOutlines()) return false;
  const int glyph = font->FindGlyph(char32_t(digit));
  if (glyph == 0) return false;
  const GlyphBitmap bitmap = font->Rasterize(glyph, float(kIconSize) * 0.8f);
  if (bitmap.width <= 0 || bitmap.height <= 0) return false;
  // May start outside the cell when the glyph is larger: a bitmap 100 wide starts 2 pixels to the
  // left. The test in the loop then cuts it off, so that it can't spill into the neighbouring
  // icon.
  const int x0 = left + (kIconSize - bitmap.width) / 2;
  const int y0 = top + (kIconSize - bitmap.height) / 2;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      if (x0 + x < left || x0 + x >= left + kIconSize || y0 + y < top || y0 + y >= top + kIconSize)
        continue;
      const std::uint8_t coverage = bitmap.pixels[std::size_t(y * bitmap.width + x)];
      image.SetPixel(x0 + x, y0 + y, {255, 255, 255, coverage});
    }
  }
  return true;
}

Rect2D Normalised(int x, int y, int width, int height) {
  const float size = float(kAtlasSize);
  return {float(x) / size, float(y) / size, float(width) / size, float(height) / size};
}

void IconCell(TouchIcon icon, int& left, int& top) {
  // Needs a real icon, since None would give index -1. Reload (5) lands at 384, 256 and Use (6)
  // starts the second row at 0, 352.
  const int index = int(icon) - 1;
  left = (index % kIconsPerRow) * kIconSize;
  top = kIconTop + (index / kIconsPerRow) * kIconSize;
}

}  // namespace

Image TouchArt::MakeImage() {
  // White even where transparent, so filtering across an edge blends only alpha and the tint keeps
  // its colour.
  Image image = Image::Filled(kAtlasSize, kAtlasSize, {255, 255, 255, 0});
  // The disc fills its cell but for a pixel of soft edge; the ring is 2 % of the diameter thick.
  Paint(image, 0, 0, kShapeSize, [](const Vec2& p) { return Circle(p, {0, 0}, 0.99f); });
  // Spans 0.91 to 0.99, so its outer edge meets the disc's.
  Paint(image, kShapeSize, 0, kShapeSize, [](const Vec2& p) { return Ring(p, {0, 0}, 0.95f, 0.04f); });
  for (int i = 1; i <= kIconCount; ++i) {
    const auto icon = TouchIcon(i);
    int left = 0, top = 0;
    IconCell(icon, left, top);
    // Slot3 is 9 and Slot1 is 7, which gives '3'. A false result falls through to the dots.
    if (icon >= TouchIcon::Slot1 && PaintDigit(image, left, top, char('1' + i - int(TouchIcon::Slot1))))
      continue;
    Paint(image, left, top, kIconSize, [icon](const Vec2& p) { return IconDistance(icon, p); });
  }
  return image;
}

TouchArt::TouchArt()
    : texture_(Texture::Create("touch controls", MakeImage(),
                               {TextureFilter::Bilinear, TextureWrap::Clamp})),
      disc_(Normalised(0, 0, kShapeSize, kShapeSize)),
      ring_(Normalised(kShapeSize, 0, kShapeSize, kShapeSize)) {}

const TouchArt& TouchArt::Get() {
  // Built once, on the first call; a default font that changes later does not alter the digits.
  static const TouchArt art;
  return art;
}

Rect2D TouchArt::GetIcon(TouchIcon icon) const {
  if (icon == TouchIcon::None || int(icon) > kIconCount) return {};
  int left = 0, top = 0;
  IconCell(icon, left, top);
  return Normalised(left, top, kIconSize, kIconSize);
}

void TouchArt::DrawButton(Batch2D& batch, const Vec2& centre, float radius, TouchIcon icon,
                          bool pressed, float opacity) const {
  if (opacity <= 0.0f || radius <= 0.0f) return;
  const Rect2D bounds{centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f};
  const Vec4 fill = pressed ? Vec4(kAccent.r, kAccent.g, kAccent.b, 0.55f) : kPanel;
  const Vec4 edge = pressed ? kAccent : kEdge;
  batch.DrawRect(bounds, {fill.r, fill.g, fill.b, fill.a * opacity}, texture_.get(), disc_);
  batch.DrawRect(bounds, {edge.r, edge.g, edge.b, edge.a * opacity}, texture_.get(), ring_);
  if (icon == TouchIcon::None) return;
  // The corners of the icon's square reach 0.62 * 1.414 = 0.88 of the radius, just inside the
  // ring's inner edge at 0.91.
  const float iconHalf = radius * 0.62f;
  const Rect2D iconBounds{centre.x - iconHalf, centre.y - iconHalf, iconHalf * 2.0f, iconHalf * 2.0f};
  batch.DrawRect(iconBounds, {1.0f, 1.0f, 1.0f, (pressed ? 1.0f : 0.85f) * opacity}, texture_.get(),
                 GetIcon(icon));
}

}  // namespace hr
