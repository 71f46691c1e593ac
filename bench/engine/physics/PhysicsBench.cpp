// Physics costs: the world's rays and fixed step, each next to the same Bullet calls made
// directly on an identical scene, so the wrapper's overhead reads straight off the table.
//
//   Rays/<kind>/Wrapper|Raw    one ray against 200 static boxes spread over 100 x 20 x 100 m
//   Step/<phase>/Wrapper|Raw   one fixed step of 200 dynamic bodies and 100 characters walking
//                              among 200 static boxes, the characters' moves included
//   Step/Components            the same scene as game objects with collider, rigid-body and
//                              character components, one runtime frame per fixed step
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace hr {
namespace {

// Turns a seeded random layout into plain data, builds the same layout through PhysicsWorld,
// through bare Bullet and through game objects, and times equal work on each. The step benchmark
// is one template over the three scene types, so each must offer a constructor taking the layout
// and a Frame(layout, time, walk) that moves the walkers and then advances one step. Walkers are
// matched to their specs by index, so the layout given to Frame must be the one the world was
// built from. The ray benchmarks use only the wrapper and raw worlds and draw their rays from a
// shared seeded list.
constexpr float kStep = 0.02f;
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

btVector3 Bt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
// glm's constructor takes w first and Bullet's takes it last, so kIdentity, written (1, 0, 0, 0),
// must arrive in Bullet as (0, 0, 0, 1). Copying the components in glm's order would turn every
// box.
btQuaternion Bt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }

// [SECTION] Scenes, described once and built twice

struct BoxSpec {
  glm::vec3 position;
  glm::quat rotation;
  // Half the side length on each axis. PhysicsWorld and Bullet take it as it is; BoxCollider::size
  // wants the full side, so ComponentScene doubles it.
  glm::vec3 halfExtents;
};

struct BodySpec {
  glm::vec3 position;
  bool sphere;
  float size;  // radius or half extent
};

struct WalkerSpec {
  glm::vec3 position;
  float phase;     // where on its circle it starts, radians
  float turnRate;  // radians per second
};

// The neutral description that each world is built from. Inside this namespace a bare Scene means
// this struct, which hides the engine's hr::Scene.
struct Scene {
  std::vector<BoxSpec> statics;
  std::vector<BodySpec> bodies;
  std::vector<WalkerSpec> walkers;
};

// 200 boxes of 0.5..3 m half extents, randomly turned, over 100 x 20 x 100 m: the ray scene.
Scene RayScene() {
  // The fixed seed gives the wrapper and raw worlds the same boxes. The order in which constructor
  // arguments draw their numbers is left to the compiler, so layouts may differ between
  // toolchains, but not between variants in one binary.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  Scene scene;
  for (int i = 0; i < 200; ++i) {
    // The small offset keeps an exactly zero draw from being normalised into NaN.
    const glm::vec3 axis = glm::normalize(glm::vec3(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f) + 1e-3f);
    scene.statics.push_back({{unit(random) * 100 - 50, unit(random) * 20, unit(random) * 100 - 50},
                             glm::angleAxis(unit(random) * 6.28f, axis),
                             {0.5f + unit(random) * 2.5f, 0.5f + unit(random) * 2.5f, 0.5f + unit(random) * 2.5f}});
  }
  return scene;
}

// A ground, 200 standing boxes, 200 dynamic boxes and balls dropped onto it, 100 walkers.
Scene StepScene() {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  Scene scene;
  // Centred at y = -0.5 with a half height of 0.5, so the top face lies at y = 0, the level that
  // boxes and walkers are placed against.
  scene.statics.push_back({{0, -0.5f, 0}, kIdentity, {60, 0.5f, 60}});
  for (int i = 0; i < 200; ++i) {
    const glm::vec3 half(0.5f + unit(random) * 1.5f, 0.5f + unit(random) * 1.5f, 0.5f + unit(random) * 1.5f);
    // Raising the centre by half.y rests the box on the ground, and turning it about the vertical
    // axis alone keeps its base flat.
    scene.statics.push_back({{unit(random) * 100 - 50, half.y, unit(random) * 100 - 50},
                             glm::angleAxis(unit(random) * 6.28f, glm::vec3(0, 1, 0)), half});
  }
  // Even indices become balls and odd ones boxes, 100 of each, dropped from 2 to 10 m over the
  // middle 40 x 40 m so that they pile into each other and the standing boxes.
  for (int i = 0; i < 200; ++i)
    scene.bodies.push_back({{unit(random) * 40 - 20, 2 + unit(random) * 8, unit(random) * 40 - 20},
                            i % 2 == 0, 0.25f + unit(random) * 0.25f});
  // Positions are at the feet, starting one skin width (0.01 m) above the ground. At 3.5 m/s a
  // turn rate of 0.3 to 0.7 rad/s gives circles of about 11.7 down to 5 m radius.
  for (int i = 0; i < 100; ++i)
    scene.walkers.push_back({{unit(random) * 80 - 40, 0.01f, unit(random) * 80 - 40},
                             unit(random) * 6.28f, 0.3f + unit(random) * 0.4f});
  return scene;
}

constexpr float kWalkSpeed = 3.5f;         // m/s
constexpr float kCapsuleRadius = 0.4f;
constexpr float kCapsuleHeight = 1.8f;     // caps included
constexpr float kStepOffset = 0.3f;
constexpr float kSkin = 0.01f;

// Returns a displacement for one step, not a velocity. With heading 0 it is (0.07, -0.02, 0) m.
// The steady 1 m/s downward part lets a walker that has left the ground come down again, since no
// fall speed is accumulated.
glm::vec3 WalkDelta(const WalkerSpec& walker, float time) {
  const float heading = walker.phase + walker.turnRate * time;
  return glm::vec3(std::cos(heading) * kWalkSpeed, -1.0f, std::sin(heading) * kWalkSpeed) * kStep;
}

// [SECTION] The scene through PhysicsWorld

struct WrapperScene {
  PhysicsWorld world;
  // Same order as Scene::walkers; Frame pairs the two by index.
  std::vector<BodyId> walkers;
  // One buffer reused by each MoveCharacter call, so the benchmark itself allocates nothing per
  // move.
  std::array<CharacterContact, 8> contacts;

  explicit WrapperScene(const Scene& scene) {
    for (const BoxSpec& box : scene.statics) {
      const ShapeDesc shape = ShapeDesc::Box(box.halfExtents);
      BodyDesc desc;
      // A pointer and a count onto the local shape above, which stays alive until CreateBody has
      // returned.
      desc.shapes = {&shape, 1};
      desc.position = box.position;
      desc.rotation = box.rotation;
      world.CreateBody(desc);
    }
    for (const BodySpec& body : scene.bodies) {
      const ShapeDesc shape = body.sphere ? ShapeDesc::Sphere(body.size) : ShapeDesc::Box(glm::vec3(body.size));
      BodyDesc desc;
      desc.kind = BodyKind::Dynamic;
      desc.shapes = {&shape, 1};
      desc.position = body.position;
      world.CreateBody(desc);
    }
    for (const WalkerSpec& walker : scene.walkers) {
      CharacterDesc desc;
      desc.position = walker.position;
      // The walker's position is at its feet, so the capsule centre goes half a height up, at 0.9
      // m. RawScene adds the same offset to the body's own position.
      desc.center = {0, kCapsuleHeight * 0.5f, 0};
      desc.radius = kCapsuleRadius;
      desc.height = kCapsuleHeight;
      desc.stepOffset = kStepOffset;
      desc.skinWidth = kSkin;
      walkers.push_back(world.CreateCharacter(desc));
    }
  }

  // Moves come before the step, so the step sees the walkers where this frame put them. With walk
  // false the loop condition fails at once and only the step runs.
  void Frame(const Scene& scene, float time, bool walk = true) {
    for (std::size_t i = 0; walk && i < walkers.size(); ++i)
      world.MoveCharacter(walkers[i], WalkDelta(scene.walkers[i], time), contacts);
    world.Step(kStep);
    // Going through the step's events counts towards the wrapper's time; RawScene::Frame has no
    // counterpart. DoNotOptimize keeps the compiler from dropping the otherwise unused results.
    for (const PhysicsEvent& e : world.Events()) benchmark::DoNotOptimize(world.IsEventLive(e));
  }
};

// [SECTION] The same scene on Bullet directly

class RawSweep final : public btCollisionWorld::ClosestConvexResultCallback {
public:
  // The normalisation needs from and to to differ, which RawScene::Sweep checks before it builds
  // this callback.
  RawSweep(const btCollisionObject* self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self_(self), direction_((to - from).normalized()) {}
  // Bullet stores the collision object in m_clientObject. The sweep starts inside the walker's own
  // capsule, so without this test each walker would hit itself.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self_ && ClosestConvexResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    // Skips surfaces that the motion runs along or away from; returning the current fraction
    // leaves the search as it was. A horizontal move over a floor with normal (0, 1, 0) gives a
    // dot product of 0 and is skipped, so the floor does not block walking, while a straight fall
    // gives -1 and is kept.
    if (result.m_hitNormalLocal.dot(direction_) > btScalar(-1e-4)) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }

private:
  const btCollisionObject* self_;
  btVector3 direction_;
};

// Declaration order matters here. The world is built from the four members above it, and members
// are destroyed in reverse, so bodies go before the shapes they point to, and both go before the
// world.
struct RawScene {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> walkers;
  // One flag per walker, written at the end of each Move and read by the next. The fixed size
  // limits a scene to 128 walkers; StepScene makes 100.
  bool grounded[128] = {};

  explicit RawScene(const Scene& scene) {
    world.setGravity(btVector3(0, btScalar(-9.81), 0));
    // Bullet then refreshes bounds only for active objects during a step, so the sleeping and
    // static ones cost nothing there.
    world.setForceUpdateAllAabbs(false);
    for (const BoxSpec& box : scene.statics)
      Add(std::make_unique<btBoxShape>(Bt(box.halfExtents)), btTransform(Bt(box.rotation), Bt(box.position)), 0);
    for (const BodySpec& body : scene.bodies) {
      std::unique_ptr<btCollisionShape> shape;
      if (body.sphere)
        shape = std::make_unique<btSphereShape>(body.size);
      else
        shape = std::make_unique<btBoxShape>(btVector3(body.size, body.size, body.size));
      Add(std::move(shape), btTransform(btQuaternion::getIdentity(), Bt(body.position)), 1);
    }
    for (const WalkerSpec& walker : scene.walkers) {
      // Bullet's capsule height is the distance between the cap centres, so both radii come off:
      // 1.8 - 2 * 0.4 = 1.0 m.
      btRigidBody* body = Add(std::make_unique<btCapsuleShape>(kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius),
                              btTransform(btQuaternion::getIdentity(),
                                          Bt(walker.position) + btVector3(0, kCapsuleHeight * 0.5f, 0)),
                              0, true);
      walkers.push_back(body);
    }
  }

  // Takes over the shape, builds a body around it and keeps both until the scene is destroyed. The
  // returned pointer does not own the body; it stays valid while the vectors grow, because the
  // bodies live on the heap. A mass of 0 makes a static body, or a kinematic one with the flag
  // set.
  btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, const btTransform& pose, btScalar mass,
                   bool kinematic = false) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    // There is no motion state, so the starting pose has to come from m_startWorldTransform below.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = pose;
    info.m_friction = btScalar(0.6);  // the world's defaults, so both simulate the same
    info.m_angularDamping = btScalar(0.05);
    auto body = std::make_unique<btRigidBody>(info);
    if (kinematic) {
      // Set before addRigidBody, which picks the collision group from the body's flags. Turning
      // deactivation off keeps a walker from being put to sleep, as it is moved by hand and has no
      // velocity to keep it awake.
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    world.addRigidBody(body.get());
    shapes.push_back(std::move(shape));
    bodies.push_back(std::move(body));
    return bodies.back().get();
  }

  // The world holds plain pointers, and the bodies are destroyed before it, so they have to be
  // taken out first.
  ~RawScene() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }

  // The same three passes as the world's mover, without its reports and ledge checks.
  bool Sweep(btRigidBody* self, const btVector3& from, const btVector3& to, btScalar& fraction,
             btVector3& normal) {
    // Moves shorter than 1e-5 m count as free of hits. This also keeps RawSweep from normalising a
    // zero vector. On a false return, fraction and normal are left untouched, so callers read them
    // only after a hit.
    if ((to - from).length2() < btScalar(1e-10)) return false;
    RawSweep callback(self, from, to);
    const auto* shape = static_cast<const btConvexShape*>(self->getCollisionShape());
    // Both ends have identity rotation, so the capsule stays upright and is only translated.
    world.convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), callback);
    if (!callback.hasHit()) return false;
    fraction = callback.m_closestHitFraction;
    normal = callback.m_hitNormalWorld;
    return true;
  }

  // Lifts the walker by the step height, slides it sideways, then drops it back onto whatever lies
  // below, which carries it over low obstacles. The work is done on a local position and written
  // to the body once at the end.
  void Move(std::size_t index, const btVector3& delta) {
    btRigidBody* self = walkers[index];
    const btVector3 up(0, 1, 0);
    btVector3 position = self->getWorldTransform().getOrigin();
    btScalar fraction;
    btVector3 normal;
    const btScalar rise = delta.dot(up);
    const btVector3 horizontal = delta - up * rise;
    // Only a walker that stood on ground after its last move may step up, so one in the air cannot
    // climb a ledge.
    const btScalar climb = grounded[index] ? btScalar(kStepOffset) : btScalar(0);
    btScalar climbed = climb;
    if (climb > 0 && Sweep(self, position, position + up * climb, fraction, normal))
      climbed = std::max(btScalar(0), fraction * climb - kSkin);
    position += up * climbed;
    btVector3 remaining = horizontal;
    // Each pass advances to the next obstacle and turns the rest of the motion along it. Four
    // passes bound the cost in corners, where walls keep deflecting the motion.
    for (int pass = 0; pass < 4; ++pass) {
      const btScalar length = remaining.length();
      // Also keeps the division by length below away from zero.
      if (length < btScalar(1e-5)) break;
      if (!Sweep(self, position, position + remaining, fraction, normal)) {
        position += remaining;
        break;
      }
      const btVector3 direction = remaining / length;
      // The skin is a gap along the surface normal, so the distance held back along the path grows
      // as the approach gets shallower: 0.01 m head-on, about 0.014 m at 45 degrees, and at most
      // 0.05 m because of the 0.2 floor. The outer max stops the walker from being pushed
      // backwards when it already is within the skin.
      const btScalar travelled = std::max(btScalar(0), fraction * length - kSkin / std::max(-direction.dot(normal), btScalar(0.2)));
      position += direction * travelled;
      // Flattening the normal keeps the slide horizontal. If almost nothing is left after that,
      // the surface is a floor or ceiling with no sideways direction to slide along, so the loop
      // ends.
      btVector3 plane(normal.x(), 0, normal.z());
      if (plane.length2() < btScalar(1e-8)) break;
      plane.normalize();
      remaining = direction * (length - travelled);
      // Removes the part of the leftover motion that points into the wall and keeps the part along
      // it.
      remaining -= plane * remaining.dot(plane);
      // Stops once the deflected motion no longer leads forward, which would otherwise make a
      // walker jitter in a corner.
      if (remaining.dot(horizontal) <= 0) break;
    }
    // Takes back the lift, adds this step's fall and, for a grounded walker, one more step height
    // so that it follows stairs and slopes down. On open flat ground that is 0.3 + 0.02 + 0.3 =
    // 0.62 m. The old grounded flag is needed here, so it is cleared only afterwards.
    const btScalar reach = climbed + std::max(-rise, btScalar(0)) + (grounded[index] ? btScalar(kStepOffset) : btScalar(0));
    grounded[index] = false;
    if (Sweep(self, position, position - up * reach, fraction, normal)) {
      position -= up * std::max(btScalar(0), fraction * reach - kSkin);
      // A normal with y above 0.7 means a slope under about 45.6 degrees; anything steeper holds
      // the walker up but does not count as ground.
      grounded[index] = normal.y() > btScalar(0.7);
    } else {
      // With nothing below, only the lift and the fall are applied. The extra step height is for
      // finding ground, and using it here would make walkers drop 0.3 m at an edge.
      position -= up * (climbed + std::max(-rise, btScalar(0)));
    }
    self->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
    // Refreshes the broadphase bounds at once, so walkers moved later in the same frame sweep
    // against the new position.
    world.updateSingleAabb(self);
  }

  void Frame(const Scene& scene, float time, bool walk = true) {
    for (std::size_t i = 0; walk && i < walkers.size(); ++i) Move(i, Bt(WalkDelta(scene.walkers[i], time)));
    // With zero substeps Bullet advances by exactly the time passed in, in a single step, with no
    // leftover time carried over or interpolated.
    world.stepSimulation(kStep, 0, kStep);
  }
};

// [SECTION] The scene as components

struct ComponentScene {
  Runtime runtime;
  std::vector<CharacterController*> walkers;

  explicit ComponentScene(const Scene& layout) {
    // Qualified because a bare Scene would name the layout struct of this benchmark.
    hr::Scene& scene = runtime.CreateActiveScene("bench");
    for (const BoxSpec& box : layout.statics) {
      GameObject* object = scene.CreateObject("Box");
      object->GetTransform().SetPositionAndRotation(box.position, box.rotation);
      object->AddComponent<BoxCollider>()->size = box.halfExtents * 2.0f;
    }
    for (const BodySpec& body : layout.bodies) {
      GameObject* object = scene.CreateObject("Body");
      object->GetTransform().SetPosition(body.position);
      if (body.sphere)
        object->AddComponent<SphereCollider>()->radius = body.size;
      else
        object->AddComponent<BoxCollider>()->size = glm::vec3(body.size * 2.0f);
      // The static boxes above get a collider but no Rigidbody; this component is what makes the
      // object a moving body.
      object->AddComponent<Rigidbody>();
    }
    for (const WalkerSpec& walker : layout.walkers) {
      GameObject* object = scene.CreateObject("Walker");
      object->GetTransform().SetPosition(walker.position);
      auto* controller = object->AddComponent<CharacterController>();
      controller->center = {0, kCapsuleHeight * 0.5f, 0};
      controller->radius = kCapsuleRadius;
      controller->height = kCapsuleHeight;
      controller->stepOffset = kStepOffset;
      controller->skinWidth = kSkin;
      walkers.push_back(controller);
    }
  }

  // One frame of exactly one fixed step: the moves (as a kit would make them), then the step.
  void Frame(const Scene& layout, float time, bool walk = true) {
    for (std::size_t i = 0; walk && i < walkers.size(); ++i) walkers[i]->Move(WalkDelta(layout.walkers[i], time));
    runtime.Tick(kStep);
  }
};

// [SECTION] Rays

struct Ray {
  glm::vec3 origin;
  // Already scaled to the ray's length, so origin + direction is the end point that the raw
  // benchmarks pass to Bullet.
  glm::vec3 direction;
};

// The seed is fixed and the draws do not depend on length, so each variant gets the same origins
// and headings. The vertical part is scaled by 0.4 to keep rays mostly level within the flat
// scene. The count is a power of two, which lets callers wrap around with & 4095.
std::vector<Ray> Rays(float length) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<Ray> rays;
  for (int i = 0; i < 4096; ++i) {
    const glm::vec3 origin(unit(random) * 100 - 50, unit(random) * 20, unit(random) * 100 - 50);
    const glm::vec3 direction = glm::normalize(glm::vec3(unit(random) - 0.5f, (unit(random) - 0.5f) * 0.4f, unit(random) - 0.5f));
    rays.push_back({origin, direction * length});
  }
  return rays;
}

void ClosestWrapper(benchmark::State& state) {
  const float length = static_cast<float>(state.range(0));
  WrapperScene scene(RayScene());
  const std::vector<Ray> rays = Rays(length);
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& ray = rays[i++ & 4095];
    RayHit hit;
    hits += scene.world.Raycast(ray.origin, ray.direction, length, hit);
    benchmark::DoNotOptimize(hit);
  }
  // Share of rays that hit something. ClosestRaw reports the same counter, so a clear gap between
  // the two would mean they are not tracing the same scene.
  state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void ClosestRaw(benchmark::State& state) {
  const float length = static_cast<float>(state.range(0));
  RawScene scene(RayScene());
  const std::vector<Ray> rays = Rays(length);
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& ray = rays[i++ & 4095];
    const btVector3 from = Bt(ray.origin), to = Bt(ray.origin + ray.direction);
    // Built anew for each ray, as it carries the closest fraction found so far; reusing it would
    // cut later rays short.
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    scene.world.rayTest(from, to, callback);
    hits += callback.hasHit();
    benchmark::DoNotOptimize(callback.m_hitPointWorld);
  }
  state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void AllHitsWrapper(benchmark::State& state) {
  const float length = static_cast<float>(state.range(0));
  WrapperScene scene(RayScene());
  const std::vector<Ray> rays = Rays(length);
  std::array<RayHit, 64> hits;
  std::size_t i = 0, total = 0;
  for (auto _ : state) {
    const Ray& ray = rays[i++ & 4095];
    total += scene.world.RaycastAll(ray.origin, ray.direction, length, hits);
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hitsPerRay"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}

// Bullet's all-hits callback grows its arrays per ray and leaves them unsorted: sort by fraction.
void AllHitsRaw(benchmark::State& state) {
  const float length = static_cast<float>(state.range(0));
  RawScene scene(RayScene());
  const std::vector<Ray> rays = Rays(length);
  std::array<int, 64> order;
  std::size_t i = 0, total = 0;
  for (auto _ : state) {
    const Ray& ray = rays[i++ & 4095];
    const btVector3 from = Bt(ray.origin), to = Bt(ray.origin + ray.direction);
    btCollisionWorld::AllHitsRayResultCallback callback(from, to);
    scene.world.rayTest(from, to, callback);
    // Capped at the size of order, the same 64 entries that the wrapper's buffer holds.
    const int count = std::min(callback.m_hitFractions.size(), 64);
    for (int k = 0; k < count; ++k) order[static_cast<std::size_t>(k)] = k;
    // Sorts indices and leaves the callback's parallel arrays in place. Fractions {0.7, 0.2, 0.5}
    // give the order {1, 2, 0}.
    std::sort(order.begin(), order.begin() + count,
              [&](int a, int b) { return callback.m_hitFractions[a] < callback.m_hitFractions[b]; });
    total += static_cast<std::size_t>(count);
    benchmark::DoNotOptimize(order);
  }
  state.counters["hitsPerRay"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}

// [SECTION] Fixed step

// Busy: the first 3 s after the drop, everything falling, bouncing and settling.
// Steady: the 3 s after 10 s of settling (characters standing meanwhile, so both worlds start
// from the same rest), bodies resting and characters walking among them.
// walk:0 leaves the characters standing, to show what their moves cost.
template <class World>
void StepScene(benchmark::State& state) {
  const bool steady = state.range(0) != 0;
  const bool walk = state.range(1) != 0;
  // The call without arguments picks the plain function that builds the layout, not this template.
  const Scene scene = StepScene();
  constexpr int kSteps = 150;
  for (auto _ : state) {
    state.PauseTiming();
    // A new world per iteration makes each one start from the same state. Building, settling and
    // destroying it all happen with the timer paused.
    auto world = std::make_unique<World>(scene);
    float time = 0.0f;
    if (steady) {
      // 500 steps of 0.02 s are the 10 s of settling. time keeps running into the measured loop,
      // so steady walkers start with the heading they have at 10 s.
      for (int i = 0; i < 500; ++i, time += kStep) world->Frame(scene, time, false);
    }
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i, time += kStep) world->Frame(scene, time, walk);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  // Steps per iteration times iterations over elapsed time is a rate, and kInvert turns it into
  // seconds per step: an iteration of 15 ms shows as 100 microseconds.
  state.counters["perStep"] = benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

int Quiet() {
  Log::SetEcho(false);
  return 0;
}
// Initialising this constant runs Quiet before main, which turns log echo off for the benchmarks
// here. Only the side effect matters.
const int kQuiet = Quiet();

BENCHMARK(ClosestWrapper)->Name("Rays/Closest/Wrapper")->Arg(100)->Arg(20);
BENCHMARK(ClosestRaw)->Name("Rays/Closest/Raw")->Arg(100)->Arg(20);
BENCHMARK(AllHitsWrapper)->Name("Rays/All64/Wrapper")->Arg(100)->Arg(20);
BENCHMARK(AllHitsRaw)->Name("Rays/All64/Raw")->Arg(100)->Arg(20);
// The product gives four runs: busy and steady, each with the walkers moving and standing.
BENCHMARK(StepScene<WrapperScene>)->Name("Step/Wrapper")->ArgNames({"steady", "walk"})
    ->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(StepScene<RawScene>)->Name("Step/Raw")->ArgNames({"steady", "walk"})
    ->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(StepScene<ComponentScene>)->Name("Step/Components")->ArgNames({"steady", "walk"})
    ->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hr
