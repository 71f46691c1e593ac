// The event sources graphs listen to, fed by the physics: the trigger listener (both sides of a
// trigger contact, stay at the physics rate, the times-to-trigger count) and the controller
// contact proxy; both fetched or added once per object, and their handler lists safe to change
// while they report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "platform/vscript/ControllerCollisionProxy.h"
#include "platform/vscript/TriggerEventsListener.h"

namespace hr {
namespace {

using vscript::ControllerCollisionProxy;
using vscript::TriggerEventArgs;
using vscript::TriggerEventsListener;

// Drives a real scene one frame at a time and checks what graph event sources pass on. A walking
// character controller meets a trigger volume or a wall, physics reports the contact, and the
// listener or proxy on the object hands it to handlers that record into locals of the test. Those
// handlers capture the locals by reference, so they must not be called once the test body has
// ended. One test raises an event by hand instead, to fix exactly what happens when the handler
// list changes in the middle of a report.
constexpr float kStep = 0.02f;  // one fixed step per frame

class EventSourcesTest : public ::testing::Test {
protected:
  // Lays the scene out along x. The floor's top is at y = 0 (-0.5 plus half of 1), the controller
  // reaches from y = 0 to 1.8 because its centre is raised by half its height, and the trigger
  // spans x = 2 to 4 and y = 0 to 2. The player keeps its default place at the origin, and the
  // distances in the tests count on that.
  void SetUp() override {
    Log::SetEcho(false);
    scene = &runtime.CreateActiveScene("events");
    GameObject* floor = scene->CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {50, 1, 50};
    player = scene->CreateObject("First Person Controller");
    controller = player->AddComponent<CharacterController>();
    controller->radius = 0.35f;
    controller->height = 1.8f;
    controller->center = {0, 0.9f, 0};
    zone = scene->CreateObject("detect_floor");
    zone->GetTransform().SetPosition({3, 1, 0});
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
  }
  // Walks the player 0.1 m along x per frame, for `frames` frames.
  void Walk(int frames, float dx = 0.1f) {
    for (int i = 0; i < frames; ++i) {
      // The small downward part keeps the controller on the floor. The move comes before the tick,
      // so that frame's physics step sees the new position.
      controller->Move({dx, -0.01f, 0});
      runtime.Tick(kStep);
    }
  }

  Runtime runtime;
  Scene* scene = nullptr;
  GameObject* player = nullptr;
  CharacterController* controller = nullptr;
  GameObject* zone = nullptr;
};

TEST_F(EventSourcesTest, TheListenerReportsBothSidesOfATriggerContact) {
  TriggerEventsListener& ears = TriggerEventsListener::FetchOrAdd(*player);
  EXPECT_EQ(&TriggerEventsListener::FetchOrAdd(*player), &ears) << "fetched, not added again";
  TriggerEventsListener& volume = TriggerEventsListener::FetchOrAdd(*zone);
  std::vector<std::string> heard;
  const auto note = [&heard](const char* what) {
    // The sender is the object whose listener reports and the argument is the other party, so each
    // contact gives two mirrored lines.
    return [&heard, what](TriggerEventsListener& sender, const TriggerEventArgs& args) {
      heard.push_back(std::string(what) + " " + sender.GetGameObject().GetName() + " " +
                      args.gameObject->GetName());
    };
  };
  ears.onEnterTrigger.Add(this, note("enter"));
  ears.onExitTrigger.Add(this, note("exit"));
  volume.onEnterTrigger.Add(this, note("enter"));
  int stays = 0;
  ears.whileInsideTrigger.Add(this, [&stays](TriggerEventsListener&, const TriggerEventArgs&) { ++stays; });

  // 60 frames carry the player from x = 0 to 6. With its radius of 0.35 it touches the volume from
  // about x = 1.65 to 4.35, some 27 frames, well above the 10 stays asked for below.
  Walk(60);  // through the volume and out
  const std::vector<std::string> expected = {"enter First Person Controller detect_floor",
                                             "enter detect_floor First Person Controller",
                                             "exit First Person Controller detect_floor"};
  // Sorted because the order in which the two sides report is not part of the contract. The volume
  // has no exit handler, hence three lines and not four.
  std::vector<std::string> sorted = heard;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, expected);
  EXPECT_GT(stays, 10) << "stay is reported every fixed step inside";
}

TEST_F(EventSourcesTest, TimesToTriggerSilencesTheListenerAfterThatManyEntries) {
  TriggerEventsListener& ears = TriggerEventsListener::FetchOrAdd(*player);
  // The first entry uses up the count, so the exit of that same pass is already silent, as is the
  // whole way back.
  ears.timesToTrigger = 1;
  int reports = 0;
  const auto count = [&reports](TriggerEventsListener&, const TriggerEventArgs&) { ++reports; };
  ears.onEnterTrigger.Add(this, count);
  ears.onExitTrigger.Add(this, count);
  Walk(60);
  Walk(60, -0.1f);  // back through it
  EXPECT_EQ(reports, 1);
}

TEST_F(EventSourcesTest, HandlersMayDetachAndAttachWhileAReportGoesOut) {
  TriggerEventsListener& ears = TriggerEventsListener::FetchOrAdd(*player);
  int first = 0, second = 0, late = 0;
  // Only the addresses matter: they are the keys under which handlers are added and removed, so
  // three separate variables are needed although their values are equal.
  const int keyA = 0, keyB = 0, keyC = 0;
  ears.onEnterTrigger.Add(&keyA, [&](TriggerEventsListener& sender, const TriggerEventArgs&) {
    ++first;
    sender.onEnterTrigger.Remove(&keyB);
    sender.onEnterTrigger.Add(&keyC, [&late](TriggerEventsListener&, const TriggerEventArgs&) { ++late; });
  });
  ears.onEnterTrigger.Add(&keyB, [&second](TriggerEventsListener&, const TriggerEventArgs&) { ++second; });
  ears.onEnterTrigger.Raise(ears, TriggerEventArgs{zone});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0) << "detached before its turn";
  EXPECT_EQ(late, 0) << "attached during the report: heard from the next one";
  // With the first handler gone, the second raise attaches nothing more, and the one left in the
  // list is the late handler.
  ears.onEnterTrigger.Remove(&keyA);
  ears.onEnterTrigger.Raise(ears, TriggerEventArgs{zone});
  EXPECT_EQ(late, 1);
  EXPECT_EQ(ears.onEnterTrigger.Count(), 1u);
}

TEST_F(EventSourcesTest, TheProxyReportsEveryContactOfTheMovingController) {
  GameObject* wall = scene->CreateObject("Wall");
  wall->GetTransform().SetPosition({2, 1, 0});
  wall->AddComponent<BoxCollider>()->size = {0.5f, 2, 4};
  ControllerCollisionProxy& proxy = ControllerCollisionProxy::FetchOrAdd(*player);
  EXPECT_EQ(&ControllerCollisionProxy::FetchOrAdd(*player), &proxy);
  vscript::ControllerHitData last;
  int wallHits = 0;
  proxy.onControllerColliderHit.Add(this, [&](ControllerCollisionProxy&, const ControllerColliderHit& hit) {
    if (hit.gameObject != wall) return;  // the floor is reported too
    last.Take(hit);
    ++wallHits;
  });
  // The wall's near face is at x = 1.75, so the controller is held at about x = 1.4 after some 14
  // frames and pushes against it for the rest.
  Walk(40);
  EXPECT_GT(wallHits, 5) << "again at every move into it";
  EXPECT_EQ(last.hitObject.Get(), wall);
  EXPECT_EQ(last.controller.Get(), controller);
  EXPECT_EQ(last.transform.Get(), wall);
  // The step (0.1, -0.01, 0) scaled to length one has x of about 0.995, so the tolerance leaves
  // room for the downward part.
  EXPECT_NEAR(last.moveDirection.x, 1.0f, 0.05f);
}

}  // namespace
}  // namespace hr
