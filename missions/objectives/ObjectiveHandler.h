// The objective handler of the game scene: the levels as ordered objectives, put into play order
// when the scene is created; the set-up of a level's first objective; progression on progress
// calls and enemy kills with the per-level scenario steps and banners; and the fade between two
// objectives, during which the finished objective's objects go and the next one's come.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "gameflow/ObjectiveHandlerBase.h"
#include "missions/objectives/ObjectiveTypes.h"

namespace hr {
class Text;
class UiImage;
}

class ObjectiveHandler : public ObjectiveHandlerBase {
public:
  // The handler of the loaded game scene (the base's `instance`, typed).
  static ObjectiveHandler* Get();

  // [SECTION] Set in the scene (LevelsOrder, currentLevel and Progress are the base's)
  std::vector<Level> AllObjectives;            // authored order; play order after creation
  hr::Ref<hr::UiImage> toFade;                 // the full-screen image of the fade
  int Enemies = 0;                             // enemies still to kill in a Kill objective
  hr::Ref<hr::Text> lastcheckpointtext;        // the banner's text; its parent is the banner
  std::vector<Level> AllObjectivesTemp;        // the authored order, copied at creation
  std::vector<hr::Ref<hr::GameObject>> missionobj;  // authored; not read here

  // [SECTION] Set-up (called by the mission controller and the level intro)
  void PreObjective() override;
  void InitObjeiveMech() override;

  // [SECTION] Progression
  // Completes the current objective, whatever its type.
  void Progressed();
  // One enemy of a Kill objective died.
  void EnemyKilled();
  // The scenario step of the running level after a completion.
  void level_caseScenerio();
  // Banner `text`, shown 3 s after the call and hidden 8 s after it.
  void checklastobjective(const std::string& text);
  // Banner `settext`, shown 0.1 s after the call and hidden 3 s after it.
  void settextontext(const std::string& settext);
  void on_highlightedtext();
  void off_highlightedtext();
  // Hide / show the removable objects of the current Kill objective.
  void Pauseenemies();
  void Resumeenemies();

  // [SECTION] Fade and relocation
  void FadingIn();
  void FadingOut();
  // The swap at full cover: the finished objective's objects go, the next one's come.
  void OutOfViewProcess();
  // Moves the player to `Position`'s position (rotation unchanged).
  void SwitchPlayerPosition(hr::GameObject* Position);

  bool IsStarted() const { return Started; }
  bool IsFading() const { return fading; }
  bool IsCovering() const { return fadeIn; }
  bool IsUncovering() const { return fadeOut; }
  int GetKeptWeaponSlot() const { return w; }

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

private:
  friend struct ObjectiveHandlerFields;  // registers the private fields below

  // The running level, or null (with one warning naming `step`) when `currentLevel` names none.
  Level* RunningLevel(const char* step);
  // Objective `index` of the running level, or null (quietly: the caller decides).
  Objective* ObjectiveAt(int index);
  int ObjectiveCount();
  void PutLevelsInPlayOrder();
  void ApplyObjectLists(const Objective& objective);
  // Copies of templates or the objects themselves, for an objective that starts.
  void BringIn(Objective& objective, bool atSetUp);
  void TuneAtSetUp(Objective& objective);
  void TuneSecondObjectiveOfRoof(Objective& objective);
  void RemoveObjects(Objective& objective, bool byCopy);
  void StartFade();
  // Asks the game controller for success; true when another level follows.
  bool RequestSuccess();
  void EndCarry();
  hr::GameObject* PlayerObject() const;
  // The scenario steps that hide entries of a level's first objective.
  void HideFirstObjectiveEntry(int level, int entry);
  void SetRemovableKillObjects(bool shown);
  void ShowBanner(bool shown);

  bool Started = false;
  bool fading = false;
  bool fadeIn = false;
  bool fadeOut = false;
  hr::Ref<hr::GameObject> Player;
  int w = 0;
};
