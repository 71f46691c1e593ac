/*
 * Generates the touch controls' atlas in code and draws buttons and weapon slots from it as tinted
 * quads. Shapes are signed distances, negative inside; Paint samples one at each pixel centre and
 * turns it into alpha, and MakeImage gives each shape its cell. The constructor uploads that image
 * once, and the draw methods then pick cells out by rectangle. IconCell and Normalised serve as
 * the common map of the layout: icons are painted and looked up through the same cell positions,
 * so the two cannot drift apart.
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
constexpr int kAtlasSize = 512;     // wide
// Seventeen icons at five a row need four rows: 256 + 4 * 96 = 640. Three cells are left over; a
// 21st icon would need a taller atlas.
constexpr int kAtlasHeight = 640;
constexpr int kShapeSize = 256;
constexpr int kIconSize = 96;
constexpr int kIconTop = 256;
// Five cells take 480 of the 512 pixels; a sixth would not fit.
constexpr int kIconsPerRow = 5;
// Relies on LiftDown being the last enumerator. An icon added after it is neither painted nor
// found by GetIcon until this names the new last one.
constexpr int kIconCount = int(TouchIcon::LiftDown);  // every icon but None

// [SECTION] Signed distances, in units of half a cell (the cell spans -1..1, y down)

float Segment(const Vec2& p, const Vec2& a, const Vec2& b, float halfWidth) {
  // Finds the nearest point on the line from a to b. Clamping t to the ends gives the stroke round
  // caps that reach halfWidth past a and b. The two points must differ, or the division is by
  // zero.
  const Vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t)) - halfWidth;
}

float Circle(const Vec2& p, const Vec2& centre, float radius) {
  return glm::length(p - centre) - radius;
}

float Ring(const Vec2& p, const Vec2& centre, float radius, float halfWidth) {
  // The absolute value folds the inside of the circle onto the outside, leaving a band of
  // halfWidth on either side of the radius.
  return std::abs(glm::length(p - centre) - radius) - halfWidth;
}

// A convex polygon with corners in clockwise screen order (y down).
template <std::size_t N> float Polygon(const Vec2& p, const std::array<Vec2, N>& corners) {
  // The largest distance to any edge's line decides: it is negative only when the point is behind
  // all of them. Past a corner it reads less than the true distance, which matters little since
  // Paint uses only the last pixel around the edge.
  float inside = -1e9f;
  for (std::size_t i = 0; i < N; ++i) {
    const Vec2 a = corners[i];
    const Vec2 b = corners[(i + 1) % N];
    const Vec2 edge = glm::normalize(b - a);
    // Points outward only for clockwise corners; the opposite order would turn the shape inside
    // out.
    const Vec2 outward{edge.y, -edge.x};
    inside = std::max(inside, glm::dot(p - a, outward));
  }
  return inside;
}

// Points up when tipY is less than armY, since y grows downwards, and down when it is greater.
float Chevron(const Vec2& p, float tipY, float armY, float halfWidth) {
  return std::min(Segment(p, {-0.5f, armY}, {0.0f, tipY}, halfWidth),
                  Segment(p, {0.5f, armY}, {0.0f, tipY}, halfWidth));
}

// Parts are joined with min, which makes their union: a point is inside the icon if it is inside
// any part.
float IconDistance(TouchIcon icon, const Vec2& p) {
  constexpr float kStroke = 0.07f;
  switch (icon) {
    case TouchIcon::Fire: {  // a gun sight: ring, four ticks, a dot
      float d = Ring(p, {0, 0}, 0.5f, kStroke * 0.8f);
      // The round caps bring each tick in to 0.25 - 0.07 = 0.18 from the middle, clear of the
      // dot's radius of 0.09.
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
      // About -100 to -32 degrees, above the centre because y grows downwards. The gap stays away
      // from the jump at plus or minus pi in atan2, so a plain range test is enough.
      const float gapFrom = -1.75f, gapTo = -0.55f;
      float d = Ring(p, {0, 0}, 0.5f, kStroke * 1.2f);
      if (angle > gapFrom && angle < gapTo) {
        const Vec2 a{0.5f * std::cos(gapFrom), 0.5f * std::sin(gapFrom)};
        const Vec2 b{0.5f * std::cos(gapTo), 0.5f * std::sin(gapTo)};
        // Inside the gap the nearest ink is one of the arc's two ends, so the distance is taken to
        // those points, which also rounds the stroke off there.
        d = std::min(glm::length(p - a), glm::length(p - b)) - kStroke * 1.2f;
      }
      // The head sits on the arc's end at gapTo; its corners run clockwise, as Polygon needs.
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
        // Spreads the dots evenly about the middle, 0.4 apart: four of them land at -0.6, -0.2,
        // 0.2 and 0.6.
        const float x = (float(i) - float(count - 1) * 0.5f) * 0.4f;
        d = std::min(d, Circle(p, {x, 0.0f}, 0.14f));
      }
      return d;
    }
    case TouchIcon::Hands: {  // an open hand: palm, four fingers, the thumb
      float d = Segment(p, {-0.05f, 0.2f}, {-0.05f, 0.35f}, 0.3f);
      for (int i = 0; i < 4; ++i) {
        const float x = -0.3f + float(i) * 0.17f;
        // The tops follow the distance from the middle of the hand: -0.47 for the outer two
        // fingers and -0.57 for the inner two, which are longer.
        d = std::min(d, Segment(p, {x, -0.05f}, {x, -0.62f + std::abs(float(i) - 1.5f) * 0.1f}, 0.07f));
      }
      return std::min(d, Segment(p, {0.22f, 0.25f}, {0.5f, -0.05f}, 0.08f));
    }
    case TouchIcon::Pistol:  // slide, barrel, grip raked back
      return std::min({Segment(p, {-0.5f, -0.25f}, {0.45f, -0.25f}, 0.14f),
                       Segment(p, {-0.38f, -0.1f}, {-0.52f, 0.5f}, 0.14f),
                       Segment(p, {-0.15f, 0.0f}, {-0.05f, 0.12f}, 0.05f)});
    case TouchIcon::Shotgun:  // a long barrel over the pump, the stock
      return std::min({Segment(p, {-0.4f, -0.12f}, {0.85f, -0.12f}, 0.06f),
                       Segment(p, {0.15f, 0.04f}, {0.6f, 0.04f}, 0.08f),
                       Segment(p, {-0.45f, -0.05f}, {-0.05f, -0.05f}, 0.12f),
                       Segment(p, {-0.45f, -0.02f}, {-0.88f, 0.2f}, 0.12f)});
    case TouchIcon::Rifle:  // receiver, barrel, magazine, grip, stock
      return std::min({Segment(p, {-0.45f, -0.12f}, {0.3f, -0.12f}, 0.12f),
                       Segment(p, {0.3f, -0.15f}, {0.88f, -0.15f}, 0.045f),
                       Segment(p, {0.05f, 0.0f}, {0.15f, 0.45f}, 0.08f),
                       Segment(p, {-0.25f, 0.0f}, {-0.32f, 0.35f}, 0.07f),
                       Segment(p, {-0.45f, -0.1f}, {-0.88f, 0.0f}, 0.11f)});
    case TouchIcon::Sniper:  // a long thin barrel, the scope on top, a heavy stock
      return std::min({Segment(p, {-0.35f, 0.0f}, {0.25f, 0.0f}, 0.09f),
                       Segment(p, {0.25f, -0.02f}, {0.92f, -0.02f}, 0.035f),
                       Segment(p, {-0.2f, -0.3f}, {0.2f, -0.3f}, 0.09f),
                       Segment(p, {-0.05f, -0.2f}, {-0.05f, -0.1f}, 0.04f),
                       Segment(p, {-0.35f, 0.05f}, {-0.9f, 0.12f}, 0.13f),
                       Segment(p, {-0.2f, 0.08f}, {-0.26f, 0.38f}, 0.06f)});
    case TouchIcon::LiftUp:  // a solid arrowhead up over a floor line
      return std::min(Polygon(p, std::array<Vec2, 3>{Vec2(0.0f, -0.6f), Vec2(0.5f, 0.2f), Vec2(-0.5f, 0.2f)}),
                      Segment(p, {-0.5f, 0.5f}, {0.5f, 0.5f}, kStroke * 1.2f));
    case TouchIcon::LiftDown:  // a solid arrowhead down onto a floor line
      return std::min(Polygon(p, std::array<Vec2, 3>{Vec2(-0.5f, -0.4f), Vec2(0.5f, -0.4f), Vec2(0.0f, 0.35f)}),
                      Segment(p, {-0.5f, 0.6f}, {0.5f, 0.6f}, kStroke * 1.2f));
    case TouchIcon::None: break;
  }
  // Far outside any shape, so Paint leaves the cell fully transparent.
  return 1e9f;
}

// Writes a white shape whose alpha is the pixel's coverage, from a distance in cell units.
void Paint(Image& image, int left, int top, int size, const std::function<float(const Vec2&)>& distance) {
  const float half = float(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres, so the cell is covered symmetrically: at size 256 the first
      // column is at -0.996 and the last at 0.996.
      const Vec2 p{(float(x) + 0.5f - half) / half, (float(y) + 0.5f - half) / half};
      // Multiplying by half turns cell units into pixels, so the soft edge is one pixel wide at
      // any cell size: alpha is one half on the outline, full half a pixel inside and zero half a
      // pixel outside.
      const float coverage = std::clamp(0.5f - distance(p) * half, 0.0f, 1.0f);
      // Colour stays white even where alpha is zero, so bilinear filtering brings no dark fringe
      // in and the tint given at draw time sets the colour.
      image.SetPixel(left + x, top + y, {255, 255, 255, std::uint8_t(std::lround(coverage * 255.0f))});
    }
  }
}

// The digit of a weapon slot from the default font, centred in its cell. False without a font.
bool PaintDigit(Image& image, int left, int top, char digit) {
  // Every failure returns before a pixel is written, so the caller can paint the dots into an
  // untouched cell.
  const FontPtr font = Font::GetDefault();
  if (!font || !font->HasOutlines()) return false;
  const int glyph = font->FindGlyph(char32_t(digit));
  // Glyph 0 is the font's missing-glyph box; the dots are used instead.
  if (glyph == 0) return false;
  const GlyphBitmap bitmap = font->Rasterize(glyph, float(kIconSize) * 0.8f);
  if (bitmap.width <= 0 || bitmap.height <= 0) return false;
  // Centred by the bitmap's own size rather than the font's metrics. The offset goes negative for
  // a glyph larger than the cell, which the test in the loop then clips.
  const int x0 = left + (kIconSize - bitmap.width) / 2;
  const int y0 = top + (kIconSize - bitmap.height) / 2;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      // Keeps an oversized glyph from spilling into the neighbouring icons.
      if (x0 + x < left || x0 + x >= left + kIconSize || y0 + y < top || y0 + y >= top + kIconSize)
        continue;
      const std::uint8_t coverage = bitmap.pixels[std::size_t(y * bitmap.width + x)];
      image.SetPixel(x0 + x, y0 + y, {255, 255, 255, coverage});
    }
  }
  return true;
}

Rect2D Normalised(int x, int y, int width, int height) {
  const float w = float(kAtlasSize);
  const float h = float(kAtlasHeight);
  return {float(x) / w, float(y) / h, float(width) / w, float(height) / h};
}

// Icons are numbered from 1 because None is 0, so None must be kept out by the caller. LiftUp, 16,
// has index 15: column 0 of row 3, at left 0 and top 256 + 3 * 96 = 544.
void IconCell(TouchIcon icon, int& left, int& top) {
  const int index = int(icon) - 1;
  left = (index % kIconsPerRow) * kIconSize;
  top = kIconTop + (index / kIconsPerRow) * kIconSize;
}

}  // namespace

Image TouchArt::MakeImage() {
  Image image = Image::Filled(kAtlasSize, kAtlasHeight, {255, 255, 255, 0});
  // The disc fills its cell but for a pixel of soft edge; the ring is 2 % of the diameter thick.
  Paint(image, 0, 0, kShapeSize, [](const Vec2& p) { return Circle(p, {0, 0}, 0.99f); });
  // The band runs from 0.91 to 0.99, so its outer edge meets the disc's when both are drawn over
  // the same bounds.
  Paint(image, kShapeSize, 0, kShapeSize, [](const Vec2& p) { return Ring(p, {0, 0}, 0.95f, 0.04f); });
  for (int i = 1; i <= kIconCount; ++i) {
    const auto icon = TouchIcon(i);
    int left = 0, top = 0;
    IconCell(icon, left, top);
    // Slot cells try the font first and fall through to the dots in IconDistance when PaintDigit
    // returns false. For Slot3, '1' + 9 - 7 gives '3'.
    if (icon >= TouchIcon::Slot1 && icon <= TouchIcon::Slot4 &&
        PaintDigit(image, left, top, char('1' + i - int(TouchIcon::Slot1))))
      continue;
    Paint(image, left, top, kIconSize, [icon](const Vec2& p) { return IconDistance(icon, p); });
  }
  return image;
}

// The two rectangles must match the cells that MakeImage paints the disc and ring into.
TouchArt::TouchArt()
    : texture_(Texture::Create("touch controls", MakeImage(),
                               {TextureFilter::Bilinear, TextureWrap::Clamp})),
      disc_(Normalised(0, 0, kShapeSize, kShapeSize)),
      ring_(Normalised(kShapeSize, 0, kShapeSize, kShapeSize)) {}

// Built on the first call and kept until the program ends, so the digits stay those of the font
// that was the default at that moment.
const TouchArt& TouchArt::Get() {
  static const TouchArt art;
  return art;
}

Rect2D TouchArt::GetIcon(TouchIcon icon) const {
  // None and values past the last icon give an empty rectangle instead of a neighbouring cell.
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
  // Disc, ring and icon are submitted from back to front; the order matters because they overlap
  // and are translucent.
  batch.DrawRect(bounds, {fill.r, fill.g, fill.b, fill.a * opacity}, texture_.get(), disc_);
  batch.DrawRect(bounds, {edge.r, edge.g, edge.b, edge.a * opacity}, texture_.get(), ring_);
  if (icon == TouchIcon::None) return;
  // The icon's square has its corners at 0.62 * 1.41 = 0.88 of the radius, just within the ring's
  // inner edge at 0.91.
  const float iconHalf = radius * 0.62f;
  const Rect2D iconBounds{centre.x - iconHalf, centre.y - iconHalf, iconHalf * 2.0f, iconHalf * 2.0f};
  batch.DrawRect(iconBounds, {1.0f, 1.0f, 1.0f, (pressed ? 1.0f : 0.85f) * opacity}, texture_.get(),
                 GetIcon(icon));
}

void TouchArt::DrawWeaponSlot(Batch2D& batch, const Vec2& centre, float radius, TouchIcon digit,
                              TouchIcon weapon, bool current, bool pressed, float clip,
                              float opacity) const {
  if (opacity <= 0.0f || radius <= 0.0f) return;
  const Rect2D bounds{centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f};
  // Pressed takes precedence over current, so a touch on the slot already in use still shows.
  const Vec4 fill = pressed   ? Vec4(kAccent.r, kAccent.g, kAccent.b, 0.55f)
                    : current ? Vec4(kAccent.r * 0.45f, kAccent.g * 0.45f, kAccent.b * 0.45f, 0.75f)
                              : kPanel;
  const Vec4 edge = pressed || current ? kAccent : kEdge;
  batch.DrawRect(bounds, {fill.r, fill.g, fill.b, fill.a * opacity}, texture_.get(), disc_);
  batch.DrawRect(bounds, {edge.r, edge.g, edge.b, edge.a * opacity}, texture_.get(), ring_);
  // The one in the hands at full strength, the others dimmed.
  const float iconAlpha = (current || pressed ? 1.0f : 0.6f) * opacity;
  // Without a weapon the digit takes the middle at full size and no small one is drawn in the
  // corner.
  if (weapon == TouchIcon::None) {
    const float half = radius * 0.62f;
    batch.DrawRect({centre.x - half, centre.y - half, half * 2.0f, half * 2.0f}, {1, 1, 1, iconAlpha},
                   texture_.get(), GetIcon(digit));
  } else {
    const float half = radius * 0.78f;
    // The 0.9 moves the picture down by a tenth of its half size: at radius 100 it runs from 70
    // above the centre to 86 below.
    batch.DrawRect({centre.x - half, centre.y - half * 0.9f, half * 2.0f, half * 2.0f}, {1, 1, 1, iconAlpha},
                   texture_.get(), GetIcon(weapon));
    // The small digit is centred 0.72 of the radius left and up, a distance of 1.02, so it
    // straddles the rim.
    const float small = radius * 0.3f;
    batch.DrawRect({centre.x - radius * 0.72f - small, centre.y - radius * 0.72f - small, small * 2.0f, small * 2.0f},
                   {1, 1, 1, 0.8f * opacity}, texture_.get(), GetIcon(digit));
  }
  // Written as a negated test so that NaN, like a negative clip, draws no bar.
  if (!(clip >= 0.0f)) return;
  const float left = std::clamp(clip, 0.0f, 1.0f);
  // The bar hangs below the disc, down to 1.26 of the radius or a little more when the 2 pixel
  // minimum applies, so a layout needs room there.
  const Rect2D bar{centre.x - radius * 0.7f, centre.y + radius * 1.12f, radius * 1.4f, std::max(radius * 0.14f, 2.0f)};
  batch.DrawRect(bar, {kPanel.r, kPanel.g, kPanel.b, 0.8f * opacity});
  // Red is for exactly empty, amber for anything under a quarter; 0.25 itself is already white.
  const Vec4 level = left <= 0.0f ? Vec4(0.93f, 0.22f, 0.2f, 1.0f)
                     : left < 0.25f ? Vec4(1.0f, 0.62f, 0.18f, 1.0f)
                                    : Vec4(1.0f, 1.0f, 1.0f, current ? 0.95f : 0.6f);
  // An empty clip fills the whole bar with red, since a bar of zero width would show nothing. At
  // half a clip and radius 50, 35 of the 70 pixels are filled.
  const float width = left <= 0.0f ? bar.width : bar.width * left;
  batch.DrawRect({bar.x, bar.y, width, bar.height}, {level.r, level.g, level.b, level.a * opacity});
}

}  // namespace hr
