/*
 * Feeds hand-built SDL events through the adapter into an InputState, then checks what the game
 * would read from it. A test fills an event, Feed passes it to HandleEvent, and the queries on
 * input show the result. BeginFrame separates frames: it ends the down and up edges while held
 * keys stay held. Each test gets a fresh adapter and state.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace hr {
namespace {

class SdlInputTest : public ::testing::Test {
protected:
  void Feed(const SDL_Event& event) { adapter.HandleEvent(&event, input); }

  void Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.repeat = repeat ? 1 : 0;
    Feed(event);
  }

  SdlInput adapter;
  InputState input;
};

TEST_F(SdlInputTest, KeysMapToTheGamesCodes) {
  const std::pair<SDL_Keycode, KeyCode> cases[] = {
      {SDLK_w, KeyCode::W},           {SDLK_SPACE, KeyCode::Space},
      {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape},
      {SDLK_RETURN, KeyCode::Return}, {SDLK_UP, KeyCode::UpArrow},
      {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_F1, KeyCode::F1},
      {SDLK_F13, KeyCode::F13},       {SDLK_LSHIFT, KeyCode::LeftShift},
      {SDLK_RCTRL, KeyCode::RightControl}, {SDLK_KP_5, KeyCode::Keypad5},
      {SDLK_5, KeyCode::Alpha5},      {SDLK_LEFTBRACKET, KeyCode::LeftBracket},
  };
  for (const auto& [sym, key] : cases) {
    // Drops the previous row's edges. Escape appears in two rows, so a leftover press from
    // SDLK_ESCAPE could otherwise hide a broken SDLK_AC_BACK.
    input.BeginFrame();
    Key(SDL_KEYDOWN, sym);
    EXPECT_TRUE(input.GetKeyDown(key)) << KeyName(key);
    Key(SDL_KEYUP, sym);
    EXPECT_TRUE(input.GetKeyUp(key)) << KeyName(key);
  }
}

TEST_F(SdlInputTest, KeyRepeatsAreNoNewPresses) {
  Key(SDL_KEYDOWN, SDLK_a);
  // Ends the first press's edge, so a key down seen below could come only from the repeat.
  input.BeginFrame();
  Key(SDL_KEYDOWN, SDLK_a, true);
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
  input.SetRelativeMouse(true);
  // SDL_Event is a union, so the button fields must be cleared before the motion fields are set.
  event = SDL_Event{};
  event.type = SDL_MOUSEMOTION;
  // A decoy: in relative mode the absolute position must be ignored.
  event.motion.x = 999;
  event.motion.xrel = 4;
  event.motion.yrel = -6;
  Feed(event);
  EXPECT_EQ(input.GetPointerPosition(), glm::vec2(40.0f, 50.0f));  // captured: only motion
  EXPECT_EQ(input.GetPointerDelta(), glm::vec2(4.0f, -6.0f));
}

TEST_F(SdlInputTest, FingersAreScaledToTheWindowAndGetSmallIds) {
  adapter.SetWindowSize({1000.0f, 500.0f});
  SDL_Event event{};
  event.type = SDL_FINGERDOWN;
  // Wider than 32 bits, yet the game must see id 0.
  event.tfinger.fingerId = 0x7FFF0000ABCDLL;
  event.tfinger.x = 0.25f;
  event.tfinger.y = 0.5f;
  Feed(event);
  ASSERT_EQ(input.GetTouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  // SDL gives finger positions as fractions of the window: 0.25 * 1000 and 0.5 * 500 both make
  // 250.
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(250.0f, 250.0f));

  event.type = SDL_FINGERUP;
  Feed(event);
  input.BeginFrame();
  // The finger went down and up within one frame, and its end must still be readable in the next.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, ControllerAxesReachBothEnds) {
  input.ConnectGamepad(5, "pad");
  SDL_Event event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.which = 5;
  event.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // The 16-bit range is lopsided: dividing by 32768 throughout would leave the top end at 0.99997,
  // short of 1.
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
  Key(SDL_KEYDOWN, SDLK_d);
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Feed(event);
  // Fails only if D is held without a fresh press, so the release may show now or wait for the
  // next frame, where the last check demands it.
  EXPECT_FALSE(input.GetKey(KeyCode::D) && !input.GetKeyDown(KeyCode::D));
  input.BeginFrame();
  EXPECT_FALSE(input.GetKey(KeyCode::D));
}

}  // namespace
}  // namespace hr
