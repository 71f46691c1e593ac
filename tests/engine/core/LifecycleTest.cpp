// How components come and go: creation order, enable/disable, start, updates, destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

namespace hr {
namespace {

// The shared log that every Recorder appends to in call order. It's global because the hooks take
// no arguments, and SetUp empties it so that one test's events don't reach the next.
std::vector<std::string> gEvents;

// Turns each hook call into a "label.hook" line. The label is read when the hook runs, so a hook
// that runs before the label is assigned logs "?" instead.
class Recorder : public Component {
public:
  std::string label = "?";
  void OnCreate() override { gEvents.push_back(label + ".create"); }
  void OnEnable() override { gEvents.push_back(label + ".enable"); }
  void OnStart() override { gEvents.push_back(label + ".start"); }
  void OnUpdate() override { gEvents.push_back(label + ".update"); }
  void OnLateUpdate() override { gEvents.push_back(label + ".late"); }
  void OnDisable() override { gEvents.push_back(label + ".disable"); }
  void OnDestroy() override { gEvents.push_back(label + ".destroy"); }
};

// Runs before every Recorder in each hook.
class EarlyRecorder : public Recorder {};

// An idle component: overrides no per-frame hook, so no list visits it.
class Idle : public Component {};

// These namespace-scope objects register the types while the program starts, before any test body
// runs.
const auto kRecorder = Registration<Recorder>("TestRecorder").Field("label", &Recorder::label);
// The lower order, -10, is what puts this type ahead of Recorder. Naming the base ties it to
// Recorder's registration.
const auto kEarly = Registration<EarlyRecorder>("TestEarlyRecorder").Base<Recorder>().ExecutionOrder(-10);
const auto kIdle = Registration<Idle>("TestIdle");

class LifecycleTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    gEvents.clear();
    scene = &runtime.CreateActiveScene("test");
  }
  // The label is set only after AddComponent returns. Tests that check "create" lines by label
  // therefore add inside a batch or under an inactive parent, where that hook is held back until
  // later.
  Recorder* Add(GameObject* object, const std::string& label, bool early = false) {
    Recorder* r = early ? object->AddComponent<EarlyRecorder>() : object->AddComponent<Recorder>();
    r->label = label;
    return r;
  }

  // The framework builds a new fixture for each test, so each one gets its own runtime. Events
  // logged while it's torn down are cleared by the next SetUp.
  Runtime runtime;
  Scene* scene = nullptr;
};

TEST_F(LifecycleTest, BatchRunsCreateByExecutionOrderThenStartsBeforeTheFirstUpdate) {
  // The batch holds back create and enable until EndBatch, when all components are known and can
  // be sorted. Here b is added last and sits on a child object, yet goes first because of its
  // order of -10. Each component gets create and enable together before the next one's turn.
  runtime.BeginBatch();
  GameObject* a = scene->CreateObject("A");
  Add(a, "a");
  GameObject* b = scene->CreateObject("B", &a->GetTransform());
  Add(b, "b", /*early=*/true);
  runtime.EndBatch();
  EXPECT_EQ(gEvents, (std::vector<std::string>{"b.create", "b.enable", "a.create", "a.enable"}));

  gEvents.clear();
  // Hooks run in whole passes: all starts, then all updates, then all late updates, with b ahead
  // of a in each.
  runtime.Tick(1.0f / 60);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"b.start", "a.start", "b.update", "a.update",
                                               "b.late", "a.late"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForTheirFirstActivation) {
  GameObject* parent = scene->CreateObject("Parent");
  // Deactivated before the child exists, so the child is never active in the hierarchy although
  // nobody switched off the child itself. Its create hook has to wait as well, not just its
  // enable.
  parent->SetActive(false);
  GameObject* child = scene->CreateObject("Child", &parent->GetTransform());
  Add(child, "c");
  runtime.Tick(0.1f);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_FALSE(child->IsActiveInHierarchy());

  parent->SetActive(true);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"c.create", "c.enable"}));
  // Going off and on again adds only disable and enable; create runs once in a component's life.
  // These events come from inside SetActive, with no Tick needed.
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"c.create", "c.enable", "c.disable", "c.enable"}));
}

TEST_F(LifecycleTest, DisabledComponentsAreNotUpdatedAndDestroyedObjectsGoAtTheEndOfTheFrame) {
  GameObject* object = scene->CreateObject("O");
  Recorder* r = Add(object, "r");
  runtime.Tick(0.1f);
  r->SetEnabled(false);
  // Comes after SetEnabled so that the disable event isn't counted; what's left to check is that
  // the next frame adds nothing.
  gEvents.clear();
  runtime.Tick(0.1f);
  EXPECT_TRUE(gEvents.empty());

  r->SetEnabled(true);
  Ref<GameObject> handle(object);
  // A Ref turns false when its target is gone, which lets the test ask about the component without
  // touching a pointer to a destroyed object.
  Ref<Recorder> componentHandle(r);
  runtime.Destroy(*object);
  EXPECT_TRUE(handle);  // still there until the end of the frame
  gEvents.clear();
  runtime.Tick(0.1f);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(componentHandle);
  // Only the last event is checked, since the object still takes part in its final frame and may
  // log other hooks before it's destroyed.
  EXPECT_EQ(gEvents.back(), "r.destroy");
}

// Pooled effects switch components off and on every frame, and the update list keeps their
// places until enough are off: the order must stay that of creation, and one destroyed while
// off must never be visited.
// Updates without a trace: fills the lists so one component switched off is a small share.
class Busy : public Component {
public:
  void OnUpdate() override {}
  void OnLateUpdate() override {}
};
const auto kBusy = Registration<Busy>("TestBusy");

TEST_F(LifecycleTest, ComponentsSwitchedOffAndOnKeepTheirTurnAndDestroyedOnesAreNeverVisited) {
  for (int i = 0; i < 40; ++i) scene->CreateObject("Crowd")->AddComponent<Busy>();
  GameObject* object = scene->CreateObject("O");
  Add(object, "a");
  Recorder* b = Add(object, "b");
  Recorder* c = Add(object, "c");
  runtime.Tick(0.1f);
  for (int frame = 0; frame < 3; ++frame) {
    b->SetEnabled(false);
    gEvents.clear();
    runtime.Tick(0.1f);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.update", "c.update", "a.late", "c.late"}));
    b->SetEnabled(true);
    gEvents.clear();
    runtime.Tick(0.1f);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.update", "b.update", "c.update", "a.late", "b.late",
                                                 "c.late"}));
  }
  c->SetEnabled(false);
  runtime.Tick(0.1f);
  runtime.Destroy(*c);  // off, and still in the lists when it goes
  runtime.Tick(0.1f);
  gEvents.clear();
  runtime.Tick(0.1f);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"a.update", "b.update", "a.late", "b.late"}));
}

// A component that adds and destroys others while the update list is walked.
class Spawner : public Component {
public:
  // Grows the scene and marks its own object for removal from inside the update walk. Using
  // GetGameObject after creating the new object relies on this component staying valid, and
  // Destroy takes effect only at the end of the frame.
  void OnUpdate() override {
    ++updates;
    GameObject* spawned = GetScene().CreateObject("Spawned");
    spawned->AddComponent<Spawner>();
    GetRuntime().Destroy(GetGameObject());
  }
  int updates = 0;
};
const auto kSpawner = Registration<Spawner>("TestSpawner");

TEST_F(LifecycleTest, ObjectsMadeAndDestroyedDuringAWalkAreSafe) {
  scene->CreateObject("First")->AddComponent<Spawner>();
  for (int frame = 0; frame < 5; ++frame) runtime.Tick(1.0f / 60);
  // Each frame one spawner replaces itself with a new one, which updates from the next frame.
  EXPECT_EQ(scene->GetObjectCount(), 1u);
}

// Makes a recorder and destroys it in the same frame, before it could start.
class ShortLived : public Component {
public:
  void OnUpdate() override {
    // Limits the component to one recorder, so the test can expect exactly one "brief.destroy"
    // however many frames it runs.
    if (made) return;
    made = true;
    GameObject* object = GetScene().CreateObject("Brief");
    object->AddComponent<Recorder>()->label = "brief";
    GetRuntime().Destroy(*object);
  }
  bool made = false;
};
const auto kShortLived = Registration<ShortLived>("TestShortLived");

TEST_F(LifecycleTest, AComponentDestroyedBeforeItsStartNeverStarts) {
  scene->CreateObject("Maker")->AddComponent<ShortLived>();
  runtime.Tick(1.0f / 60);  // made and destroyed in this frame
  runtime.Tick(1.0f / 60);  // its start would have run here
  // Both counts matter: no start shows that the pending one was dropped, and one destroy shows
  // that the object did exist and was cleaned up.
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "brief.start"), 0);
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "brief.destroy"), 1);
}

TEST_F(LifecycleTest, IdleComponentsCostNoUpdateVisit) {
  // GetHooks is a bit mask of the per-frame hooks a type overrides. Zero means no bit at all,
  // while Recorder must at least have the update bit.
  EXPECT_EQ(TypeRegistry::Get().Of<Idle>().GetHooks(), 0u);
  EXPECT_NE(TypeRegistry::Get().Of<Recorder>().GetHooks() & kHookUpdate, 0u);
}

TEST_F(LifecycleTest, SceneLoadGivesFreshComponentsWhileKeptObjectsStay) {
  int loads = 0;
  // `loads` is captured by reference, so the label tells which load built the object: "game1" for
  // the first, "game2" for the second.
  runtime.SetSceneLoader([&](Runtime&, const SceneRequest& request, Scene& into) {
    ++loads;
    Recorder* r = into.CreateObject("Level")->AddComponent<Recorder>();
    r->label = request.name + std::to_string(loads);
    return true;
  });
  ASSERT_TRUE(runtime.LoadNow(SceneRequest::ByName("game")));
  GameObject* keeper = runtime.GetActiveScene()->CreateObject("Keeper");
  Recorder* kept = Add(keeper, "kept");
  kept->label = "kept";
  // Marks the object to outlive scene changes. Without it, the keeper would go with its scene like
  // "Level" does.
  runtime.KeepAcrossLoads(*keeper);
  Ref<Recorder> first(runtime.GetActiveScene()->FindPath("Level")->GetComponent<Recorder>());

  // Only queues the load; the scene changes within the next Tick. LoadNow above does the same work
  // before it returns.
  runtime.RequestLoad(SceneRequest::ByName("game"));
  runtime.Tick(0.1f);
  EXPECT_FALSE(first);
  ASSERT_NE(runtime.GetActiveScene()->FindPath("Level"), nullptr);
  EXPECT_EQ(runtime.GetActiveScene()->FindPath("Level")->GetComponent<Recorder>()->label, "game2");
  // The search goes through the runtime, not the active scene. Comparing the pointer proves that
  // the same component lived on, since a rebuilt one could carry the same label.
  EXPECT_EQ(runtime.FindPath("Keeper")->GetComponent<Recorder>(), kept);
}

TEST_F(LifecycleTest, AFailedLoadKeepsTheRunningScene) {
  runtime.SetSceneLoader([](Runtime&, const SceneRequest&, Scene& into) {
    into.CreateObject("Half")->AddComponent<Recorder>();
    // Reports failure after already putting an object into the new scene, so the runtime has to
    // discard a half-built scene and not just an empty one.
    return false;
  });
  scene->CreateObject("Running");
  EXPECT_FALSE(runtime.LoadNow(SceneRequest::ByIndex(3)));
  // The same scene pointer as before the attempt: the active scene is replaced only once the
  // loader has succeeded.
  EXPECT_EQ(runtime.GetActiveScene(), scene);
  EXPECT_NE(scene->FindPath("Running"), nullptr);
  EXPECT_TRUE(gEvents.empty());  // nothing of the failed scene ran
}

}  // namespace
}  // namespace hr
