// The title screen's controller: switches between the front-end panels, starts a new game,
// continues the saved mission through the loading bar and loads the game scene (scene 1).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class GameObject;
class Slider;
class Text;
}

class MainScene_PP : public hr::Component {
public:
  // The controller of the loaded main scene; set when it is created. Level selection and skin
  // selection reach it through this.
  static inline hr::Ref<MainScene_PP> instance;

  // [SECTION] Set in the scene
  hr::Ref<hr::GameObject> loading;          // the loading panel; may be absent
  hr::Ref<hr::GameObject> PlayPanel;        // character and skin selection
  hr::Ref<hr::GameObject> ExitPanel;        // exit confirmation
  hr::Ref<hr::GameObject> MainMenuPanel;
  hr::Ref<hr::GameObject> LevelSelection;   // the panel with the level selection on it
  hr::Ref<hr::GameObject> RateUsPanal;
  hr::Ref<hr::GameObject> PrivacySubPanel;
  // The main-menu buttons hidden while the privacy panel is open.
  hr::Ref<hr::GameObject> Playbtn;
  hr::Ref<hr::GameObject> RateBtn;
  hr::Ref<hr::GameObject> Morebtn;
  hr::Ref<hr::GameObject> ExitBtn;
  hr::Ref<hr::GameObject> PrivacyBtn;
  hr::Ref<hr::Slider> loadingslider;        // loading progress, 0 to 1
  hr::Ref<hr::Text> loadingtext;            // loading percentage, "37%"

  // [SECTION] Operations, bound to the scene's buttons
  void OnPlayButtonClicked();
  void OnBackToMain();
  void ChangePlayer();
  // Back to the main menu from the character panel (also its skin confirm button).
  void OnOkay();
  // Leaves for the game scene on the current level (level selection calls it).
  void OnOK();
  void OnClickNewGame();
  // Shows the loading panel; the bar then fills and loads the game scene when full.
  void OnClickContinue();
  // Back to the first mission without leaving the title screen.
  void OnReset();
  void OnRateButtonClicked();
  void OnMoreButtonClicked();
  void OnClickPrivacy();
  void OnClickCross();
  void YinsiOnClick();
  // Hands the exit to the distribution channel, which ends the program after its advert.
  void OnExit();
  void OnClickYes();
  void OnClickNo();
  void startScene();
  void LoadTheScene();

  // The progress flag: while set, the loading bar fills by itself (a full bar takes 10 s).
  bool IsLoadChecking() const { return loadcheck; }

  void OnCreate() override;
  void OnUpdate() override;

private:
  // Shows the loading panel when there is one and starts the bar.
  void ShowLoading();
  void LoadGameScene();
  void ShowPercent(float value);

  bool loadcheck = false;
  int shownPercent_ = -1;        // what loadingtext shows, so it is set only when it changes
  bool fullBarLoading_ = false;  // a full bar asked for the game scene once
};
