// The consent question: the title screen's gate that asks it on the first start, the dialog's
// answer and what it leads to, the privacy page it opens, and the region-bound channel buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "frontend/ChannelPageButtons.h"
#include "frontend/ConsentGate.h"
#include "frontend/ConsentSettings.h"
#include "frontend/permissionDialogue.h"
#include "gameflow/PersistentKeys.h"
#include "platform/ads/AdvertisingBridge.h"
#include "platform/host/Host.h"

namespace {

using namespace hr;
namespace Keys = PersistentKeys;

// Runs each test on an in-memory store and a scene loader that builds one prepared scene and
// merely records what is requested afterwards. A test sets up its store values and settings, loads
// the scene, acts on its components, then ticks so that a requested scene change reaches the
// loader and shows up in the list of loads.
class ConsentTest : public ::testing::Test {
protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    // The ad settings are shared by the whole program, so a copy is kept here and put back in
    // TearDown.
    savedAds_ = AdSettings::Current();
    store.OpenInMemory();
    // The runtime gets a plain pointer while the fixture keeps the store. The store is declared
    // before the runtime and so is destroyed after it.
    runtime.SetService<Store>(&store);
    // The first request builds the scene under test; later ones are only recorded.
    runtime.SetSceneLoader([this](Runtime&, const SceneRequest& request, Scene& into) {
      if (build) {
        into.SetIdentity("consent", 3);
        build(into);
        // Clearing the builder makes it work once: the next request goes to the list unless a test
        // sets a new builder first.
        build = nullptr;
      } else {
        loads.push_back(request.Describe());
      }
      return true;
    });
  }
  // All three outlive a test. The URL opener in particular may hold a reference to a local
  // variable of the test that installed it, so it must not stay in place.
  void TearDown() override {
    AdSettings::Current() = savedAds_;
    ConsentSettings() = frontend::ConsentSettings{};
    Host::SetUrlOpener(nullptr);
  }
  // Within this class the function hides the type of the same name, which is why the type is
  // written with its namespace.
  static frontend::ConsentSettings& ConsentSettings() { return frontend::ConsentSettings::Current(); }

  // The consent scene: the dialog on the canvas, its message, the answer buttons and Continue.
  permissionDialogue& LoadDialog() {
    build = [](Scene& scene) {
      GameObject* canvas = scene.CreateObject("Canvas");
      auto* dialog = canvas->AddComponent<permissionDialogue>();
      dialog->privacyText = scene.CreateObject("Message", &canvas->GetTransform())->AddComponent<Text>();
      dialog->consentButtonsPanel = scene.CreateObject("Answers", &canvas->GetTransform());
      GameObject* next = scene.CreateObject("Continue", &canvas->GetTransform());
      // Continue starts hidden, so seeing it after an answer proves that the dialog showed it.
      next->SetActive(false);
      dialog->closeButton = next;
    };
    // The loader runs inside this call, so the dialog can be looked up right after it. EXPECT is
    // used because ASSERT returns without a value and cannot stand in a function that returns a
    // reference.
    EXPECT_TRUE(runtime.LoadNow(SceneRequest::ByIndex(3)));
    return *runtime.FindPath("Canvas")->GetComponent<permissionDialogue>();
  }
  // An object counts as shown only if its parents are active too. The path must exist, as the
  // result is used without a null check.
  bool Shown(std::string_view path) const { return runtime.FindPath(path)->IsActiveInHierarchy(); }

  Store store;
  Runtime runtime;
  std::vector<std::string> loads;
  std::function<void(Scene&)> build;

private:
  AdSettings savedAds_;
};

TEST_F(ConsentTest, TheAnswerIsRecordedWithItsMessageAndTheQuestionMarkedAsAsked) {
  for (const bool agreed : {true, false}) {
    // The first pass leaves this flag at 1, and with it the second dialog would skip the question.
    store.SetInt(Keys::kFirstTime, 0);
    permissionDialogue& dialog = LoadDialog();
    runtime.Tick(kFrame);
    EXPECT_TRUE(Shown("Canvas")) << agreed;
    dialog.consent(agreed);
    // The default of -1 tells a recorded refusal, 0, from an answer that was never stored.
    EXPECT_EQ(store.GetInt(Keys::kResultGdpr, -1), agreed ? 1 : 0);
    EXPECT_EQ(store.GetInt(Keys::kFirstTime), 1);
    EXPECT_EQ(runtime.FindPath("Canvas/Message")->GetComponent<Text>()->GetText(),
              agreed ? dialog.consentMessageAccepted : dialog.consentMessageDisagreed);
    EXPECT_TRUE(Shown("Canvas/Continue")) << agreed;
    EXPECT_FALSE(Shown("Canvas/Answers")) << agreed;
    // Scene requests are carried out during a tick, so without this frame an unwanted one would go
    // unnoticed.
    runtime.Tick(kFrame);
    EXPECT_TRUE(loads.empty()) << "the dialog waits for Continue";
  }
}

TEST_F(ConsentTest, TheAnswerGoesUnderTheScenesKeyAndContinueLeadsToTheNamedScene) {
  permissionDialogue& dialog = LoadDialog();
  dialog.answerKey = "personalised_ads";
  dialog.sceneName = "game";
  dialog.consent(true);
  EXPECT_EQ(store.GetInt("personalised_ads"), 1);
  // The scene's key replaces the default one; the answer is not stored under both.
  EXPECT_FALSE(store.HasKey(Keys::kResultGdpr));
  dialog.loadLevel();
  runtime.Tick(kFrame);
  EXPECT_EQ(loads, std::vector<std::string>{"scene \"game\""});
}

// "init", the design's start scene, is the title screen (scene 0) when no scene has that name.
TEST_F(ConsentTest, AnAnsweredQuestionGoesOnToTheTitleScreenAtOnceShowingNothing) {
  // Must be set before the scene loads: the canvas is expected to be hidden before the first tick,
  // while the scene change itself waits for that tick.
  store.SetInt(Keys::kFirstTime, 1);
  LoadDialog();
  EXPECT_FALSE(Shown("Canvas"));
  runtime.Tick(kFrame);
  EXPECT_EQ(loads, std::vector<std::string>{"scene 0"});
}

TEST_F(ConsentTest, ThePrivacyPageIsTheOptionsAddressElseTheScenes) {
  std::vector<std::string> opened;
  Host::SetUrlOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  permissionDialogue& dialog = LoadDialog();
  dialog.privacyURL = "https://tower.example/privacy";
  dialog.openUrl();
  // The option outranks the address in the scene, and it is looked up at each call, so the change
  // takes effect without reloading the dialog.
  ConsentSettings().privacyUrl = "https://elsewhere.example/p";
  dialog.openUrl();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://tower.example/privacy",
                                              "https://elsewhere.example/p"}));
}

// The gate asks only in the scene the program starts with, and only while unanswered.
TEST_F(ConsentTest, TheGateSendsTheFirstSceneOnWhileTheQuestionIsUnanswered) {
  struct Case {
    int firstTime;
    bool afterAFrame;
    bool sent;
  };
  // Unanswered at the start is sent on; answered stays; unanswered but loaded after a frame has
  // run stays as well.
  for (const Case c : {Case{0, false, true}, Case{1, false, false}, Case{0, true, false}}) {
    store.SetInt(Keys::kFirstTime, c.firstTime);
    Runtime fresh;  // its frame count starts at 0, as the program's does
    fresh.SetService<Store>(&store);
    std::vector<std::string> requested;
    fresh.SetSceneLoader([&requested](Runtime&, const SceneRequest& request, Scene& into) {
      // Scene 0 holds nothing but the gate, so whatever else is requested can only come from it.
      if (request.index == 0) {
        into.CreateObject("Gate")->AddComponent<ConsentGate>();
      } else {
        requested.push_back(request.Describe());
      }
      return true;
    });
    // One tick moves the frame count past 0, so the scene loaded next no longer counts as the one
    // the program started with.
    if (c.afterAFrame) fresh.Tick(kFrame);
    ASSERT_TRUE(fresh.LoadNow(SceneRequest::ByIndex(0)));
    fresh.Tick(kFrame);
    EXPECT_EQ(requested, c.sent ? std::vector<std::string>{"scene \"consent\""} : std::vector<std::string>{})
        << c.firstTime << " " << c.afterAFrame;
  }
}

TEST_F(ConsentTest, TheChannelPageButtonsAreHiddenAbroadEvenWhenShownAgain) {
  for (const int domestic : {1, 0}) {
    // Set before the scene is built, so that the buttons find the region already decided when they
    // start.
    AdSettings::Current().domestic = domestic;
    build = [](Scene& scene) {
      scene.CreateObject("Privacy Page")->AddComponent<YszcScripte>();
      scene.CreateObject("More Games")->AddComponent<MoreScript>();
    };
    ASSERT_TRUE(runtime.LoadNow(SceneRequest::ByIndex(3)));
    runtime.Tick(kFrame);
    EXPECT_EQ(Shown("Privacy Page"), domestic == 1);
    EXPECT_EQ(Shown("More Games"), domestic == 1);
    runtime.FindPath("More Games")->SetActive(true);
    // No tick comes between showing the button and this check: abroad it has to hide itself again
    // during SetActive, not on a later frame.
    EXPECT_EQ(Shown("More Games"), domestic == 1);
  }
}

}  // namespace
