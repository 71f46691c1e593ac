#include "frontend/StarRateUs.h"

#include <algorithm>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Str.h"
#include "engine/ui/Text.h"
#include "frontend/FrontendLinks.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/SceneLinks.h"

using gameflow::SetShown;

namespace {

constexpr float kCloseSeconds = 2.0f;
// However many entries the list has, the reset hides this many.
constexpr int kStarCount = 5;
// Ratings above this take the rated way out.
constexpr int kHighestLowRating = 3;

// Set as they stand, spaces included; not looked up in the language table.
constexpr const char* kThanks = " Thank You ";
constexpr const char* kThanksForFeedback = " Thank You for Feed Back  ";

}  // namespace

// [SECTION] Lifecycle

void StarRateUs::OnEnable() {
  ResetPanel();
  // Closes still due now were scheduled while the panel was shown before.
  staleCloses_ = pendingCloses_;
  closed_ = false;
}

void StarRateUs::OnStart() { ResetPanel(); }

void StarRateUs::ResetPanel() {
  // Every showing resets: a scene fault is told once, not each time.
  for (std::size_t i = 0; i < static_cast<std::size_t>(kStarCount); ++i) {
    hr::GameObject* star = i < Stars.size() ? Stars[i].Get() : nullptr;
    if (star) {
      star->SetActive(false);
    } else if (i < Stars.size()) {
      hr::ReportSkipOnce(*this, hr::Str("Stars entry ", i, " is not set"), "hiding it");
    } else {
      hr::ReportSkipOnce(*this, hr::Str("Stars has no entry ", i, " (", Stars.size(), " entries)"),
                         "hiding it");
    }
  }
  if (hr::Text* label = text.Get()) {
    label->GetGameObject().SetActive(false);
  } else {
    hr::ReportSkipOnce(*this, "text is not set", "hiding the thank-you text");
  }
  SetShown(*this, "Laterbtn", Laterbtn, true);
}

// [SECTION] Stars

void StarRateUs::GivenStar(int Star) {
  const bool low = Star <= kHighestLowRating;
  const int listed = static_cast<int>(Stars.size());
  for (int i = 0; i < std::min(Star, listed); ++i) frontend::SetEntryShown(*this, "Stars", Stars, i, true);
  if (Star > listed) {
    hr::ReportSkip(*this, hr::Str("Stars has ", listed, " entries for a rating of ", Star),
                   "lighting the stars beyond them");
  }
  SetShown(*this, "Laterbtn", Laterbtn, false);
  if (hr::Text* label = text.Get()) {
    label->GetGameObject().SetActive(true);
    label->SetText(low ? kThanks : kThanksForFeedback);
  } else {
    hr::ReportSkip(*this, "text is not set", "showing the thank-you text");
  }
  ++pendingCloses_;
  CallLater(low ? "ClosePanal" : "ClosePanalRated", kCloseSeconds);
}

// [SECTION] Closing

bool StarRateUs::TakeClose(const char* operation) {
  // A call by name and a button's call look the same: any close while some are due counts as
  // the oldest of them.
  const bool wasDue = pendingCloses_ > 0;
  if (wasDue) --pendingCloses_;
  if (wasDue && staleCloses_ > 0) {
    --staleCloses_;
    hr::Log::Info(hr::Str("StarRateUs on ", GetGameObject().GetPath(), ": ", operation,
                          " was due for a showing already closed; nothing done"));
    return false;
  }
  if (closed_) {
    hr::Log::Info(hr::Str("StarRateUs on ", GetGameObject().GetPath(), ": ", operation,
                          " after the panel closed for the stars given first; nothing done"));
    return false;
  }
  closed_ = true;
  return true;
}

void StarRateUs::ClosePanal() {
  if (!TakeClose("ClosePanal")) return;
  if (!IsMainManu) {
    if (GameManager_QM5* game = GameManager_QM5::instance.Get()) {
      game->OnLater();
    } else {
      hr::ReportSkip(*this, "no game controller in the scene", "going on to the success panel");
    }
  }
  SetShown(*this, "RateUsPanal", RateUsPanal, false);
}

void StarRateUs::ClosePanalRated() {
  if (!TakeClose("ClosePanalRated")) return;
  if (!IsMainManu) {
    if (GameManager_QM5* game = GameManager_QM5::instance.Get()) {
      game->OnRated();
    } else {
      hr::ReportSkip(*this, "no game controller in the scene", "recording the rating");
    }
  }
  SetShown(*this, "RateUsPanal", RateUsPanal, false);
}

namespace {

const auto kRegistration = hr::Registration<StarRateUs>("StarRateUs")
    .Field("RateUsPanal", &StarRateUs::RateUsPanal)
    .Field("Stars", &StarRateUs::Stars)
    .Field("IsMainManu", &StarRateUs::IsMainManu)
    .Field("text", &StarRateUs::text)
    .Field("Laterbtn", &StarRateUs::Laterbtn)
    .Operation("GivenStar", &StarRateUs::GivenStar)
    .Operation("ClosePanal", &StarRateUs::ClosePanal)
    .Operation("ClosePanalRated", &StarRateUs::ClosePanalRated);

}  // namespace
