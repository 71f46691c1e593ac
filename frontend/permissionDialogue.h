// The consent dialog: asks once whether adverts may be personalised, records the answer and that
// it asked, shows the result with a close button, and on later starts goes straight on to the
// next scene. The privacy page opens in the host's browser.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "gameflow/PersistentKeys.h"

namespace hr {
class GameObject;
class Text;
}

class permissionDialogue : public hr::Component {
public:
  // [SECTION] Set in the scene (every value may be overridden there)
  // The privacy page openUrl opens; the --privacy-url option, when given, wins.
  std::string privacyURL = "https://highrise.example/privacy";
  // The scene loaded after the dialog. "init", the start scene, is the title screen (scene 0)
  // unless the build list has a scene of that name.
  std::string sceneName = "init";
  // The persistent key of the answer: 1 agreed, 0 not.
  std::string answerKey{PersistentKeys::kResultGdpr};
  hr::Ref<hr::Text> privacyText;          // shows the result message
  std::string consentMessageAccepted = "Great. We hope you enjoyyour personalized ad experience.";
  std::string consentMessageDisagreed =
      "Ad Networks won't collect your data through this app for personalized advertising. If you "
      "consent yo Ad Networks personalizing your advertising experience in a different app, we "
      "will still collect your data through that app.";
  hr::Ref<hr::GameObject> closeButton;          // shown once answered
  hr::Ref<hr::GameObject> consentButtonsPanel;  // the agree and disagree buttons, hidden then

  // [SECTION] Operations
  // Opens the privacy page in the system's browser.
  void openUrl();
  // Records the answer (`val`: agreed), shows its message and the close button, marks the
  // question as asked and writes the store to storage before anything else can happen.
  void consent(bool val);
  // Loads the scene named `sceneName` at the end of the frame.
  void loadLevel();
  // Quits the program; the question stays unanswered.
  void cancel();

  // The address openUrl opens: the option's, else privacyURL.
  const std::string& GetPrivacyUrl() const;

  // Asked before (the store's "firstTime" is 1): hides the dialog and goes on at once.
  void OnCreate() override;
};
