// The game controller of the game scene: it owns the game state, starts play, pauses and
// resumes, turns the player's death into the fail dialog and the end of the last objective into
// the success dialog and the unlock of the next level, and handles restart, next level and the
// way back to the main scene. What the player sees changes through the dialog controller.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/MissionController.h"

namespace hr {
class Canvas;
class CharacterHealth;
class Text;
}
class GameDialogs_QM5;

class GameManager_QM5 : public hr::Component, public ActivePlayerTaker {
public:
  // The game controller of the loaded game scene; set when it is created.
  static inline hr::Ref<GameManager_QM5> instance;

  GameStates State = GameStates::Paused;

  // [SECTION] Set in the scene
  hr::Ref<hr::GameObject> PlayButton;      // hidden once play begins, and at the intro's end on level 0
  hr::Ref<hr::GameObject> CAdd;            // the promotional panel
  hr::Ref<hr::GameObject> Missionhandler;  // carries the mission controller
  hr::Ref<hr::GameObject> GameControls;    // the on-screen game controls
  hr::Ref<hr::GameObject> player;          // the active player; the mission controller sets it
  hr::Ref<hr::Canvas> MobileControls;      // the touch-control canvas
  hr::Ref<hr::Text> OnSuccesTxt;           // the success panel's label
  hr::Ref<hr::Text> GamePlayStartTxt;      // the label that introduces the level
  hr::Ref<hr::GameObject> Tutorial;
  hr::Ref<hr::GameObject> ContinueBtn;     // the success panel's button to the next level

  // [SECTION] What the game answers the character kit (see missions::InstallGameKitHooks)
  // Whether the loaded game scene's controller is paused; false without one.
  static bool IsGamePaused();
  // The player died: the fail dialog 3 s later. Nothing without a game controller.
  static void OnPlayerDied();

  // [SECTION] Operations
  // The level intro ended.
  void StartPlay();
  void StartGame();
  // Play begins: the play button goes, time runs, controls shown, the level's objects enabled,
  // the player's health set.
  void StartTheGamePlay();
  void TutorialPlay();
  void closeCAdds();
  void OnTapPause();
  // The delayed freeze of a pause; does nothing once the pause was resumed.
  void yepause();
  // OnTapPause with its delayed steps run now, in their order (the advert request, then the
  // freeze): for the program going where it may get no frame until the player is back.
  void PauseAtOnce();
  // The freeze of a pause that is pending takes hold now rather than 0.6 s after the tap; its
  // delayed steps still come later and find it done.
  void FreezePendingPause();
  void OnTapResume();
  // The fail dialog after `seconds` of game time.
  void OnFailAfter(float seconds);
  void OnFail();
  // The success dialog after 5 s (or the rating panel first, see OnSuccessDue).
  void OnSuccessAfter();
  // The same; with `NoNext` (the last level) the play position steps back so that the success
  // dialog's step forward keeps it on this level, and the continue button goes.
  void OnSuccessAfter(bool NoNext);
  // The won level's 5 s are up: counts the win ("LevelsWon") and offers the rating panel on
  // every second win while the game is unrated, still running and shows no result; otherwise
  // (and after the panel) OnSuccess.
  void OnSuccessDue();
  void OnSuccess();
  // The rating panel closed after four or five stars: "Rated" 1, the success panel (no text, no
  // unlock).
  void OnRated();
  // The rating panel closed otherwise: the success of OnSuccess, and one more "RateSeen".
  void OnLater();
  void OnTapRestart();
  // After a failure: a respawn on level 0 at objective 1 or 2, else a reload.
  void RestartOnFail();
  // Replays the level just won: the play position the success dialog moved on from.
  void OnTapRestartAfterSuccess();
  void OnTapNext();
  void OnTapMain();

  // The mission controller's hand-over of the active player (sets `player`).
  void TakeActivePlayer(hr::GameObject& chosen) override { player = &chosen; }

  void OnCreate() override;
  void OnStart() override;
  // Marks that the program was quit from inside a level.
  void OnQuit() override;

private:
  // The dialog controller, mission controller and player health the steps act on; null (with a
  // warning naming `step`) when the scene has none.
  GameDialogs_QM5* Dialogs(const char* step) const;
  // Shows the rating panel when this win is one to ask on; false when the success goes on.
  bool OfferRating(int won);
  MissionController* Missions(const char* step) const;
  hr::CharacterHealth* PlayerHealth(const char* step) const;
  // What a pause hides at once: the game controls and the touch controls.
  void HideControlsForPause();
  void ReloadScene();
  void Respawn();
  void TellCameraController();

  // The last success stayed on its level (the last level): the success dialog's step forward
  // only undid the step back, so a replay must not step back again.
  bool successStayedOnLevel_ = false;
};
