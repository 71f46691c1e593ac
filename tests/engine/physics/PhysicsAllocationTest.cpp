// The steady state allocates nothing: steps, events, moves and queries of a busy scene reuse
// their buffers once they reached their high-water marks. Counts every operator new, and every
// allocation Bullet makes through its own allocator.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Bullet allocates through its own hook; route it through operator new, which the allocation
// counter sees.
void* BulletAllocate(std::size_t size) { return ::operator new(size, std::nothrow); }
// Must stay the counterpart of BulletAllocate: a block taken from operator new has to go back
// through operator delete, not through Bullet's own free.
void BulletFree(void* p) { ::operator delete(p, std::nothrow); }

}  // namespace

namespace hr {
namespace {

// Runs a busy world for two laps so its buffers reach their largest size, proves that the counter
// works, then expects a third lap to allocate nothing.
TEST(PhysicsAllocation, SteadyStateAllocatesNothing) {
  // Set before the world exists, because a block Bullet took from one allocator must not be
  // released through another.
  btAlignedAllocSetCustom(BulletAllocate, BulletFree);
  Log::SetEcho(false);
  {
    PhysicsWorld world;
    const glm::quat identity(1, 0, 0, 0);
    const ShapeDesc ground = ShapeDesc::Box({60, 0.5f, 60});
    BodyDesc groundDesc;
    // The descriptor only points at the shape, so the shape has to outlive the CreateBody call.
    groundDesc.shapes = {&ground, 1};
    groundDesc.position = {0, -0.5f, 0};
    world.CreateBody(groundDesc);

    for (int i = 0; i < 30; ++i) {  // pillars around the walkers' circle
      const ShapeDesc pillar = ShapeDesc::Box({0.5f, 2, 0.5f});
      BodyDesc desc;
      desc.shapes = {&pillar, 1};
      // Thirty steps of 0.21 rad make 6.3, just over a full turn of 6.283, so the pillars spread
      // round the whole 12 m circle.
      const float angle = static_cast<float>(i) * 0.21f;
      desc.position = {std::cos(angle) * 12, 2, std::sin(angle) * 12};
      world.CreateBody(desc);
    }
    for (int i = 0; i < 4; ++i) {  // trigger zones on the circle
      const ShapeDesc zone = ShapeDesc::Box({1.5f, 2, 1.5f});
      BodyDesc desc;
      desc.shapes = {&zone, 1};
      desc.isTrigger = true;
      // Steps of about a quarter turn: the zones stand near (6, 0), (0, 6), (-6, 0) and (0, -6) in
      // x and z.
      const float angle = static_cast<float>(i) * 1.5708f;
      desc.position = {std::cos(angle) * 6, 2, std::sin(angle) * 6};
      world.CreateBody(desc);
    }
    for (int i = 0; i < 20; ++i) {  // crates dropped inside the circle
      const ShapeDesc crate = ShapeDesc::Box({0.3f, 0.3f, 0.3f});
      BodyDesc desc;
      desc.kind = BodyKind::Dynamic;
      desc.shapes = {&crate, 1};
      // Four layers of five: i % 5 picks the column and i / 5 the layer. Crate 7 gets x = 2 - 2 =
      // 0 and y = 1 + 1 = 2.
      desc.position = {static_cast<float>(i % 5) - 2.0f, 1.0f + static_cast<float>(i / 5), 0.0f};
      world.CreateBody(desc);
    }
    std::array<BodyId, 8> walkers;
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      CharacterDesc desc;
      // About an eighth of a turn each, so eight walkers share the circle evenly.
      const float angle = static_cast<float>(i) * 0.785f;
      desc.position = {std::cos(angle) * 6, 0.01f, std::sin(angle) * 6};
      desc.radius = 0.4f;
      desc.height = 1.8f;
      walkers[i] = world.CreateCharacter(desc);
    }

    // Fixed arrays declared outside the lambda, so the results written on the caller's side cost
    // no heap memory.
    std::array<CharacterContact, 8> contacts;
    std::array<RayHit, 64> hits;
    std::array<OverlapHit, 16> overlaps;
    const float dt = 0.02f;
    // Everything in a frame follows from its index, so the measured lap carries on where the
    // warm-up ended, without a jump in the walkers' headings or the rays.
    auto frame = [&](int index) {
      const float t = static_cast<float>(index) * dt;
      for (std::size_t i = 0; i < walkers.size(); ++i) {
        // Round a 6 m circle at 3 m/s: through every zone, once every 12.6 s.
        const float angle = static_cast<float>(i) * 0.785f + t * 0.5f;
        // The tangent of the circle: 6 m times 0.5 rad/s gives 3 m/s. The 1 m/s downwards keeps
        // pressing the walkers onto the ground.
        const glm::vec3 velocity(-std::sin(angle) * 3.0f, -1.0f, std::cos(angle) * 3.0f);
        world.MoveCharacter(walkers[i], velocity * dt, contacts);
      }
      RayHit hit;
      // Both rays have unit length and turn with t, so over a lap they sweep across pillars,
      // walkers and crates instead of meeting the same bodies each time.
      world.Raycast({0, 1, 0}, {std::cos(t), 0, std::sin(t)}, 40.0f, hit);
      world.RaycastAll({0, 1, 0}, {std::sin(t), 0, std::cos(t)}, kUnlimitedDistance, hits);
      world.OverlapSphere({0, 1, 0}, 3.0f, overlaps);
      world.OverlapBox({6, 1, 0}, {2, 1, 2}, identity, overlaps);
      world.Step(dt);
      // The answer does not matter here; reading the events and asking about them belongs to the
      // frame whose allocations are counted.
      for (const PhysicsEvent& e : world.Events()) (void)world.IsEventLive(e);
    };
    // At 0.5 rad/s a lap takes 6.283 / 0.5 = 12.57 s, which is 628.3 steps of 0.02 s, rounded up.
    const int period = 629;  // steps per lap
    // The first lap meets each situation once; the second lets buffers that depend on the state
    // left by the first one grow too.
    for (int i = 0; i < 2 * period; ++i) frame(i);

    {
      // The counter sees both allocators: a new body costs Bullet memory and ours.
      test::AllocationCount count;
      const ShapeDesc probe = ShapeDesc::Sphere(0.1f);
      BodyDesc probeDesc;
      probeDesc.shapes = {&probe, 1};
      probeDesc.position = {50, 50, 50};
      // Destroyed at once, so the measured lap runs with the same bodies as the warm-up.
      world.DestroyBody(world.CreateBody(probeDesc));
      // Without this check a counter that hears nothing would let the zero below pass.
      EXPECT_GT(count.Get(), 1);
    }
    // A fresh count, started after the probe's scope, so the probe's allocations stay out of it.
    test::AllocationCount count;
    for (int i = 2 * period; i < 3 * period; ++i) frame(i);
    EXPECT_EQ(count.Get(), 0);
  }
}

// Counts what it hears, nothing more.
class Counter : public Component {
public:
  // Plain integers, so that handling a message cannot itself allocate during the measured lap.
  // Enter and exit share one total.
  int triggers = 0, collisions = 0, hits = 0;
  void OnTriggerEnter(const Collider&) { ++triggers; }
  void OnTriggerExit(const Collider&) { ++triggers; }
  void OnCollisionEnter(const Collision&) { ++collisions; }
  void OnControllerColliderHit(const ControllerColliderHit&) { ++hits; }
};
// A namespace-scope constant: its initialiser binds the message names to the handlers before the
// test bodies run.
const auto kCounter = Registration<Counter>("TestAllocationCounter")
                          .Message<Collider>("OnTriggerEnter", &Counter::OnTriggerEnter)
                          .Message<Collider>("OnTriggerExit", &Counter::OnTriggerExit)
                          .Message<Collision>("OnCollisionEnter", &Counter::OnCollisionEnter)
                          .Message<ControllerColliderHit>("OnControllerColliderHit",
                                                          &Counter::OnControllerColliderHit);

// The same measurement one level up: transforms, components and messages run through
// Runtime::Tick, and the counters show at the end that messages really went out.
TEST(PhysicsAllocation, ComponentsInTheSteadyStateAllocateNothing) {
  btAlignedAllocSetCustom(BulletAllocate, BulletFree);
  Log::SetEcho(false);
  Runtime runtime;
  Scene& scene = runtime.CreateActiveScene("allocation");
  GameObject* floor = scene.CreateObject("Floor");
  floor->GetTransform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {60, 1, 60};
  floor->AddComponent<Counter>();
  for (int i = 0; i < 4; ++i) {
    GameObject* zone = scene.CreateObject("Zone");
    const float angle = static_cast<float>(i) * 1.5708f;
    zone->GetTransform().SetPosition({std::cos(angle) * 6, 1, std::sin(angle) * 6});
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = {3, 2, 3};
    box->isTrigger = true;
    zone->AddComponent<Counter>();
  }
  for (int i = 0; i < 10; ++i) {
    GameObject* crate = scene.CreateObject("Crate");
    crate->GetTransform().SetPosition({static_cast<float>(i % 5) - 2.0f, 1.0f + static_cast<float>(i / 5), 0.0f});
    crate->AddComponent<BoxCollider>()->size = glm::vec3(0.5f);
    crate->AddComponent<Rigidbody>();
  }
  // Filled completely before counting starts; the frames only read it.
  std::vector<CharacterController*> walkers;
  for (int i = 0; i < 4; ++i) {
    GameObject* walker = scene.CreateObject("Walker");
    const float angle = static_cast<float>(i) * 1.5708f;
    walker->GetTransform().SetPosition({std::cos(angle) * 6, 0.01f, std::sin(angle) * 6});
    auto* controller = walker->AddComponent<CharacterController>();
    // Lifts the capsule's centre 1 m above the object's origin, which stands almost on the floor
    // at y = 0.01.
    controller->center = {0, 1, 0};
    walker->AddComponent<Counter>();
    walkers.push_back(controller);
  }
  std::array<RaycastHit, 64> hits;
  auto frame = [&](int index) {
    const float t = static_cast<float>(index) * 0.02f;
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      const float angle = static_cast<float>(i) * 1.5708f + t * 0.5f;
      walkers[i]->Move(glm::vec3(-std::sin(angle) * 3.0f, -1.0f, std::cos(angle) * 3.0f) * 0.02f);
    }
    RaycastHit hit;
    Physics::Raycast(scene, {0, 1, 0}, {std::cos(t), 0, std::sin(t)}, hit, 40.0f);
    Physics::RaycastAll(scene, {0, 1, 0}, {std::sin(t), 0, std::cos(t)}, hits);
    // The same 0.02 s that scales the moves above, so walkers keep to 3 m/s along their circle.
    runtime.Tick(0.02f);
  };
  const int period = 629;  // frames per lap of the walkers
  for (int i = 0; i < 2 * period; ++i) frame(i);
  // Carried out of the counter's scope, so the checks below run after counting has ended.
  long allocations = 0;
  {
    test::AllocationCount count;
    for (int i = 2 * period; i < 3 * period; ++i) frame(i);
    allocations = count.Get();
  }
  EXPECT_EQ(allocations, 0);
  // A lap in which no message was delivered would also allocate nothing, so these two checks give
  // the zero above its meaning.
  EXPECT_GT(floor->GetComponent<Counter>()->collisions, 0);
  EXPECT_GT(walkers[0]->GetGameObject().GetComponent<Counter>()->triggers, 0);
}

}  // namespace
}  // namespace hr
