// Pointer events: what the pointer hits and in which order, controls' states under the mouse and
// fingers, generic handlers, and the scenario click with its reasons for refusing.
#include <string>
#include <vector>

#include "engine/core/Registration.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiScripting.h"
#include "tests/engine/ui/UiTestScene.h"

namespace hr::test {

// Writes down every pointer event it gets, as "down 0" (event, pointer id).
class PointerLog final : public Component, public PointerHandler {
public:
  // Kept in order of arrival, so a test can compare a whole gesture at once.
  std::vector<std::string> events;
  // Handed out by DragsAtOnce: when true, a drag begins with the press and does not wait for the
  // threshold.
  bool dragsAtOnce = false;

  void OnPointerEnter(const PointerEvent& e) override { Note("enter", e); }
  void OnPointerExit(const PointerEvent& e) override { Note("exit", e); }
  void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
  void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
  void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
  void OnBeginDrag(const PointerEvent& e) override { Note("begin", e); }
  void OnDrag(const PointerEvent& e) override { Note("drag", e); }
  void OnEndDrag(const PointerEvent& e) override { Note("end", e); }
  bool DragsAtOnce() const override { return dragsAtOnce; }

private:
  void Note(const char* what, const PointerEvent& e) {
    events.push_back(std::string(what) + " " + std::to_string(e.pointerId));
  }
};

namespace {
const auto kPointerLog = Registration<PointerLog>("PointerLog");

using Events = std::vector<std::string>;

class PointerTest : public UiTestScene {
protected:
  // Counts the clicks of a button.
  int* CountClicks(Button* button) {
    counters_.push_back(std::make_unique<int>(0));
    int* count = counters_.back().get();
    button->AddListener([count] { ++*count; });
    return count;
  }
  // Each count has its own allocation because the listeners hold raw pointers to it: growth of the
  // vector moves the unique_ptrs but leaves the integers in place.
  std::vector<std::unique_ptr<int>> counters_;
};

TEST_F(PointerTest, TheTopmostShownTargetTakesThePointer) {
  GameObject* high = MakeCanvas("High", 5);  // made first, drawn last
  GameObject* low = MakeCanvas("Low", 0);
  Button* under = MakeButton("Under", low, 100, 100);
  UiImage* cover = MakeImage("Cover", low, 100, 100, 200, 80);  // a later sibling is on top
  const Vec2 spot{150, 120};
  ui.UpdateLayout();
  // Lays out again before each hit test, because the test switches objects and canvases between
  // calls and the hit test works on the nodes of the last layout.
  auto hitName = [&] {
    ui.UpdateLayout();
    const UiNode* node = ui.GetLayout().HitTest(spot);
    return node ? node->object->GetName() : std::string("nothing");
  };

  EXPECT_EQ(hitName(), "Cover");
  // The cover is still shown but lets the pointer through to the button below it.
  cover->raycastTarget = false;
  EXPECT_EQ(hitName(), "Under");
  // This image spans 0 to 400 both ways and so contains the spot. It wins by its canvas's sort
  // order of 5, although that canvas was made before the other.
  UiImage* top = MakeImage("Top", high, 0, 0, 400, 400);
  EXPECT_EQ(hitName(), "Top");
  high->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(hitName(), "Under");
  high->GetComponent<Canvas>()->SetEnabled(true);
  top->GetGameObject().SetActive(false);
  EXPECT_EQ(hitName(), "Under");
  // The graphic is switched off before its object comes back, so from here on only the component's
  // own switch keeps it from taking the hit.
  top->SetEnabled(false);  // a switched-off graphic takes nothing either
  top->GetGameObject().SetActive(true);
  EXPECT_EQ(hitName(), "Under");
  // The cover still ignores the pointer from the earlier step and the top image is still off, so
  // no target remains.
  under->GetGameObject().SetActive(false);
  EXPECT_EQ(hitName(), "nothing");
}

// On screen the mask spans y from 100 to 200 and the second button 180 to 260. A hit at 190 lies
// in both; one at 230 lies in the button but below the mask, so it finds nothing.
TEST_F(PointerTest, AMaskClipsWhatItsChildrenTake) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* list = MakeBox("List", canvas, 100, 100, 200, 100);
  list->AddComponent<RectMask>();
  Button* inside = MakeButton("Inside", list, 0, 0, 200, 80);
  Button* spilling = MakeButton("Spilling", list, 0, 80, 200, 80);  // half below the mask
  ui.UpdateLayout();
  const UiLayout& layout = ui.GetLayout();
  EXPECT_EQ(layout.HitTest({150, 150})->object, &inside->GetGameObject());
  EXPECT_EQ(layout.HitTest({150, 190})->object, &spilling->GetGameObject());
  EXPECT_EQ(layout.HitTest({150, 230}), nullptr);
}

TEST_F(PointerTest, ButtonStatesFollowTheMouse) {
  GameObject* canvas = MakeCanvas("Canvas");
  Button* button = MakeButton("Play", canvas, 100, 100);
  int* clicks = CountClicks(button);
  const Vec2 on{150, 120};
  const Vec2 off{600, 600};
  // Runs a frame first, so that the state and the tint read after it have caught up with the
  // pointer calls made before.
  auto stateAfterFrame = [&] {
    Frame();
    return button->GetState();
  };

  EXPECT_EQ(stateAfterFrame(), SelectionState::Normal);
  ui.PointerMove(kMousePointerId, on);
  EXPECT_EQ(stateAfterFrame(), SelectionState::Highlighted);
  EXPECT_EQ(button->GetTargetGraphic()->GetTint(), button->colors.highlightedColor);
  ui.PointerDown(kMousePointerId, on);
  EXPECT_EQ(stateAfterFrame(), SelectionState::Pressed);
  EXPECT_EQ(button->GetTargetGraphic()->GetTint(), button->colors.pressedColor);
  ui.PointerMove(kMousePointerId, off);  // dragged off while held: no longer pressed
  EXPECT_EQ(stateAfterFrame(), SelectionState::Normal);
  // The button was never released, so coming back over it resumes the press and does not merely
  // highlight it.
  ui.PointerMove(kMousePointerId, on);
  EXPECT_EQ(stateAfterFrame(), SelectionState::Pressed);
  ui.PointerMove(kMousePointerId, off);
  ui.PointerUp(kMousePointerId, off);  // released elsewhere: no click
  // No frame has run since the release: clicks are delivered within PointerUp itself, so the count
  // can be read straight away.
  EXPECT_EQ(*clicks, 0);

  ui.PointerMove(kMousePointerId, on);
  ui.PointerDown(kMousePointerId, on);
  ui.PointerUp(kMousePointerId, on);
  EXPECT_EQ(*clicks, 1);
  EXPECT_EQ(stateAfterFrame(), SelectionState::Highlighted);  // the mouse stays over it

  // The mouse is still over the button, so being disabled has to win over being highlighted.
  button->SetInteractable(false);
  EXPECT_EQ(stateAfterFrame(), SelectionState::Disabled);
  EXPECT_EQ(button->GetTargetGraphic()->GetTint(), button->colors.disabledColor);
  ui.PointerDown(kMousePointerId, on);
  ui.PointerUp(kMousePointerId, on);
  EXPECT_EQ(*clicks, 1);
}

TEST_F(PointerTest, TheMouseHoversWhatAppearsUnderIt) {
  GameObject* canvas = MakeCanvas("Canvas");
  Button* button = MakeButton("Play", canvas, 100, 100);
  button->GetGameObject().SetActive(false);
  ui.PointerMove(kMousePointerId, {150, 120});
  Frame();
  button->GetGameObject().SetActive(true);
  // The mouse is not moved again, so the hover has to come from testing its resting place anew;
  // two frames are allowed for that.
  Frame(2);
  EXPECT_EQ(button->GetState(), SelectionState::Highlighted);
}

TEST_F(PointerTest, EachFingerPressesAndClicksOnItsOwn) {
  GameObject* canvas = MakeCanvas("Canvas");
  Button* fire = MakeButton("Fire", canvas, 900, 500);
  Button* jump = MakeButton("Jump", canvas, 900, 300);
  int* fires = CountClicks(fire);
  int* jumps = CountClicks(jump);
  // Both fingers are down before any frame runs, and each must keep its own pressed target under
  // its own id.
  ui.PointerDown(1, {950, 520});
  ui.PointerDown(2, {950, 320});
  Frame();
  EXPECT_EQ(fire->GetState(), SelectionState::Pressed);
  EXPECT_EQ(jump->GetState(), SelectionState::Pressed);

  ui.PointerUp(1, {950, 520});
  EXPECT_EQ(*fires, 1);
  EXPECT_EQ(*jumps, 0);
  Frame();
  EXPECT_EQ(fire->GetState(), SelectionState::Normal);  // a lifted finger hovers nothing
  EXPECT_EQ(jump->GetState(), SelectionState::Pressed);

  // This finger slides off the button before it lifts, so its release is not a click, just as with
  // the mouse.
  ui.PointerMove(2, {100, 100});
  ui.PointerUp(2, {100, 100});
  EXPECT_EQ(*jumps, 0);
}

// The first gesture moves 5 pixels, which reports nothing, then 30 in all, which begins the drag
// and reports it at once. It ends over the pad, so a click still comes, between the up and the end
// of the drag. Events reach the pad although the hit lands on its child.
TEST_F(PointerTest, HandlersGetEventsInOrderAndFromTheirChildren) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* pad = MakeBox("Pad", canvas, 0, 0, 400, 400);
  auto* log = pad->AddComponent<PointerLog>();
  MakeImage("Face", pad, 0, 0, 400, 400);  // the pad has no graphic: its child takes the hits

  ui.PointerDown(3, {100, 100});
  ui.PointerMove(3, {105, 100});  // below the drag threshold
  ui.PointerMove(3, {130, 100});
  ui.PointerUp(3, {130, 100});
  EXPECT_EQ(log->events, (Events{"enter 3", "down 3", "begin 3", "drag 3", "up 3", "click 3",
                                 "end 3", "exit 3"}));

  log->events.clear();
  // Now the drag begins right after the press, before any move. Leaving the pad reports the exit
  // ahead of the drag, and the handler still gets the drag, the up and the end from outside its
  // rectangle.
  log->dragsAtOnce = true;
  ui.PointerDown(4, {100, 100});
  ui.PointerMove(4, {500, 500});  // off the pad: the drag goes on, the click does not come
  ui.PointerUp(4, {500, 500});
  EXPECT_EQ(log->events, (Events{"enter 4", "down 4", "begin 4", "exit 4", "drag 4", "up 4",
                                 "end 4"}));

  log->events.clear();
  ui.PointerDown(5, {100, 100});
  ui.PointerCancel(5);
  // dragsAtOnce is still set, hence the begin without a move. A cancel closes all that was opened,
  // with up, end and exit, but gives no click even though the finger is over the pad.
  EXPECT_EQ(log->events, (Events{"enter 5", "down 5", "begin 5", "up 5", "end 5", "exit 5"}));
}

TEST_F(PointerTest, ScenarioClicksSayWhyTheyCannotClick) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* menu = MakeBox("Menu", canvas, 0, 0, 1280, 720);
  int* plays = CountClicks(MakeButton("Play", menu, 100, 100));
  MakeButton("Locked", menu, 100, 200)->interactable = false;
  int* covered = CountClicks(MakeButton("Covered", menu, 100, 300));
  // Spans 80 to 380 by 280 to 400 and so hides the whole button at (100, 300); as a later sibling
  // it lies on top.
  MakeImage("Overlay", menu, 80, 280, 300, 120);
  GameObject* group = MakeBox("Group", menu, 0, 0, 1280, 720);
  MakeButton("Hidden", group, 400, 100);
  group->SetActive(false);
  MakeBox("Caption", menu, 400, 200, 100, 40)->AddComponent<Text>()->text = "Level 1";
  // The slider is a control, but not one that clicks, so its refusal reads differently from that
  // of the caption, which has no control at all.
  MakeBox("Volume", menu, 400, 300, 300, 40)->AddComponent<Slider>();
  // The button is 200 x 80, so its centre falls at 2000 + 100 and 100 + 40, the (2100, 140) of the
  // expected message.
  MakeButton("Far", menu, 2000, 100);
  // The button stays interactable; only its graphic stops taking the pointer, which leaves nothing
  // to hit.
  MakeButton("Bare", menu, 700, 100)->GetTargetGraphic()->raycastTarget = false;
  GameObject* other = MakeCanvas("Other");
  MakeButton("Go", other, 700, 400);
  other->GetComponent<Canvas>()->SetEnabled(false);

  struct Case {
    const char* path;
    const char* whyNot;  // empty: the click goes through
  };
  const Case cases[] = {
      {"Canvas/Menu/Play", ""},
      {"Canvas/Menu/Locked", "Canvas/Menu/Locked is not interactable"},
      {"Canvas/Menu/Covered", "Canvas/Menu/Covered is covered by Canvas/Menu/Overlay"},
      {"Canvas/Menu/Group/Hidden", "Canvas/Menu/Group/Hidden is hidden (Canvas/Menu/Group is inactive)"},
      {"Canvas/Menu/Caption", "Canvas/Menu/Caption has no clickable component"},
      {"Canvas/Menu/Volume", "Canvas/Menu/Volume does not take clicks"},
      {"Canvas/Menu/Far", "Canvas/Menu/Far is off the screen (its centre is at 2100, 140)"},
      {"Canvas/Menu/Bare", "Canvas/Menu/Bare has nothing that takes the pointer (no raycast target)"},
      {"Other/Go", "Other/Go is on a switched-off canvas (Other)"},
      {"Canvas/Menu/Missing", "no object Canvas/Menu/Missing"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case: after a click that goes through it must still be empty, so an
    // old reason cannot slip into the next comparison.
    std::string whyNot;
    EXPECT_EQ(ClickObject(runtime, c.path, whyNot), std::string(c.whyNot).empty()) << c.path;
    EXPECT_EQ(whyNot, c.whyNot);
  }
  EXPECT_EQ(*plays, 1);
  // The refused click must not have reached the button behind the overlay.
  EXPECT_EQ(*covered, 0);
  EXPECT_EQ(TextOf(runtime, "Canvas/Menu/Caption"), "Level 1");
  EXPECT_EQ(TextOf(runtime, "Canvas/Menu"), "Level 1");  // the first label under it
  // An object with no label at or below it gives no value, which is distinct from a label with
  // empty text.
  EXPECT_EQ(TextOf(runtime, "Canvas/Menu/Play"), std::nullopt);
}

// The runtime has neither a UI nor the named object. The expected reason shows that the missing UI
// is reported ahead of the missing object.
TEST(UiScriptingTest, WithoutAUiNothingIsClicked) {
  Runtime runtime;
  std::string whyNot;
  EXPECT_FALSE(ClickObject(runtime, "Canvas/Play", whyNot));
  EXPECT_EQ(whyNot, "no UI is running");
}

}  // namespace
}  // namespace hr::test
