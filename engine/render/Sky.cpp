/*
 * Paints a camera's background from gradient bands and flat quads. BuildSky derives the colours
 * from the view's clear colour, fills the viewport with bands, and for perspective views lays two
 * rings of towers over them. ScreenMap links directions and pixels both ways: Project places the
 * towers' corners, and ElevationAtRow tells a band's edge which gradient colour it takes. No state
 * is kept between frames; the towers keep their shapes because these are hashed from their
 * indices.
 */
#include "engine/render/Sky.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/render/Batch2D.h"

namespace hr {
namespace {

constexpr int kBands = 24;            // gradient rows over the view's height
constexpr int kBuildingsPerRing = 56;  // around the full turn, per ring
constexpr float kDegrees = 0.01745329252f;

glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }

// A repeatable 0..1 for building `i` of ring `ring`, quantity `what`.
float Hash01(int i, int ring, int what) {
  // The products are meant to wrap, which is defined for unsigned integers only. Sixteen bits
  // divided by 65535 can give both 0 and 1 exactly.
  unsigned n = static_cast<unsigned>(i) * 374761393u + static_cast<unsigned>(ring) * 668265263u +
               static_cast<unsigned>(what) * 2246822519u;
  n = (n ^ (n >> 13)) * 1274126177u;
  return static_cast<float>((n ^ (n >> 16)) & 0xffffu) / 65535.0f;
}

struct ScreenMap {
  const ViewPlan& view;
  int drawableHeight;

  // Where a direction at infinity lands, pixels from the top-left; false when behind the eye.
  bool Project(const glm::vec3& direction, glm::vec2& out) const {
    // A w of 0 leaves the camera's translation out, so the sky does not shift as the camera moves.
    const glm::vec4 clip = view.viewProjection * glm::vec4(direction, 0.0f);
    if (clip.w <= 1e-4f) return false;
    const float nx = clip.x / clip.w, ny = clip.y / clip.w;
    const PixelRect& r = view.viewport;
    out.x = static_cast<float>(r.x) + (nx * 0.5f + 0.5f) * static_cast<float>(r.width);
    // The viewport's y counts from the bottom and the result from the top: a drawable 720 high
    // with a viewport at y 360, 360 high, gives a top of 0.
    const float top = static_cast<float>(drawableHeight - r.y - r.height);
    out.y = top + (0.5f - ny * 0.5f) * static_cast<float>(r.height);
    return true;
  }

  // How far above the horizon the view looks at row `y` of its centre column.
  float ElevationAtRow(float y, const glm::mat4& inverse) const {
    const PixelRect& r = view.viewport;
    const float top = static_cast<float>(drawableHeight - r.y - r.height);
    // Maps the viewport's top edge to 1 and its bottom edge to -1; the max avoids dividing by a
    // zero height.
    const float ny = 1.0f - 2.0f * (y - top) / static_cast<float>(std::max(r.height, 1));
    // The same screen point taken back to the far and near planes gives the view ray; its y over
    // its length is the sine of the elevation.
    const glm::vec4 far = inverse * glm::vec4(0.0f, ny, 1.0f, 1.0f);
    const glm::vec4 near = inverse * glm::vec4(0.0f, ny, -1.0f, 1.0f);
    const glm::vec3 direction = glm::vec3(far) / far.w - glm::vec3(near) / near.w;
    const float length = glm::length(direction);
    return length > 0.0f ? std::asin(std::clamp(direction.y / length, -1.0f, 1.0f)) : 0.0f;
  }
};

// Gives a unit vector: azimuth 0 points along +z, 90 along +x, and elevation 90 straight up.
glm::vec3 Direction(float azimuthDegrees, float elevationDegrees) {
  const float a = azimuthDegrees * kDegrees, e = elevationDegrees * kDegrees;
  return {std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)};
}

void AddSkyline(const ScreenMap& map, int ring, const glm::vec4& color, Batch2D& out) {
  const float step = 360.0f / kBuildingsPerRing;
  for (int i = 0; i < kBuildingsPerRing; ++i) {
    // A step is about 6.4 degrees and a tower 0.55 to 1.45 steps wide, so neighbours may overlap
    // or leave gaps. Ring 1 is shifted by half a step against ring 0.
    const float width = step * (0.55f + 0.9f * Hash01(i, ring, 0));
    const float centre = i * step + ring * step * 0.5f + (Hash01(i, ring, 1) - 0.5f) * step * 0.6f;
    const float height = (ring == 0 ? 1.2f : 0.8f) + (ring == 0 ? 3.8f : 2.6f) * Hash01(i, ring, 2);
    const float left = centre - width * 0.5f, right = centre + width * 0.5f;
    std::array<glm::vec2, 4> corners{};
    // Corners run top left, top right, bottom right, bottom left. The feet sit 1.5 degrees below
    // the horizon, and one corner behind the eye drops the whole tower.
    if (!map.Project(Direction(left, height), corners[0]) ||
        !map.Project(Direction(right, height), corners[1]) ||
        !map.Project(Direction(right, -1.5f), corners[2]) ||
        !map.Project(Direction(left, -1.5f), corners[3])) {
      continue;
    }
    // Towers beyond the view's sides would stretch across it: the view sees none of them.
    const float minX = map.view.viewport.x - map.view.viewport.width * 0.25f;
    // A viewport 1000 wide at x 0 accepts feet from -250 to 1250. The top corners need no test, as
    // they take their x from the feet below.
    const float maxX = map.view.viewport.x + map.view.viewport.width * 1.25f;
    if (corners[2].x < minX || corners[2].x > maxX || corners[3].x < minX || corners[3].x > maxX) {
      continue;
    }
    // Far towers stand upright on screen, whatever the camera's pitch.
    corners[0].x = corners[3].x;
    corners[1].x = corners[2].x;
    // The eye's mirror can turn the quad around; the 2D layer draws both windings.
    out.DrawQuad(corners, {glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f)},
                 color);
  }
}

}  // namespace

SkyColors SkyColors::FromHorizon(const glm::vec4& horizon) {
  SkyColors sky;
  sky.horizon = {horizon.r, horizon.g, horizon.b, 1.0f};
  sky.zenith = {horizon.r * 0.52f, horizon.g * 0.68f, std::min(horizon.b * 1.0f, 1.0f), 1.0f};
  sky.ground = Mix(sky.horizon, {0.34f, 0.35f, 0.37f, 1.0f}, 0.65f);
  // The far ring is mixed less away from the horizon colour than the near one, so it looks hazier.
  sky.farSkyline = Mix(sky.horizon, {0.47f, 0.53f, 0.63f, 1.0f}, 0.45f);
  sky.nearSkyline = Mix(sky.horizon, {0.30f, 0.35f, 0.44f, 1.0f}, 0.62f);
  return sky;
}

glm::vec4 SkyColors::At(float elevationRadians) const {
  const float s = std::sin(elevationRadians);
  // The exponent below 1 moves the colour quickly away from the horizon: at 30 degrees the sine is
  // 0.5 and the mix already about 0.68.
  if (s >= 0.0f) return Mix(horizon, zenith, std::pow(s, 0.55f));
  // The ground colour is reached in full at a sine of -0.2, about 11.5 degrees down.
  return Mix(horizon, ground, std::min(-s * 5.0f, 1.0f));
}

void BuildSky(const ViewPlan& view, int drawableHeight, bool orthographic, Batch2D& out) {
  const SkyColors sky = SkyColors::FromHorizon(view.clearColor);
  const ScreenMap map{view, drawableHeight};
  const glm::mat4 inverse = glm::inverse(view.viewProjection);
  const PixelRect& r = view.viewport;
  const float top = static_cast<float>(drawableHeight - r.y - r.height);
  const float rowHeight = static_cast<float>(r.height) / kBands;
  float y0 = top;
  // Orthographic view rays are parallel, so rows have no elevation of their own and each band
  // takes the horizon colour.
  glm::vec4 c0 = orthographic ? sky.horizon : sky.At(map.ElevationAtRow(y0, inverse));
  for (int band = 1; band <= kBands; ++band) {
    const float y1 = top + rowHeight * band;
    const glm::vec4 c1 = orthographic ? sky.horizon : sky.At(map.ElevationAtRow(y1, inverse));
    out.DrawGradientRect({static_cast<float>(r.x), y0, static_cast<float>(r.width), y1 - y0}, c0, c1);
    // The next band starts at this edge with this colour, so no seam shows between them.
    y0 = y1;
    c0 = c1;
  }
  if (orthographic) return;
  // The far ring goes first so that the near towers are painted over it.
  AddSkyline(map, 1, sky.farSkyline, out);
  AddSkyline(map, 0, sky.nearSkyline, out);
}

}  // namespace hr
