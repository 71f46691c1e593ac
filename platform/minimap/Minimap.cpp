/*
 * Draws a round map in a screen corner, centred on a target object. Each late update gathers the
 * screen size and safe-area insets, Plan turns markers and settings into positions in screen
 * pixels, and Draw paints that plan into the overlay batch. Plan writes nothing but its output, so
 * layout can be worked out without drawing. The shapes come from one white texture generated on
 * first use and tinted per call. Numeric settings are checked where they are used, because they
 * can be set as plain fields.
 */
#include "platform/minimap/Minimap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/render/Batch2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiSystem.h"

namespace hr {
namespace {

constexpr float kReferenceHeight = 720.0f;
constexpr float kNarrowestWidth = 960.0f;   // the canvases' least width: 0.75 of 1280
constexpr float kSmallestSize = 96.0f;      // 720p pixels
constexpr float kPlotFraction = 0.88f;      // of the radius: the rim band holds far objectives
constexpr float kFloorTolerance = 2.0f;     // metres up or down before a marker is on another floor
constexpr float kOtherFloorAlpha = 0.45f;

// 720p pixels
constexpr float kDotRadius = 7.0f;
constexpr float kObjectiveRadius = 10.0f;
constexpr float kTargetRadius = 14.0f;
constexpr float kNorthRadius = 9.0f;

constexpr Vec4 kPanel{0.04f, 0.06f, 0.08f, 0.6f};
constexpr Vec4 kRim{1.0f, 1.0f, 1.0f, 0.5f};
constexpr Vec4 kRangeRing{1.0f, 1.0f, 1.0f, 0.12f};
constexpr Vec4 kPlayer{0.16f, 0.86f, 0.80f, 1.0f};
constexpr Vec4 kEnemy{0.92f, 0.20f, 0.18f, 1.0f};
constexpr Vec4 kObjective{1.0f, 0.72f, 0.10f, 1.0f};

// [SECTION] The map's art: a disc, a ring, an arrow and a diamond, generated once.

constexpr int kCell = 128;
constexpr int kAtlas = kCell * 2;

// Turns a signed distance into a soft edge one pixel wide. A cell is 2 units across, so 64 pixels
// make one unit: on the edge the result is 0.5, half a pixel inside it is 1, half a pixel outside
// 0.
float Coverage(float distance) { return std::clamp(0.5f - distance * float(kCell) * 0.5f, 0.0f, 1.0f); }

// The largest signed distance to the edge lines, negative inside. Corners must run clockwise as
// seen with y down, or the normals point inwards and the sign flips. The diamond's centre gives
// about -0.67.
template <std::size_t N> float Polygon(const Vec2& p, const std::array<Vec2, N>& corners) {
  float inside = -1e9f;
  for (std::size_t i = 0; i < N; ++i) {
    const Vec2 edge = glm::normalize(corners[(i + 1) % N] - corners[i]);
    inside = std::max(inside, glm::dot(p - corners[i], Vec2(edge.y, -edge.x)));
  }
  return inside;
}

// The shape numbers match the order of Part and of MapArt::parts; change them together.
// Coordinates run from -1 to 1 with y down, and the disc and ring stop at 0.98 so their soft edge
// stays inside the cell.
float ShapeDistance(int shape, const Vec2& p) {
  switch (shape) {
    case 0: return glm::length(p) - 0.98f;                           // disc
    case 1: return std::abs(glm::length(p) - 0.95f) - 0.03f;          // ring
    case 2: return Polygon<4>(p, {Vec2(0, -0.9f), Vec2(0.7f, 0.8f), Vec2(0, 0.4f), Vec2(-0.7f, 0.8f)});
    default: return Polygon<4>(p, {Vec2(0, -0.95f), Vec2(0.95f, 0), Vec2(0, 0.95f), Vec2(-0.95f, 0)});
  }
}

struct MapArt {
  std::shared_ptr<Texture> texture;
  std::array<Rect2D, 4> parts;  // disc, ring, arrow (pointing up), diamond

  MapArt() {
    // White even where transparent, so that bilinear filtering at an edge does not blend in a dark
    // fringe.
    Image image = Image::Filled(kAtlas, kAtlas, {255, 255, 255, 0});
    for (int shape = 0; shape < 4; ++shape) {
      const int left = (shape % 2) * kCell, top = (shape / 2) * kCell;
      for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
          // Samples at pixel centres, which keeps shapes symmetric: x runs from -0.992 to 0.992.
          const Vec2 p{(float(x) + 0.5f) / (kCell * 0.5f) - 1.0f, (float(y) + 0.5f) / (kCell * 0.5f) - 1.0f};
          const float alpha = Coverage(ShapeDistance(shape, p));
          image.SetPixel(left + x, top + y, {255, 255, 255, std::uint8_t(std::lround(alpha * 255.0f))});
        }
      }
      parts[std::size_t(shape)] = {float(left) / kAtlas, float(top) / kAtlas, 0.5f, 0.5f};
    }
    texture = Texture::Create("minimap", std::move(image), {TextureFilter::Bilinear, TextureWrap::Clamp});
  }
};

// Made on the first call and kept until the program ends.
const MapArt& Art() {
  static const MapArt art;
  return art;
}

enum Part { kDisc, kRing, kArrow, kDiamond };

Rect2D Around(const Vec2& centre, float radius) {
  return {centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f};
}

Vec4 Alpha(const Vec4& colour, float alpha) { return {colour.r, colour.g, colour.b, colour.a * alpha}; }

// A part turned by `degrees` clockwise on the screen (the arrow points up at 0).
void DrawTurned(Batch2D& batch, Part part, const Vec2& centre, float radius, float degrees,
                const Vec4& colour) {
  const MapArt& art = Art();
  const Rect2D uv = art.parts[part];
  const float c = std::cos(glm::radians(degrees)), s = std::sin(glm::radians(degrees));
  // With y down, a positive angle turns clockwise: at 90 degrees the point (0, -1), the arrow's
  // tip direction, goes to (1, 0), the right.
  const auto corner = [&](float x, float y) {
    return centre + Vec2(x * c - y * s, x * s + y * c) * radius;
  };
  batch.DrawQuad({corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)},
                 {Vec2(uv.x, uv.y), Vec2(uv.GetRight(), uv.y), Vec2(uv.GetRight(), uv.GetBottom()),
                  Vec2(uv.x, uv.GetBottom())},
                 colour, art.texture.get());
}

// The root counts as within itself, so markers on the target or on its children both match.
bool IsWithin(const GameObject& object, const GameObject& root) {
  for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
    if (&t->GetGameObject() == &root) return true;
  }
  return false;
}

}  // namespace

void Minimap::SetRange(float metres) {
  // The range divides in Plan, so zero cannot be let in; NaN needs the isfinite test because it
  // would pass the comparison. A refused value leaves the old range in place.
  if (!std::isfinite(metres) || metres <= 0.0f) {
    ReportSkip(*this, Str("range ", metres, " is not a positive number"),
               Str("changing the range from ", Range));
    return;
  }
  Range = metres;
}

// Insets are pixels in the order left, top, right, bottom. Without an active target only the blips
// and shown are reset, so the other fields of the plan mean something only when shown is true.
void Minimap::Plan(const Vec2& screen, MinimapPlan& out, const Vec4& insets) const {
  out.blips.clear();
  out.shown = false;
  const GameObject* target = Target.Get();
  if (!target || !target->IsActiveInHierarchy()) return;

  // As the UI's canvases scale: by height, but never a canvas narrower than 960 units, so that
  // on a portrait or square screen the map shrinks with the buttons beside it.
  const Vec2 area{screen.x - insets.x - insets.z, screen.y - insets.y - insets.w};
  const float byHeight = area.y > 0.0f ? area.y / kReferenceHeight : 1.0f;
  // The smaller of the two scales wins. A 1280 by 720 screen gives 1; a 1080 by 1920 one gives
  // 2.67 by height but 1.125 by width, and uses 1.125.
  const float scale = area.x > 0.0f ? std::min(byHeight, area.x / kNarrowestWidth) : byHeight;
  out.unit = scale;
  // Size is a diameter in 720p pixels; a value that is too small or not finite ends up at the
  // least size.
  out.radius = std::max(std::isfinite(Size) ? Size : 0.0f, kSmallestSize) * 0.5f * scale;
  // Includes the radius, so the result is the distance from the screen edge to the map's centre.
  const float margin = (std::isfinite(Margin) ? std::max(Margin, 0.0f) : 0.0f) * scale + out.radius;
  const bool right = Corner == ScreenCorner::TopRight || Corner == ScreenCorner::BottomRight;
  const bool bottom = Corner == ScreenCorner::BottomLeft || Corner == ScreenCorner::BottomRight;
  out.centre = {right ? screen.x - insets.z - margin : insets.x + margin,
                bottom ? screen.y - insets.w - margin : insets.y + margin};
  out.shown = true;

  const Transform& transform = target->GetTransform();
  const Vec3 origin = transform.GetPosition();
  const Vec3 forward = transform.Forward();
  // Measured from +Z towards +X: facing +Z is 0 and facing +X is 90.
  out.headingDegrees = glm::degrees(std::atan2(forward.x, forward.z));
  // Heading up: the map turns against the target's heading so that straight ahead is up.
  const float turn = RotateWithTarget ? glm::radians(out.headingDegrees) : 0.0f;
  // With a heading of 90 degrees, c is 0 and s is 1, so a marker 10 m to the east maps to (0, 10),
  // straight ahead and so up.
  const float c = std::cos(turn), s = std::sin(turn);
  // A bad range can arrive here without passing through SetRange; 30 m stands in for it.
  const float range = std::isfinite(Range) && Range > 0.0f ? Range : 30.0f;
  const float plotRadius = out.radius * kPlotFraction;
  const float pixelsPerMetre = plotRadius / range;

  for (const MinimapMarker* marker : MinimapMarker::GetActive()) {
    // The list of active markers is not limited to one runtime, so those of another are skipped.
    if (!marker->Visible || &marker->GetRuntime() != &GetRuntime()) continue;
    const GameObject& object = marker->GetGameObject();
    if (IsWithin(object, *target)) continue;  // the target is the arrow in the middle
    const Vec3 offset = object.GetTransform().GetPosition() - origin;
    const Vec2 map{offset.x * c - offset.z * s, offset.x * s + offset.z * c};  // x east, y north
    // Map north is positive but screen y grows downwards, hence the minus.
    Vec2 pixels = Vec2(map.x, -map.y) * pixelsPerMetre;
    MinimapBlip blip;
    const float distance = glm::length(pixels);
    // Markers beyond the plot are dropped, except objectives, which are pulled back along their
    // direction. With a plot radius of 70.4 pixels and a range of 30 m, an objective 60 m away
    // lies at 140.8 and is halved to 70.4.
    if (distance > plotRadius) {
      if (marker->Kind != MarkerKind::Objective) continue;
      pixels *= plotRadius / distance;
      blip.atRim = true;
    }
    blip.position = out.centre + pixels;
    blip.kind = marker->Kind;
    // Height plays no part in the distance above; it only marks the blip for fading.
    blip.otherFloor = std::abs(offset.y) > kFloorTolerance;
    blip.marker = marker;
    out.blips.push_back(blip);
  }
}

void Minimap::OnLateUpdate() {
  RenderSystem* render = GetRuntime().GetService<RenderSystem>();
  if (!render) return;
  const Vec2 screen(render->GetScreenSize());
  Vec4 insets(0.0f);
  if (const UiSystem* ui = GetRuntime().GetService<UiSystem>(); ui && ui->IsSafeAreaEnabled()) {
    // The margins are fractions of the screen, turned into pixels by width for left and right and
    // by height for top and bottom.
    insets = ui->GetSafeAreaMargins() * Vec4(screen.x, screen.y, screen.x, screen.y);
  }
  Plan(screen, plan_, insets);
  if (plan_.shown) Draw(render->GetOverlay(), plan_);
}

// Works from the panel up to the target's arrow, which comes last so that blips do not cover it.
void Minimap::Draw(Batch2D& batch, const MinimapPlan& plan) const {
  const MapArt& art = Art();
  const Texture* texture = art.texture.get();
  const float opacity = std::isfinite(Opacity) ? std::clamp(Opacity, 0.0f, 1.0f) : 1.0f;
  const float scale = plan.unit;

  batch.DrawRect(Around(plan.centre, plan.radius), Alpha(kPanel, opacity), texture, art.parts[kDisc]);
  // Marks roughly half the range, about 15 m when the range is 30.
  batch.DrawRect(Around(plan.centre, plan.radius * kPlotFraction * 0.5f), Alpha(kRangeRing, opacity),
                 texture, art.parts[kRing]);
  batch.DrawRect(Around(plan.centre, plan.radius), Alpha(kRim, opacity), texture, art.parts[kRing]);

  // North, at the rim.
  const float north = RotateWithTarget ? -plan.headingDegrees : 0.0f;
  // On a turning map north moves against the heading: facing east gives -90 degrees and the
  // direction (-1, 0), the left side.
  const Vec2 northDirection{std::sin(glm::radians(north)), -std::cos(glm::radians(north))};
  // The factor lifts the rim colour's alpha from 0.5 to 0.7 at full opacity, so north stands out
  // from the ring.
  DrawTurned(batch, kArrow, plan.centre + northDirection * (plan.radius * 0.94f), kNorthRadius * scale,
             north, Alpha(kRim, opacity * 1.4f));

  // Objectives pulse so they catch the eye; real time, so they pulse while paused too.
  const float pulse = 0.7f + 0.3f * std::sin(float(GetRuntime().GetTime().unscaledTime) * 6.0f);
  for (const MinimapBlip& blip : plan.blips) {
    // The floor fade multiplies the map's opacity, and objectives multiply the pulse on top, which
    // swings between 0.4 and 1 about once a second.
    const float alpha = opacity * (blip.otherFloor ? kOtherFloorAlpha : 1.0f);
    switch (blip.kind) {
      case MarkerKind::Enemy:
        batch.DrawRect(Around(blip.position, kDotRadius * scale), Alpha(kEnemy, alpha), texture, art.parts[kDisc]);
        break;
      case MarkerKind::Player:
        batch.DrawRect(Around(blip.position, kDotRadius * scale), Alpha(kPlayer, alpha), texture, art.parts[kDisc]);
        break;
      case MarkerKind::Objective:
        if (blip.atRim) {
          // An objective held at the rim becomes an arrow pointing outwards. Negating y makes the
          // angle 0 for up and 90 for right, as DrawTurned expects.
          const Vec2 away = blip.position - plan.centre;
          DrawTurned(batch, kArrow, blip.position, kObjectiveRadius * 1.3f * scale,
                     glm::degrees(std::atan2(away.x, -away.y)), Alpha(kObjective, alpha * pulse));
        } else {
          batch.DrawRect(Around(blip.position, kObjectiveRadius * scale), Alpha(kObjective, alpha * pulse),
                         texture, art.parts[kDiamond]);
        }
        break;
    }
  }

  // When the map turns, the target always faces up; on a north-up map the arrow turns by the
  // heading instead.
  DrawTurned(batch, kArrow, plan.centre, kTargetRadius * scale,
             RotateWithTarget ? 0.0f : plan.headingDegrees, Alpha(kPlayer, opacity));
}

namespace {
const auto kCorners = EnumRegistration<ScreenCorner>(
    "ScreenCorner", {{"TopLeft", ScreenCorner::TopLeft}, {"TopRight", ScreenCorner::TopRight},
                     {"BottomLeft", ScreenCorner::BottomLeft}, {"BottomRight", ScreenCorner::BottomRight}});
// Writing Range as a field bypasses the check in SetRange, while the operation of that name goes
// through it.
const auto kRegistration = Registration<Minimap>("Minimap")
                               .Field("Target", &Minimap::Target)
                               .Field("RotateWithTarget", &Minimap::RotateWithTarget)
                               .Field("Range", &Minimap::Range)
                               .Field("Corner", &Minimap::Corner)
                               .Field("Size", &Minimap::Size)
                               .Field("Margin", &Minimap::Margin)
                               .Field("Opacity", &Minimap::Opacity)
                               .Operation("SetTarget", &Minimap::SetTarget)
                               .Operation("SetRange", &Minimap::SetRange)
                               .Operation("SetRotateWithTarget", &Minimap::SetRotateWithTarget);
}  // namespace

}  // namespace hr
