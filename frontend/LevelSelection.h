// The level selection panel of the title screen: levels (optionally grouped into missions) with
// their locks, the choice of an open level, and the unlock of the next locked level by watching a
// rewarded video. The truth is the stored "Unlocked": levels 0 to that index are open.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class GameObject;
}

class LevelSelection : public hr::Component {
public:
  // [SECTION] Set in the scene
  // Per level, its lock overlay; the overlay's first child is its video icon.
  std::vector<hr::Ref<hr::GameObject>> LevelLocks;
  // Per level, its button.
  std::vector<hr::Ref<hr::GameObject>> Levels;
  bool IsMissionBased = false;
  // Per mission, its button.
  std::vector<hr::Ref<hr::GameObject>> Missions;
  // Per mission, its lock overlay; the first child of entry 1 is a video icon.
  std::vector<hr::Ref<hr::GameObject>> MissionLocks;
  // Per mission, the panel that holds its level buttons.
  std::vector<hr::Ref<hr::GameObject>> LevelsContainer;
  // Per mission, a level index: mission m opens once m thresholds lie below "Unlocked".
  std::vector<int> LevelsMissionWise;
  hr::Ref<hr::GameObject> BackMissions;
  hr::Ref<hr::GameObject> BackMain;

  // [SECTION] Operations
  // Reads "Unlocked", clamps it to the last level, and shows the locks and missions it opens.
  void Start_();
  void SelectMission(int index);
  void OnBackToMissions();
  // Plays level `index` through the title screen's loading path.
  void SelectLevel(int index);
  // Offers a rewarded video for the next locked level; any other lock says to unlock in order.
  void UnlockLevel(int i);

  // "Unlocked" as the last refresh read it (before clamping), and the missions it opened.
  int GetUnlockedLevels() const { return UnlockedLevels; }
  int GetUnlockedMissions() const { return UnlockedMissions; }

  void OnEnable() override;

private:
  // The reward of a watched video for level `i`; runs later, maybe after the panel went.
  static void GrantUnlock(hr::Ref<LevelSelection> panel, hr::Runtime& runtime, int i);
  void OpenLevel(int i);
  void HideVideoIcons();

  int UnlockedLevels = 0;
  int UnlockedMissions = 0;
};
