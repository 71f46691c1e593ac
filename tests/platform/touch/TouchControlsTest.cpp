// The touch controls through the runtime's frame: fingers on the stick, the drag area and the
// buttons; keyboard, mouse and controller bindings; scene buttons; fading; scenario overrides.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/app/ScenarioHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchControls.h"
#include "platform/touch/TouchLayout.h"
#include "platform/touch/TouchProgram.h"

namespace hr {
namespace {

// Counts the action of the on-screen button it sits next to.
struct PressCounter : Component {
  // Goes up by one for every time the operation runs, so a test can tell one action from none or
  // from two.
  int presses = 0;
  void OnPressed() { ++presses; }
};
// Registering the method under a name makes it an operation of the component. The constant is
// built during static initialisation, ahead of the tests that add the component.
const auto kPressCounter = Registration<PressCounter>("TestPressCounter")
                               .Operation("OnPressed", &PressCounter::OnPressed);

// Gives each test its own input, runtime, controls and one scene with a layout in it. Tests feed
// hands and keys through Frame() and read the outcome by name through the static functions of
// TouchControls, which find the controls by way of the runtime.
class TouchControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The echo switch belongs to the whole process, so TearDown turns it back on for whatever runs
    // next.
    Log::SetEcho(false);
    // Some tests search the log history for a message, and one left by an earlier test would
    // satisfy them wrongly.
    Log::ClearHistory();
    runtime.SetService<InputState>(&input);
    touch = std::make_unique<TouchControls>(runtime);
    // On 1280x720 the screen scale is exactly 1, so layout units and pixels are the same and tests
    // can write positions as plain pixels.
    touch->SetScreenSize({1280, 720});
    scene = &runtime.CreateActiveScene("touch");
    controlsObject = scene->CreateObject("MobileControls");
    layout = controlsObject->AddComponent<TouchLayout>();
  }
  void TearDown() override { Log::SetEcho(true); }

  // Runs one frame; `events` are what the hands did just before it.
  void Frame(const std::function<void()>& events = {}) {
    // The order matters: a new input frame opens, the hands act within it, and the tick turns it
    // into axes and buttons. Queries made after Frame() therefore read this frame's result. Called
    // without events, it steps a frame with fingers and keys held as they were.
    input.BeginFrame();
    if (events) events();
    runtime.Tick(1.0f / 60.0f);
  }
  // Where the layout puts the standard button `name` on the current screen.
  Vec2 ButtonCentre(std::string_view name) const {
    // Asks the layout for the placement instead of repeating its numbers, so tests keep working
    // when a button is moved. The result is relative to the size passed in, so it is a screen
    // position only while the controls' area starts at the screen's corner.
    TouchZones zones;
    std::vector<TouchLayout::Placed> placed;
    layout->Place(touch->GetScreenSize(), touch->GetControls(), zones, placed);
    const int index = touch->GetControls().FindButton(name);
    for (const auto& entry : placed) {
      if (entry.target.button == index) return entry.target.centre;
    }
    // This marks the test as failed without stopping it; the caller goes on with the point (0, 0).
    ADD_FAILURE() << "no button " << name;
    return {};
  }
  // The stick's radius in pixels, scaled by height alone. That agrees with TouchScreenScale only
  // while the screen is at least 4:3, which holds for the screens used with this fixture.
  float Radius() const { return layout->StickRadius * touch->GetScreenSize().y / 720.0f; }

  // Declaration order is also lifetime order: members are destroyed in reverse, so the controls go
  // before the runtime, and the runtime before the input it holds a pointer to.
  InputState input;
  Runtime runtime;
  // Held by pointer so that a test can remove the controls while the runtime lives on.
  std::unique_ptr<TouchControls> touch;
  // This pointer and the two below are borrowed; what they point at belongs to the runtime and its
  // scene.
  Scene* scene = nullptr;
  GameObject* controlsObject = nullptr;
  TouchLayout* layout = nullptr;
};

// [SECTION] The movement stick

TEST_F(TouchControlsTest, AThumbOnTheLeftHalfMakesTheStickWhereItLands) {
  // Left of the middle (x = 640), so the finger counts as a stick thumb. Landing alone gives no
  // deflection, because the base appears under the finger.
  const Vec2 landing{300, 400};
  Frame([&] { input.BeginTouch(1, landing); });
  const StickState& stick = touch->GetSurface().GetStick();
  EXPECT_TRUE(stick.active);
  EXPECT_EQ(stick.origin, landing);
  EXPECT_FLOAT_EQ(TouchControls::GetAxis(runtime, "H"), 0.0f);

  struct Case {
    Vec2 offset;  // from the landing point, in stick radii (screen y down)
    float h, v;
  };
  // Past the dead zone the deflection is stretched to start from 0 and still reach 1 at the rim.
  // With a dead zone of 0.2, half a radius would read (0.5 - 0.2) / (1 - 0.2) = 0.375. At full
  // radius the formula gives 1, so {0.6, -0.8}, whose length is 1, comes through unchanged but for
  // the sign of y: V is positive upwards.
  const float dz = layout->DeadZone;
  for (const Case c : {Case{{1, 0}, 1, 0}, Case{{0, -1}, 0, 1}, Case{{-0.5f, 0}, -(0.5f - dz) / (1 - dz), 0},
                       Case{{0, 0.1f}, 0, 0} /* inside the dead zone */, Case{{0.6f, -0.8f}, 0.6f, 0.8f}}) {
    // Each offset is measured from the landing point, not from the previous case. None is longer
    // than one radius, so the base is not pulled along between cases.
    Frame([&] { input.MoveTouch(1, landing + c.offset * Radius()); });
    EXPECT_NEAR(TouchControls::GetAxis(runtime, "H"), c.h, 1e-4f) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(TouchControls::GetAxis(runtime, "V"), c.v, 1e-4f) << c.offset.x << "," << c.offset.y;
  }

  Frame([&] { input.EndTouch(1, landing); });
  EXPECT_FALSE(touch->GetSurface().GetStick().active);
  EXPECT_EQ(TouchControls::GetAxis(runtime, "H"), 0.0f);
  EXPECT_EQ(TouchControls::GetAxis(runtime, "V"), 0.0f);
}

TEST_F(TouchControlsTest, AThumbDraggedPastTheEdgePullsTheStickSoTurningBackIsImmediate) {
  const Vec2 landing{300, 400};
  Frame([&] { input.BeginTouch(1, landing); });
  // Three radii out, the base is dragged until the finger sits on its rim: 3 - 1 = 2 radii right
  // of the landing point.
  Frame([&] { input.MoveTouch(1, landing + Vec2(3 * Radius(), 0)); });
  EXPECT_FLOAT_EQ(TouchControls::GetAxis(runtime, "H"), 1.0f);
  EXPECT_NEAR(touch->GetSurface().GetStick().origin.x, landing.x + 2 * Radius(), 1e-3f);
  // Back by a third of the radius: already past the base's centre would need the whole way
  // back with a fixed base; a pulled base reverses at once.
  Frame([&] { input.MoveTouch(1, landing + Vec2(1.5f * Radius(), 0)); });
  // The finger is now 1.5 radii from the landing point and the base is at 2, so the offset is -0.5
  // radius and the axis has already changed sign.
  EXPECT_LT(TouchControls::GetAxis(runtime, "H"), 0.0f);

  // The same path with the base fixed: at 1.5 radii the finger is still beyond the rim on the
  // right, so H stays at full 1 and the origin never leaves the landing point.
  layout->StickFollowsFinger = false;
  Frame([&] { input.EndTouch(1, landing); });
  Frame([&] { input.BeginTouch(2, landing); });
  Frame([&] { input.MoveTouch(2, landing + Vec2(3 * Radius(), 0)); });
  Frame([&] { input.MoveTouch(2, landing + Vec2(1.5f * Radius(), 0)); });
  EXPECT_FLOAT_EQ(TouchControls::GetAxis(runtime, "H"), 1.0f);
  EXPECT_EQ(touch->GetSurface().GetStick().origin, landing);
}

TEST_F(TouchControlsTest, ASecondThumbOnTheLeftDoesNotTakeTheStick) {
  Frame([&] { input.BeginTouch(1, {200, 400}); });
  Frame([&] { input.BeginTouch(2, {400, 300}); });
  // Two radii would read as full right if this finger had any say in the stick, so the zero below
  // can't come from too small a movement.
  Frame([&] { input.MoveTouch(2, {400 + 2 * Radius(), 300}); });
  EXPECT_EQ(TouchControls::GetAxis(runtime, "H"), 0.0f);
  EXPECT_EQ(touch->GetSurface().GetStick().origin, Vec2(200, 400));
}

// [SECTION] Camera drag

TEST_F(TouchControlsTest, DraggingOnTheRightHalfGivesCameraDeltasScaledToTheScreen) {
  // The second screen has twice the height, so the same share of it is twice the pixels (144 and
  // 72) and must turn the camera by the same amount.
  for (const Vec2 screen : {Vec2(1280, 720), Vec2(2560, 1440)}) {
    touch->SetScreenSize(screen);
    const float unit = screen.y / 720.0f;
    const Vec2 start{screen.x * 0.75f, screen.y * 0.3f};
    Frame([&] { input.BeginTouch(5, start); });
    // Touching down is not movement: the first delta is counted from the landing point, so the
    // camera does not jump when a finger arrives.
    EXPECT_EQ(TouchControls::GetAxis(runtime, "MX"), 0.0f);
    // 72 px right and 36 px up on a 720p screen: a tenth and a twentieth of its height.
    Frame([&] { input.MoveTouch(5, start + Vec2(72, -36) * unit); });
    EXPECT_NEAR(TouchControls::GetAxis(runtime, "MX"), 0.1f * layout->LookSensitivity, 1e-3f)
        << screen.y;
    // Screen y grows downwards while MY grows upwards, so 36 px towards the top reads as +0.05 of
    // the height.
    EXPECT_NEAR(TouchControls::GetAxis(runtime, "MY"), 0.05f * layout->LookSensitivity, 1e-3f)
        << screen.y;
    Frame();  // a finger that rests turns nothing
    EXPECT_EQ(TouchControls::GetAxis(runtime, "MX"), 0.0f);
    EXPECT_EQ(TouchControls::GetAxis(runtime, "H"), 0.0f);  // and it never moves the stick
    Frame([&] { input.EndTouch(5, start); });
  }
}

// The game's aim slowdown scales a finger's turn in the frame it is set, never the mouse's, and
// lapses at the next frame unless set again; the player's strength takes part of it; switched
// off in the settings it does nothing.
TEST_F(TouchControlsTest, TheAimSlowdownScalesOnlyTheFingersTurnForTheFrame) {
  // The turn for 72 px on a screen 720 high, with no slowdown. The other expectations for fingers
  // in this test are fractions of it.
  const float full = 0.1f * layout->LookSensitivity;
  const Vec2 start{960, 216};
  Frame([&] { input.BeginTouch(5, start); });
  Frame([&] { input.MoveTouch(5, start + Vec2(72, -36)); });
  // Set after the tick and before the reads, so it acts on the value this frame hands out and not
  // on the next movement.
  TouchControls::SetAimSlowdown(runtime, 0.5f);
  EXPECT_NEAR(TouchControls::GetAxis(runtime, "MX"), full * 0.5f, 1e-4f);
  // The vertical drag was 36 px, half the horizontal one, and the slowdown halves it again: 0.5 *
  // 0.5 = 0.25 of the full turn.
  EXPECT_NEAR(TouchControls::GetAxis(runtime, "MY"), full * 0.25f, 1e-4f);
  // From 72 to 144 is another step of 72 px, so without a slowdown the full value is expected
  // again.
  Frame([&] { input.MoveTouch(5, start + Vec2(144, -36)); });
  EXPECT_NEAR(TouchControls::GetAxis(runtime, "MX"), full, 1e-4f);  // not set again: lapsed
  Frame([&] { input.EndTouch(5, start); });

  // Puts the pointer at a known place first; the next frame's motion is then exactly 712 - 640 =
  // 72 px.
  Frame([&] { input.MovePointer({640, 360}); });
  Frame([&] {
    input.PressKey(KeyCode::Mouse1);
    input.MovePointer({712, 360});
  });
  TouchControls::SetAimSlowdown(runtime, 0.5f);
  // The mouse has a sensitivity of its own, and the 0.5 set just above leaves no trace in the
  // result.
  EXPECT_NEAR(TouchControls::GetAxis(runtime, "MX"), 72.0f / 720.0f * touch->GetSettings().desktop.mouseSensitivity,
              1e-4f);
  Frame([&] { input.ReleaseKey(KeyCode::Mouse1); });

  // At half strength (the player's setting) half the slowdown applies.
  touch->GetSettings().aimSlowdownStrength = 0.5f;
  Frame([&] { input.BeginTouch(7, start); });
  Frame([&] { input.MoveTouch(7, start + Vec2(72, 0)); });
  TouchControls::SetAimSlowdown(runtime, 0.5f);
  // The slowdown would take away 1 - 0.5 = 0.5 of the turn; at strength 0.5 only half of that is
  // taken, which leaves 0.75.
  EXPECT_NEAR(TouchControls::GetAxis(runtime, "MX"), full * 0.75f, 1e-4f);
  Frame([&] { input.EndTouch(7, start); });

  // The strength is still 0.5 here, so a full turn shows that the switch alone is enough to turn
  // the slowdown off.
  touch->GetSettings().aimSlowdown = false;
  Frame([&] { input.BeginTouch(6, start); });
  Frame([&] { input.MoveTouch(6, start + Vec2(72, 0)); });
  TouchControls::SetAimSlowdown(runtime, 0.5f);
  EXPECT_NEAR(TouchControls::GetAxis(runtime, "MX"), full, 1e-4f);
  Frame([&] { input.EndTouch(6, start); });
}

// The controls scale with the screen's height, but a portrait or square screen keeps them to a
// layout 960 wide: they stay apart and on the screen.
TEST(TouchScreenScaleTest, ByHeightButNoWiderThanTheScreenAllows) {
  struct Case {
    Vec2 screen;
    float scale;
  };
  // The scale is the smaller of height / 720 and width / 960. For 2400x1080 these are 1.5 and 2.5,
  // so height decides; for 720x1280 they are 1.78 and 0.75, so width does. At 960x720 the two meet
  // at 1. An empty screen gives 1, so sizes don't collapse to nothing before the real size is
  // known.
  for (const Case c : {Case{{1280, 720}, 1.0f}, Case{{2400, 1080}, 1.5f}, Case{{960, 720}, 1.0f},
                       Case{{720, 1280}, 0.75f}, Case{{1080, 1080}, 1.125f}, Case{{0, 0}, 1.0f}}) {
    EXPECT_FLOAT_EQ(TouchScreenScale(c.screen), c.scale) << c.screen.x << "x" << c.screen.y;
  }
}

// [SECTION] Buttons

TEST_F(TouchControlsTest, AButtonIsDownHeldAndUpFrameByFrameAndKeptWhenTheThumbSlidesOff) {
  const Vec2 fire = ButtonCentre("F");
  Frame([&] { input.BeginTouch(3, fire); });
  EXPECT_TRUE(TouchControls::GetButtonDown(runtime, "F"));
  EXPECT_TRUE(TouchControls::GetButton(runtime, "F"));
  // The press belongs to the finger, not to the place under it, so sliding far away keeps the
  // button held without a new down or an early up.
  Frame([&] { input.MoveTouch(3, fire + Vec2(-300, -200)); });
  EXPECT_FALSE(TouchControls::GetButtonDown(runtime, "F"));
  EXPECT_TRUE(TouchControls::GetButton(runtime, "F"));
  Frame([&] { input.EndTouch(3, fire + Vec2(-300, -200)); });
  EXPECT_TRUE(TouchControls::GetButtonUp(runtime, "F"));
  EXPECT_FALSE(TouchControls::GetButton(runtime, "F"));
  // Down and up are edges that last one frame; a frame without events must clear the up.
  Frame();
  EXPECT_FALSE(TouchControls::GetButtonUp(runtime, "F"));
}

TEST_F(TouchControlsTest, EachStandardButtonIsLargeEnoughAndAnswersToItsName) {
  for (std::string_view name : VirtualControls::kButtonNames) {
    TouchZones zones;
    std::vector<TouchLayout::Placed> placed;
    layout->Place({1280, 720}, touch->GetControls(), zones, placed);
    const int index = touch->GetControls().FindButton(name);
    const auto found = std::find_if(placed.begin(), placed.end(),
                                    [&](const auto& p) { return p.target.button == index; });
    // An ASSERT, because the lines after it dereference the iterator.
    ASSERT_NE(found, placed.end()) << name;
    // The radius is doubled to compare the diameter: at least 48 px across at scale 1.
    EXPECT_GE(found->target.radius * 2, 48.0f) << name;
    // Touches near the rim instead of the centre, so the test also fails if the target is smaller
    // than its stated radius or a neighbour takes the finger there.
    Frame([&] { input.BeginTouch(1, found->target.centre + Vec2(found->target.radius * 0.9f, 0)); });
    EXPECT_TRUE(TouchControls::GetButtonDown(runtime, name)) << name;
    // Finger 1 is used again for the next name, and a finger stays with its first control until it
    // lifts.
    Frame([&] { input.EndTouch(1, found->target.centre); });
  }
}

TEST_F(TouchControlsTest, EveryFingerOwnsTheControlItStartedOn) {
  const Vec2 fire = ButtonCentre("F");
  Frame([&] {
    input.BeginTouch(1, {250, 450});          // stick
    input.BeginTouch(2, fire);                // fire
    input.BeginTouch(3, {900, 200});          // camera
  });
  // Finger 2 gets no event in this frame. A resting finger must keep its button held while the
  // others move.
  Frame([&] {
    input.MoveTouch(1, Vec2(250, 450) + Vec2(Radius(), 0));
    input.MoveTouch(3, {972, 200});
  });
  EXPECT_FLOAT_EQ(TouchControls::GetAxis(runtime, "H"), 1.0f);
  EXPECT_TRUE(TouchControls::GetButton(runtime, "F"));
  EXPECT_NEAR(TouchControls::GetAxis(runtime, "MX"), 0.1f * layout->LookSensitivity, 1e-3f);
  // The camera finger crosses into the left half: it still turns the camera, not the stick.
  Frame([&] { input.MoveTouch(3, {400, 200}); });
  // From 972 to 400 the finger went left, so the camera turns left even though the finger ends in
  // the stick's half.
  EXPECT_LT(TouchControls::GetAxis(runtime, "MX"), 0.0f);
  EXPECT_FLOAT_EQ(TouchControls::GetAxis(runtime, "H"), 1.0f);
  // Lifting the stick's thumb leaves fire and camera as they are.
  Frame([&] { input.EndTouch(1, {250, 450}); });
  EXPECT_EQ(TouchControls::GetAxis(runtime, "H"), 0.0f);
  EXPECT_TRUE(TouchControls::GetButton(runtime, "F"));
}

TEST_F(TouchControlsTest, DraggingOffTheFireButtonAimsWhileFiring) {
  // The fire button doubles as a drag area once the finger has moved beyond a small wobble, and
  // the shot stays held while it aims.
  const Vec2 fire = ButtonCentre("F");
  Frame([&] { input.BeginTouch(2, fire); });
  Frame([&] { input.MoveTouch(2, fire + Vec2(2, 0)); });  // a thumb's wobble turns nothing
  EXPECT_EQ(TouchControls::GetAxis(runtime, "MX"), 0.0f);
  Frame([&] { input.MoveTouch(2, fire + Vec2(-70, 0)); });
  EXPECT_LT(TouchControls::GetAxis(runtime, "MX"), 0.0f);
  EXPECT_TRUE(TouchControls::GetButton(runtime, "F"));

  layout->FireAims = false;
  // Lifting and touching again in separate frames starts a new press under the changed setting.
  Frame([&] { input.EndTouch(2, fire); });
  Frame([&] { input.BeginTouch(2, fire); });
  Frame([&] { input.MoveTouch(2, fire + Vec2(-70, 0)); });
  EXPECT_EQ(TouchControls::GetAxis(runtime, "MX"), 0.0f);
  // Other buttons never aim.
  const Vec2 jump = ButtonCentre("Jump");
  Frame([&] { input.BeginTouch(4, jump); });
  // Finger 2 is still down on fire but resting, so a turn here could only come from the jump
  // button.
  Frame([&] { input.MoveTouch(4, jump + Vec2(-90, 0)); });
  EXPECT_EQ(TouchControls::GetAxis(runtime, "MX"), 0.0f);
}

TEST_F(TouchControlsTest, HidingTheControlsLetsGoOfEveryFinger) {
  // The controls can be hidden through the layout or through a canvas on the same object, and both
  // ways must end in the same released state.
  auto* canvas = controlsObject->AddComponent<Canvas>();  // the game switches its enabled flag
  const std::function<void(bool)> ways[] = {
      [&](bool shown) { layout->SetEnabled(shown); },
      [&](bool shown) { canvas->SetEnabled(shown); },
  };
  const Vec2 fire = ButtonCentre("F");
  int finger = 0;
  for (const auto& show : ways) {
    // Each round uses new finger numbers, 1 and 2 and then 3 and 4, so the second way of hiding
    // doesn't lean on fingers from the first.
    const int stickFinger = ++finger, fireFinger = ++finger;
    Frame([&] {
      input.BeginTouch(stickFinger, {250, 450});
      input.BeginTouch(fireFinger, fire);
    });
    Frame([&] { input.MoveTouch(stickFinger, Vec2(250, 450) + Vec2(Radius(), 0)); });
    ASSERT_TRUE(TouchControls::GetButton(runtime, "F"));
    show(false);  // the pause panel opens with the fire button held
    // The release is worked out by the tick after hiding. It shows up as an ordinary button up, so
    // game code that waits for the end of a shot gets it although the thumb never lifted.
    Frame();
    EXPECT_TRUE(TouchControls::GetButtonUp(runtime, "F"));
    EXPECT_FALSE(TouchControls::GetButton(runtime, "F"));
    EXPECT_EQ(TouchControls::GetAxis(runtime, "H"), 0.0f);
    Frame([&] { input.BeginTouch(9, fire); });  // hidden controls take no finger
    EXPECT_FALSE(TouchControls::GetButton(runtime, "F"));
    // Shown again while the same fingers are still down: they take nothing until lifted.
    show(true);
    // Moves the old stick finger to the opposite side of its landing point. Had it been taken
    // back, H would read -1 instead of 0.
    Frame([&] { input.MoveTouch(stickFinger, Vec2(250, 450) + Vec2(-Radius(), 0)); });
    EXPECT_FALSE(TouchControls::GetButton(runtime, "F"));
    EXPECT_EQ(TouchControls::GetAxis(runtime, "H"), 0.0f);
    // All three fingers must lift before the next round, which uses finger 9 again and needs the
    // fire button free.
    Frame([&] {
      input.EndTouch(stickFinger, {250, 450});
      input.EndTouch(fireFinger, fire);
      input.EndTouch(9, fire);
    });
  }
  // Without any layout, fingers do nothing at all.
  controlsObject->SetActive(false);
  Frame([&] { input.BeginTouch(7, {200, 300}); });
  Frame([&] { input.MoveTouch(7, {400, 300}); });
  EXPECT_EQ(TouchControls::GetAxis(runtime, "H"), 0.0f);
}

TEST_F(TouchControlsTest, AFingerOnAUiControlMovesNothingWhileAPlainPanelLetsItThrough) {
  // With a UI system running, a new finger is first checked against the UI. Being local, it goes
  // away before the fixture's runtime.
  UiSystem ui(runtime);
  GameObject* hud = scene->CreateObject("HUD");
  hud->AddComponent<Canvas>();
  const auto box = [&](const char* name, float x, float y, float w, float h) {
    GameObject* object = scene->CreateObject(name, &hud->GetTransform());
    auto* rect = object->AddComponent<RectTransform>();
    // With anchors and pivot at zero, x and y are the distance from the screen's top-left corner
    // and w and h the size in pixels, so the finger positions below can be compared with the boxes
    // directly.
    rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0.0f);
    rect->anchoredPosition = {x, y};
    rect->sizeDelta = {w, h};
    object->AddComponent<UiImage>();
    return object;
  };
  // Covers x 20 to 140 and y 20 to 100. The Button component is what makes it a control; the panel
  // on the next line has an image but no button, so it does not block a finger.
  box("Pause", 20, 20, 120, 80)->AddComponent<Button>();
  box("Health Panel", 20, 300, 300, 120);

  Frame([&] { input.BeginTouch(1, {60, 60}); });
  // Slides well off the button, yet the finger stays the UI's: who owns it was settled where it
  // landed.
  Frame([&] { input.MoveTouch(1, {60 + 2 * Radius(), 60}); });
  EXPECT_FALSE(touch->GetSurface().GetStick().active);
  EXPECT_EQ(TouchControls::GetAxis(runtime, "H"), 0.0f);
  // Inside the panel's box (x 20 to 320, y 300 to 420) while finger 1 is still down, so it also
  // shows that the UI's finger doesn't occupy the stick.
  Frame([&] { input.BeginTouch(2, {100, 350}); });
  Frame([&] { input.MoveTouch(2, {100 + Radius(), 350}); });
  EXPECT_FLOAT_EQ(TouchControls::GetAxis(runtime, "H"), 1.0f);
  // Both fingers have to be gone before the mouse part, since mouse input that comes along with
  // fingers is ignored as their mirror.
  Frame([&] {
    input.EndTouch(1, {60, 60});
    input.EndTouch(2, {100, 350});
  });
  Frame();

  // A click on the UI's button is its click, not a shot; elsewhere it fires.
  Frame([&] {
    input.MovePointer({60, 60});
    input.PressKey(KeyCode::Mouse0);
  });
  EXPECT_FALSE(TouchControls::GetButton(runtime, "F"));
  Frame([&] { input.ReleaseKey(KeyCode::Mouse0); });
  Frame([&] {
    // Outside both boxes, so the same mouse button now reaches the fire name.
    input.MovePointer({640, 200});
    input.PressKey(KeyCode::Mouse0);
  });
  EXPECT_TRUE(TouchControls::GetButtonDown(runtime, "F"));
}

// [SECTION] Scene buttons

TEST_F(TouchControlsTest, ASceneButtonReadsByNameAndActsWhenTheFingerLiftsOverIt) {
  GameObject* panel = scene->CreateObject("MapPanel");
  // Starts hidden, so that one toggle shows it and a second, unwanted one would hide it again.
  panel->SetActive(false);
  GameObject* object = scene->CreateObject("MapButton", &controlsObject->GetTransform());
  // Sits on the same object as the button, whose action reaches it through the registered
  // operation.
  auto* counter = object->AddComponent<PressCounter>();
  auto* button = object->AddComponent<TouchButton>();
  button->Name = "Map";
  button->Anchor = ScreenAnchor::TopRight;
  button->Offset = {-60, 160};
  button->Toggle = {panel};
  // The anchor is the top-right corner (1280, 0), and the offset brings the centre to (1220, 160).
  const Vec2 centre{1280 - 60, 160};

  Frame([&] { input.BeginTouch(1, centre); });
  EXPECT_TRUE(TouchControls::GetButtonDown(runtime, "Map"));
  EXPECT_EQ(counter->presses, 0);  // the action waits for the lift
  // A few pixels away from the centre is still over the button, so the lift counts.
  Frame([&] { input.EndTouch(1, centre + Vec2(5, 5)); });
  EXPECT_TRUE(TouchControls::GetButtonUp(runtime, "Map"));
  EXPECT_EQ(counter->presses, 1);
  EXPECT_TRUE(panel->IsActiveSelf());

  // Slid off before lifting, or cancelled: no action.
  Frame([&] { input.BeginTouch(1, centre); });
  // Lifts at (820, 460), far outside the button. The press ends, but its action doesn't run.
  Frame([&] { input.EndTouch(1, centre + Vec2(-400, 300)); });
  Frame([&] { input.BeginTouch(2, centre); });
  // A cancelled touch ends without a lift, even though it never left the button.
  Frame([&] { input.CancelTouch(2); });
  EXPECT_EQ(counter->presses, 1);
  EXPECT_TRUE(panel->IsActiveSelf());

  // Hidden with its layout: it takes no finger.
  layout->SetEnabled(false);
  Frame([&] { input.BeginTouch(3, centre); });
  Frame([&] { input.EndTouch(3, centre); });
  EXPECT_FALSE(TouchControls::GetButton(runtime, "Map"));
  EXPECT_EQ(counter->presses, 1);
}

// [SECTION] Keyboard, mouse and game controllers

TEST_F(TouchControlsTest, KeysGiveTheSameNames) {
  struct Case {
    KeyCode key;
    std::string_view button;
  };
  // The number keys are one off from the names: the names count from zero, so key 1 gives "0" and
  // key 4 gives "3".
  for (const Case c : {Case{KeyCode::Space, "Jump"}, Case{KeyCode::C, "C"}, Case{KeyCode::Z, "Z"},
                       Case{KeyCode::R, "R"}, Case{KeyCode::Mouse0, "F"}, Case{KeyCode::Alpha1, "0"},
                       Case{KeyCode::Alpha2, "1"}, Case{KeyCode::Alpha3, "2"}, Case{KeyCode::Alpha4, "3"}}) {
    Frame([&] { input.PressKey(c.key); });
    EXPECT_TRUE(TouchControls::GetButtonDown(runtime, c.button)) << c.button;
    Frame();
    EXPECT_TRUE(TouchControls::GetButton(runtime, c.button)) << c.button;
    EXPECT_FALSE(TouchControls::GetButtonDown(runtime, c.button)) << c.button;
    Frame([&] { input.ReleaseKey(c.key); });
    EXPECT_TRUE(TouchControls::GetButtonUp(runtime, c.button)) << c.button;
    // Both edges must show in the same frame; looking only at the state at the end of the frame
    // would lose a quick tap.
    Frame([&] { input.TapKey(c.key); });  // pressed and let go within one frame
    EXPECT_TRUE(TouchControls::GetButtonDown(runtime, c.button) &&
                TouchControls::GetButtonUp(runtime, c.button)) << c.button;
  }

  struct Move {
    std::vector<KeyCode> keys;
    float h, v;
  };
  // Two keys at right angles give (1, 1), which is brought back to length 1, about 0.707 on each
  // axis, so diagonal movement isn't faster.
  const float diagonal = std::sqrt(0.5f);
  // Two keys for the same direction don't add up to 2, and opposite keys cancel to 0.
  for (const Move& m : {Move{{KeyCode::W}, 0, 1}, Move{{KeyCode::DownArrow}, 0, -1},
                        Move{{KeyCode::A}, -1, 0}, Move{{KeyCode::D, KeyCode::W}, diagonal, diagonal},
                        Move{{KeyCode::W, KeyCode::UpArrow}, 0, 1}, Move{{KeyCode::A, KeyCode::D}, 0, 0}}) {
    Frame([&] { for (KeyCode key : m.keys) input.PressKey(key); });
    EXPECT_NEAR(TouchControls::GetAxis(runtime, "H"), m.h, 1e-5f);
    EXPECT_NEAR(TouchControls::GetAxis(runtime, "V"), m.v, 1e-5f);
    Frame([&] { for (KeyCode key : m.keys) input.ReleaseKey(key); });
  }
}

TEST_F(TouchControlsTest, MouseMotionTurnsTheCameraWhileTheRightButtonIsHeldOrTheMouseIsCaptured) {
  // The first move only sets where the pointer is. The second is a real 72 px step, and it must
  // read 0 because the right button is up.
  Frame([&] { input.MovePointer({640, 360}); });
  Frame([&] { input.MovePointer({712, 360}); });
  EXPECT_EQ(TouchControls::GetAxis(runtime, "MX"), 0.0f);
  // Press and motion arrive in one frame and the motion already counts: 784 - 712 = 72 px right
  // and 360 - 324 = 36 px up.
  Frame([&] {
    input.PressKey(KeyCode::Mouse1);
    input.MovePointer({784, 324});
  });
  const float expected = 72.0f / 720.0f * touch->GetSettings().desktop.mouseSensitivity;
  EXPECT_NEAR(TouchControls::GetAxis(runtime, "MX"), expected, 1e-4f);
  EXPECT_NEAR(TouchControls::GetAxis(runtime, "MY"), expected / 2, 1e-4f);
  EXPECT_FALSE(TouchControls::GetButton(runtime, "Z"));  // the right button looks, it does not zoom
  Frame([&] { input.ReleaseKey(KeyCode::Mouse1); });

  input.SetRelativeMouse(true);
  // A captured mouse reports motion instead of a position. The same 72 px to the left must give
  // the same turn with the sign changed, with no button held.
  Frame([&] { input.AddPointerMotion({-72, 0}); });
  EXPECT_NEAR(TouchControls::GetAxis(runtime, "MX"), -expected, 1e-4f);
  // The right button has two roles: free, it holds the camera; captured, the mouse already turns
  // the camera, so the button is left for zoom.
  Frame([&] { input.PressKey(KeyCode::Mouse1); });
  EXPECT_TRUE(TouchControls::GetButtonDown(runtime, "Z"));  // captured, the right button zooms
  Frame([&] { input.ReleaseKey(KeyCode::Mouse1); });

  // Fingers on the screen come with mouse events mirroring them: those are ignored.
  Frame([&] {
    input.BeginTouch(1, {900, 300});
    input.PressKey(KeyCode::Mouse0);
    input.AddPointerMotion({300, 0});
  });
  EXPECT_FALSE(TouchControls::GetButton(runtime, "F"));
  EXPECT_EQ(TouchControls::GetAxis(runtime, "MX"), 0.0f);
}

TEST_F(TouchControlsTest, GameControllersGiveTheSameNames) {
  input.ConnectGamepad(7, "pad");
  Frame([&] {
    input.SetGamepadAxis(7, GamepadAxis::LeftX, 0.1f);  // resting drift, inside the dead zone
    input.SetGamepadAxis(7, GamepadAxis::LeftY, -0.1f);
  });
  EXPECT_EQ(TouchControls::GetAxis(runtime, "H"), 0.0f);
  EXPECT_EQ(TouchControls::GetAxis(runtime, "V"), 0.0f);
  Frame([&] {
    input.SetGamepadAxis(7, GamepadAxis::LeftX, 0.0f);
    // The pad's y axis is negative when pushed away while V is positive forward, so the sign is
    // turned.
    input.SetGamepadAxis(7, GamepadAxis::LeftY, -1.0f);  // pushed away: forward
    input.SetGamepadAxis(7, GamepadAxis::RightX, 1.0f);
    input.SetGamepadButton(7, GamepadButton::A, true);
    input.SetGamepadAxis(7, GamepadAxis::TriggerRight, 0.9f);
  });
  EXPECT_FLOAT_EQ(TouchControls::GetAxis(runtime, "V"), 1.0f);
  EXPECT_FLOAT_EQ(TouchControls::GetAxis(runtime, "MX"), touch->GetSettings().desktop.padLookSpeed);
  EXPECT_TRUE(TouchControls::GetButtonDown(runtime, "Jump"));
  EXPECT_TRUE(TouchControls::GetButtonDown(runtime, "F"));
  // The trigger is analogue but read as a button: 0.9 counts as pressed and 0.2 as let go, though
  // it isn't fully released. The A button is untouched and stays held.
  Frame([&] { input.SetGamepadAxis(7, GamepadAxis::TriggerRight, 0.2f); });
  EXPECT_TRUE(TouchControls::GetButtonUp(runtime, "F"));
  EXPECT_TRUE(TouchControls::GetButton(runtime, "Jump"));
}

// [SECTION] Fading, overrides, no controls

TEST_F(TouchControlsTest, ControlsFadeWhileTheKeyboardIsUsedAndComeBackOnTouch) {
  EXPECT_FLOAT_EQ(touch->GetFade(), 1.0f);
  Frame([&] { input.PressKey(KeyCode::W); });
  for (int frame = 0; frame < 40; ++frame) Frame();  // held keys keep them faded; 2/3 s
  EXPECT_FLOAT_EQ(touch->GetFade(), 0.0f);
  Frame([&] { input.BeginTouch(1, {900, 300}); });
  // With the touch's own frame this is 13 frames, about 0.22 s, by which time the controls must be
  // fully visible again.
  for (int frame = 0; frame < 12; ++frame) Frame();
  EXPECT_FLOAT_EQ(touch->GetFade(), 1.0f);
}

TEST_F(TouchControlsTest, DrawsTheControlsWhileShownAndNothingWhenFadedOrHidden) {
  // Deliberately not the fixture's 1280x720, so the check below shows that the renderer's size
  // wins over the one set by hand.
  std::unique_ptr<NullWindow> window = CreateNullWindow({.width = 1920, .height = 1080});
  NullRenderer renderer(*window);
  RenderSystem render(runtime, renderer);
  Frame();
  EXPECT_EQ(touch->GetScreenSize(), Vec2(1920, 1080));  // the renderer's, once there is one
  const std::uint32_t shown = render.GetOverlay().GetQuadCount();
  EXPECT_GE(shown, 3u * 9u);  // at least disc, ring and icon of every standard button
  layout->SetEnabled(false);
  Frame();
  EXPECT_EQ(render.GetOverlay().GetQuadCount(), 0u);
  layout->SetEnabled(true);
  // The key is let go at once, and the controls must still fade out over the 40 frames that follow
  // without any touch.
  Frame([&] { input.TapKey(KeyCode::W); });
  for (int frame = 0; frame < 40; ++frame) Frame();
  EXPECT_EQ(render.GetOverlay().GetQuadCount(), 0u);
  // Lands in the right half, so no stick is made and the picture has the same quads as the idle
  // one counted at the start.
  Frame([&] { input.BeginTouch(1, {1500, 300}); });
  EXPECT_EQ(render.GetOverlay().GetQuadCount(), shown);  // coming back: drawn at once, fading in
}

TEST_F(TouchControlsTest, ScenarioOverridesDriveTheNamesFromTheNextFrame) {
  // An override is taken up by the next tick. The return value tells whether the name is known,
  // which is why "Fire" is refused and "F" is not.
  EXPECT_TRUE(TouchControls::SetAxisOverride(runtime, "V", 1.0f));
  EXPECT_TRUE(TouchControls::PressButton(runtime, "F"));
  EXPECT_FALSE(TouchControls::PressButton(runtime, "Fire"));
  Frame();
  EXPECT_FLOAT_EQ(TouchControls::GetAxis(runtime, "V"), 1.0f);
  EXPECT_TRUE(TouchControls::GetButtonDown(runtime, "F"));
  // A finger on the fire button and the override together: released only when both are.
  Frame([&] { input.BeginTouch(1, ButtonCentre("F")); });
  // Takes away the override while finger 1 still holds the button; the up must wait for the last
  // holder.
  EXPECT_TRUE(TouchControls::ReleaseButton(runtime, "F"));
  Frame();
  EXPECT_TRUE(TouchControls::GetButton(runtime, "F"));
  Frame([&] { input.EndTouch(1, ButtonCentre("F")); });
  EXPECT_TRUE(TouchControls::GetButtonUp(runtime, "F"));
  // A tap is down and up in the same frame, so code that looks for either edge sees it.
  EXPECT_TRUE(TouchControls::TapButton(runtime, "Jump"));
  Frame();
  EXPECT_TRUE(TouchControls::GetButtonDown(runtime, "Jump") &&
              TouchControls::GetButtonUp(runtime, "Jump"));
}

TEST_F(TouchControlsTest, WithoutControlsEverythingReadsZero) {
  touch.reset();
  // Destroying the controls also takes them out of the runtime's services, so the static functions
  // find none and don't reach a dead object.
  EXPECT_EQ(runtime.GetService<TouchControls>(), nullptr);
  EXPECT_EQ(TouchControls::GetAxis(runtime, "H"), 0.0f);
  EXPECT_FALSE(TouchControls::GetButton(runtime, "Jump"));
  EXPECT_FALSE(TouchControls::PressButton(runtime, "Jump"));
  EXPECT_TRUE(Log::Contains("[warning] touch controls: none are installed; \"H\" reads as 0"));
  // The warning comes with the first name read and is not repeated for the next, so a game that
  // reads every frame doesn't flood the log.
  EXPECT_FALSE(Log::Contains("[warning] touch controls: none are installed; \"Jump\" reads as 0"));
  Frame([&] { input.BeginTouch(1, {200, 300}); });  // the layout's object outlives them safely
  // Switching off the layout's object has to work with no controls left to tell.
  controlsObject->SetActive(false);
}

// Doesn't use the fixture, which would fix the order of destruction; here both owners are pointers
// that can be reset in the opposite order. The input is declared first and outlives both.
TEST(TouchControlsLifetimeTest, ControlsMayGoAfterTheirRuntime) {
  Log::SetEcho(false);
  InputState input;
  auto runtime = std::make_unique<Runtime>();
  runtime->SetService<InputState>(&input);
  auto touch = std::make_unique<TouchControls>(*runtime);
  runtime->CreateActiveScene("touch").CreateObject("MobileControls")->AddComponent<TouchLayout>();
  input.BeginFrame();
  input.BeginTouch(1, {300, 400});
  runtime->Tick(1.0f / 60);
  // Makes sure a finger is held through the layout when the runtime goes, since with idle controls
  // the test would prove little.
  ASSERT_TRUE(touch->GetSurface().GetStick().active);
  runtime.reset();  // its layout lets go of the controls as the scene unloads
  touch.reset();    // and they touch nothing of the runtime that went
  Log::SetEcho(true);
}

TEST(TouchProgramTest, TheScenarioDriverWorksTheControlsByName) {
  Log::SetEcho(false);
  Runtime runtime;
  // Creates the controls for this runtime and fills in the hooks that the scenario driver calls.
  // No input service is set here, so everything read below comes from the driver.
  StartProgramTouchControls(runtime);
  ScenarioHooks& hooks = ScenarioHooks::Installed();
  ASSERT_TRUE(hooks.axis && hooks.button);
  EXPECT_TRUE(hooks.axis(runtime, "V", 1.0f).ok);
  EXPECT_TRUE(hooks.button(runtime, "Jump", InputAction::Tap).ok);
  // Down holds the button until a matching Up, which follows further on; Tap needs none.
  EXPECT_TRUE(hooks.button(runtime, "F", InputAction::Down).ok);
  // An unknown name is answered with a reason the driver can report, not silently dropped.
  const ScenarioResult unknown = hooks.button(runtime, "Fire", InputAction::Down);
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.reason, "the touch controls have no button called \"Fire\"");
  EXPECT_FALSE(hooks.axis(runtime, "Vertical", 1.0f).ok);
  runtime.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(TouchControls::GetAxis(runtime, "V"), 1.0f);
  EXPECT_TRUE(TouchControls::GetButtonDown(runtime, "Jump") &&
              TouchControls::GetButtonUp(runtime, "Jump"));
  EXPECT_TRUE(hooks.button(runtime, "F", InputAction::Up).ok);
  runtime.Tick(1.0f / 60);
  EXPECT_TRUE(TouchControls::GetButtonUp(runtime, "F"));

  StopProgramTouchControls(runtime);
  EXPECT_EQ(runtime.GetService<TouchControls>(), nullptr);
  EXPECT_FALSE(hooks.axis || hooks.button);  // the driver then says none are installed
  // The runtime must keep ticking once its controls are gone.
  runtime.Tick(1.0f / 60);
  Log::SetEcho(true);
}

TEST(TouchProgramTest, TheRuntimeOwnsTheProgramsControlsSoTheNextRuntimeStartsClean) {
  Log::SetEcho(false);
  // This test has no fixture to clear the history, and it later looks for a warning that other
  // tests also cause.
  Log::ClearHistory();
  {
    Runtime first;
    StartProgramTouchControls(first);
    // Held and never released: if the state outlived its runtime, the second one would start out
    // firing and moving forward.
    ASSERT_TRUE(TouchControls::PressButton(first, "F"));
    ASSERT_TRUE(TouchControls::SetAxisOverride(first, "V", 1.0f));
    first.Tick(1.0f / 60);
    ASSERT_TRUE(TouchControls::GetButton(first, "F"));
  }  // it never quit: its controls go with it
  Runtime second;
  EXPECT_EQ(second.GetService<TouchControls>(), nullptr);
  // This read also writes the warning that the next line looks for.
  EXPECT_FALSE(TouchControls::GetButton(second, "F"));
  EXPECT_TRUE(Log::Contains("[warning] touch controls: none are installed; \"F\" reads as 0"));

  StartProgramTouchControls(second);
  second.Tick(1.0f / 60);
  EXPECT_FALSE(TouchControls::GetButton(second, "F"));  // nothing held over from the first
  EXPECT_EQ(TouchControls::GetAxis(second, "V"), 0.0f);
  // The hook acts on the runtime it is given, so the driver now reaches the second runtime's
  // controls.
  EXPECT_TRUE(ScenarioHooks::Installed().button(second, "F", InputAction::Tap).ok);
  second.Tick(1.0f / 60);
  EXPECT_TRUE(TouchControls::GetButtonDown(second, "F"));
  StopProgramTouchControls(second);
  Log::SetEcho(true);
}

}  // namespace
}  // namespace hr

namespace hr {
namespace {

// [SECTION] The safe area and the context buttons

TEST_F(TouchControlsTest, WithTheUisSafeAreaOnTheButtonsMoveInsideItAndTheMarginsStillSteer) {
  UiSystem ui(runtime);
  // The margins are shares of the screen: 0.05 * 1280 = 64 and 0.1 * 720 = 72, so the area runs
  // from x = 64 to 1216 and down to y = 720 - 72 = 648.
  ui.SetSafeAreaMargins({0.05f, 0.0f, 0.05f, 0.1f});  // 64 px at each side, 72 at the bottom
  // Taken while the safe area is still off, as the position to compare with and to return to at
  // the end.
  const Vec2 fullScreenFire = ButtonCentre("F");
  ui.SetSafeAreaEnabled(true);
  // The controls pick up a changed area during a tick, so a frame has to pass before reading it.
  Frame();
  const Rect2D& area = touch->GetArea();
  EXPECT_FLOAT_EQ(area.x, 64.0f);
  EXPECT_FLOAT_EQ(area.GetBottom(), 648.0f);
  TouchZones zones;
  std::vector<TouchLayout::Placed> placed;
  layout->Place({area.width, area.height}, touch->GetControls(), zones, placed);
  // Place works within the area's size and knows nothing of its corner, so the corner is added to
  // get a screen position. The first entry placed is taken to be fire, which the press below
  // confirms.
  const Vec2 fire = placed.front().target.centre + Vec2(area.x, area.y);
  EXPECT_LT(fire.x, fullScreenFire.x);
  EXPECT_LT(fire.y, fullScreenFire.y);

  Frame([&] { input.BeginTouch(1, fire); });
  EXPECT_TRUE(TouchControls::GetButton(runtime, "F"));
  Frame([&] { input.EndTouch(1, fire); });
  // At (20, 700) the finger is outside the area on both axes, left of 64 and below 648. The area
  // limits where buttons are put, not where a thumb may steer.
  Frame([&] { input.BeginTouch(2, {20, 700}); });  // in the corner's margin
  EXPECT_TRUE(touch->GetSurface().GetStick().active);
  Frame([&] { input.EndTouch(2, {20, 700}); });

  ui.SetSafeAreaEnabled(false);
  Frame();
  EXPECT_FLOAT_EQ(touch->GetArea().x, 0.0f);
  EXPECT_EQ(ButtonCentre("F"), fullScreenFire);
}

TEST_F(TouchControlsTest, AContextButtonShowsOnlyWhileOfferedAndReadsByName) {
  Frame();
  EXPECT_FALSE(touch->IsContextButtonOffered("Use"));
  TouchControls::OfferContextButton(runtime, "Use");
  TouchControls::OfferContextButton(runtime, "Nothing");
  EXPECT_EQ(Log::History().back(), "[warning] touch controls: no context button \"Nothing\" to offer");
  // An offer takes effect in the next frame, as the check after it shows.
  Frame();
  EXPECT_TRUE(touch->IsContextButtonOffered("Use"));
  EXPECT_FALSE(touch->IsContextButtonOffered("LiftUp"));
  // Where it is drawn a finger presses it.
  const Vec2 fire = ButtonCentre("F");
  // The position relative to fire in pixels at scale 1; it has to follow the layout if the context
  // button is moved there.
  const Vec2 use = fire + Vec2(-215.0f, -115.0f);
  Frame([&] { input.BeginTouch(4, use); });
  EXPECT_TRUE(TouchControls::GetButtonDown(runtime, "Use"));
  // The two buttons are close together, so this checks that the finger went to the offered one
  // alone.
  EXPECT_FALSE(TouchControls::GetButton(runtime, "F"));
  Frame([&] { input.EndTouch(4, use); });
  // 20 frames at 1/60 s. One offer outlasts the few frames used above but runs out here, so a game
  // has to repeat it for as long as the button should stay.
  for (int i = 0; i < 20; ++i) Frame();  // a third of a second without an offer
  EXPECT_FALSE(touch->IsContextButtonOffered("Use"));
  Frame([&] { input.BeginTouch(5, use); });
  EXPECT_FALSE(TouchControls::GetButton(runtime, "Use")) << "gone with its offer";
}

}  // namespace
}  // namespace hr
