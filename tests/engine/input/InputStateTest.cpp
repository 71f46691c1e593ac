/*
 * Checks the input state by feeding it events directly, with no window or device, and reading back
 * what a game would see. Events arrive between calls to BeginFrame, which starts a new frame: it
 * clears the press and release edges, the pointer motion and the wheel, and moves touches on to
 * their next phase. Held keys and buttons carry over until they're released. So the place of
 * BeginFrame in each test decides what is expected. Touches and controllers have an id on the
 * event side and an index or slot on the reading side, and the two needn't match.
 */
#include "engine/input/InputState.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace hr {
namespace {

class InputStateTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    // Tests count log lines from zero, so lines left by earlier tests have to go.
    Log::ClearHistory();
  }
  // The log is shared by the whole process, so echo is switched back on for tests that run after
  // these.
  void TearDown() override { Log::SetEcho(true); }

  // Holds all three answers about a key, so one comparison also catches an edge that is set when
  // it shouldn't be.
  struct Reading {
    bool down, held, up;
    friend bool operator==(const Reading&, const Reading&) = default;
  };
  Reading Read(KeyCode key) const {
    return {input.GetKeyDown(key), input.GetKey(key), input.GetKeyUp(key)};
  }

  InputState input;
};

TEST_F(InputStateTest, KeyEdgesLastOneFrameAndHoldsLastUntilRelease) {
  input.BeginFrame();
  input.PressKey(KeyCode::W);
  EXPECT_EQ(Read(KeyCode::W), (Reading{true, true, false}));
  // The repeat comes while the key is held. The next frame's reading has no down edge, so nothing
  // was saved up for later.
  input.PressKey(KeyCode::W);  // a repeat is no new press

  input.BeginFrame();
  EXPECT_EQ(Read(KeyCode::W), (Reading{false, true, false}));
  input.BeginFrame();
  EXPECT_EQ(Read(KeyCode::W), (Reading{false, true, false}));

  input.ReleaseKey(KeyCode::W);
  // The hold ends at once, within the same frame, while the release edge stays readable until the
  // next BeginFrame.
  EXPECT_EQ(Read(KeyCode::W), (Reading{false, false, true}));
  input.BeginFrame();
  EXPECT_EQ(Read(KeyCode::W), (Reading{false, false, false}));
  input.ReleaseKey(KeyCode::W);  // a release of a key that is up is no new release
  EXPECT_EQ(Read(KeyCode::W), (Reading{false, false, false}));
}

TEST_F(InputStateTest, ATapInOneFrameReadsAsDownHeldAndUp) {
  input.BeginFrame();
  EXPECT_TRUE(input.TapKey("Space"));
  // Held reads true although the key is already up again, so code that only polls GetKey doesn't
  // miss a tap shorter than a frame.
  EXPECT_EQ(Read(KeyCode::Space), (Reading{true, true, true}));
  input.BeginFrame();
  EXPECT_EQ(Read(KeyCode::Space), (Reading{false, false, false}));

  // Tapping a key that is held gives a fresh press and leaves it up.
  input.PressKey(KeyCode::D);
  input.BeginFrame();
  input.TapKey(KeyCode::D);
  // Down is true even though D was held since the frame before, and the next frame shows it fully
  // up.
  EXPECT_EQ(Read(KeyCode::D), (Reading{true, true, true}));
  input.BeginFrame();
  EXPECT_EQ(Read(KeyCode::D), (Reading{false, false, false}));
}

TEST_F(InputStateTest, KeysByNameAndUnknownNames) {
  EXPECT_TRUE(input.PressKey("a"));
  // The name and the key code lead to the same key, so either can be used to press and the other
  // to read.
  EXPECT_TRUE(input.GetKey("a"));
  EXPECT_TRUE(input.GetKey(KeyCode::A));
  EXPECT_TRUE(input.IsAnyKeyDown());
  EXPECT_FALSE(input.GetKeyDown("s"));

  EXPECT_FALSE(input.PressKey("Hyper"));
  EXPECT_FALSE(input.GetKey("Hyper"));
  EXPECT_FALSE(input.GetKeyDown("Hyper"));
  // Three calls used the unknown name, and only the first of them logged it.
  EXPECT_EQ(Log::History().size(), 1u);  // one line for the name, however often it is asked

  EXPECT_FALSE(input.GetKey(KeyCode(9999)));
  input.PressKey(KeyCode(-3));  // out of range codes are ignored, not written anywhere
  // Neither bad code may turn up as some other key; None reads as not held.
  EXPECT_FALSE(input.GetKey(KeyCode::None));
}

TEST_F(InputStateTest, PointerButtonsAreKeysAndClicksLandWhereAsked) {
  input.BeginFrame();
  // Moves the pointer and then presses and releases button 0, so both edges show in this frame.
  input.ClickPointer({120.0f, 340.0f});
  EXPECT_EQ(input.GetPointerPosition(), glm::vec2(120.0f, 340.0f));
  EXPECT_EQ(input.GetPointerDelta(), glm::vec2(0.0f));  // the first position is no motion
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Mouse0));

  input.BeginFrame();
  input.MovePointer({130.0f, 330.0f});
  input.MovePointer({140.0f, 345.0f});
  input.AddWheel({0.0f, 1.0f});
  input.AddWheel({0.0f, 2.0f});
  // Motion adds up over the frame: (10, -10) and (10, 15) make (20, 5). Wheel steps are summed the
  // same way, 1 + 2 = 3.
  EXPECT_EQ(input.GetPointerDelta(), glm::vec2(20.0f, 5.0f));
  EXPECT_EQ(input.GetWheel(), glm::vec2(0.0f, 3.0f));
  EXPECT_FALSE(input.GetMouseButton(0));

  // Pressed before BeginFrame to show the difference: the hold crosses into the new frame, while
  // motion and wheel go back to zero.
  input.PressPointer(1);
  input.BeginFrame();
  EXPECT_EQ(input.GetPointerDelta(), glm::vec2(0.0f));
  EXPECT_EQ(input.GetWheel(), glm::vec2(0.0f));
  EXPECT_TRUE(input.GetMouseButton(1));
  EXPECT_TRUE(input.GetKey(KeyCode::Mouse1));
}

TEST_F(InputStateTest, ATouchGoesThroughItsPhases) {
  input.BeginFrame();
  input.BeginTouch(3, {10.0f, 10.0f});
  // The position follows the move at once, but the phase stays Began, so the start of a touch
  // can't be hidden by a move in its first frame.
  input.MoveTouch(3, {12.0f, 10.0f});  // still Began in its first frame
  ASSERT_EQ(input.GetTouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(12.0f, 10.0f));

  input.BeginFrame();
  // A touch that has no events in a frame becomes Stationary, with its delta reset.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0.0f));

  input.BeginFrame();
  input.MoveTouch(3, {20.0f, 15.0f});
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  // Measured from the position at the start of the frame: (20, 15) - (12, 10) = (8, 5).
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(8.0f, 5.0f));

  input.BeginFrame();
  input.EndTouch(3, {20.0f, 15.0f});
  // An ended touch stays in the list for the rest of its frame so that it can be read, and the
  // next BeginFrame removes it.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  input.BeginFrame();
  EXPECT_EQ(input.GetTouchCount(), 0);
  // FindTouch takes the finger id, 3, while GetTouch takes a position in the list; a finger that
  // is gone gives null.
  EXPECT_EQ(input.FindTouch(3), nullptr);
}

TEST_F(InputStateTest, ATouchThatBeginsAndEndsInOneFrameIsSeenToDoBoth) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "ended");
    input.BeginFrame();
    input.BeginTouch(0, {5.0f, 5.0f});
    // The end arrives in the frame the touch began and is held back: this frame shows Began, the
    // next one shows Ended or Cancelled, and the one after that has no touch. Otherwise a reader
    // that looks once per frame would never see the start.
    cancel ? input.CancelTouch(0) : input.EndTouch(0, {5.0f, 5.0f});
    ASSERT_EQ(input.GetTouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    input.BeginFrame();
    ASSERT_EQ(input.GetTouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, cancel ? TouchPhase::Cancelled : TouchPhase::Ended);
    input.BeginFrame();
    EXPECT_EQ(input.GetTouchCount(), 0);
  }
}

TEST_F(InputStateTest, TouchesKeepTheirOrderAndAFingerCanComeBackAtOnce) {
  input.BeginFrame();
  input.BeginTouch(0, {1.0f, 1.0f});
  input.BeginTouch(1, {2.0f, 2.0f});
  input.BeginTouch(2, {3.0f, 3.0f});
  input.BeginFrame();
  input.EndTouch(1, {2.0f, 2.0f});
  input.BeginTouch(1, {9.0f, 9.0f});  // the same finger id, down again within the frame
  // For a moment two touches carry id 1, the one that ended and the new one. The lookup must
  // return the new one.
  EXPECT_EQ(input.FindTouch(1)->phase, TouchPhase::Began);
  input.BeginFrame();
  // The ended touch is gone and the rest keep their order, so the returning finger comes last: 0,
  // 2, 1.
  ASSERT_EQ(input.GetTouchCount(), 3);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(1).fingerId, 2);
  EXPECT_EQ(input.GetTouch(2).fingerId, 1);
  EXPECT_EQ(input.GetTouch(2).position, glm::vec2(9.0f, 9.0f));

  for (int finger = 10; finger < 30; ++finger) input.BeginTouch(finger, {0.0f, 0.0f});
  // Twenty more fingers on top of the three reach the limit. Those beyond it are dropped, and the
  // touches already there stay.
  EXPECT_EQ(input.GetTouchCount(), InputState::kMaxTouches);
  EXPECT_EQ(input.GetTouch(InputState::kMaxTouches).fingerId, -1);  // past the end: no touch
  // Any index out of range, negative or past the end, gives a placeholder with id -1 and phase
  // Cancelled, so the caller gets no real touch by mistake.
  EXPECT_EQ(input.GetTouch(-1).phase, TouchPhase::Cancelled);
}

TEST_F(InputStateTest, LosingFocusLetsGoOfEverything) {
  input.ConnectGamepad(7, "pad");
  input.PressKey(KeyCode::LeftShift);
  input.PressPointer(0);
  input.BeginTouch(4, {1.0f, 1.0f});
  input.SetGamepadButton(7, GamepadButton::A, true);
  // Puts the presses into an earlier frame, so the touch is past Began and its cancellation shows
  // at once instead of being held back.
  input.BeginFrame();
  // Lets go through the normal release path: readers see release edges and a cancelled touch, not
  // input that silently vanishes.
  input.ReleaseAll();
  EXPECT_TRUE(input.GetKeyUp(KeyCode::LeftShift));
  EXPECT_FALSE(input.GetKey(KeyCode::LeftShift));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Cancelled);
  // Slot 0 is the controller with id 7, the first one connected.
  EXPECT_TRUE(input.GetGamepadButtonUp(0, GamepadButton::A));
}

TEST_F(InputStateTest, GamepadsTakeSlotsAndReportAxesAndButtons) {
  input.ConnectGamepad(21, "first");
  input.ConnectGamepad(35, "second");
  // Setters take the device id, 35, and getters take the slot, 1. Slots are given out in order of
  // connection.
  EXPECT_EQ(input.GetGamepadName(1), "second");
  input.SetGamepadAxis(35, GamepadAxis::LeftX, -0.5f);
  input.SetGamepadAxis(35, GamepadAxis::TriggerRight, -1.0f);  // triggers do not go below 0
  input.SetGamepadAxis(35, GamepadAxis::RightY, 7.0f);
  EXPECT_FLOAT_EQ(input.GetGamepadAxis(1, GamepadAxis::LeftX), -0.5f);
  EXPECT_FLOAT_EQ(input.GetGamepadAxis(1, GamepadAxis::TriggerRight), 0.0f);
  // Stick values are limited to the range -1 to 1, so 7 becomes 1; a trigger's range starts at 0.
  EXPECT_FLOAT_EQ(input.GetGamepadAxis(1, GamepadAxis::RightY), 1.0f);

  input.BeginFrame();
  input.SetGamepadButton(21, GamepadButton::Start, true);
  EXPECT_TRUE(input.GetGamepadButtonDown(0, GamepadButton::Start));
  input.BeginFrame();
  EXPECT_FALSE(input.GetGamepadButtonDown(0, GamepadButton::Start));
  // The down edge lasts one frame while the hold goes on, the same rule that keys follow.
  EXPECT_TRUE(input.GetGamepadButton(0, GamepadButton::Start));

  // Unplugging frees the slot; the next controller takes it, with nothing carried over.
  input.DisconnectGamepad(21);
  EXPECT_FALSE(input.IsGamepadConnected(0));
  EXPECT_FALSE(input.GetGamepadButton(0, GamepadButton::Start));
  input.ConnectGamepad(40, "third");
  // The new controller takes the freed slot 0 and not a third one, while id 35 keeps slot 1.
  // Players therefore don't change places when someone else unplugs.
  EXPECT_EQ(input.GetGamepadName(0), "third");
  // Start was held when the old controller was unplugged, so this would be true if the slot kept
  // its button state.
  EXPECT_FALSE(input.GetGamepadButton(0, GamepadButton::Start));
  EXPECT_TRUE(input.IsGamepadConnected(1));

  // Events for unknown controllers, slots or axes are ignored.
  input.SetGamepadAxis(99, GamepadAxis::LeftX, 1.0f);
  // The casts make axis and button numbers outside the enums, as a device event might carry; they
  // must be dropped before they're used as an index.
  input.SetGamepadAxis(40, GamepadAxis(-1), 1.0f);
  input.SetGamepadButton(40, GamepadButton(55), true);
  EXPECT_FALSE(input.IsGamepadConnected(-1));
  EXPECT_FALSE(input.IsGamepadConnected(InputState::kMaxGamepads));
  // Reading an empty or impossible slot gives a neutral 0 rather than an error.
  EXPECT_EQ(input.GetGamepadAxis(9, GamepadAxis::LeftX), 0.0f);
}

TEST_F(InputStateTest, PointerSettingsAreKeptForTheAdapter) {
  EXPECT_TRUE(input.IsCursorVisible());
  input.SetCursorVisible(false);
  input.SetRelativeMouse(true);
  // Raw motion goes straight into the frame's delta without a position, unlike MovePointer, whose
  // first call gives no delta.
  input.AddPointerMotion({3.0f, -2.0f});
  EXPECT_FALSE(input.IsCursorVisible());
  EXPECT_TRUE(input.IsRelativeMouse());
  EXPECT_EQ(input.GetPointerDelta(), glm::vec2(3.0f, -2.0f));
}

}  // namespace
}  // namespace hr
