// The stock operations the graphs rely on: what each does with its parameters, its warnings,
// and where it stops a chain instead of failing (a missing target, an index past a list's end,
// a clip the target lacks).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "platform/vscript/AnimationNodes.h"
#include "platform/vscript/ListNodes.h"
#include "platform/vscript/MoveToLocationRelative.h"
#include "platform/vscript/ObjectNodes.h"

namespace hr {
namespace {

using namespace vscript;

// Exercises stock graph nodes one at a time, without a graph around them: a test fills a node's
// public inputs, calls In, then reads its outputs, the scene or the log. Where In returns a bool,
// false means that the chain must stop there. Nodes are often reused within a test, so inputs set
// earlier stay in force until they are overwritten. Frames run only where a test ticks the
// runtime, and the latent move is stepped by calling its Update directly.
class StockNodesTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    // The history is shared by the whole process, so without this the warnings of an earlier test
    // would be counted in the next one.
    Log::ClearHistory();
    scene = &runtime.CreateActiveScene("nodes");
    owner = scene->CreateObject("Owner");
  }
  // Names need not be unique, and several tests create namesakes on purpose. Without a parent the
  // object becomes a root of the scene.
  GameObject* Object(const std::string& name, const std::string& tag = "Untagged",
                     GameObject* parent = nullptr) {
    GameObject* object = scene->CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    object->SetTag(tag);
    return object;
  }
  static int Warnings() {
    int count = 0;
    // The comparison adds 0 or 1, and the prefix must open the line, so info and error lines are
    // not counted.
    for (const std::string& line : Log::History()) count += line.starts_with("[warning] vscript: ");
    return count;
  }
  // Searches every level and everything since SetUp, so a text logged earlier in the same test
  // still matches. Use a text that only the step under test can produce.
  static bool Logged(const std::string& text) {
    for (const std::string& line : Log::History()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  Runtime runtime;
  Scene* scene = nullptr;
  GameObject* owner = nullptr;
};

TEST_F(StockNodesTest, CompareObjectsByIdentityTagAndName) {
  GameObject* crate = Object("Crate", "push");
  GameObject* twin = Object("Crate", "push");
  GameObject* other = Object("Barrel", "push");
  struct Case {
    GameObject* b;
    bool byTag, byName, same;
  };
  // The twin shares name and tag with the crate but is another object; the barrel shares only the
  // tag. With both flags set both must agree, so the barrel passes by tag and fails by name.
  const Case cases[] = {
      {crate, false, false, true}, {twin, false, false, false},  // neither flag: one object
      {twin, false, true, true},   {other, false, true, false},  // by name
      {other, true, false, true},  {other, true, true, false},   // by tag, then name as well
  };
  for (const Case& c : cases) {
    CompareObjects node;
    node.a = crate;
    node.b = c.b;
    node.compareByTag = c.byTag;
    node.compareByName = c.byName;
    node.In();
    EXPECT_EQ(node.same, c.same) << c.b->GetName() << " tag " << c.byTag << " name " << c.byName;
  }
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(StockNodesTest, CompareObjectsWarnsForEachMissingSide) {
  CompareObjects node;
  node.compareByName = true;
  node.In();
  EXPECT_FALSE(node.same);
  EXPECT_TRUE(Logged("A is missing"));
  EXPECT_TRUE(Logged("B is missing"));
  node.a = Object("Crate");
  node.In();
  EXPECT_FALSE(node.same);
  // Two from the first call, where both sides were missing, and one from the second, where only B
  // was.
  EXPECT_EQ(Warnings(), 3);
}

TEST_F(StockNodesTest, ObjectHasTagWantsEveryListedTag) {
  ObjectHasTag node;
  node.object = Object("Crate", "push");
  node.tags = {"push"};
  node.In();
  EXPECT_TRUE(node.hasAllTags);
  node.tags = {"push", "heavy"};
  node.In();
  EXPECT_FALSE(node.hasAllTags);
  node.object = nullptr;
  // Back to the tag that matched before, so the result can only come from the missing object.
  node.tags = {"push"};
  node.In();
  EXPECT_FALSE(node.hasAllTags);
}

TEST_F(StockNodesTest, GetParentWarnsAtTheRootAndStopsWithoutATarget) {
  GameObject* floor = Object("Floor 1");
  GameObject* volume = Object("detect_floor", "Untagged", floor);
  GetParent node;
  node.target = volume;
  ASSERT_TRUE(node.In());
  EXPECT_EQ(node.parent.Get(), floor);
  // The parent found by the previous call must not linger: for a root the output is emptied.
  node.target = floor;
  ASSERT_TRUE(node.In()) << "out is true without a parent: the chain goes on";
  EXPECT_FALSE(node.parent);
  EXPECT_TRUE(Logged("Floor 1 has no parent"));
  node.target = nullptr;
  EXPECT_FALSE(node.In());
  EXPECT_TRUE(Logged("the target is missing; the rest of the chain skipped"));
}

TEST_F(StockNodesTest, GetChildrenByNameLooksAtDirectChildrenInOrder) {
  GameObject* root = Object("Lift");
  GameObject* floor = Object("Floor", "Untagged", root);
  GameObject* deep = Object("lift_active", "Untagged", floor);
  GameObject* first = Object("lift_active", "Untagged", root);
  // A second direct match, which gives the count of 2 and the choice of the first child something
  // to prove.
  Object("lift_active", "Untagged", root);
  GetChildrenByName node;
  node.target = root;
  node.name = "lift_active";
  node.In();
  EXPECT_TRUE(node.found);
  EXPECT_EQ(node.firstChild.Get(), first);
  EXPECT_EQ(node.childCount, 2);
  // Floor is the first child and is searched to the bottom before its siblings, so the match
  // inside it comes ahead of the direct one.
  node.recursive = true;
  node.In();
  EXPECT_EQ(node.firstChild.Get(), deep) << "depth first";
  node.name = "lift";
  node.recursive = false;
  node.In();
  EXPECT_FALSE(node.found) << "names match exactly";
  node.target = nullptr;
  node.name = "lift_active";
  node.In();
  EXPECT_FALSE(node.found);
  EXPECT_FALSE(node.firstChild);
  EXPECT_TRUE(Logged("the target is missing"));
}

TEST_F(StockNodesTest, TeleportTakesThePositionOnly) {
  GameObject* car = Object("lift_active");
  // A turn that the destination does not have, so that copying its rotation along with the
  // position would show up at the end.
  car->GetTransform().SetEulerAngles({0, 90, 0});
  GameObject* volume = Object("detect_floor");
  volume->GetTransform().SetPosition({1, 6.4f, 2});
  Teleport node;
  SetFirst(node.targets, car);
  node.In();
  EXPECT_EQ(car->GetTransform().GetPosition(), Vec3(0.0f)) << "nothing without a destination";
  node.destination = volume;
  node.targets.push_back(Ref<GameObject>());  // an empty entry is skipped
  node.In();
  EXPECT_EQ(car->GetTransform().GetPosition(), Vec3(1, 6.4f, 2));
  EXPECT_NEAR(car->GetTransform().GetEulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(StockNodesTest, AddForcePushesTheRigidBodyOrWarns) {
  GameObject* crate = Object("Crate", "push");
  crate->AddComponent<BoxCollider>();
  Rigidbody* body = crate->AddComponent<Rigidbody>();
  body->useGravity = false;
  AddForce node;
  node.target = crate;
  node.force = {1, 0, 0};
  // The scale multiplies the force: (1, 0, 0) times 10 gives the 10 N used below.
  node.scale = 10;
  node.In();
  runtime.Tick(0.02f);  // one fixed step: 10 N on 1 kg for 0.02 s
  EXPECT_NEAR(body->velocity.x, 0.2f, 1e-3f);
  node.target = Object("Wall");
  node.In();
  EXPECT_TRUE(Logged("Wall has no rigid body"));
  // The one warning is the wall's; the successful push logged none.
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(StockNodesTest, InputEventsFilterSeesAKeyGoDownInItsFrameOnly) {
  InputState input;
  runtime.SetService<InputState>(&input);
  InputEventsFilter node;
  node.SetParent(owner);
  node.keyCode = KeyCode::UpArrow;
  input.PressKey(KeyCode::UpArrow);
  node.In();
  EXPECT_TRUE(node.keyDown);
  EXPECT_TRUE(node.keyHeld);
  // A new frame forgets that the key went down but not that it is held.
  input.BeginFrame();
  node.In();
  EXPECT_FALSE(node.keyDown);
  EXPECT_TRUE(node.keyHeld);
  // The input state is a local while the runtime belongs to the fixture and outlives it, so the
  // service has to be withdrawn before the test returns. This also sets up the last check.
  runtime.SetService<InputState>(nullptr);
  node.In();
  EXPECT_FALSE(node.keyHeld) << "no input: nothing pressed";
}

// The end point is the source's position plus the offset, here 3.2 + 3.2 = 6.4 in y, and the start
// point is where the target stood when In was called. Each update places the target between the
// two by elapsed time over total time.
TEST_F(StockNodesTest, MoveToLocationRelativeFollowsItsSourceAndRestarts) {
  GameObject* car = Object("lift_active");
  GameObject* volume = Object("detect_lift_middle");
  volume->GetTransform().SetPosition({0, 3.2f, 0});
  MoveToLocationRelative node;
  SetFirst(node.targets, car);
  node.offset = {0, 3.2f, 0};
  node.totalTime = 2;
  node.In();
  EXPECT_FALSE(node.IsMoving()) << "nothing without a source";

  node.source = volume;
  node.In();
  node.Update(0.5f);
  EXPECT_NEAR(car->GetTransform().GetPosition().y, 1.6f, 1e-5f);  // a quarter of 6.4
  volume->GetTransform().SetPosition({4, 3.2f, 0});               // read again every step
  // One of two seconds has passed, so the car is halfway from the original start to the new end
  // (4, 6.4, 0): x = 2, y = 3.2.
  node.Update(0.5f);
  EXPECT_NEAR(car->GetTransform().GetPosition().x, 2.0f, 1e-5f);
  EXPECT_NEAR(car->GetTransform().GetPosition().y, 3.2f, 1e-5f);

  node.In();  // a restart: from here, a fresh 2 s
  // Half of the fresh time covers half of the 3.2 still to go.
  node.Update(1.0f);
  EXPECT_NEAR(car->GetTransform().GetPosition().y, 3.2f + 1.6f, 1e-5f);
  node.Update(5.0f);  // the clock is clamped to the total
  EXPECT_NEAR(car->GetTransform().GetPosition().y, 6.4f, 1e-5f);
  EXPECT_FALSE(node.IsMoving());

  node.In();
  node.Cancel();
  // The car already stood at the end point, where a move still running would go unnoticed. Put at
  // the origin, it would be pulled back by one.
  car->GetTransform().SetPosition({0, 0, 0});
  node.Update(1.0f);
  EXPECT_EQ(car->GetTransform().GetPosition(), Vec3(0.0f)) << "a cancelled move stays put";
}

// A one-second clip of the owner sliding from x = 0 to x = 2.
std::shared_ptr<AnimationClip> Slide(const std::string& name) {
  // Each key is a time followed by a position, so the last key at 1 gives the length of one second
  // that the animation tests rely on. The name is pasted into the JSON as it is and must not
  // contain quotes or backslashes.
  auto clip = std::make_shared<AnimationClip>();
  std::string error;
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function has
  // one to return. After a failed parse the clip is still handed back.
  EXPECT_TRUE(clip->Parse(R"({"name": ")" + name + R"(", "curves": [{"path": "",
      "property": "position", "keys": [[0, [0, 0, 0]], [1, [2, 0, 0]]]}]})", error)) << error;
  return clip;
}

TEST_F(StockNodesTest, PlayAnimationSetsSpeedAndDirectionOrWarns) {
  Animation* animation = owner->AddComponent<Animation>();
  // Off, so that a playing state can only be the node's doing.
  animation->playAutomatically = false;
  animation->clips = {Slide("Idle"), Slide("Open")};
  // No frame runs in this test, so the component is set up by hand, after its clips are in place.
  animation->OnCreate();
  PlayAnimation node;
  SetFirst(node.targets, owner);
  node.animationName = "Open";
  node.speedFactor = 0;  // counts as 1
  node.In();
  // Looked up once and read again after the second call: the node changes the existing state and
  // does not replace it.
  const AnimationState* open = animation->GetState("Open");
  EXPECT_TRUE(open->playing);
  EXPECT_FLOAT_EQ(open->speed, 1.0f);
  EXPECT_FLOAT_EQ(open->time, 0.0f);

  // A negative factor starts at the clip's length, 1 s, since playing backwards from 0 would leave
  // nothing to play.
  node.speedFactor = -1;
  node.In();
  EXPECT_FLOAT_EQ(open->time, 1.0f) << "backwards from the end";
  EXPECT_FLOAT_EQ(open->speed, -1.0f);

  node.animationName = "Close";
  node.In();
  EXPECT_TRUE(Logged("Owner has no clip \"Close\""));
}

TEST_F(StockNodesTest, GetAnimationsListsClipsInOrderOrOneEmptyName) {
  GetAnimations node;
  node.target = owner;
  // A target without an Animation does not stop the chain: In returns true and the list has one
  // entry, not none.
  ASSERT_TRUE(node.In());
  EXPECT_EQ(node.clipNames, std::vector<std::string>{""}) << "no animation component";
  Animation* animation = owner->AddComponent<Animation>();
  animation->clips = {Slide("Idle"), Slide("Open"), Slide("Close")};
  animation->OnCreate();
  ASSERT_TRUE(node.In());
  EXPECT_EQ(node.clipNames, (std::vector<std::string>{"Idle", "Open", "Close"}));
  // Part of a name is enough for the filter, and among the three only Close contains it.
  node.filter = "Clo";
  ASSERT_TRUE(node.In());
  EXPECT_EQ(node.clipNames, std::vector<std::string>{"Close"});
}

TEST_F(StockNodesTest, GetObjectFromListStopsPastTheEnd) {
  GetObjectFromList node;
  node.list = {"Idle", "Open"};
  node.index = 1;
  ASSERT_TRUE(node.In());
  EXPECT_EQ(node.item, "Open");
  // Valid indexes run from 0 to size - 1, so 2 is the first one past the end of two entries and -1
  // the first one before the start.
  for (const int index : {2, -1}) {
    node.index = index;
    EXPECT_FALSE(node.In()) << index;
    EXPECT_EQ(node.item, "Open") << "the item keeps its old value";
  }
  EXPECT_TRUE(Logged("index 2 is outside the list of 2 entries; the rest of the chain skipped"));
}

TEST_F(StockNodesTest, ConvertListToStringJoinsAndCleansNames) {
  ConvertListToString node;
  node.list = {"Open"};
  node.In();
  EXPECT_EQ(node.result, "Open");
  // No delimiter has been set yet, so the comma in the result is the node's default. It goes
  // between entries only, as the single name above shows.
  node.list = {"Door (GameObject)", "Open"};
  node.In();
  EXPECT_EQ(node.result, "Door (GameObject),Open");
  // Cleaning drops the " (GameObject)" ending and leaves names without it as they are.
  node.cleanNames = true;
  node.delimiter = ", ";
  node.In();
  EXPECT_EQ(node.result, "Door, Open");
}

TEST_F(StockNodesTest, GetAnimationStateStopsForAMissingClip) {
  Animation* animation = owner->AddComponent<Animation>();
  animation->clips = {Slide("Open")};
  animation->OnCreate();
  GetAnimationState node;
  node.target = owner;
  node.animationName = "Open";
  ASSERT_TRUE(node.In());
  EXPECT_FLOAT_EQ(node.animLength, 1.0f);
  // The component is there but no clip has this name, and unlike GetAnimations this node then
  // stops the chain.
  node.animationName = "";
  EXPECT_FALSE(node.In());
  EXPECT_TRUE(Logged("Owner has no clip \"\"; the rest of the chain skipped"));
}

}  // namespace
}  // namespace hr
