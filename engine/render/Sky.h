// The sky a camera draws behind its scene when it clears with CameraClear::Sky: a gradient from
// the ground haze through the camera's clear colour at the horizon up to a deeper zenith, with a
// far city skyline standing on the horizon. Screen-space quads only, drawn with the 2D layer's
// program, so the sky costs no shader of its own and a few dozen quads a frame.
#pragma once

#include <glm/vec4.hpp>

#include "engine/render/FramePlan.h"

namespace hr {

class Batch2D;

// The colours of a sky whose horizon is `horizon` (the camera's clear colour).
struct SkyColors {
  glm::vec4 zenith{0.0f};
  glm::vec4 horizon{0.0f};
  glm::vec4 ground{0.0f};
  glm::vec4 farSkyline{0.0f};
  glm::vec4 nearSkyline{0.0f};

  static SkyColors FromHorizon(const glm::vec4& horizon);
  // The gradient's colour `elevationRadians` above (negative: below) the horizon.
  glm::vec4 At(float elevationRadians) const;
};

// Adds the sky of `view` to `out` (pixels from the top-left of a drawable area `drawableHeight`
// pixels high). Orthographic views get the gradient only.
void BuildSky(const ViewPlan& view, int drawableHeight, bool orthographic, Batch2D& out);

}  // namespace hr
