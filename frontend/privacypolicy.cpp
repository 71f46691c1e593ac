/*
 * Swaps a privacy text and its close button with the button that opens them, each handler setting
 * all three objects outright, so that a repeated press changes nothing.
 */
#include "frontend/privacypolicy.h"

#include "engine/core/Registration.h"
#include "gameflow/SceneLinks.h"

using gameflow::SetShown;

// No state is kept and nothing is set at start, so the scene decides which side shows first.
void privacypolicy::OnPrivacyButtonClicked() {
  SetShown(*this, "scrollview", scrollview, true);
  SetShown(*this, "crossbt", crossbt, true);
  SetShown(*this, "privacyButton", privacyButton, false);
}

void privacypolicy::OnExitButtonClicked() {
  SetShown(*this, "scrollview", scrollview, false);
  SetShown(*this, "crossbt", crossbt, false);
  SetShown(*this, "privacyButton", privacyButton, true);
}

namespace {

const auto kRegistration = hr::Registration<privacypolicy>("privacypolicy")
    .Field("scrollview", &privacypolicy::scrollview)
    .Field("crossbt", &privacypolicy::crossbt)
    .Field("privacyButton", &privacypolicy::privacyButton)
    .Operation("OnPrivacyButtonClicked", &privacypolicy::OnPrivacyButtonClicked)
    .Operation("OnExitButtonClicked", &privacypolicy::OnExitButtonClicked);

}  // namespace
