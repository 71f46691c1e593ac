/*
 * Runs a simple title menu whose handlers each play the button sound and then show or hide
 * objects, quit or request a scene. The exit dialog has two ways in: the exit button at once, and
 * the back key from its second press on. Both lead to the same yes and no handlers. The static
 * flag that counts the first press outlives the component, so a menu loaded again later in the run
 * is already armed.
 */
#include "frontend/MainMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/input/InputState.h"
#include "gameflow/SceneLinks.h"
#include "gameflow/SettingsPanel.h"

using gameflow::SetShown;

void MainMenu::OnUpdate() {
  const hr::InputState* input = GetRuntime().GetService<hr::InputState>();
  if (!input || !input->GetKeyDown(hr::KeyCode::Escape)) return;
  // The settings screen lies over the menu: the back key closes it (with its own sound) and
  // neither arms the exit dialog nor opens it.
  if (SettingsPanel* settings = GetRuntime().FindFirst<SettingsPanel>(); settings && settings->IsOpen()) {
    // Returning here, before the flag is touched, keeps this press from counting as the first one.
    settings->Close();
    return;
  }
  PlayButtonSound();
  // The first press finds the flag false and only sets it below; the second press gets in here.
  // playerobj1 is left alone, unlike in Exit().
  if (ads) {
    SetShown(*this, "dialogexit", dialogexit, true);
    SetShown(*this, "play", play, false);
    SetShown(*this, "feedback", feedback, false);
    SetShown(*this, "exitbt", exitbt, false);
  }
  ads = true;
}

void MainMenu::Play() {
  PlayButtonSound();
  LoadNextScene();
}

void MainMenu::Continue() {
  PlayButtonSound();
  LoadNextScene();
}

void MainMenu::Exit() {
  PlayButtonSound();
  SetShown(*this, "dialogexit", dialogexit, true);
  SetMenuShown(false);
}

void MainMenu::ButtonYes() {
  PlayButtonSound();
  GetRuntime().Quit(0);
}

void MainMenu::ButtonNo() {
  PlayButtonSound();
  SetShown(*this, "dialogexit", dialogexit, false);
  // Also shows playerobj1, which changes nothing when the back key opened the dialog, since that
  // path never hid it.
  SetMenuShown(true);
}

void MainMenu::FeedBack() {}

void MainMenu::SetMenuShown(bool shown) {
  SetShown(*this, "play", play, shown);
  SetShown(*this, "feedback", feedback, shown);
  SetShown(*this, "exitbt", exitbt, shown);
  SetShown(*this, "playerobj1", playerobj1, shown);
}

// A missing source or clip is reported and the caller carries on, so a silent button still does
// its work.
void MainMenu::PlayButtonSound() {
  hr::AudioSource* source = GetGameObject().GetComponent<hr::AudioSource>();
  if (!source) {
    hr::ReportSkip(*this, "no audio source on this object", "playing buttonSound");
  } else if (!buttonSound) {
    hr::ReportSkip(*this, "buttonSound is not set", "its sound");
  } else {
    source->PlayOneShot(buttonSound);
  }
}

void MainMenu::LoadNextScene() {
  const int index = GetScene().GetBuildIndex();
  // Without this check an index of -1 would become a request for scene 0.
  if (index < 0) {
    hr::ReportSkip(*this, "this scene is not in the build list", "loading the next scene");
    return;
  }
  GetRuntime().RequestLoad(hr::SceneRequest::ByIndex(index + 1));
}

namespace {

const auto kRegistration = hr::Registration<MainMenu>("MainMenu")
    .StaticField("ads", &MainMenu::ads)
    .Field("dialogexit", &MainMenu::dialogexit)
    .Field("play", &MainMenu::play)
    .Field("feedback", &MainMenu::feedback)
    .Field("exitbt", &MainMenu::exitbt)
    .Field("playerobj1", &MainMenu::playerobj1)
    .Field("buttonSound", &MainMenu::buttonSound)
    .Operation("Play", &MainMenu::Play)
    .Operation("Continue", &MainMenu::Continue)
    .Operation("Exit", &MainMenu::Exit)
    .Operation("ButtonYes", &MainMenu::ButtonYes)
    .Operation("ButtonNo", &MainMenu::ButtonNo)
    .Operation("FeedBack", &MainMenu::FeedBack);

}  // namespace
