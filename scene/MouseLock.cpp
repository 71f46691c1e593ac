/*
 * Hides the pointer through the input service, repeating the request at each update so that a
 * change made elsewhere does not last; without the service it reports once.
 */
#include "scene/MouseLock.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"

void MouseLock::OnUpdate() {
  hr::InputState* input = GetRuntime().GetService<hr::InputState>();
  if (!input) {
    hr::ReportSkipOnce(*this, "no input service in this run", "hiding the pointer");
    return;
  }
  input->SetCursorVisible(false);
}

namespace {
const auto kRegistration = hr::Registration<MouseLock>("MouseLock");
}  // namespace
