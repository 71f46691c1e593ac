/*
 * Turns an image component into quads for the draw list. Populate picks the sprite and the texture
 * area, then takes one of three paths: nine parts for a bordered sprite, a cut or a fan for a
 * partial fill, or a single rectangle. Each path works out positions and texture coordinates side
 * by side, so a part shows the matching piece of the sprite. The colour and clip index are passed
 * on unchanged to every quad.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Registration.h"
#include "engine/ui/UiDrawList.h"

namespace hr {
namespace {

constexpr UiRect kWholeTexture{0.0f, 0.0f, 1.0f, 1.0f};

// The largest rectangle of the sprite's shape inside `rect`, centred in it.
UiRect FitAspect(const UiRect& rect, const Sprite& sprite) {
  // Both divisions below need positive sizes, so a degenerate sprite or rectangle is returned
  // without fitting.
  if (sprite.rect.width <= 0.0f || sprite.rect.height <= 0.0f || rect.IsEmpty()) return rect;
  const float spriteAspect = sprite.rect.width / sprite.rect.height;
  const float rectAspect = rect.width / rect.height;
  UiRect fitted = rect;
  // The side that is too long is cut and half of the spare length goes before it. A 100 by 50
  // sprite in a 200 by 200 rectangle has aspect 2 against 1, so the height becomes 200 / 2 = 100
  // and y moves down by 50.
  if (rectAspect > spriteAspect) {
    fitted.width = rect.height * spriteAspect;
    fitted.x += (rect.width - fitted.width) * 0.5f;
  } else {
    fitted.height = rect.width / spriteAspect;
    fitted.y += (rect.height - fitted.height) * 0.5f;
  }
  return fitted;
}

// The rectangle's boundary point in the direction `angle` (radians, screen axes: 0 right, pi/2
// down), in the -1..1 square around its centre.
Vec2 SquareBoundary(float angle) {
  const Vec2 direction(std::cos(angle), std::sin(angle));
  // Scaling by the larger component puts that axis at exactly 1 or -1. At 45 degrees (0.71, 0.71)
  // becomes (1, 1), a corner. The divisor cannot be zero, since sine and cosine never vanish
  // together.
  return direction / std::max(std::abs(direction.x), std::abs(direction.y));
}

}  // namespace

void UiImage::SetOverrideSprite(const std::shared_ptr<Sprite>& overrideSprite) {
  if (overrideSprite_ != overrideSprite) overrideSprite_ = overrideSprite;
}

void UiImage::SetFillAmount(float amount) {
  // Clamping alone would let a NaN through, so anything not finite counts as empty.
  fillAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

void UiImage::Populate(const GraphicContext& context, UiDrawList& out) {
  const Sprite* active = GetActiveSprite();
  const Texture* texture = active ? active->texture.get() : nullptr;
  const UiRect uv = active ? active->GetUv() : kWholeTexture;

  // A sliced image without a border, or without a sprite, has no corners to keep and ends as the
  // plain rectangle at the bottom.
  if (imageType == ImageType::Sliced && active && active->HasBorder()) {
    PopulateSliced(context, *active, out);
    return;
  }
  // Sliced images ignore `preserveAspect`, even when they fall back to a plain rectangle.
  const UiRect rect = preserveAspect && active && imageType != ImageType::Sliced
                          ? FitAspect(context.rect, *active)
                          : context.rect;
  if (imageType == ImageType::Filled) {
    PopulateFilled(context, rect, uv, out);
    return;
  }
  out.AddRect(rect, uv, GetDrawColor(), texture, context.clip);
}

void UiImage::PopulateSliced(const GraphicContext& context, const Sprite& active,
                           UiDrawList& out) const {
  const UiRect& rect = context.rect;
  const UiRect uv = active.GetUv();
  // At least one pixel each way, because the border is divided by this size below.
  const Vec2 textureSize = glm::max(active.textureSize, Vec2(1.0f));
  // Border in screen pixels; one sprite pixel is one canvas unit. When the rectangle is smaller
  // than two borders, both shrink alike so the corners stay round instead of overlapping.
  float left = active.border.x * context.pixelScale.x;
  float right = active.border.z * context.pixelScale.x;
  float top = active.border.y * context.pixelScale.y;
  float bottom = active.border.w * context.pixelScale.y;
  // With borders of 30 and 10 in a width of 20, shrink is 0.5 and they become 15 and 5, which meet
  // exactly and leave the middle column without width. The second condition keeps the divisor
  // above zero.
  if (left + right > rect.width && left + right > 0.0f) {
    const float shrink = rect.width / (left + right);
    left *= shrink;
    right *= shrink;
  }
  if (top + bottom > rect.height && top + bottom > 0.0f) {
    const float shrink = rect.height / (top + bottom);
    top *= shrink;
    bottom *= shrink;
  }
  // Four grid lines per axis bound three columns and three rows. The texture lines use the
  // unshrunk border, so a shrunken corner still shows its whole piece of the sprite, only smaller.
  const std::array<float, 4> xs{rect.x, rect.x + left, rect.GetRight() - right, rect.GetRight()};
  const std::array<float, 4> ys{rect.y, rect.y + top, rect.GetBottom() - bottom, rect.GetBottom()};
  const std::array<float, 4> us{uv.x, uv.x + active.border.x / textureSize.x,
                                uv.GetRight() - active.border.z / textureSize.x, uv.GetRight()};
  const std::array<float, 4> vs{uv.y, uv.y + active.border.y / textureSize.y,
                                uv.GetBottom() - active.border.w / textureSize.y, uv.GetBottom()};
  const Color drawColor = GetDrawColor();
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (row == 1 && column == 1 && !fillCenter) continue;
      out.AddRect(UiRect::FromMinMax({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}),
                  UiRect::FromMinMax({us[column], vs[row]}, {us[column + 1], vs[row + 1]}),
                  drawColor, active.texture.get(), context.clip);
    }
  }
}

void UiImage::PopulateFilled(const GraphicContext& context, const UiRect& rect, const UiRect& uv,
                           UiDrawList& out) const {
  // Clamped again because `fillAmount` is a public field that can be set without SetFillAmount.
  const float amount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
  if (amount <= 0.0f) return;
  const Sprite* active = GetActiveSprite();
  const Texture* texture = active ? active->texture.get() : nullptr;
  // A full fill is one rectangle whatever the method, so the code below handles only amounts
  // strictly between 0 and 1.
  if (amount >= 1.0f) {
    out.AddRect(rect, uv, GetDrawColor(), texture, context.clip);
    return;
  }
  UiRect part = rect;
  UiRect partUv = uv;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      // Position and texture shrink by the same share, which cuts the sprite instead of squeezing
      // it. With width 200, amount 0.25 and origin 1, the part is 50 wide and starts 150 from the
      // left, and its texture area starts three quarters of the way across.
      part.width = rect.width * amount;
      partUv.width = uv.width * amount;
      if (fillOrigin == 1) {  // from the right
        part.x = rect.GetRight() - part.width;
        partUv.x = uv.GetRight() - partUv.width;
      }
      break;
    case FillMethod::Vertical:
      part.height = rect.height * amount;
      partUv.height = uv.height * amount;
      if (fillOrigin != 1) {  // from the bottom
        part.y = rect.GetBottom() - part.height;
        partUv.y = uv.GetBottom() - partUv.height;
      }
      break;
    case FillMethod::Radial360:
      PopulateRadial(context, rect, uv, amount, out);
      return;
  }
  out.AddRect(part, partUv, GetDrawColor(), texture, context.clip);
}

void UiImage::PopulateRadial(const GraphicContext& context, const UiRect& rect, const UiRect& uv,
                           float amount, UiDrawList& out) const {
  constexpr float kPi = 3.14159265358979f;
  constexpr float kQuarter = kPi * 0.5f;
  // Start directions in screen axes (y down): bottom, right, top, left.
  constexpr float kStarts[4] = {kQuarter, 0.0f, -kQuarter, kPi};
  // Clamping keeps a `fillOrigin` outside 0 to 3 from indexing past the table.
  const float start = kStarts[std::clamp(fillOrigin, 0, 3)];
  // On a y-down screen a growing angle turns clockwise.
  const float sweep = amount * 2.0f * kPi * (fillClockwise ? 1.0f : -1.0f);
  const float end = start + sweep;

  // The fan's rim: the start point, every corner passed on the way, the end point.
  std::array<Vec2, 6> rim;
  std::size_t count = 0;
  rim[count++] = SquareBoundary(start);
  for (int step = 0; step < 4; ++step) {
    // Corners sit at 45 degrees plus quarters; walk them in the sweep's direction.
    const float offset = fillClockwise ? kQuarter * 0.5f : -kQuarter * 0.5f;
    // Finds the nearest corner strictly beyond the start, so a start on a corner is not added
    // twice. Clockwise from the bottom (90 degrees), (90 - 45) / 90 + 1 = 1.5 is floored to 1,
    // giving 135 degrees, the bottom left. At amount 0.25 the end is 180, so 135 is kept, the next
    // corner at 225 stops the walk, and the rim has three points.
    const float firstCorner =
        fillClockwise ? std::floor((start - offset) / kQuarter + 1.0f) * kQuarter + offset
                      : std::ceil((start - offset) / kQuarter - 1.0f) * kQuarter + offset;
    const float corner = firstCorner + (fillClockwise ? 1.0f : -1.0f) * kQuarter * float(step);
    const bool passed = fillClockwise ? corner < end : corner > end;
    if (!passed) break;
    rim[count++] = SquareBoundary(corner);
  }
  rim[count++] = SquareBoundary(end);

  const Sprite* active = GetActiveSprite();
  const Texture* texture = active ? active->texture.get() : nullptr;
  const Vec2 center = rect.GetCenter();
  const Vec2 half = rect.GetSize() * 0.5f;
  const Vec2 uvCenter = uv.GetCenter();
  const Vec2 uvHalf = uv.GetSize() * 0.5f;
  const Color drawColor = GetDrawColor();
  // Neighbouring rim points and the centre make one triangle, so three rim points give two. The
  // -1..1 rim is scaled by half the size for both screen and texture, which keeps the sprite
  // undistorted while it is uncovered.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    out.AddTriangle({center, center + rim[i] * half, center + rim[i + 1] * half},
                    {uvCenter, uvCenter + rim[i] * uvHalf, uvCenter + rim[i + 1] * uvHalf},
                    drawColor, texture, context.clip);
  }
}

namespace {
const EnumRegistration<ImageType> kImageTypes(
    "ImageType",
    {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
const EnumRegistration<FillMethod> kFillMethods("FillMethod",
                                                {{"Horizontal", FillMethod::Horizontal},
                                                 {"Vertical", FillMethod::Vertical},
                                                 {"Radial360", FillMethod::Radial360}});
const auto kRegistration = Registration<UiImage>("Image")
                               .Base<Graphic>()
                               .Field("sprite", &UiImage::sprite)
                               .Field("imageType", &UiImage::imageType)
                               .Field("fillMethod", &UiImage::fillMethod)
                               .Field("fillOrigin", &UiImage::fillOrigin)
                               .Field("fillAmount", &UiImage::fillAmount)
                               .Field("fillClockwise", &UiImage::fillClockwise)
                               .Field("preserveAspect", &UiImage::preserveAspect)
                               .Field("fillCenter", &UiImage::fillCenter)
                               .Operation("SetFillAmount", &UiImage::SetFillAmount);
}  // namespace

}  // namespace hr
