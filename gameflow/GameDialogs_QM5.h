// The dialog controller of the game scene: the success, fail, paused and time's-up panels, the
// pause button and the on-screen controls, the result and button sounds, the record of the won
// level, the advert after a result and the freeze shortly after a result or a pause. It sits on
// the main camera object, where the damage handler finds it by tag.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class AudioSource;
class Canvas;
}

class GameDialogs_QM5 : public hr::Component {
public:
  // The dialog controller of the loaded game scene; set when it is created.
  static inline hr::Ref<GameDialogs_QM5> instance;

  // [SECTION] Set in the scene
  hr::Ref<hr::GameObject> successPanel;
  hr::Ref<hr::GameObject> failedPanel;   // also the time's-up panel
  hr::Ref<hr::GameObject> pausedPanel;
  hr::Ref<hr::GameObject> RateUsPanel;   // the in-game rating panel
  hr::Ref<hr::GameObject> GameControls;  // may be absent
  hr::Ref<hr::GameObject> PauseBtn;
  hr::Ref<hr::Canvas> mobileControls;    // the touch-control canvas; may be absent
  hr::AudioClipPtr lvlComplete;  // played once when the success panel opens
  hr::AudioClipPtr lvlFail;      // played once when the fail panel opens
  hr::AudioClipPtr buttonSound;  // played once by the button operations

  // True once the fail panel has been opened in this life: false when the scene starts and when
  // a respawn closes the panel.
  bool diaCalled = false;

  // [SECTION] Operations
  void ClearUI();
  void ShowUI();
  void Dia_Success();
  // Opens the fail panel at most once per life; later calls only stop the camera's sound.
  void Dia_Failed();
  // Freezes at once and opens the fail panel, without sound or advert.
  void Dia_TimesUp();
  // Opens the paused panel (with the button sound); the freeze follows 0.6 s later (yepause).
  void Dia_Paused();
  // Dia_Paused without its delayed freeze, for a pause that freezes at once.
  void OpenPausedPanel();
  void Dia_Resume();
  // Closes the fail panel for a respawn: controls back, time scale 1, and the next death opens
  // the panel again.
  void Dia_Restart_Custom();
  void Btn_Main();
  void Btn_Restart();
  void Btn_Next();
  void Btn_Resume();
  // Delayed steps of Dia_Success / Dia_Failed (does nothing once no result panel is up: a
  // respawn came first) and of Dia_Paused.
  void yewinlose();
  // Does nothing when the paused panel was closed before it ran (resumed in time).
  void yepause();

  // False once the paused panel was closed: the pause it opened for was resumed. True while it
  // is open, and when there is no paused panel to tell by.
  bool IsPauseStillWanted() const;
  // True while the success, fail or rating panel is shown, and when the scene has none of them to
  // tell by.
  bool IsResultStillShown() const;

  void OnCreate() override;
  void OnStart() override;

private:
  void PlayOnce(const hr::AudioClipPtr& clip, const char* field);
  // Lowers the music mix (paused, results) or lifts it again.
  void DuckMusic(bool ducked);
  void StopMainCameraSound();
  hr::AudioSource* OwnSource() const;
};
