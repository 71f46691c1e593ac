// The application's comings and goings: which message each event broadcasts and with what, who
// hears it, and the store flushed on the way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/AppEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

// Writes down each application message it hears, as "OnApplicationFocus false".
class AwayProbe : public Component {
public:
  // Entries stay in order of arrival; a test that compares the whole list clears it first.
  std::vector<std::string> heard;

  // The entry's text comes from the message constant, so the strings the tests expect also pin how
  // that constant is spelled.
  void OnFocus(const bool& hasFocus) { Note(kApplicationFocusMessage, hasFocus); }
  void OnPause(const bool& paused) { Note(kApplicationPauseMessage, paused); }

private:
  void Note(std::string_view message, bool payload) {
    heard.push_back(std::string(message) + (payload ? " true" : " false"));
  }
};

// Takes the focus message with the wrong payload: it must be skipped, not misread.
class WrongPayloadProbe : public Component {
public:
  int heard = 0;
  // Registered below with an int payload while the tests broadcast a bool, so any count above 0
  // means a mismatched payload got through.
  void OnFocus(const int&) { ++heard; }
};

// On the pause message hides its target, or destroys it.
class Leaver : public Component {
public:
  Ref<GameObject> target;
  bool destroy = false;

  // The payload is ignored: either value of the pause message triggers the action, and an unset
  // target makes it do nothing.
  void OnPause(const bool&) {
    if (!target) return;
    if (destroy) GetRuntime().Destroy(*target);
    else target->SetActive(false);
  }
};

// The template argument of Message is the payload type the handler accepts; a broadcast with
// another type does not reach it.
const auto kAwayProbe = Registration<AwayProbe>("AppEventsTestProbe")
                            .Message<bool>(kApplicationFocusMessage, &AwayProbe::OnFocus)
                            .Message<bool>(kApplicationPauseMessage, &AwayProbe::OnPause);
const auto kWrongPayloadProbe =
    Registration<WrongPayloadProbe>("AppEventsTestWrongPayload")
        .Message<int>(kApplicationFocusMessage, &WrongPayloadProbe::OnFocus);
const auto kLeaver =
    Registration<Leaver>("AppEventsTestLeaver").Message<bool>(kApplicationPauseMessage, &Leaver::OnPause);

class AppEventsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The log is reached through static calls and outlives a single test, so its history is
    // cleared here; otherwise lines from an earlier test could satisfy or spoil the checks.
    // TearDown turns the echo back on.
    Log::SetEcho(false);
    Log::ClearHistory();
    Scene& scene = runtime.CreateActiveScene("tower");
    probe = scene.CreateObject("Probe")->AddComponent<AwayProbe>();
  }
  void TearDown() override { Log::SetEcho(true); }

  Runtime runtime;
  AwayProbe* probe = nullptr;
};

TEST_F(AppEventsTest, EachEventBroadcastsItsMessageAndNamesItselfInTheLog) {
  struct Case {
    AppEvent event;
    const char* name;
    const char* heard;
  };
  // Losing focus sends false but minimising sends true, because one message says "has focus" and
  // the other "is paused". Minimise and background send the same message, so only the log line
  // tells them apart.
  const Case cases[] = {
      {AppEvent::FocusLost, "focus-lost", "OnApplicationFocus false"},
      {AppEvent::FocusGained, "focus-gained", "OnApplicationFocus true"},
      {AppEvent::Minimised, "minimise", "OnApplicationPause true"},
      {AppEvent::Restored, "restore", "OnApplicationPause false"},
      {AppEvent::EnteringBackground, "background", "OnApplicationPause true"},
      {AppEvent::EnteredForeground, "foreground", "OnApplicationPause false"},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so that the comparison below also fails when an event broadcasts more
    // than one message.
    probe->heard.clear();
    DeliverAppEvent(runtime, c.event);
    EXPECT_EQ(probe->heard, std::vector<std::string>{c.heard}) << c.name;
    EXPECT_TRUE(Log::Contains(std::string("[info] app event ") + c.name)) << c.name;
    EXPECT_EQ(AppEventName(c.event), c.name);
    EXPECT_EQ(AppEventFromName(c.name), c.event);
  }
  // Names are matched exactly: an unknown word and a known one in other letter case both give
  // nullopt.
  EXPECT_EQ(AppEventFromName("sleep"), std::nullopt);
  EXPECT_EQ(AppEventFromName("Focus-Lost"), std::nullopt);
}

TEST_F(AppEventsTest, OnlyActiveEnabledComponentsOfEitherSceneHearInCreationOrder) {
  Scene& scene = *runtime.GetActiveScene();
  auto* hidden = scene.CreateObject("Hidden")->AddComponent<AwayProbe>();
  hidden->GetGameObject().SetActive(false);
  auto* disabled = scene.CreateObject("Disabled")->AddComponent<AwayProbe>();
  disabled->SetEnabled(false);
  GameObject* keptObject = scene.CreateObject("Kept");
  auto* kept = keptObject->AddComponent<AwayProbe>();
  runtime.KeepAcrossLoads(*keptObject);
  auto* wrong = scene.CreateObject("Wrong")->AddComponent<WrongPayloadProbe>();

  // The result counts the components that took the message: the fixture's probe and the kept one.
  // The hidden, the disabled and the wrongly typed one are left out.
  EXPECT_EQ(runtime.BroadcastMessage(kApplicationFocusMessage, false), 2);
  EXPECT_EQ(probe->heard.size(), 1u);
  EXPECT_EQ(kept->heard.size(), 1u);
  EXPECT_TRUE(hidden->heard.empty());
  EXPECT_TRUE(disabled->heard.empty());
  EXPECT_EQ(wrong->heard, 0);
  // The wrong payload is reported once, however often the message comes.
  DeliverAppEvent(runtime, AppEvent::FocusLost);
  // Two focus messages have gone out by now, the direct broadcast and the FocusLost event.
  // Counting the lines, instead of only looking for one, shows that the second message added no
  // report.
  int reports = 0;
  for (const std::string& line : Log::History()) {
    reports += line.find("message OnApplicationFocus carries another payload") != line.npos;
  }
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(runtime.BroadcastMessage("OnNothingAtAll", true), 0);
}

TEST_F(AppEventsTest, WhatAHandlerHidesOrDestroysHearsNothingMore) {
  for (const bool destroy : {false, true}) {
    // A new active scene for each round keeps the fixture's probe and the previous round's objects
    // out of the count, so the 1 expected below is the Leaver alone.
    Scene& scene = runtime.CreateActiveScene("tower");
    auto* leaver = scene.CreateObject("Leaver")->AddComponent<Leaver>();
    // It must be created after the Leaver: messages go out in creation order, and the Leaver has
    // to act before this probe's turn comes.
    auto* later = scene.CreateObject("Later")->AddComponent<AwayProbe>();
    leaver->target = &later->GetGameObject();
    leaver->destroy = destroy;
    EXPECT_EQ(runtime.BroadcastMessage(kApplicationPauseMessage, true), 1) << destroy;
    EXPECT_TRUE(later->heard.empty()) << destroy;  // destruction waits for the frame's end
  }
}

// A store backed by a file in a fresh directory, so the write-ahead log can be looked at.
class AppEventsStoreTest : public AppEventsTest {
protected:
  void SetUp() override {
    AppEventsTest::SetUp();
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer; afterwards the
    // string holds the real directory name.
    std::string pattern = (fs::temp_directory_path() / "hr-app-events-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    ASSERT_TRUE(store.Open(root_));
    runtime.SetService<Store>(&store);
  }
  void TearDown() override {
    // The store is a member of this derived fixture and is destroyed before the base's runtime, so
    // the runtime must let go of its pointer first. The store is then closed before its directory
    // is removed.
    runtime.SetService<Store>(nullptr);
    store.Close();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    AppEventsTest::TearDown();
  }

  // Bytes in the write-ahead log: committed writes not yet moved into the database file.
  std::uintmax_t LogBytes() const {
    std::error_code ignored;
    // A log file that does not exist sets the error code and counts as 0 bytes, the same as an
    // emptied one.
    const std::uintmax_t size = fs::file_size(root_ / "store.db-wal", ignored);
    return ignored ? 0 : size;
  }

  Store store;
  fs::path root_;
};

TEST_F(AppEventsStoreTest, TheStoreIsFlushedOnTheWayOutOnly) {
  struct Case {
    AppEvent event;
    bool flushes;
  };
  const Case cases[] = {
      {AppEvent::FocusLost, false},        {AppEvent::FocusGained, false},
      {AppEvent::Restored, false},         {AppEvent::EnteredForeground, false},
      {AppEvent::Minimised, true},         {AppEvent::EnteringBackground, true},
  };
  int written = 0;
  for (const Case& c : cases) {
    // Each round writes a new number, so there is something to flush; the assertion after it
    // proves that the log is not empty before the event. Without it a flushing row could pass on a
    // log that was empty all along.
    store.SetInt("Written", ++written);
    ASSERT_GT(LogBytes(), 0u);
    DeliverAppEvent(runtime, c.event);
    EXPECT_EQ(LogBytes() == 0, c.flushes) << AppEventName(c.event);
  }
}

}  // namespace
}  // namespace hr
