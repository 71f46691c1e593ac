// Graphs at work through the physics (a player riding the lift module up and down, a pusher
// walking into its crate, a door opening and closing for a walker) allocate nothing on the heap
// from one frame to the next, their debug-host writes included.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "graphs/active_anim.h"
#include "graphs/lift_module.h"
#include "graphs/push.h"
#include "tests/support/AllocationCounter.h"

namespace hr {
namespace {

// One tick covers one fixed step, so frame counts convert to time: a 2 s ride takes 100 frames,
// and 600 frames are 12 s.
constexpr float kFrame = 0.02f;

GameObject* Object(Scene& scene, const std::string& name, const Vec3& at, GameObject* parent = nullptr) {
  GameObject* object = scene.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  object->GetTransform().SetPosition(at);
  return object;
}

BoxCollider* Box(GameObject& object, const Vec3& size, const Vec3& center, bool trigger) {
  auto* box = object.AddComponent<BoxCollider>();
  box->size = size;
  box->center = center;
  box->isTrigger = trigger;
  return box;
}

// The centre at half of the 1.8 height puts the object's origin at the character's feet, so a y of
// 0 means standing on a surface at 0.
CharacterController* Character(GameObject& object) {
  auto* controller = object.AddComponent<CharacterController>();
  controller->radius = 0.35f;
  controller->height = 1.8f;
  controller->center = {0, 0.9f, 0};
  return controller;
}

TEST(GraphsSteadyFrameTest, GraphsAtWorkAllocateNothing) {
  Log::SetEcho(false);
  Log::ClearHistory();
  // Declared before the runtime, which holds only a pointer to it, so it is destroyed after the
  // runtime.
  InputState input;
  Runtime runtime;
  runtime.SetService<InputState>(&input);
  Scene& scene = runtime.CreateActiveScene("steady");
  runtime.BeginBatch();
  // Its top is at y 0 and it spans z 10 to 30, under the pusher and the walker only. At the lift,
  // z 0, nothing but the car's deck carries the rider.
  Box(*Object(scene, "Floor", {0, -0.5f, 20}), {60, 1, 20}, {0, 0, 0}, false);

  GameObject* module = Object(scene, "Lift Module", {0, 0, 0});
  GameObject* car = Object(scene, "lift_active", {0, 0, 0}, module);
  car->AddComponent<Rigidbody>()->isKinematic = true;
  Box(*car, {2.4f, 0.2f, 2.4f}, {0, -0.1f, 0}, false);
  Box(*Object(scene, "detect_lift_01", {0, 0, 0}, module), {2, 2, 2}, {0, 1, 0}, true);
  Box(*Object(scene, "detect_lift_02", {0, 3.2f, 0}, module), {2, 2, 2}, {0, 1, 0}, true);
  // The offset of 3 puts the call volumes at z 2 to 4, out of reach of the rider at z 0, so the
  // car moves by rides and not by floor calls.
  Box(*Object(scene, "detect_01", {0, 0, 0}, module), {2, 2, 2}, {0, 1, 3}, true);
  Box(*Object(scene, "detect_02", {0, 3.2f, 0}, module), {2, 2, 2}, {0, 1, 3}, true);
  CharacterController* rider = Character(*Object(scene, "First Person Controller", {0, 0.05f, 0}));
  Object(scene, "Module Graph", {0, 0, -5})->AddComponent<lift_module_Component>();

  GameObject* pusherObject = Object(scene, "Pusher", {0, 0, 15});
  CharacterController* pusher = Character(*pusherObject);
  pusherObject->AddComponent<push_Component>();
  GameObject* crate = Object(scene, "Crate", {1.5f, 0.5f, 15});
  crate->SetTag("push");
  crate->AddComponent<Rigidbody>();
  Box(*crate, {1, 1, 1}, {0, 0, 0}, false);

  GameObject* door = Object(scene, "Door", {10, 0, 20});
  Box(*door, {3, 3, 3}, {0, 1.5f, 0}, true);
  auto* animation = door->AddComponent<Animation>();
  animation->playAutomatically = false;
  // Both clips keep the door at x 10, z 20 and raise it by at most 0.1, so its trigger volume
  // stays in the walker's path.
  for (const char* name : {"Idle", "Open"}) {
    auto clip = std::make_shared<AnimationClip>();
    std::string error;
    ASSERT_TRUE(clip->Parse(std::string(R"({"name": ")") + name +
                                R"(", "curves": [{"path": "", "property": "position", "keys": [[0, [10, 0, 20]], [1, [10, 0.1, 20]]]}]})",
                            error))
        << error;
    animation->clips.push_back(clip);
  }
  door->AddComponent<active_anim_Component>();
  CharacterController* walker = Character(*Object(scene, "Walker", {10, 0, 16}));
  runtime.EndBatch();

  auto frame = [&](int n) {
    // The new input frame begins before the tap, so the tick below still sees the press as this
    // frame's.
    input.BeginFrame();
    // 150 frames leave 50 to stand after each 100-frame ride, so a press finds the car at a stop.
    if (n % 150 == 0) input.TapKey(KeyCode::Mouse0);  // up, then down, then up...
    rider->Move({0, -0.05f, 0});
    pusher->Move({n % 200 < 100 ? 0.04f : -0.04f, -0.05f, 0});
    // 50 steps of 0.16 go from z 16 to 24 and back, right across the door's volume at 18.5 to
    // 21.5.
    walker->Move({0, -0.05f, n % 100 < 50 ? 0.16f : -0.16f});  // through the door's volume and back
    runtime.Tick(kFrame);
  };
  int n = 0;
  // 600 is a multiple of 100, 200 and of the 300 frames of an up and down pair, so the warm-up
  // runs the whole input pattern once and the counted frames repeat it.
  for (; n < 600; ++n) frame(n);  // every buffer reaches its size

  long allocations = 0;
  float highestCar = 0.0f;
  int openFrames = 0;
  {
    // Inside this scope results go into plain locals, and the checks wait until the count has been
    // read, so that only the frames' own work is counted.
    const test::AllocationCount count;
    for (const int end = n + 600; n < end; ++n) {
      frame(n);
      highestCar = std::max(highestCar, car->GetTransform().GetPosition().y);
      openFrames += animation->IsPlaying("Open");
    }
    allocations = count.Get();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_NEAR(highestCar, 3.2f, 1e-3f) << "the rider went up";
  EXPECT_GT(openFrames, 0) << "the door played";
  // The crate started at x 1.5. Unlike the car and door checks, this one also includes pushes made
  // during the warm-up.
  EXPECT_GT(crate->GetTransform().GetPosition().x, 1.6f) << "the pusher has been pushing";
  EXPECT_EQ(Log::History().size(), 0u) << (Log::History().empty() ? "" : Log::History().front());
  runtime.SetService<InputState>(nullptr);
}

}  // namespace
}  // namespace hr
