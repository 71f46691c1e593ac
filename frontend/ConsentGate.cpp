/*
 * Decides, while its scene is being created, whether another scene has to come next. If the
 * question is still open it requests the consent scene and raises the flag; each early return
 * leaves the flag false.
 */
#include "frontend/ConsentGate.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"
#include "gameflow/PersistentKeys.h"
#include "gameflow/SceneLinks.h"

void ConsentGate::OnCreate() {
  // Made before the first frame: this is the scene the program started with.
  if (GetRuntime().GetTime().frameCount != 0) return;
  const hr::Store* store = gameflow::GetStore(*this, "asking the consent question");
  // A key that was not stored reads as 0, so a first run counts as unanswered.
  if (!store || store->GetInt(PersistentKeys::kFirstTime, 0) == 1) return;
  if (consentScene.empty()) {
    hr::ReportSkip(*this, "consentScene is empty", "asking the consent question");
    return;
  }
  sendingOn_ = true;
  GetRuntime().RequestLoad(hr::SceneRequest::ByName(consentScene));
}

namespace {
const auto kRegistration =
    hr::Registration<ConsentGate>("ConsentGate").Field("consentScene", &ConsentGate::consentScene);
}  // namespace
