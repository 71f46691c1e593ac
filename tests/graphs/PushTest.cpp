// The push graph: a contact of the owner's character controller with an object tagged "push"
// shoves that object's rigid body along the move direction, at every contact; other objects are
// left alone, and a tagged object without a rigid body is reported.
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "graphs/push.h"
#include "tests/graphs/GraphsFixture.h"

namespace hr::test {
namespace {

class PushTest : public GraphsTest {
protected:
  void SetUp() override {
    GraphsTest::SetUp();
    pusher = Object("Pusher", {0, 0, 0});
    controller = pusher->AddComponent<CharacterController>();
    controller->radius = 0.35f;
    controller->height = 1.8f;
    controller->center = {0, 0.9f, 0};
    pusher->AddComponent<push_Component>();
  }
  // A box ahead of the pusher; `tag` and a rigid body (no gravity) as asked.
  GameObject* Crate(const std::string& tag, bool withBody, float x = 2.0f) {
    GameObject* crate = Object("Crate", {x, 0.5f, 0});
    crate->SetTag(tag);
    crate->AddComponent<BoxCollider>();
    if (withBody) crate->AddComponent<Rigidbody>()->useGravity = false;
    return crate;
  }
  // A contact as the controller's move reports it.
  void Contact(GameObject& crate) {
    ControllerColliderHit hit;
    hit.controller = controller;
    hit.collider = crate.GetComponent<BoxCollider>();
    hit.rigidbody = crate.GetComponent<Rigidbody>();
    hit.gameObject = &crate;
    hit.transform = &crate.GetTransform();
    hit.moveDirection = {1, 0, 0};
    hit.moveLength = 0.1f;
    pusher->SendMessage(kOnControllerColliderHit, hit);
  }

  GameObject* pusher = nullptr;
  CharacterController* controller = nullptr;
};

TEST_F(PushTest, EveryContactWithATaggedBodyPushesAgain) {
  struct Case {
    const char* tag;
    bool withBody;
    int contacts;
    float speed;  // m/s after one fixed step: 10 N per contact on 1 kg for 0.02 s
    bool warned;
  };
  const Case cases[] = {
      {"push", true, 1, 0.2f, false},
      {"push", true, 3, 0.6f, false},
      {"Untagged", true, 3, 0.0f, false},
      {"push", false, 1, 0.0f, true},
  };
  Frames(1);
  float x = 2.0f;
  for (const Case& c : cases) {
    Log::ClearHistory();
    GameObject* crate = Crate(c.tag, c.withBody, x += 3.0f);
    for (int i = 0; i < c.contacts; ++i) Contact(*crate);
    Frames(1);
    const Rigidbody* body = crate->GetComponent<Rigidbody>();
    EXPECT_NEAR(body ? body->velocity.x : 0.0f, c.speed, 1e-3f) << c.tag << " x" << c.contacts;
    EXPECT_EQ(LinesWith("[warning] vscript: push.graph: Add Force (1) on Pusher: Crate has no rigid body"),
              c.warned ? 1 : 0)
        << c.tag;
  }
}

TEST_F(PushTest, WalkingIntoACrateKeepsShovingIt) {
  GameObject* floor = Object("Floor", {0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
  GameObject* crate = Crate("push", true);
  crate->GetComponent<Rigidbody>()->useGravity = true;
  Frames(1);
  float lastX = crate->GetTransform().GetPosition().x;
  int shoves = 0;
  for (int frame = 0; frame < 100; ++frame) {
    controller->Move({0.05f, -0.01f, 0});
    Frames(1);
    const float nowX = crate->GetTransform().GetPosition().x;
    shoves += nowX > lastX + 1e-4f;
    lastX = nowX;
  }
  EXPECT_GT(lastX, 3.0f);
  EXPECT_GT(shoves, 40) << "pushed on again and again, not once";
  EXPECT_EQ(LinesWith("[warning]"), 0);
}

}  // namespace
}  // namespace hr::test
