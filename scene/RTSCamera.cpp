#include "scene/RTSCamera.h"

#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"

void RTSCamera::OnUpdate() {
  const hr::InputState* input = GetRuntime().GetService<hr::InputState>();
  if (!input) {
    hr::ReportSkipOnce(*this, "no input service in this run", "the pan");
    return;
  }
  if (!std::isfinite(PanSpeed)) {
    hr::ReportSkipOnce(*this, "PanSpeed is not a finite number", "the pan");
    return;
  }
  const float step = PanSpeed * GetRuntime().DeltaTime();
  hr::Transform& self = GetTransform();
  // Sideways in the camera's own axes, so it strafes the way it faces.
  if (input->GetKey(hr::KeyCode::D)) {
    self.Translate({step, 0.0f, 0.0f});
  } else if (input->GetKey(hr::KeyCode::A)) {
    self.Translate({-step, 0.0f, 0.0f});
  }
  // Forward and back along the world's z, whatever the camera's heading.
  if (input->GetKey(hr::KeyCode::S)) {
    self.Translate({0.0f, 0.0f, step}, true);
  } else if (input->GetKey(hr::KeyCode::W)) {
    self.Translate({0.0f, 0.0f, -step}, true);
  }
}

namespace {
const auto kRegistration = hr::Registration<RTSCamera>("RTSCamera")
    .Field("PanSpeed", &RTSCamera::PanSpeed);
}  // namespace
