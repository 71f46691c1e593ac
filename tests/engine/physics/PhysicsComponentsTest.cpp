// The physics components in a running scene: bodies following transforms, messages to both
// objects, removal while messages go out, rigid bodies and characters added at run time, the
// scene queries and the layer settings.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scenes/SceneFiles.h"

namespace hr {
namespace {

// Each test builds a small scene through the fixture's helpers, advances it with Frames, and then
// checks transforms, query results, log lines or what a Listener wrote down. Listener is
// registered by name with its message handlers, so the runtime can deliver physics messages to it
// and a scene file can place it on objects. Its optional react callback runs inside the delivery,
// which lets a test change the scene while messages are still going out. Fields are set after
// AddComponent, so many checks turn on when a change is picked up: at the next query, the next
// Move or the next fixed step. The last test makes its own runtime and loads its scene from disk.
constexpr float kFrame = 1.0f / 50.0f;  // one fixed step per frame

// Writes down every physics message its object receives, and can act on one.
class Listener : public Component {
public:
  // One record serves every kind of message. Trigger messages fill only other, a collision also
  // fills collision, and a controller hit also fills hit; the rest stays default. The records are
  // built with positional braces, so the order of the fields matters.
  struct Heard {
    std::string message;
    Ref<Collider> other;
    Collision collision;
    ControllerColliderHit hit;
  };
  std::vector<Heard> heard;
  // Called from Keep for each message while that message is being delivered. Empty means the
  // listener only records, and assigning nullptr turns it off again.
  std::function<void(const Heard&)> react;

  void OnTriggerEnter(const Collider& other) { Note("OnTriggerEnter", other); }
  void OnTriggerStay(const Collider& other) { Note("OnTriggerStay", other); }
  void OnTriggerExit(const Collider& other) { Note("OnTriggerExit", other); }
  void OnCollisionEnter(const Collision& collision) {
    Heard h{"OnCollisionEnter", collision.collider, collision, {}};
    Keep(h);
  }
  void OnControllerColliderHit(const ControllerColliderHit& hit) {
    Heard h{"OnControllerColliderHit", hit.collider, {}, hit};
    Keep(h);
  }
  int Count(const std::string& message) const {
    int n = 0;
    for (const Heard& h : heard) n += h.message == message;
    return n;
  }

private:
  // The handlers receive a const collider but the record holds a Ref to a non-const one, hence the
  // cast. Nothing is changed through it here.
  void Note(const char* message, const Collider& other) {
    Heard h{message, const_cast<Collider*>(&other), {}, {}};
    Keep(h);
  }
  // Records first and reacts second, so a callback that calls Count already sees the current
  // message. It is handed the caller's record and not the element in heard, so the reference stays
  // valid even if the callback causes heard to grow.
  void Keep(const Heard& h) {
    heard.push_back(h);
    if (react) react(h);
  }
};

// Initialising this constant performs the registration before any test uses the component. A
// message missing from this chain would not be recorded, even with a handler of the right name in
// the class.
const auto kListener = Registration<Listener>("TestPhysicsListener")
                           .Message<Collider>("OnTriggerEnter", &Listener::OnTriggerEnter)
                           .Message<Collider>("OnTriggerStay", &Listener::OnTriggerStay)
                           .Message<Collider>("OnTriggerExit", &Listener::OnTriggerExit)
                           .Message<Collision>("OnCollisionEnter", &Listener::OnCollisionEnter)
                           .Message<ControllerColliderHit>("OnControllerColliderHit",
                                                           &Listener::OnControllerColliderHit);

class ComponentsTest : public ::testing::Test {
protected:
  // The log history is shared by the whole process. Clearing it here makes LogLinesWith count only
  // lines written by the current test.
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    scene = &runtime.CreateActiveScene("physics");
  }

  // The position is a world position even when a parent is given, because SetPosition runs after
  // the object has been parented. A gun made at x = 0.7 under a player at x = 0 therefore sits 0.7
  // in front of it.
  GameObject* Object(const std::string& name, Vec3 position, Transform* parent = nullptr) {
    GameObject* object = scene->CreateObject(name, parent);
    object->GetTransform().SetPosition(position);
    return object;
  }
  // The size is given in full edge lengths, not half extents: a height of 1 centred at y = -0.5
  // reaches from -1 to 0.
  BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
    auto* box = Object(name, position)->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return box;
  }
  // A floor whose top is at y = 0.
  BoxCollider* Floor() { return Box("Floor", {0, -0.5f, 0}, {100, 1, 100}); }
  // A ball that falls.
  Rigidbody* Ball(const std::string& name, Vec3 position, float radius = 0.5f) {
    GameObject* object = Object(name, position);
    object->AddComponent<SphereCollider>()->radius = radius;
    return object->AddComponent<Rigidbody>();
  }
  // Fifty frames are one second of simulated time, so Frames(150) runs three seconds.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Tick(kFrame);
  }
  // Counts matching lines, not matches: a line that holds the text twice adds one. Tests use it to
  // prove that a problem is reported once and not on each step.
  static int LogLinesWith(const std::string& text) {
    int count = 0;
    for (const std::string& line : Log::History()) count += line.find(text) != std::string::npos;
    return count;
  }

  // GoogleTest builds a new fixture for each test, so no bodies, layer settings or scenes carry
  // over through the runtime. The scene pointer refers to a scene the runtime made in SetUp.
  Runtime runtime;
  Scene* scene = nullptr;
};

TEST_F(ComponentsTest, HelloBallFallsOntoTheFloor) {
  Floor();
  Rigidbody* ball = Ball("Ball", {0, 5, 0});
  // The ball's bottom is 4.5 m up, a fall of a little under one second. The rest of the three
  // seconds lets it settle, and its centre then rests one radius, 0.5, above the floor.
  Frames(150);
  EXPECT_NEAR(ball->GetTransform().GetPosition().y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(ball->velocity), 0.0f, 0.05f);
  EXPECT_EQ(ball->GetGameObject().GetComponent<SphereCollider>()->GetAttachedRigidbody(), ball);
}

TEST_F(ComponentsTest, TriggerMessagesReachBothObjects) {
  BoxCollider* zone = Box("FailZone", {0, 2, 0}, {2, 1, 2}, true);
  auto* zoneEars = zone->GetGameObject().AddComponent<Listener>();
  Rigidbody* ball = Ball("Ball", {0, 5, 0}, 0.25f);
  auto* ballEars = ball->GetGameObject().AddComponent<Listener>();
  // The zone spans y = 1.5 to 2.5. A ball of radius 0.25 touches it from centre height 2.75 down
  // to 1.25, which takes about 0.2 s or ten steps at that speed, so more than three stays is a
  // loose bound. With no floor it falls on and out.
  Frames(100);

  for (Listener* ears : {zoneEars, ballEars}) {
    EXPECT_EQ(ears->Count("OnTriggerEnter"), 1);
    EXPECT_EQ(ears->Count("OnTriggerExit"), 1);
    EXPECT_GT(ears->Count("OnTriggerStay"), 3);
    EXPECT_EQ(ears->Count("OnCollisionEnter"), 0);
  }
  EXPECT_EQ(zoneEars->heard.front().other.Get(), ball->GetGameObject().GetComponent<SphereCollider>());
  EXPECT_EQ(ballEars->heard.front().other.Get(), zone);
}

TEST_F(ComponentsTest, CollisionMessagesSeeTheOtherSide) {
  BoxCollider* floor = Floor();
  auto* floorEars = floor->GetGameObject().AddComponent<Listener>();
  // The bottom of the ball starts 1.25 m above the floor, so it lands at about sqrt(2 * 9.81 *
  // 1.25) = 4.95 m/s after roughly 25 frames. Both sides should report that speed with opposite
  // signs.
  Rigidbody* ball = Ball("Ball", {0, 1.75f, 0});
  auto* ballEars = ball->GetGameObject().AddComponent<Listener>();
  Frames(60);
  ASSERT_EQ(ballEars->Count("OnCollisionEnter"), 1);
  ASSERT_EQ(floorEars->Count("OnCollisionEnter"), 1);
  const Collision& seenByBall = ballEars->heard.front().collision;
  EXPECT_EQ(seenByBall.collider, floor);
  EXPECT_EQ(seenByBall.gameObject, &floor->GetGameObject());
  // The floor has a collider but no rigid body, so this is null; the floor's own record names the
  // ball's body.
  EXPECT_EQ(seenByBall.rigidbody, nullptr);
  EXPECT_NEAR(seenByBall.normal.y, 1.0f, 1e-3f);  // the floor's face, towards the ball
  EXPECT_NEAR(seenByBall.relativeVelocity.y, -4.95f, 0.3f);
  const Collision& seenByFloor = floorEars->heard.front().collision;
  EXPECT_EQ(seenByFloor.rigidbody, ball);
  EXPECT_NEAR(seenByFloor.normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(seenByFloor.relativeVelocity.y, 4.95f, 0.3f);
}

TEST_F(ComponentsTest, HandlersMayRemoveWhatTheOtherSideWouldHear) {
  BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  auto* zoneEars = zone->GetGameObject().AddComponent<Listener>();
  std::vector<Ref<Listener>> visitors;
  for (float x : {-1.0f, 1.0f}) {
    GameObject* object = Object("Visitor", {x, 0, 0});
    object->AddComponent<SphereCollider>();
    object->AddComponent<Rigidbody>()->useGravity = false;
    visitors.emplace_back(object->AddComponent<Listener>());
  }
  // The zone's first enter deactivates one visitor and destroys the other's collider.
  zoneEars->react = [&](const Listener::Heard& h) {
    // Both visitors start inside the zone, so two enters are due in the same step. Whichever comes
    // first removes both visitors, so the result does not depend on the order. The visitor in the
    // first pair must stay silent too, although the zone has already been told.
    if (h.message != "OnTriggerEnter") return;
    visitors[0]->GetGameObject().SetActive(false);
    runtime.Destroy(*visitors[1]->GetGameObject().GetComponent<SphereCollider>());
  };
  Frames(1);
  EXPECT_EQ(zoneEars->Count("OnTriggerEnter"), 1);
  EXPECT_TRUE(visitors[0]->heard.empty());
  EXPECT_TRUE(visitors[1]->heard.empty());
  // The callback must be gone before the visitor returns below. It would deactivate visitors[0]
  // again and look up a collider that has been destroyed.
  zoneEars->react = nullptr;
  Frames(5);
  EXPECT_EQ(zoneEars->heard.size(), 1u);  // no exit, no stay from bodies gone

  // Coming back is a new enter.
  visitors[0]->GetGameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(zoneEars->Count("OnTriggerEnter"), 2);
  EXPECT_EQ(visitors[0]->Count("OnTriggerEnter"), 1);
}

TEST_F(ComponentsTest, StaticCollidersFollowTheirTransformsAndParents) {
  GameObject* door = Object("Door", {0, 0, 10});
  BoxCollider* panel = Box("Panel", {0, 0, 0}, {4, 4, 0.2f});
  // Passing false keeps the local pose rather than the world one. The panel was placed at the
  // origin, so it jumps to the door at z = 10, and its near face lies half its 0.2 thickness
  // closer, at 9.9.
  panel->GetTransform().SetParent(&door->GetTransform(), false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 9.9f, 1e-3f);
  EXPECT_EQ(hit.collider.Get(), panel);
  EXPECT_EQ(hit.GetGameObject(), &panel->GetGameObject());

  door->GetTransform().SetPosition({0, 0, 20});  // the parent moves; the ray sees it at once
  ASSERT_TRUE(Physics::Raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 19.9f, 1e-3f);
  door->GetTransform().SetLocalScale({1, 1, 5});  // scale follows too
  ASSERT_TRUE(Physics::Raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit));
  // The scale stretches the half thickness from 0.1 to 0.5, giving 20 - 0.5. With the size raised
  // to 2 below, the half thickness becomes 1 * 5 and the face moves to 15.
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);

  panel->size = {4, 4, 2};  // fields changed by code apply at the next fixed step
  Frames(1);
  ASSERT_TRUE(Physics::Raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 15.0f, 1e-3f);
  panel->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit));
}

// Between fixed steps queries only look at what moved: every way of moving a settled collider
// must still reach them, and removed records must not leave stale ones behind.
TEST_F(ComponentsTest, QueriesBetweenStepsSeeEveryMoveOfSettledColliders) {
  GameObject* building = Object("Building", {0, 0, 0});
  GameObject* door = Object("Door", {0, 0, 0}, &building->GetTransform());
  BoxCollider* panel = Box("Panel", {0, 0, 0}, {4, 4, 0.2f});
  panel->GetTransform().SetParent(&door->GetTransform(), false);
  auto* knob = panel->GetGameObject().AddComponent<SphereCollider>();  // a second record
  // The ball is smaller than the panel's half thickness of 0.1, so it stays hidden inside the
  // panel and does not change any expected distance.
  knob->radius = 0.05f;
  BoxCollider* post = Box("Post", {0, 0, 40}, {4, 4, 0.2f});
  Frames(2);
  RaycastHit hit;
  // The ray starts at z = -10, so a panel centred at z is hit at z + 10 - 0.1. A miss gives -1,
  // which no check expects. Each call overwrites hit, so the final collider check refers to the
  // last distance asked for.
  auto distance = [&] {
    return Physics::Raycast(*scene, {0, 0, -10}, {0, 0, 1}, hit) ? hit.distance : -1.0f;
  };
  building->GetTransform().SetPosition({0, 0, 10});  // a grandparent
  EXPECT_NEAR(distance(), 19.9f, 1e-3f);
  // The two moves add up to a local z of 6, which under the building at 10 puts the panel at 16
  // and the hit at 25.9. Marking the same object as moved twice must not lose the second move.
  door->GetTransform().SetLocalPosition({0, 0, 5});  // then the parent, twice before a query
  door->GetTransform().Translate({0, 0, 1});
  EXPECT_NEAR(distance(), 25.9f, 1e-3f);
  knob->SetEnabled(false);  // one of the object's two records goes; the other still follows
  Frames(1);
  panel->GetTransform().SetLocalPosition({0, 0, -2});
  EXPECT_NEAR(distance(), 23.9f, 1e-3f);
  // The panel's object goes, a new one takes its place in the books and moves.
  runtime.Destroy(panel->GetGameObject());
  Frames(1);
  // The gate starts behind the post, so the post at z = 40 answers first with 49.9. Only after the
  // gate moves to 30 does it become the nearest hit.
  BoxCollider* gate = Box("Gate", {0, 0, 60}, {4, 4, 0.2f});
  Frames(1);
  EXPECT_NEAR(distance(), 49.9f, 1e-3f);  // the post
  gate->GetTransform().SetPosition({0, 0, 30});
  EXPECT_NEAR(distance(), 39.9f, 1e-3f);
  post->GetTransform().SetPosition({0, 0, 80});
  EXPECT_NEAR(distance(), 39.9f, 1e-3f);
  EXPECT_EQ(hit.collider.Get(), gate);
}

TEST_F(ComponentsTest, AWalkedRayWritesWhatItVisitedAndRefusesQueriesFromItsVisitor) {
  BoxCollider* zone = Box("Zone", {0, 0, 5}, {1, 4, 4}, true);
  BoxCollider* wall = Box("Wall", {0, 0, 10}, {4, 4, 1});
  Box("Far", {0, 0, 30}, {1, 1, 1});
  std::array<RaycastHit, 64> hits;
  int refused = 0;
  // Returning true carries the walk on and false ends it. The trigger zone lets it pass and the
  // solid wall stops it, yet the wall is still written to hits, so the count is 2 and the box at z
  // = 30 is not visited.
  const auto untilSolid = [&](const RaycastHit& hit) {
    RaycastHit inner;
    refused += !Physics::Raycast(*scene, {0, 0, 0}, {0, 0, 1}, inner);
    return hit.IsTrigger();
  };
  ASSERT_EQ(Physics::RaycastWalk(*scene, {0, 0, 0}, {0, 0, 1}, hits, untilSolid), 2u);
  EXPECT_EQ(hits[0].collider.Get(), zone);
  EXPECT_EQ(hits[1].collider.Get(), wall);
  EXPECT_NEAR(hits[1].distance, 9.5f, 1e-3f);
  // Both visits had their inner query refused, but the log carries a single line about it.
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(LogLinesWith("query from inside a ray walk"), 1);
  RaycastHit after;  // and queries work again once the walk is over
  EXPECT_TRUE(Physics::Raycast(*scene, {0, 0, 0}, {0, 0, 1}, after));
}

TEST_F(ComponentsTest, ALayerChangedOnAStillObjectReachesTheNextQuery) {
  BoxCollider* body = Box("Body", {0, 0, 10}, {1, 1, 1});
  Frames(2);  // settled: only moved objects are looked at before a query now
  // No frame runs between the layer change and the query, so the query itself has to notice it.
  // The mask has every bit set except bit 9, which hides the body on layer 9 and shows it again on
  // layer 0.
  body->GetGameObject().SetLayer(9);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit, 40.0f, LayerMask{~(1u << 9)}));
  body->GetGameObject().SetLayer(0);
  EXPECT_TRUE(Physics::Raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit, 40.0f, LayerMask{~(1u << 9)}));
}

TEST_F(ComponentsTest, RaysFilterTriggersAndLayersAndComeNearestFirst) {
  Box("Far", {0, 0, 30}, {1, 1, 1});
  BoxCollider* zone = Box("Zone", {0, 0, 5}, {1, 4, 4}, true);
  BoxCollider* near = Box("Near", {0, 0, 10}, {1, 1, 1});
  near->GetGameObject().SetLayer(3);
  std::array<RaycastHit, 64> hits;
  ASSERT_EQ(Physics::RaycastAll(*scene, {0, 0, 0}, {0, 0, 1}, hits), 3u);
  EXPECT_EQ(hits[0].collider.Get(), zone);
  EXPECT_TRUE(hits[0].IsTrigger());
  EXPECT_EQ(hits[1].collider.Get(), near);
  EXPECT_LT(hits[1].distance, hits[2].distance);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, LayerMask::All(),
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider.Get(), near);
  // Leaving out layer 3 and the triggers removes both nearer boxes, so only Far remains; its face
  // at 29.5 is within the reach of 40.
  ASSERT_TRUE(Physics::Raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit, 40.0f, LayerMask{~(1u << 3)},
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.GetGameObject()->GetName(), "Far");
  // The zone is 4 deep, so its near face is at z = 3, just beyond a reach of 2.5.
  EXPECT_FALSE(Physics::Raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit, 2.5f));

  std::array<Ref<Collider>, 8> found;
  ASSERT_EQ(Physics::OverlapSphere(*scene, {0, 0, 10}, 1.0f, found), 1u);
  EXPECT_EQ(found[0].Get(), near);
  // The zone lies right at this place, so the empty result comes from ignoring triggers and not
  // from missing it.
  EXPECT_EQ(Physics::OverlapBox(*scene, {0, 0, 5}, {1, 1, 1}, Quat(1, 0, 0, 0), found, LayerMask::All(),
                                QueryTriggerInteraction::Ignore),
            0u);
}

TEST_F(ComponentsTest, RigidBodiesAddedAtRunTimeMoveTheirColliders) {
  Floor();
  // A broken car: a root and two parts, each given a rigid body and a kick by code.
  GameObject* car = Object("Car", {0, 0.25f, 0});
  car->AddComponent<BoxCollider>()->size = {1, 0.5f, 2};
  GameObject* door = Object("Door", {0.75f, 0.25f, 0}, &car->GetTransform());
  door->AddComponent<BoxCollider>()->size = {0.1f, 0.5f, 1};
  Frames(2);
  RaycastHit hit;
  // The car's box ends at x = 0.5 and the door spans 0.7 to 0.8, so a ray straight down at 0.75
  // can meet only the door above the floor.
  ASSERT_TRUE(Physics::Raycast(*scene, {0.75f, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.GetRigidbody(), nullptr);

  Rigidbody* body = car->AddComponent<Rigidbody>();  // both colliders now move as one
  // No frame has run since the body was added. The query must already report the door, a child
  // without a rigid body of its own, as part of the car's body.
  ASSERT_TRUE(Physics::Raycast(*scene, {0.75f, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider.Get(), door->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.GetRigidbody(), body);
  body->AddForce({0, 6, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(body->velocity.y, 6.0f, 1e-4f);
  // After 0.2 s at 6 m/s upwards against gravity the car is near 0.25 + 1.2 - 0.2 = 1.25.
  Frames(10);
  EXPECT_GT(car->GetTransform().GetPosition().y, 1.0f);
  EXPECT_NEAR(door->GetTransform().GetPosition().y, car->GetTransform().GetPosition().y, 0.05f);
  Frames(150);
  EXPECT_NEAR(car->GetTransform().GetPosition().y, 0.25f, 0.03f);

  // Code may set the velocity field directly.
  body->velocity = {0, 0, 3};
  // One step at 3 m/s covers 0.06 m; the bound of 0.03 leaves room for friction with the floor.
  Frames(1);
  EXPECT_GT(car->GetTransform().GetPosition().z, 0.03f);
  // Without its rigid body the car stands still where it is, as static colliders.
  runtime.Destroy(*body);
  Frames(1);
  const Vec3 resting = car->GetTransform().GetPosition();
  Frames(20);
  EXPECT_EQ(car->GetTransform().GetPosition(), resting);
  ASSERT_TRUE(Physics::Raycast(*scene, door->GetTransform().GetPosition() + Vec3(0, 5, 0), {0, -1, 0}, hit));
  EXPECT_EQ(hit.GetRigidbody(), nullptr);
}

TEST_F(ComponentsTest, KinematicBodiesPushWithMovePosition) {
  Floor();
  Rigidbody* crate = Ball("Crate", {0, 0.5f, 0});
  GameObject* pusherObject = Object("Pusher", {-2, 0.5f, 0});
  pusherObject->AddComponent<BoxCollider>();
  Rigidbody* pusher = pusherObject->AddComponent<Rigidbody>();
  pusher->isKinematic = true;
  Frames(5);
  for (int i = 1; i <= 100; ++i) {
    // Each target is worked out from the start, so rounding does not pile up. The steps of 0.02
    // make 1 m/s, and the last one lands on x = 0, where the crate began, so the crate must have
    // been pushed away.
    pusher->MovePosition({-2.0f + 0.02f * static_cast<float>(i), 0.5f, 0});
    Frames(1);
  }
  EXPECT_GT(crate->GetTransform().GetPosition().x, 0.5f);
  EXPECT_NEAR(pusher->GetTransform().GetPosition().x, 0.0f, 1e-4f);
}

TEST_F(ComponentsTest, ARigidBodyWhoseCollidersGoIsQuietlyNoBody) {
  // The collider is listed first, so it goes first when its object is disabled or unloaded.
  GameObject* car = Object("Car", {0, 1, 0});
  BoxCollider* box = car->AddComponent<BoxCollider>();
  // Kinematic keeps it at y = 1 with no floor below, so the rays hit or miss only because of the
  // collider.
  car->AddComponent<Rigidbody>()->isKinematic = true;
  Frames(2);
  box->SetEnabled(false);
  Frames(2);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(*scene, {0, 5, 0}, {0, -1, 0}, hit, 10.0f));
  box->SetEnabled(true);
  Frames(2);
  EXPECT_TRUE(Physics::Raycast(*scene, {0, 5, 0}, {0, -1, 0}, hit, 10.0f));
  runtime.CreateActiveScene("next");
  // Covers the whole test: the collider switched off under a live body as well as the change of
  // scene.
  EXPECT_EQ(LogLinesWith("without a shape"), 0);
}

TEST_F(ComponentsTest, CharacterReportsEveryColliderItRunsInto) {
  Floor();
  // A crate tagged "push" with a rigid body, as the push graph expects.
  GameObject* crateObject = Object("Crate", {2, 0.5f, 0});
  crateObject->SetTag("push");
  crateObject->AddComponent<BoxCollider>();
  Rigidbody* crate = crateObject->AddComponent<Rigidbody>();

  GameObject* player = Object("Player", {0, 0.01f, 0});
  auto* controller = player->AddComponent<CharacterController>();
  controller->center = {0, 1, 0};
  auto* ears = player->AddComponent<Listener>();
  ears->react = [&](const Listener::Heard& h) {
    // The floor reports hits too, since each move presses down on it, and the tag filters those
    // out. The rigid body is checked because it is null for a collider that has none.
    if (h.message == "OnControllerColliderHit" && h.hit.gameObject->CompareTag("push") && h.hit.rigidbody)
      h.hit.rigidbody->AddForce(h.hit.moveDirection * 10.0f);
  };
  for (int i = 0; i < 100; ++i) {
    // Each move is a displacement, not a speed: 0.04 forward and 0.02 down. The downward part
    // holds the character to the floor.
    controller->Move(Vec3(2.0f, -1.0f, 0) * kFrame);
    Frames(1);
  }
  EXPECT_TRUE(controller->IsGrounded());
  int crateHits = 0;
  for (const Listener::Heard& h : ears->heard) {
    if (h.message != "OnControllerColliderHit" || h.hit.gameObject != crateObject) continue;
    EXPECT_EQ(h.hit.controller, controller);
    EXPECT_EQ(h.hit.collider, crateObject->GetComponent<BoxCollider>());
    EXPECT_EQ(h.hit.rigidbody, crate);
    EXPECT_EQ(h.hit.transform, &crateObject->GetTransform());
    if (h.hit.moveDirection.y != 0.0f) continue;  // its step up or down met the crate's edge
    ++crateHits;
    EXPECT_NEAR(h.hit.moveDirection.x, 1.0f, 1e-3f);
    EXPECT_NEAR(h.hit.normal.x, -1.0f, 0.05f);
  }
  EXPECT_GT(crateHits, 5);
  EXPECT_GT(crateObject->GetTransform().GetPosition().x, 2.2f);  // pushed along by the handler
  EXPECT_GT(controller->GetVelocity().x, 0.5f);
}

TEST_F(ComponentsTest, TurningACharacterEveryFrameKeepsItsFooting) {
  Floor();
  GameObject* player = Object("Player", {0, 0.01f, 0});
  auto* controller = player->AddComponent<CharacterController>();
  controller->center = {0, 1, 0};
  for (int i = 0; i < 30; ++i) {  // land
    controller->Move(Vec3(0, -1.0f, 0) * kFrame);
    Frames(1);
  }
  ASSERT_TRUE(controller->IsGrounded());
  // Counting the frames without footing, rather than stopping at the first, makes a failure show
  // how often it happens.
  int airborne = 0;
  for (int i = 0; i < 120; ++i) {
    // The motor turns the body towards where it looks, then walks: no teleport, no fall.
    player->GetTransform().Rotate({0, 5, 0});
    controller->Move(Vec3(1.0f, -0.5f, 0) * kFrame);
    Frames(1);
    if (!controller->IsGrounded()) ++airborne;
  }
  EXPECT_EQ(airborne, 0);
}

TEST_F(ComponentsTest, CharactersFollowCodeAndTheLayerSettings) {
  Floor();
  BoxCollider* corpse = Box("Corpse", {3, 1, 0}, {1, 2, 1});
  GameObject* player = Object("Player", {0, 0.01f, 0});
  auto* controller = player->AddComponent<CharacterController>();
  controller->center = {0, 1, 0};
  auto walk = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      controller->Move(Vec3(3, -1, 0) * kFrame);
      Frames(1);
    }
  };
  walk(50);
  // The corpse starts at x = 2.5 and the capsule's radius is 0.5, so its centre stops at 2.
  // Unblocked, fifty moves of 0.06 would have reached 3.
  EXPECT_LT(player->GetTransform().GetPosition().x, 2.5f - 0.5f + 1e-3f);  // blocked
  // Dead bodies go to a layer the living pass through.
  Physics::IgnoreLayerCollision(runtime, 0, 9);
  // Asked with the layers swapped, because the setting holds for the pair in either order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(runtime, 9, 0));
  corpse->GetGameObject().SetLayer(9);
  walk(50);
  EXPECT_GT(player->GetTransform().GetPosition().x, 4.0f);

  // Teleported by code, it carries on from there; a changed height applies at once.
  player->GetTransform().SetPosition({-10, 0.01f, 0});
  controller->height = 1.0f;
  // No frame runs between the teleport, the new height and this move, so Move has to pick up both
  // by itself.
  controller->Move({0, -0.01f, 0});
  EXPECT_NEAR(player->GetTransform().GetPosition().x, -10.0f, 1e-4f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(*scene, {-10, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider.Get(), controller);
  EXPECT_NEAR(hit.point.y, 1.5f, 0.02f);  // top of the 1 m capsule centred 1 m up
}

TEST_F(ComponentsTest, WhatMovesAColliderOwnsIt) {
  Floor();
  // A character carrying a gun with a collider, held in front of it.
  GameObject* player = Object("Player", {0, 0.01f, 0});
  auto* controller = player->AddComponent<CharacterController>();
  controller->center = {0, 1, 0};
  // The gun spans x = 0.4 to 1, overlapping the edge of the capsule and lying in its path. If it
  // counted as an obstacle, the player would hardly get away from the start.
  GameObject* gun = Object("Gun", {0.7f, 1.2f, 0}, &player->GetTransform());
  gun->AddComponent<BoxCollider>()->size = {0.6f, 0.2f, 0.2f};
  for (int i = 0; i < 50; ++i) {
    controller->Move(Vec3(2, -1, 0) * kFrame);
    Frames(1);
  }
  EXPECT_GT(player->GetTransform().GetPosition().x, 1.5f);  // never blocked by its own gun
  EXPECT_NEAR(gun->GetTransform().GetPosition().x, player->GetTransform().GetPosition().x + 0.7f, 1e-4f);

  // A rigid body's sensing trigger rides along and senses the floor, never the body itself.
  Rigidbody* ball = Ball("Ball", {5, 3, 0});
  GameObject* sense = Object("Sense", {5, 3, 0}, &ball->GetTransform());
  auto* zone = sense->AddComponent<SphereCollider>();
  zone->radius = 1.5f;
  zone->isTrigger = true;
  auto* ears = sense->AddComponent<Listener>();
  // The player ends near x = 2 with its gun reaching to about 3, while the zone spans 3.5 to 6.5.
  // Only the floor and the ball that carries it can therefore meet the zone, and a single enter
  // means the ball was left out.
  Frames(100);
  ASSERT_EQ(ears->Count("OnTriggerEnter"), 1);
  EXPECT_EQ(ears->heard.front().other.Get()->GetGameObject().GetName(), "Floor");
  EXPECT_EQ(zone->GetAttachedRigidbody(), ball);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(*scene, {5, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider.Get(), zone);
  EXPECT_NEAR(hit.point.y, 0.5f + 1.5f, 0.03f);  // it came down with the ball
}

TEST_F(ComponentsTest, BadCollidersAreReportedOnceWithTheirPath) {
  GameObject* level = Object("Level", {0, 0, 0});
  GameObject* flat = Object("Flat", {0, 0, 0}, &level->GetTransform());
  flat->AddComponent<BoxCollider>()->size = {0, 1, 1};  // made with the default size first
  Frames(2);
  EXPECT_EQ(LogLinesWith("physics: Level/Flat: box collider has a zero or negative size; collider ignored"), 1);

  GameObject* rock = Object("Rock", {0, 0, 0}, &level->GetTransform());
  auto* mesh = rock->AddComponent<MeshCollider>();
  mesh->mesh = "box";
  // Lets the mesh settle as a static collider first. The dynamic body added next is refused, and
  // the exact position check after a second of frames shows that gravity did not move the rock,
  // while the ray shows its collider still works.
  Frames(1);
  rock->AddComponent<Rigidbody>();
  Frames(50);
  EXPECT_EQ(LogLinesWith("physics: Level/Rock: a mesh collider cannot move with a dynamic body; rigid body ignored"), 1);
  EXPECT_EQ(rock->GetTransform().GetPosition(), Vec3(0.0f));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(*scene, {0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider.Get(), mesh);
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);

  // A second mesh collider on the same object; its unknown mesh gets its own report with the
  // object's path.
  rock->AddComponent<MeshCollider>()->mesh = "teapot";
  Frames(1);
  EXPECT_EQ(LogLinesWith("physics: Level/Rock: mesh collider mesh \"teapot\" is not a built-in mesh"), 1);
}

TEST(PhysicsSceneFile, ComponentsReadTheirFieldsAndPlay) {
  Log::SetEcho(false);
  Runtime runtime;
  runtime.GetAssets().AddRoot(HR_SOURCE_DIR "/tests/engine/physics/data");
  // The loader is installed before the scene is asked for by name, and the active scene is fetched
  // only once loading has succeeded.
  ASSERT_TRUE(InstallSceneFiles(runtime));
  ASSERT_TRUE(runtime.LoadNow(SceneRequest::ByName("level")));
  Scene& scene = *runtime.GetActiveScene();

  auto* crate = runtime.FindPath("Crate")->GetComponent<Rigidbody>();
  EXPECT_EQ(crate->mass, 20.0f);
  EXPECT_EQ(crate->drag, 0.1f);
  auto* player = runtime.FindPath("Player")->GetComponent<CharacterController>();
  EXPECT_EQ(player->stepOffset, 0.35f);
  EXPECT_EQ(player->slopeLimit, 50.0f);
  EXPECT_EQ(player->skinWidth, 0.02f);
  EXPECT_TRUE(runtime.FindPath("DoorZone")->GetComponent<BoxCollider>()->isTrigger);
  EXPECT_EQ(runtime.FindPath("Lift")->GetComponent<MeshCollider>()->mesh, "plane");

  // The guard's capsule stands 1.8 m tall; the lift's plane is at y = 0, and kinematic.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(scene, {-3, 5, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.8f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast(scene, {10, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.GetGameObject()->GetName(), "Lift");
  // A mesh collider is refused on a dynamic body, as tested above, but the lift's kinematic body
  // is accepted and reported by the ray.
  EXPECT_EQ(hit.GetRigidbody(), runtime.FindPath("Lift")->GetComponent<Rigidbody>());

  // The player walks into the door zone; the crate falls onto the floor by its centred box.
  for (int i = 0; i < 100; ++i) {
    // A hundred moves of 0.06 along z carry the player up to 6 m.
    player->Move(Vec3(0, -1, 3) * kFrame);
    runtime.Tick(kFrame);
  }
  // The listeners here were created from the scene file through the registered component, not by
  // the test.
  EXPECT_EQ(runtime.FindPath("DoorZone")->GetComponent<Listener>()->Count("OnTriggerEnter"), 1);
  EXPECT_EQ(runtime.FindPath("Player")->GetComponent<Listener>()->Count("OnTriggerEnter"), 1);
  EXPECT_NEAR(crate->GetTransform().GetPosition().y, 0.0f, 0.02f);
  // Compared exactly: two seconds of gravity must leave a kinematic body where the file put it.
  EXPECT_EQ(runtime.FindPath("Lift")->GetTransform().GetPosition(), Vec3(10, 0, 0));
}

}  // namespace
}  // namespace hr
