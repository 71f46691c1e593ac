/*
 * Turns a screen size into a canvas's pixels-per-unit scale, and registers the canvas's scale
 * modes, fields and switch operations by name from namespace-scope constants.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registration.h"

namespace hr {

float Canvas::ComputeScale(const Vec2& screenPixels) const {
  constexpr float kMinimumScale = 1e-3f;
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
    // The finite test comes first because std::max would hand a NaN straight back; zero and
    // negative factors rise to 0.001.
    return std::isfinite(scaleFactor) ? std::max(scaleFactor, kMinimumScale) : 1.0f;
  }
  // Both sizes must be positive, since the ratios below divide by one and take the logarithm of
  // the result.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenPixels.x <= 0.0f ||
      screenPixels.y <= 0.0f) {
    return 1.0f;
  }
  // Blending in log space keeps the blend symmetric: halfway between 2x wider and 2x taller
  // is 1x, not 1.25x.
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(screenPixels.x / referenceResolution.x);
  const float logHeight = std::log2(screenPixels.y / referenceResolution.y);
  // At 2560x720 against 1280x720 the logs are 1 and 0, so a match of 0.5 gives 2^0.5, about 1.41.
  float scale = std::exp2(logWidth + (logHeight - logWidth) * match);
  if (std::isfinite(minimumWidthShare) && minimumWidthShare > 0.0f) {
    // With the default fields, a 1080x1920 screen matches height at 2.67, but 1080 / (1280 * 0.75)
    // caps it at 1.125, leaving the canvas 960 units wide.
    scale = std::min(scale, screenPixels.x / (referenceResolution.x * minimumWidthShare));
  }
  return std::max(scale, kMinimumScale);
}

namespace {
const EnumRegistration<CanvasScaleMode> kScaleModes(
    "CanvasScaleMode", {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                        {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
const auto kRegistration = Registration<Canvas>("Canvas")
                               .Field("sortOrder", &Canvas::sortOrder)
                               .Field("scaleMode", &Canvas::scaleMode)
                               .Field("referenceResolution", &Canvas::referenceResolution)
                               .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
                               .Field("scaleFactor", &Canvas::scaleFactor)
                               .Field("minimumWidthShare", &Canvas::minimumWidthShare)
                               .Operation("SetHeld", &Canvas::SetHeld)
                               .Operation("SetEnabled", &Canvas::SetEnabled);
}  // namespace

}  // namespace hr
