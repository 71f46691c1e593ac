/*
 * Draws the level and mission lists from one stored number, the index of the highest open level,
 * and raises it after a rewarded video. Start_ is the full refresh: it reads the number and sets
 * locks and buttons to match, and showing the panel or going back to the missions runs it again.
 * UnlockLevel checks the order and starts the video; GrantUnlock later writes the store first and
 * then patches the panel if it is still there.
 */
#include "frontend/LevelSelection.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/store/Store.h"
#include "frontend/FrontendLinks.h"
#include "frontend/MainScene_PP.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/PersistentKeys.h"
#include "gameflow/SceneLinks.h"
#include "platform/ads/AdvertisingBridge.h"

using frontend::SetEntryInteractable;
using frontend::SetEntryShown;
using gameflow::SetShown;

namespace {
// The level whose video unlock also opens the second mission, and what it stores.
constexpr int kMissionUnlockLevel = 4;
constexpr int kMissionUnlockStored = 5;
constexpr int kVideoMission = 1;
constexpr const char* kUnlockInOrder = "请先解锁上一关";

int Count(const std::vector<hr::Ref<hr::GameObject>>& list) { return static_cast<int>(list.size()); }
}  // namespace

void LevelSelection::OnEnable() {
  SetShown(*this, "BackMissions", BackMissions, false);
  SetShown(*this, "BackMain", BackMain, true);
  Start_();
}

// Goes by the number of levels, so a LevelLocks list shorter than Levels gives a warning for each
// missing entry. Of the missions, just the one a video can open is treated.
void LevelSelection::HideVideoIcons() {
  for (int i = 0; i < Count(Levels); ++i) frontend::HideFirstChildOf(*this, "LevelLocks", LevelLocks, i);
  frontend::HideFirstChildOf(*this, "MissionLocks", MissionLocks, kVideoMission);
}

void LevelSelection::Start_() {
  hr::AdvertisingBridge& bridge = hr::AdvertisingBridge::Ensure(GetRuntime());
  if (bridge.GetAdMode() == 0) HideVideoIcons();

  hr::Store* store = gameflow::GetStore(*this, "reading the unlocked levels");
  // Without a store the number is 0, which still leaves level 0 open.
  UnlockedLevels = store ? store->GetInt(PersistentKeys::kUnlocked, 0) : 0;
  hr::Log::Game(hr::Str("==========Unlocked===================", UnlockedLevels));
  const int levelCount = Count(Levels);
  // Brings a number past the end back to the last level: with 10 levels, 12 is stored as 9. The
  // field keeps the 12 for this pass, and the levels come out open either way. With an empty list,
  // the count test prevents -1 from being stored.
  if (UnlockedLevels >= levelCount && store && levelCount > 0) {
    store->SetInt(PersistentKeys::kUnlocked, levelCount - 1, hr::Durability::PowerLoss);
  }

  if (IsMissionBased) {
    const int missionCount = Count(Missions);
    UnlockedMissions = 0;
    for (int j = 0; j < missionCount; ++j) {
      if (j >= static_cast<int>(LevelsMissionWise.size())) {
        hr::ReportSkip(*this, hr::Str("LevelsMissionWise has no threshold for mission ", j),
                       "leaving it out of the count");
        continue;
      }
      // The count is also the index of the last open mission, so mission 0 is open even at 0. With
      // thresholds 4 and 9 and UnlockedLevels at 5, 4 < 5 counts and 9 < 5 does not: the count is
      // 1, and missions 0 and 1 are open.
      if (LevelsMissionWise[static_cast<std::size_t>(j)] < UnlockedLevels) ++UnlockedMissions;
    }
    for (int m = 0; m < missionCount; ++m) {
      const bool locked = m > UnlockedMissions;
      SetEntryShown(*this, "MissionLocks", MissionLocks, m, locked);
      SetEntryInteractable(*this, "Missions", Missions, m, !locked);
    }
    for (int c = 0; c < Count(LevelsContainer); ++c) {
      SetEntryShown(*this, "LevelsContainer", LevelsContainer, c, false);
    }
    for (int m = 0; m < missionCount; ++m) SetEntryShown(*this, "Missions", Missions, m, true);
  } else {
    for (int i = 0; i < levelCount; ++i) SetEntryShown(*this, "Levels", Levels, i, true);
  }

  for (int i = 0; i < levelCount; ++i) {
    // The number is an index, not a count: 2 opens levels 0, 1 and 2.
    if (i <= UnlockedLevels) {
      hr::Log::Game(hr::Str("called: ", i));
      OpenLevel(i);
    } else {
      SetEntryShown(*this, "LevelLocks", LevelLocks, i, true);
      SetEntryInteractable(*this, "Levels", Levels, i, false);
    }
  }
}

void LevelSelection::OpenLevel(int i) {
  SetEntryShown(*this, "LevelLocks", LevelLocks, i, false);
  SetEntryInteractable(*this, "Levels", Levels, i, true);
}

void LevelSelection::SelectMission(int index) {
  SetShown(*this, "BackMissions", BackMissions, true);
  SetShown(*this, "BackMain", BackMain, false);
  SetEntryShown(*this, "LevelsContainer", LevelsContainer, index, true);
  for (int m = 0; m < Count(Missions); ++m) SetEntryShown(*this, "Missions", Missions, m, false);
  hr::AdvertisingBridge::Ensure(GetRuntime()).ShowInterstitialSoon();
}

void LevelSelection::OnBackToMissions() {
  SetShown(*this, "BackMissions", BackMissions, false);
  SetShown(*this, "BackMain", BackMain, true);
  Start_();
  hr::AdvertisingBridge::Ensure(GetRuntime()).ShowInterstitialSoon();
}

void LevelSelection::SelectLevel(int index) {
  // Set before OnOK, so that the index is in place by the time the level is loaded.
  GlobalScripts::CurrLevelIndex = index;
  if (MainScene_PP* main = MainScene_PP::instance.Get()) {
    main->OnOK();
  } else {
    hr::ReportSkip(*this, "no MainScene_PP in the scene", "loading the chosen level");
  }
}

void LevelSelection::UnlockLevel(int i) {
  hr::AdvertisingBridge& bridge = hr::AdvertisingBridge::Ensure(GetRuntime());
  if (bridge.GetAdMode() == 0) return;
  hr::Store* store = gameflow::GetStore(*this, "unlocking a level");
  if (!store) return;
  const int unlocked = store->GetInt(PersistentKeys::kUnlocked, 0);
  // Just the next level can be unlocked: with 2 stored, 3 starts a video, while 2 or 4 gets the
  // toast. The open levels thus stay a run without gaps, which a single number can describe.
  if (i != hr::SaturatingAdd(unlocked, 1)) {
    bridge.ShowToast(kUnlockInOrder);
    return;
  }
  // The reward runs later, once, on the main thread: it holds this panel by handle.
  hr::Ref<LevelSelection> self(this);
  hr::Runtime& runtime = GetRuntime();
  // The callback captures the handle and not the panel's pointer, so it can run after the panel is
  // destroyed. The runtime is held by reference and has to outlive the video.
  bridge.ShowRewardedVideo([self, &runtime, i] { GrantUnlock(self, runtime, i); });
}

void LevelSelection::GrantUnlock(hr::Ref<LevelSelection> panel, hr::Runtime& runtime, int i) {
  // Storing 5 for level 4 matters for the strict test in Start_: a mission threshold of 4 would
  // not count at 4 but does at 5.
  const int stored = i == kMissionUnlockLevel ? kMissionUnlockStored : i;
  LevelSelection* live = panel.Get();
  // The player watched the video: the unlock is kept even when the panel has gone meanwhile.
  if (hr::Store* store = runtime.GetService<hr::Store>()) {
    store->SetInt(PersistentKeys::kUnlocked, stored, hr::Durability::PowerLoss);
  } else {
    // The panel may have gone while the video played; without it the line names the class.
    const std::string problem = "no persistent store is installed";
    const std::string step = hr::Str("keeping the unlock of level ", i);
    if (live) {
      hr::ReportSkip(*live, problem, step);
    } else {
      hr::ReportSkip("LevelSelection", problem, step);
    }
  }
  if (!live) {
    hr::Log::Info(hr::Str("LevelSelection: the panel went before the unlock of level ", i,
                          " arrived; it shows at the next refresh"));
    return;
  }
  // Patches the affected entries instead of calling Start_, which in mission mode would hide the
  // level container the player is looking at.
  if (i == kMissionUnlockLevel) {
    SetEntryShown(*live, "MissionLocks", live->MissionLocks, kVideoMission, false);
    SetEntryInteractable(*live, "Missions", live->Missions, kVideoMission, true);
  }
  live->OpenLevel(i);
}

namespace {

const auto kRegistration = hr::Registration<LevelSelection>("LevelSelection")
    .Field("LevelLocks", &LevelSelection::LevelLocks)
    .Field("Levels", &LevelSelection::Levels)
    .Field("IsMissionBased", &LevelSelection::IsMissionBased)
    .Field("Missions", &LevelSelection::Missions)
    .Field("MissionLocks", &LevelSelection::MissionLocks)
    .Field("LevelsContainer", &LevelSelection::LevelsContainer)
    .Field("LevelsMissionWise", &LevelSelection::LevelsMissionWise)
    .Field("BackMissions", &LevelSelection::BackMissions)
    .Field("BackMain", &LevelSelection::BackMain)
    .Operation("Start_", &LevelSelection::Start_)
    .Operation("SelectMission", &LevelSelection::SelectMission)
    .Operation("OnBackToMissions", &LevelSelection::OnBackToMissions)
    .Operation("SelectLevel", &LevelSelection::SelectLevel)
    .Operation("UnlockLevel", &LevelSelection::UnlockLevel);

}  // namespace
