// Controls: calls by name with bound arguments, slider values and dragging, sprite swaps that
// the game replaces, toggles, and tints that fade in real time.
#include <map>
#include <memory>
#include <string>

#include "engine/core/FieldTraits.h"
#include "engine/core/JsonBridge.h"
#include "engine/core/Registration.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestScene.h"

namespace hr::test {

// Receives the calls of the controls under test.
class CallProbe final : public Component {
public:
  int count = 0;
  // No test sends -1 as a level or a volume, so finding it afterwards means that the call never
  // arrived.
  int level = -1;
  std::string name;
  GameObject* picked = nullptr;
  float volume = -1.0f;

  void Count() { ++count; }
  void SetLevel(int value) { level = value; }
  void SetName(const std::string& value) { name = value; }
  void Pick(GameObject* object) { picked = object; }
  void SetVolume(float value) { volume = value; }
};

namespace {
// These strings are the names that the JSON calls and the expected error texts use, so renaming
// one here breaks them. The object is initialised at namespace scope, before the tests run.
const auto kCallProbe = Registration<CallProbe>("CallProbe")
                            .Operation("Count", &CallProbe::Count)
                            .Operation("SetLevel", &CallProbe::SetLevel)
                            .Operation("SetName", &CallProbe::SetName)
                            .Operation("Pick", &CallProbe::Pick)
                            .Operation("SetVolume", &CallProbe::SetVolume);

// Resolves "#id" against a table and keeps what the reader reports.
class TableContext final : public FieldReadContext {
public:
  // Keys include the leading "#", exactly as the JSON writes them.
  std::map<std::string, GameObject*> objects;
  std::vector<std::string> errors;

  bool ResolveObject(JsonView json, GameObject*& out) override {
    // Null is a valid reference to nothing: it succeeds with a null pointer and reports no error.
    if (json.IsNull()) {
      out = nullptr;
      return true;
    }
    // Anything that is not a string is treated like an unknown id. Dump keeps the JSON quotes, so
    // "#nobody" is reported as: no object "#nobody".
    const auto it = json.IsString() ? objects.find(json.GetString()) : objects.end();
    if (it == objects.end()) {
      Error("no object " + json.Dump());
      return false;
    }
    out = it->second;
    return true;
  }
  // No asset is ever found here; the fields read in these tests need none.
  std::shared_ptr<Asset> LoadAsset(std::type_index, const std::string&) override { return nullptr; }
  void Error(const std::string& message) override { errors.push_back(message); }
};

class ControlsTest : public UiTestScene {
protected:
  void SetUp() override {
    // The base goes first, because the scene used below comes from it.
    UiTestScene::SetUp();
    canvas = MakeCanvas("Canvas");
    receiver = scene->CreateObject("Receiver");
    probe = receiver->AddComponent<CallProbe>();
    context.objects = {{"#receiver", receiver}, {"#canvas", canvas}};
  }
  // Reads a field of a component as the scene loader does, through the registry.
  bool ReadField(Component& component, const char* field, const char* json) {
    const FieldInfo* info = component.GetType().FindField(field);
    // An ASSERT cannot be used in a function that returns bool, so this only records the failure
    // and the next line tests the pointer again.
    EXPECT_NE(info, nullptr) << field;
    // The codec writes straight into the component's memory through the field's address. The
    // parsed JSON is a temporary that lives until the end of this statement, so the view must not
    // be kept beyond it.
    return info && info->codec->read(ViewOf(Json::parse(json)), info->address(&component), context);
  }

  GameObject* canvas = nullptr;
  GameObject* receiver = nullptr;
  CallProbe* probe = nullptr;
  TableContext context;
};

TEST_F(ControlsTest, AButtonCallsOperationsByNameWithTheirBoundArguments) {
  Button* button = MakeButton("Play", canvas, 100, 100);
  // Only the first call names its component; the others are matched by operation name alone. The
  // arguments cover none, an integer, a string, an object reference and an integer for a float
  // parameter.
  ASSERT_TRUE(ReadField(*button, "onClick", R"([
      {"target": "#receiver", "component": "CallProbe", "operation": "Count"},
      {"target": "#receiver", "operation": "SetLevel", "argument": 3},
      {"target": "#receiver", "operation": "SetName", "argument": "Level 4"},
      {"target": "#receiver", "operation": "Pick", "argument": {"object": "#canvas"}},
      {"target": "#receiver", "operation": "SetVolume", "argument": 2}])"));
  EXPECT_TRUE(context.errors.empty());
  Tap({150, 120});
  EXPECT_EQ(probe->count, 1);
  EXPECT_EQ(probe->level, 3);
  EXPECT_EQ(probe->name, "Level 4");
  EXPECT_EQ(probe->picked, canvas);
  EXPECT_FLOAT_EQ(probe->volume, 2.0f);  // an int argument fits a float parameter

  // While the button is not interactable, a tap is ignored and Press returns false, so the count
  // stays at 1.
  button->interactable = false;
  Tap({150, 120});
  EXPECT_FALSE(button->Press());
  EXPECT_EQ(probe->count, 1);
}

TEST_F(ControlsTest, BadCallsAreReportedWhenTheSceneIsRead) {
  struct Case {
    const char* json;
    const char* error;
  };
  // The misspelt CallPorbe and Cuont must stay as they are, since the expected messages quote
  // them. Each text is compared in full, so rewording an error means changing it here too.
  const Case cases[] = {
      {R"({"target": "#receiver", "component": "CallPorbe", "operation": "Count"})",
       "no component type \"CallPorbe\""},
      {R"({"target": "#receiver", "component": "CallProbe", "operation": "Cuont"})",
       "component CallProbe has no operation \"Cuont\""},
      {R"({"target": "#receiver", "operation": "NoSuchOperationAnywhere"})",
       "no component type has an operation \"NoSuchOperationAnywhere\""},
      {R"({"target": "#receiver", "component": "CallProbe", "operation": "Pick", "argument": 3})",
       "operation CallProbe.Pick takes no argument like 3"},
      {R"({"target": "#receiver", "operation": "Count", "argument": [1]})",
       "the argument must be a number, true or false, a string or {\"object\": \"#id\"}"},
      {R"({"target": "#receiver", "operation": "Count", "when": "now"})",
       "unknown key \"when\" in a call (target, component, operation, argument)"},
      {R"({"operation": "Count"})", "a call needs a \"target\""},
      {R"({"target": "#receiver"})", "a call needs an \"operation\" name"},
      {R"({"target": "#nobody", "operation": "Count"})", "no object \"#nobody\""},
  };
  for (const Case& c : cases) {
    // The context is shared by all cases, and only the first error of each is compared.
    context.errors.clear();
    UiCall call;
    EXPECT_FALSE(FieldTraits<UiCall>::Read(ViewOf(Json::parse(c.json)), call, context)) << c.json;
    ASSERT_FALSE(context.errors.empty()) << c.json;
    EXPECT_EQ(context.errors.front(), c.error);
  }
}

TEST_F(ControlsTest, ACallWhoseTargetIsGoneIsSkippedAndTheRestRun) {
  GameObject* gone = scene->CreateObject("Gone");
  gone->AddComponent<CallProbe>();
  context.objects["#gone"] = gone;
  Button* button = MakeButton("Play", canvas, 100, 100);
  // The second call reads without error although the canvas has no such operation: some registered
  // type offers Count, and the target's own components matter only when the call is made.
  ASSERT_TRUE(ReadField(*button, "onClick", R"([
      {"target": "#gone", "operation": "Count"},
      {"target": "#canvas", "operation": "Count"},
      {"target": "#receiver", "operation": "Count"}])"));
  // The object goes only after the calls have been read, so the missing target first shows at the
  // press.
  runtime.Destroy(*gone);
  Frame();
  // Press still returns true with two of its three calls skipped. The warnings number calls from
  // 0, so the one that runs is call 2.
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(probe->count, 1);
  EXPECT_TRUE(Log::Contains(
      "[warning] Button on Canvas/Play: call 0 (Count) has no target; the call skipped"));
  EXPECT_TRUE(Log::Contains("[warning] Button on Canvas/Play: Canvas has no component with Count; call 1 skipped"));
}

class SliderTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Slider 400 x 40 at (100, 100): a fill area and a handle area that span it.
    GameObject* object = MakeBox("Volume", canvas, 100, 100, 400, 40);
    object->AddComponent<UiImage>();
    slider = object->AddComponent<Slider>();
    // Without a fade, colour changes need no extra frames in these tests.
    slider->colors.fadeDuration = 0.0f;
    GameObject* fillArea = MakeBox("Fill Area", object, 0, 0, 400, 40);
    // The fill has no size of its own; its extent comes entirely from the anchors that the slider
    // sets.
    fill = MakeBox("Fill", fillArea, 0, 0, 0, 0)->GetComponent<RectTransform>();
    GameObject* handleArea = MakeBox("Handle Area", object, 0, 0, 400, 40);
    handle = MakeBox("Handle", handleArea, 0, 0, 20, 0)->GetComponent<RectTransform>();
    // With the pivot in the middle, the handle's centre, not its left edge, sits on its anchor.
    handle->pivot = Vec2(0.5f);
    slider->fillRect = fill;
    slider->handleRect = handle;
  }
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  RectTransform* handle = nullptr;
};

TEST_F(SliderTest, ValuesClampAndOnlyChangesAreReported) {
  // All three calls hang on the same event, so Count tells how many changes were reported while
  // the other two show which argument was passed.
  ASSERT_TRUE(ReadField(*slider, "onValueChanged", R"([
      {"target": "#receiver", "operation": "SetVolume"},
      {"target": "#receiver", "operation": "SetLevel", "argument": 7},
      {"target": "#receiver", "operation": "Count"}])"));
  float heard = -1.0f;
  slider->AddListener([&heard](float value) { heard = value; });

  slider->SetValue(1.5f);
  EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
  EXPECT_FLOAT_EQ(probe->volume, 1.0f);  // a call without an argument gets the value
  EXPECT_EQ(probe->level, 7);            // a bound argument wins
  EXPECT_FLOAT_EQ(heard, 1.0f);
  slider->SetValue(1.0f);
  EXPECT_EQ(probe->count, 1);  // unchanged: no calls
  // NaN becomes 0, which differs from the current 1 and so is reported as the second change.
  slider->SetValue(std::nanf(""));
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);
  slider->SetValueWithoutNotify(0.5f);
  // Still 2: the silent change to 0.5 made no call.
  EXPECT_EQ(probe->count, 2);

  slider->maxValue = 10.0f;
  slider->wholeNumbers = true;
  // On a range of 0 to 10 with whole numbers, 3.4 rounds to 3, and 3 / 10 gives the normalised
  // 0.3.
  slider->SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider->GetValue(), 3.0f);
  EXPECT_FLOAT_EQ(slider->GetNormalizedValue(), 0.3f);

  slider->value = 12.0f;  // written directly: clamped, not reported
  Frame();
  EXPECT_FLOAT_EQ(slider->value, 10.0f);
  // The three reported changes are those to 1, 0 and 3; the direct write of 12 was clamped to 10
  // without a call.
  EXPECT_EQ(probe->count, 3);
}

TEST_F(SliderTest, AFillsUpToTheValueAndTheHandleSitsThere) {
  struct Case {
    SliderDirection direction;
    float value;
    Vec2 fillMin, fillMax, handleAnchor;
  };
  // Anchor y grows downwards, so a quarter filled from the bottom spans 0.75 to 1. The handle's
  // anchor moves only along the slider's axis, and its other minimum stays 0.
  const Case cases[] = {
      {SliderDirection::LeftToRight, 0.25f, {0, 0}, {0.25f, 1}, {0.25f, 0}},
      {SliderDirection::RightToLeft, 0.25f, {0.75f, 0}, {1, 1}, {0.75f, 0}},
      {SliderDirection::TopToBottom, 0.25f, {0, 0}, {1, 0.25f}, {0, 0.25f}},
      {SliderDirection::BottomToTop, 0.25f, {0, 0.75f}, {1, 1}, {0, 0.75f}},
  };
  for (const Case& c : cases) {
    // The value is 0.25 in every case, so from the second case on only the direction changes, and
    // the next frame has to pick that up.
    slider->direction = c.direction;
    slider->SetValue(c.value);
    Frame();
    EXPECT_EQ(fill->anchorMin, c.fillMin) << int(c.direction);
    EXPECT_EQ(fill->anchorMax, c.fillMax) << int(c.direction);
    EXPECT_EQ(handle->anchorMin, c.handleAnchor) << int(c.direction);
  }
  slider->direction = SliderDirection::LeftToRight;
  slider->SetValue(0.5f);
  Frame();
  // Half of the 400-wide track is 200, and the track starts at 100, which puts the handle's centre
  // at 300.
  EXPECT_NEAR(fill->GetScreenRect().width, 200.0f, 1e-3f);
  EXPECT_NEAR(handle->GetScreenRect().GetCenter().x, 300.0f, 1e-3f);
}

TEST_F(SliderTest, TheFingerSetsTheValueAlongTheTrack) {
  // The track runs from x 100 to 500, so 200 gives (200 - 100) / 400 = 0.25.
  ui.PointerDown(0, {200, 120});  // a quarter along the track
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
  // The drag goes on outside the slider, and the value stops at the end of the range.
  ui.PointerMove(0, {900, 120});  // past the end
  EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
  ui.PointerUp(0, {900, 120});

  slider->SetValue(0.5f);
  Frame();
  // The handle is 20 wide and centred on 300, so 305 lies on it. The 5 units between finger and
  // centre are kept during the drag: 405 puts the centre at 400, and (400 - 100) / 400 = 0.75.
  ui.PointerDown(0, {305, 120});  // grabs the handle a little right of its centre: no jump
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
  ui.PointerMove(0, {405, 120});
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
  ui.PointerUp(0, {405, 120});

  slider->direction = SliderDirection::RightToLeft;
  Frame();
  // A quarter from the left reads as 1 - 0.25 = 0.75 when the slider runs from right to left.
  ui.PointerDown(0, {200, 120});
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
  ui.PointerUp(0, {200, 120});

  slider->interactable = false;
  Frame();
  // If the slider took this press the value would drop to 1 - 350 / 400 = 0.125, so an unchanged
  // 0.75 shows that it was ignored.
  ui.PointerDown(0, {450, 120});
  ui.PointerUp(0, {450, 120});
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
}

std::shared_ptr<Sprite> NamedSprite(const std::string& name) {
  auto sprite = std::make_shared<Sprite>();
  // The name is what the tests compare to tell which sprite is showing.
  sprite->name = name;
  sprite->rect = {0, 0, 64, 64};
  return sprite;
}

TEST_F(ControlsTest, SpriteSwapShowsEachStatesSpriteAndTheGamesReplacements) {
  Button* button = MakeButton("Start", canvas, 100, 100);
  auto* image = button->GetGameObject().GetComponent<UiImage>();
  image->sprite = NamedSprite("start");
  button->transition = Transition::SpriteSwap;
  button->spriteState.pressedSprite = NamedSprite("start_pressed");
  button->spriteState.disabledSprite = NamedSprite("start_disabled");
  // Runs a frame before looking, so that a changed state or a replaced sprite has been applied to
  // the image.
  auto shown = [&] {
    Frame();
    return image->GetActiveSprite()->name;
  };

  EXPECT_EQ(shown(), "start");
  ui.PointerDown(0, {150, 120});
  EXPECT_EQ(shown(), "start_pressed");
  // Replaced while the finger is still down: the new sprite must show without another press.
  button->spriteState.pressedSprite = NamedSprite("开始_pressed");  // the Chinese twin
  EXPECT_EQ(shown(), "开始_pressed");
  ui.PointerUp(0, {150, 120});
  // No highlighted sprite was set, so after the release the image goes back to its own sprite.
  EXPECT_EQ(shown(), "start");
  EXPECT_EQ(image->GetTint(), Color::White());  // sprite swap lays no tint
  button->interactable = false;
  EXPECT_EQ(shown(), "start_disabled");
  // The button is still disabled here; leaving sprite swap must by itself take the swapped sprite
  // off the image.
  button->transition = Transition::ColorTint;
  EXPECT_EQ(shown(), "start");
}

TEST_F(ControlsTest, AToggleFlipsOnClickAndShowsItsMark) {
  GameObject* object = MakeBox("Sound", canvas, 100, 100, 60, 60);
  object->AddComponent<UiImage>();
  auto* toggle = object->AddComponent<Toggle>();
  UiImage* mark = MakeImage("Checkmark", object, 10, 10, 40, 40);
  toggle->graphic = mark;
  // Starts as true so that the first tap, which turns the toggle off, visibly changes it through
  // the listener.
  bool heard = true;
  toggle->AddListener([&heard](bool on) { heard = on; });
  // Nothing has set isOn, so this also checks that a new toggle starts on and shows its mark.
  Frame();
  EXPECT_TRUE(mark->IsEnabled());

  // The point lies inside both the mark, which spans 110 to 150, and the box around it.
  Tap({130, 130});
  EXPECT_FALSE(toggle->isOn);
  EXPECT_FALSE(heard);
  EXPECT_FALSE(mark->IsEnabled());
  Tap({130, 130});  // the mark is off, the box underneath still takes the tap
  EXPECT_TRUE(toggle->isOn);
  EXPECT_TRUE(mark->IsEnabled());
}

TEST_F(ControlsTest, TintsFadeInRealTimeWhileTheGameIsPaused) {
  Button* button = MakeButton("Resume", canvas, 100, 100);
  button->colors.fadeDuration = 0.1f;
  // Game time stands still from here on, so a fade driven by scaled time would never move.
  runtime.SetTimeScale(0.0f);
  Frame();
  // The mouse only hovers; nothing is pressed, so the button goes to its highlight colour.
  ui.PointerMove(kMousePointerId, {150, 120});
  Frame(3);  // 0.05 s: halfway from white to the highlight
  // Red goes from 1 to 0.96 in 0.1 s, so 0.98 is the midpoint. One frame moves it by about 0.0067,
  // so the tolerance of 0.005 catches a fade that is a whole frame off.
  EXPECT_NEAR(button->GetTargetGraphic()->GetTint().r, 0.98f, 0.005f);
  // Nine frames make 0.15 s, past the end of the fade, so the tint must rest at the highlight and
  // not overshoot.
  Frame(6);
  EXPECT_FLOAT_EQ(button->GetTargetGraphic()->GetTint().r, 0.96f);
}

}  // namespace
}  // namespace hr::test
