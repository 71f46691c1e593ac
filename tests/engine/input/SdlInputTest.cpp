/*
 * Feeds hand-built SDL events to the adapter and checks what they leave in the input state, so no
 * window or device is needed. Events pass through Feed into HandleEvent, and keyboard ones are put
 * together by Key first. Each test starts with a fresh adapter and input state. Presses and
 * releases count for one frame, so tests call BeginFrame wherever an earlier press must stop
 * counting as new.
 */
#include "engine/input/SdlInput.h"
#include "engine/input/SdlKeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace hr {
namespace {

class SdlInputTest : public ::testing::Test {
protected:
  void Feed(const SDL_Event& event) { adapter.HandleEvent(&event, input); }

  // A key at `scancode` that the layout prints as `sym` (SDLK_UNKNOWN: the US key).
  void Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym = SDLK_UNKNOWN, bool repeat = false) {
    // Zeroed, so fields a test does not set are 0 and not leftovers from the stack.
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.repeat = repeat ? 1 : 0;
    Feed(event);
  }

  SdlInput adapter;
  InputState input;
};

TEST_F(SdlInputTest, KeysMapToTheGamesCodesByPosition) {
  // Escape is listed twice, for the keyboard key and for the Back key of phones and remotes.
  const std::pair<SDL_Scancode, KeyCode> cases[] = {
      {SDL_SCANCODE_W, KeyCode::W},           {SDL_SCANCODE_SPACE, KeyCode::Space},
      {SDL_SCANCODE_ESCAPE, KeyCode::Escape}, {SDL_SCANCODE_AC_BACK, KeyCode::Escape},
      {SDL_SCANCODE_RETURN, KeyCode::Return}, {SDL_SCANCODE_UP, KeyCode::UpArrow},
      {SDL_SCANCODE_LEFT, KeyCode::LeftArrow}, {SDL_SCANCODE_F1, KeyCode::F1},
      {SDL_SCANCODE_F12, KeyCode::F12},       {SDL_SCANCODE_F13, KeyCode::F13},
      {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift}, {SDL_SCANCODE_RCTRL, KeyCode::RightControl},
      {SDL_SCANCODE_KP_5, KeyCode::Keypad5},  {SDL_SCANCODE_KP_0, KeyCode::Keypad0},
      {SDL_SCANCODE_1, KeyCode::Alpha1},      {SDL_SCANCODE_0, KeyCode::Alpha0},
      {SDL_SCANCODE_LEFTBRACKET, KeyCode::LeftBracket}, {SDL_SCANCODE_APOSTROPHE, KeyCode::Quote},
      {SDL_SCANCODE_A, KeyCode::A},           {SDL_SCANCODE_Z, KeyCode::Z},
  };
  for (const auto& [scancode, key] : cases) {
    // Without a new frame, the second Escape row would pass on the press left by the first.
    input.BeginFrame();
    Key(SDL_KEYDOWN, scancode);
    EXPECT_TRUE(input.GetKeyDown(key)) << KeyName(key);
    Key(SDL_KEYUP, scancode);
    EXPECT_TRUE(input.GetKeyUp(key)) << KeyName(key);
  }
}

// On a French layout the key right of Tab prints "a" and the one right of it "z"; on a German
// one Y and Z swap. The game still reads the keys where a US keyboard has W A S D.
TEST_F(SdlInputTest, TheLayoutDoesNotMoveTheKeys) {
  const struct {
    SDL_Scancode scancode;
    SDL_Keycode printed;
    KeyCode read;
  } cases[] = {
      {SDL_SCANCODE_Q, SDLK_a, KeyCode::Q}, {SDL_SCANCODE_W, SDLK_z, KeyCode::W},
      {SDL_SCANCODE_A, SDLK_q, KeyCode::A}, {SDL_SCANCODE_Y, SDLK_z, KeyCode::Y},
      {SDL_SCANCODE_1, SDLK_AMPERSAND, KeyCode::Alpha1},
  };
  for (const auto& c : cases) {
    input.BeginFrame();
    Key(SDL_KEYDOWN, c.scancode, c.printed);
    EXPECT_TRUE(input.GetKeyDown(c.read)) << KeyName(c.read);
    // The printed key must stay up: the key at Q that prints "a" may not press A.
    EXPECT_FALSE(input.GetKey(KeyFromSdlKeycode(int(c.printed)))) << KeyName(c.read);
    // The release matters to later rows: the third prints "q" and expects Q up, which fails if the
    // first row's Q is still held.
    Key(SDL_KEYUP, c.scancode, c.printed);
    EXPECT_TRUE(input.GetKeyUp(c.read)) << KeyName(c.read);
  }
  // A key SDL knows no position for reads as the layout prints it.
  input.BeginFrame();
  Key(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN, SDLK_AC_BACK);
  // This key has a position, yet it too reads as printed: "<" gives Less.
  Key(SDL_KEYDOWN, SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS);
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Less));
}

TEST_F(SdlInputTest, KeyRepeatsAreNoNewPresses) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_A);
  // Ends the first press's frame, so a down seen after this could only come from the repeat.
  input.BeginFrame();
  Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_UNKNOWN, true);
  EXPECT_FALSE(input.GetKeyDown(KeyCode::A));
  EXPECT_TRUE(input.GetKey(KeyCode::A));
}

TEST_F(SdlInputTest, MouseButtonsMoveThePointerAndPressTheirKeys) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_RIGHT;
  event.button.x = 40;
  event.button.y = 50;
  Feed(event);
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Mouse1));
  EXPECT_EQ(input.GetPointerPosition(), glm::vec2(40.0f, 50.0f));

  input.BeginFrame();
  // While the mouse is captured, the absolute x of 999 must be ignored and the pointer stay at the
  // click; only xrel and yrel count.
  input.SetRelativeMouse(true);
  // SDL_Event is a union, so the button fields would otherwise show through as motion fields.
  event = SDL_Event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = 999;
  event.motion.xrel = 4;
  event.motion.yrel = -6;
  Feed(event);
  EXPECT_EQ(input.GetPointerPosition(), glm::vec2(40.0f, 50.0f));  // captured: only motion
  EXPECT_EQ(input.GetPointerDelta(), glm::vec2(4.0f, -6.0f));
}

TEST_F(SdlInputTest, FingersAreScaledToTheWindowAndGetSmallIds) {
  // SDL gives finger positions as fractions of the window: 0.25 of 1000 and 0.5 of 500 both come
  // to 250.
  adapter.SetWindowSize({1000.0f, 500.0f});
  SDL_Event event{};
  event.type = SDL_FINGERDOWN;
  event.tfinger.fingerId = 0x7FFF0000ABCDLL;
  event.tfinger.x = 0.25f;
  event.tfinger.y = 0.5f;
  Feed(event);
  ASSERT_EQ(input.GetTouchCount(), 1);
  // SDL's 64-bit finger id becomes 0, the first small number.
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(250.0f, 250.0f));

  event.type = SDL_FINGERUP;
  Feed(event);
  // A lifted finger is still listed in the next frame, with the phase Ended, so a game reading
  // touches once per frame sees it go.
  input.BeginFrame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

// The raw range is lopsided. Dividing both ends by 32768 would leave 32767 at about 0.99997, which
// EXPECT_FLOAT_EQ does not accept as 1.
TEST_F(SdlInputTest, ControllerAxesReachBothEnds) {
  // 5 is the id SDL's events carry, and the game reads the same pad as slot 0. Connecting it
  // directly saves plugging in a device.
  input.ConnectGamepad(5, "pad");
  SDL_Event event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.which = 5;
  event.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  event.caxis.value = -32768;
  Feed(event);
  EXPECT_FLOAT_EQ(input.GetGamepadAxis(0, GamepadAxis::LeftY), -1.0f);
  event.caxis.value = 32767;
  Feed(event);
  EXPECT_FLOAT_EQ(input.GetGamepadAxis(0, GamepadAxis::LeftY), 1.0f);

  event = SDL_Event{};
  event.type = SDL_CONTROLLERBUTTONDOWN;
  event.cbutton.which = 5;
  event.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_UP;
  Feed(event);
  EXPECT_TRUE(input.GetGamepadButtonDown(0, GamepadButton::DPadUp));
}

TEST_F(SdlInputTest, LosingFocusReleasesHeldKeys) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_D);
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Feed(event);
  // Key down and focus loss fall in the same frame, so the key may still read as held if it also
  // reads as newly pressed. Held without a new press would mean the release was missed.
  EXPECT_FALSE(input.GetKey(KeyCode::D) && !input.GetKeyDown(KeyCode::D));
  input.BeginFrame();
  // No key-up event was sent, so only the focus loss can have released it.
  EXPECT_FALSE(input.GetKey(KeyCode::D));
}

}  // namespace
}  // namespace hr
