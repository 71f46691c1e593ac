#include "frontend/start.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "gameflow/SceneLinks.h"

void start::OnStart() {
  if (!prefebnew) {
    hr::ReportSkip(*this, "prefebnew is not set", "making its copy");
    return;
  }
  const hr::Transform& own = GetTransform();
  // A template with bad data logs its own errors and makes nothing.
  prefebnew->Instantiate(GetScene(), own.GetPosition(), own.GetRotation());
}

namespace {
const auto kRegistration = hr::Registration<start>("start").Field("prefebnew", &start::prefebnew);
}  // namespace
