// The simpler menu controller: the back key's arm flag, the exit dialog, and the next scene.
#include "FrontendFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/input/InputState.h"
#include "frontend/MainMenu.h"

namespace frontend_test {
namespace {

// Adds the simpler menu to the title scene's canvas, beside the title controller, and drives it by
// simulated back-key presses and direct handler calls. Each LoadTitle() builds the objects through
// the decorate callback, while the static MainMenu::ads flag lives on across scenes and tests.
// Results are read from which objects are shown, how often the click sound played, the recorded
// loads and the quit request.
class MainMenuTest : public TitleScreenTest {
protected:
  void SetUp() override {
    TitleScreenTest::SetUp();
    // The runtime is given a pointer to the member, so this InputState has to stay alive as long
    // as frames are ticked.
    runtime.SetService<InputState>(&input);
    // The flag is static, so a press in an earlier test would leave it armed. It is cleared on
    // both sides of each test.
    MainMenu::ads = false;
    // Must be set before LoadTitle(), which runs it on the new scene. It captures nothing, so it
    // can serve repeated loads.
    setup.decorate = [](Scene& scene) {
      GameObject* canvas = scene.FindPath("Canvas");
      const auto child = [&](const char* name, bool active = true) {
        GameObject* made = scene.CreateObject(name, &canvas->GetTransform());
        made->SetActive(active);
        return made;
      };
      canvas->AddComponent<AudioSource>()->playOnAwake = false;
      auto* menu = canvas->AddComponent<MainMenu>();
      menu->dialogexit = child("Dialog", false);
      menu->play = child("Play");
      menu->feedback = child("Feedback");
      menu->exitbt = child("ExitButton");
      menu->playerobj1 = child("Character");
      // Clicks() looks the play count up by the name "click", so the two have to match.
      menu->buttonSound = AudioClip::FromSamples("click", 8000, 1, std::vector<std::int16_t>(80, 1000));
    };
  }
  void TearDown() override {
    MainMenu::ads = false;
    TitleScreenTest::TearDown();
  }
  // One frame in which the back key goes down, as the device delivers it.
  void PressBack() {
    input.BeginFrame();
    input.TapKey(KeyCode::Escape);
    runtime.Tick(kFrame);
    // A new input frame ends the press before the second tick. Without it the key could still
    // count as just pressed, and one call would act as two presses.
    input.BeginFrame();
    runtime.Tick(kFrame);
  }
  MainMenu& Menu() const { return *Find("Canvas")->GetComponent<MainMenu>(); }
  int Clicks() const { return audio.GetPlayCount("click"); }

  InputState input;
};

TEST_F(MainMenuTest, TheFirstBackPressOnlyArmsLaterOnesOpenTheDialog) {
  LoadTitle();
  PressBack();
  EXPECT_TRUE(MainMenu::ads);
  EXPECT_FALSE(Shown("Canvas/Dialog"));
  EXPECT_EQ(Clicks(), 1);
  PressBack();
  EXPECT_TRUE(Shown("Canvas/Dialog"));
  EXPECT_FALSE(Shown("Canvas/Play"));
  EXPECT_FALSE(Shown("Canvas/Feedback"));
  EXPECT_FALSE(Shown("Canvas/ExitButton"));
  EXPECT_TRUE(Shown("Canvas/Character"));  // the back key leaves the character
  EXPECT_EQ(Clicks(), 2);
  // The title-screen controller beside it does not react to the key.
  EXPECT_TRUE(loads.empty());
  EXPECT_FALSE(Main().IsLoadChecking());
}

TEST_F(MainMenuTest, TheArmedFlagOutlivesTheScene) {
  LoadTitle();
  PressBack();
  // The new scene has new objects but the same static flag, so its first back press already opens
  // the dialog.
  LoadTitle();
  PressBack();
  EXPECT_TRUE(Shown("Canvas/Dialog"));
}

TEST_F(MainMenuTest, TheExitButtonHidesTheCharacterAndNoBringsEverythingBack) {
  LoadTitle();
  Menu().Exit();
  EXPECT_TRUE(Shown("Canvas/Dialog"));
  EXPECT_FALSE(Shown("Canvas/Character"));
  Menu().ButtonNo();
  EXPECT_FALSE(Shown("Canvas/Dialog"));
  for (const char* path : {"Canvas/Play", "Canvas/Feedback", "Canvas/ExitButton", "Canvas/Character"}) {
    EXPECT_TRUE(Shown(path)) << path;
  }
  Menu().FeedBack();
  // Three handlers ran, Exit(), ButtonNo() and FeedBack(), but just two clicks are expected: one
  // of the three makes no sound.
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(MainMenuTest, PlayLoadsTheNextSceneAndYesQuits) {
  LoadTitle();
  Menu().Play();
  runtime.Tick(kFrame);
  EXPECT_EQ(loads, std::vector<std::string>{"scene 1"});
  // Play() has left the title scene, so it is loaded again before the quit button is tried.
  LoadTitle();
  Menu().ButtonYes();
  EXPECT_TRUE(runtime.IsQuitRequested());
}

}  // namespace
}  // namespace frontend_test
