// The minimap: its target set by name, markers placed by heading or north-up, range and rim,
// hidden markers, and what reaches the 2D layer.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "platform/minimap/Minimap.h"
#include "platform/minimap/MinimapMarker.h"

namespace hr {
namespace {

// Checks the minimap at two levels. Most tests ask for a MinimapPlan, the computed layout, and
// look up blips by their marker, so placement and visibility are tested without drawing. The last
// test attaches a render system with a null window and renderer and counts the quads that reach
// the overlay after each tick. The fixture leaves the map without a target, so a test has to set
// one before it can expect blips.
const Vec2 kScreen{1280, 720};

class MinimapTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    scene = &runtime.CreateActiveScene("map");
    player = scene->CreateObject("Player");
    player->AddComponent<MinimapMarker>()->Kind = MarkerKind::Player;
    map = scene->CreateObject("MiniMap")->AddComponent<Minimap>();
  }
  // Echo is a process-wide setting, so it is turned back on for tests that run later.
  void TearDown() override { Log::SetEcho(true); }

  MinimapMarker* AddMarker(const char* name, const Vec3& position, MarkerKind kind = MarkerKind::Enemy) {
    GameObject* object = scene->CreateObject(name);
    object->GetTransform().SetPosition(position);
    auto* marker = object->AddComponent<MinimapMarker>();
    marker->Kind = kind;
    return marker;
  }
  // Starts from an empty plan each time, so blips from an earlier call cannot linger in the
  // result.
  MinimapPlan Plan() const {
    MinimapPlan plan;
    map->Plan(kScreen, plan);
    return plan;
  }
  // The pointer leads into plan.blips, so it is valid only while that plan lives; on a temporary
  // plan it can only be compared with null. Null means the marker got no blip.
  const MinimapBlip* Find(const MinimapPlan& plan, const MinimapMarker* marker) const {
    for (const MinimapBlip& blip : plan.blips) {
      if (blip.marker == marker) return &blip;
    }
    return nullptr;
  }

  Runtime runtime;
  Scene* scene = nullptr;
  GameObject* player = nullptr;
  Minimap* map = nullptr;
};

TEST_F(MinimapTest, TheGameSetsTheTargetByName) {
  EXPECT_FALSE(Plan().shown);  // nothing to centre on yet
  const TypeInfo& type = map->GetType();
  // Goes through the operation's name and passes the player as a Ref<Object>, so the lookup and
  // the conversion to a GameObject are tested along with the setter.
  ASSERT_TRUE(InvokeOperation(type, map, "SetTarget", Value(Ref<Object>(player))));
  const MinimapPlan plan = Plan();
  ASSERT_TRUE(plan.shown);
  EXPECT_EQ(map->Target.Get(), player);
  // In its corner, whole on the screen; the target's own marker is the arrow, not a blip.
  EXPECT_GE(plan.centre.x - plan.radius, 0.0f);
  EXPECT_GE(plan.centre.y - plan.radius, 0.0f);
  EXPECT_TRUE(plan.blips.empty());
  // A hidden target hides the map; a destroyed one empties the reference.
  player->SetActive(false);
  EXPECT_FALSE(Plan().shown);
  runtime.Destroy(*player);
  runtime.Tick(1.0f / 60);
  EXPECT_FALSE(map->Target);
  EXPECT_FALSE(Plan().shown);
}

TEST_F(MinimapTest, MarkersArePlacedAroundTheTargetByHeadingOrNorthUp) {
  map->SetTarget(player);
  // Away from the origin, so a blip placed by world position instead of by offset from the target
  // would point the wrong way.
  player->GetTransform().SetPosition({100, 0, 50});
  player->GetTransform().SetEulerAngles({0, 90, 0});  // facing east, +X
  const MinimapMarker* east = AddMarker("East", {110, 0, 50});
  const MinimapMarker* north = AddMarker("North", {100, 0, 60});

  struct Case {
    bool rotate;
    Vec2 eastDirection, northDirection;  // on the screen, y down
  };
  // Facing east with rotation on, east is ahead and so up the screen, (0, -1), while north is on
  // the left, (-1, 0). With rotation off, north is up and east is right. The heading reads 90 in
  // both cases.
  for (const Case c : {Case{true, {0, -1}, {-1, 0}}, Case{false, {1, 0}, {0, -1}}}) {
    map->RotateWithTarget = c.rotate;
    const MinimapPlan plan = Plan();
    ASSERT_EQ(plan.blips.size(), 2u);
    EXPECT_NEAR(plan.headingDegrees, 90.0f, 1e-3f);
    const Vec2 toEast = Find(plan, east)->position - plan.centre;
    const Vec2 toNorth = Find(plan, north)->position - plan.centre;
    // The dot product of two unit vectors is 1 only when they point the same way, so this checks
    // direction alone; distance is compared below.
    EXPECT_NEAR(glm::dot(glm::normalize(toEast), c.eastDirection), 1.0f, 1e-4f) << c.rotate;
    EXPECT_NEAR(glm::dot(glm::normalize(toNorth), c.northDirection), 1.0f, 1e-4f) << c.rotate;
    // 10 m of a 30 m range is a third of the way to the plotted edge.
    EXPECT_NEAR(glm::length(toEast) / glm::length(toNorth), 1.0f, 1e-4f);
  }
}

TEST_F(MinimapTest, FarEnemiesAreLeftOutAndFarObjectivesHeldAtTheRim) {
  map->SetTarget(player);
  map->Range = 30.0f;
  // 29 and 31 lie just on either side of the range of 30, so the two enemies pin down where the
  // cut is made.
  const MinimapMarker* near = AddMarker("Near", {0, 0, 29});
  const MinimapMarker* far = AddMarker("Far", {0, 0, 31});
  const MinimapMarker* goal = AddMarker("Goal", {-300, 0, 0}, MarkerKind::Objective);
  const MinimapMarker* upstairs = AddMarker("Upstairs", {5, 3.2f, 0});
  const MinimapPlan plan = Plan();
  EXPECT_NE(Find(plan, near), nullptr);
  EXPECT_EQ(Find(plan, far), nullptr);
  const MinimapBlip* rim = Find(plan, goal);
  ASSERT_NE(rim, nullptr);
  EXPECT_TRUE(rim->atRim);
  EXPECT_LT(rim->position.x, plan.centre.x);
  // Held strictly inside the radius although the goal is 300 away, ten times the range.
  EXPECT_LT(glm::length(rim->position - plan.centre), plan.radius);
  EXPECT_TRUE(Find(plan, upstairs)->otherFloor);
  EXPECT_FALSE(Find(plan, near)->otherFloor);
}

TEST_F(MinimapTest, HiddenMarkersAreNotDrawn) {
  map->SetTarget(player);
  MinimapMarker* guard = AddMarker("Guard", {3, 0, 3});
  MinimapMarker* other = AddMarker("Other", {-3, 0, 3});
  EXPECT_EQ(Plan().blips.size(), 2u);

  // Hides the marker alone: its object stays active, and SetVisible(true) below brings the blip
  // back.
  ASSERT_TRUE(InvokeOperation(guard->GetType(), guard, "Hide", Value()));  // the kit, on a death
  MinimapPlan plan = Plan();
  EXPECT_EQ(Find(plan, guard), nullptr);
  EXPECT_NE(Find(plan, other), nullptr);
  guard->SetVisible(true);
  EXPECT_NE(Find(Plan(), guard), nullptr);

  // Hidden objects and destroyed markers are gone too.
  other->GetGameObject().SetActive(false);
  runtime.Destroy(guard->GetGameObject());
  // The tick lets the destruction take effect before the plan is made; the other marker goes
  // because its object is inactive.
  runtime.Tick(1.0f / 60);
  EXPECT_TRUE(Plan().blips.empty());
}

TEST_F(MinimapTest, DrawsIntoTheTwoDimensionalLayerOnlyWhatIsShown) {
  std::unique_ptr<NullWindow> window = CreateNullWindow({.width = 1280, .height = 720});
  NullRenderer renderer(*window);
  RenderSystem render(runtime, renderer);
  // The test never draws by itself: the tick makes the render system fill the overlay, whose count
  // is for the latest frame and does not add up over frames.
  runtime.Tick(1.0f / 60);
  EXPECT_EQ(render.GetOverlay().GetQuadCount(), 0u);  // no target, no map

  map->SetTarget(player);
  runtime.Tick(1.0f / 60);
  // The baseline is the map with its target and no blips. One visible marker adds exactly one
  // quad, and hiding it must bring the count back to this number.
  const std::uint32_t frame = render.GetOverlay().GetQuadCount();
  EXPECT_GT(frame, 0u);
  MinimapMarker* guard = AddMarker("Guard", {3, 0, 3});
  runtime.Tick(1.0f / 60);
  EXPECT_EQ(render.GetOverlay().GetQuadCount(), frame + 1);
  guard->Hide();
  runtime.Tick(1.0f / 60);
  EXPECT_EQ(render.GetOverlay().GetQuadCount(), frame);
  map->GetGameObject().SetActive(false);
  runtime.Tick(1.0f / 60);
  EXPECT_EQ(render.GetOverlay().GetQuadCount(), 0u);
}

// The HUD's pause button sits left of the map in the top-right corner, its right edge 244
// canvas units in from the screen's, with the map 224 wide there. On every screen shape, and with
// the safe area on, the map scales and moves with the canvas and stays clear of the button.
TEST_F(MinimapTest, TheMapKeepsClearOfTheButtonBesideItOnEveryScreen) {
  map->Corner = ScreenCorner::TopRight;
  map->SetTarget(player);
  UiSystem ui(runtime);
  GameObject* canvas = scene->CreateObject("UI");
  canvas->AddComponent<Canvas>();
  GameObject* pause = scene->CreateObject("Pause", &canvas->GetTransform());
  auto* rect = pause->AddComponent<RectTransform>();
  rect->anchorMin = rect->anchorMax = Vec2(1.0f, 0.0f);
  rect->pivot = Vec2(1.0f, 0.0f);
  rect->anchoredPosition = {-244, 24};
  rect->sizeDelta = {72, 72};
  ui.SetSafeAreaMargins({0.0f, 0.0f, 0.05f, 0.0f});

  struct Case {
    Vec2 screen;
    bool safeArea;
  };
  const Case cases[] = {{{1280, 720}, false}, {{720, 1280}, false}, {{1080, 1080}, false},
                        {{2400, 1080}, false}, {{720, 1280}, true}, {{2400, 1080}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y << (c.safeArea ? " safe" : ""));
    ui.SetScreenSize(c.screen);
    ui.SetSafeAreaEnabled(c.safeArea);
    ui.UpdateLayout();
    const Vec4 insets = c.safeArea ? ui.GetSafeAreaMargins() * Vec4(c.screen, c.screen) : Vec4(0.0f);
    MinimapPlan plan;
    map->Plan(c.screen, plan, insets);
    const UiRect& button = rect->GetScreenRect();
    EXPECT_GE(plan.centre.x - plan.radius, button.x + button.width);
    EXPECT_LE(plan.centre.x + plan.radius, c.screen.x - insets.z);
  }
}

}  // namespace
}  // namespace hr
