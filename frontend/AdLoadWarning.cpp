/*
 * Makes the overlay on demand and remembers it in one static handle shared by the whole program.
 * Instance hands back the remembered component while it lives; otherwise it builds a copy from the
 * template and stores the handle last, once the component has been found. LoadIT works through
 * that same handle, not through the object it is called on.
 */
#include "frontend/AdLoadWarning.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/scenes/Template.h"

namespace {
constexpr const char* kTemplateName = "AdLoading";
}  // namespace

AdLoadWarning* AdLoadWarning::Instance(hr::Runtime& runtime) {
  // The handle yields null once its overlay is gone, which lets a later call build a new one in
  // the scene active by then.
  if (AdLoadWarning* live = instance_.Get()) return live;
  hr::Log::Game("Null");
  hr::Scene* scene = runtime.GetActiveScene();
  const std::shared_ptr<hr::Template> overlay =
      scene ? runtime.GetAssets().Load<hr::Template>(kTemplateName) : nullptr;
  if (!overlay) {
    hr::ReportSkip("AdLoadWarning", "the template \"AdLoading\" could not be had",
                   "showing the overlay");
    return nullptr;
  }
  hr::GameObject* copy = overlay->Instantiate(*scene, hr::Vec3(0.0f), hr::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (!copy) return nullptr;  // the template's errors are logged
  AdLoadWarning* warning = copy->GetComponent<AdLoadWarning>();
  // The component may sit on the copy itself or on an object below it.
  if (!warning) warning = copy->GetComponentInChildren<AdLoadWarning>(true);
  if (!warning) {
    // The copy cannot be reached without its AdLoadWarning: it goes with the step.
    hr::ReportSkip("AdLoadWarning", "the template \"AdLoading\" has no AdLoadWarning",
                   "showing the overlay");
    runtime.Destroy(*copy);
    return nullptr;
  }
  instance_ = warning;
  return warning;
}

void AdLoadWarning::LoadIT() {
  if (AdLoadWarning* live = instance_.Get()) {
    live->GetGameObject().SetActive(false);
  } else {
    hr::Log::Info("AdLoadWarning: no overlay is shown; nothing to hide");
  }
}

namespace {
const auto kRegistration = hr::Registration<AdLoadWarning>("AdLoadWarning")
    .Operation("LoadIT", &AdLoadWarning::LoadIT);
}  // namespace
