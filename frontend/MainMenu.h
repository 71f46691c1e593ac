// The simpler menu controller of the title screen: its own exit dialog, the back key (Escape,
// the phone's back key) and a play button that goes on to the next scene of the build list.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class AudioSource;
class GameObject;
}

class MainMenu : public hr::Component {
public:
  // Armed by the first back-key press of the run; every later press opens the exit dialog.
  // Kept across scene loads. A press while the settings screen is open only closes that.
  static inline bool ads = false;

  // [SECTION] Set in the scene
  hr::Ref<hr::GameObject> dialogexit;  // the exit dialog
  // Hidden while the exit dialog is open.
  hr::Ref<hr::GameObject> play;
  hr::Ref<hr::GameObject> feedback;
  hr::Ref<hr::GameObject> exitbt;
  // The character shown on the menu; hidden by the exit button, not by the back key.
  hr::Ref<hr::GameObject> playerobj1;
  hr::AudioClipPtr buttonSound;  // played once on this object's audio source by every handler

  // [SECTION] Operations
  // Both load the scene after this one in the build list.
  void Play();
  void Continue();
  void Exit();
  void ButtonYes();
  void ButtonNo();
  // Does nothing: the feedback button has no page to open.
  void FeedBack();

  void OnUpdate() override;

private:
  void PlayButtonSound();
  void LoadNextScene();
  // Shows or hides the buttons the exit dialog covers.
  void SetMenuShown(bool shown);
};
