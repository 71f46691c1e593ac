#include "gameflow/IntroScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "gameflow/LevelIntro.h"

void IntroScreen::SkipIntro() {
  if (!LevelIntro::SkipRunning(GetRuntime())) return;
  hr::Log::Game("intro skipped");
  // The intro has ended: the controls come back in this frame, not the next.
  OnUpdate();
}

void IntroScreen::OnUpdate() {
  hr::Runtime& runtime = GetRuntime();
  const bool running = LevelIntro::FindRunning(runtime) != nullptr;
  introShown_ = running;
  Hold(running);
  // Frozen (before play on a level whose sweep waits for the play button) the intro's end would
  // start play without the play button's set-up, so there is nothing to skip then.
  const bool skippable = running && runtime.GetTimeScale() > 0.0f;
  if (hr::GameObject* button = SkipButton.Get(); button && button->IsActiveSelf() != skippable) {
    button->SetActive(skippable);
  }
}

void IntroScreen::OnDisable() { Hold(false); }

void IntroScreen::Hold(bool held) {
  for (const hr::Ref<hr::Canvas>& canvas : HideWhileIntro) {
    if (hr::Canvas* live = canvas.Get()) live->SetHeld(held);
  }
}

namespace {
const auto kRegistration = hr::Registration<IntroScreen>("IntroScreen")
                               .Field("SkipButton", &IntroScreen::SkipButton)
                               .Field("HideWhileIntro", &IntroScreen::HideWhileIntro)
                               .Operation("SkipIntro", &IntroScreen::SkipIntro);
}  // namespace
