// What the graph tests share: a runtime with input, one fixed step per frame, objects and trigger
// volumes by name and position, and the two ways events reach a graph: through the physics, or
// handed to the event source's listener the way the physics hands them over.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/physics/Collider.h"
#include "platform/vscript/TriggerEventsListener.h"

namespace hr::test {

class GraphsTest : public ::testing::Test {
protected:
  static constexpr float kFrame = 0.02f;  // one fixed step (and one stay report) per frame

  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    scene = &runtime.CreateActiveScene("graphs");
    runtime.SetService<InputState>(&input);
  }

  GameObject* Object(const std::string& name, const Vec3& position, GameObject* parent = nullptr) {
    GameObject* object = scene->CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    object->GetTransform().SetPosition(position);
    return object;
  }
  // A trigger box of `size` whose centre sits `center` above (or beside) the object's origin.
  GameObject* Volume(const std::string& name, const Vec3& position, GameObject* parent,
                     const Vec3& size = {1.8f, 2.0f, 1.8f}, const Vec3& center = {0, 1, 0}) {
    GameObject* object = Object(name, position, parent);
    auto* box = object->AddComponent<BoxCollider>();
    box->size = size;
    box->center = center;
    box->isTrigger = true;
    return object;
  }

  // Runs `count` frames; keys tapped with Tap() before it went down in the first of them.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      runtime.Tick(kFrame);
      input.BeginFrame();
    }
  }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
  void Tap(KeyCode key) { input.TapKey(key); }

  // Trigger reports of `body` about `other`, as the physics delivers them to the listener.
  static void Enter(GameObject& body, GameObject& other) { Listener(body).onEnterTrigger.Raise(Listener(body), {&other}); }
  static void Stay(GameObject& body, GameObject& other) { Listener(body).whileInsideTrigger.Raise(Listener(body), {&other}); }
  static void Exit(GameObject& body, GameObject& other) { Listener(body).onExitTrigger.Raise(Listener(body), {&other}); }
  static vscript::TriggerEventsListener& Listener(GameObject& body) {
    auto* listener = body.GetComponent<vscript::TriggerEventsListener>();
    EXPECT_NE(listener, nullptr) << body.GetName() << " has no trigger listener: no graph hooked it";
    return *listener;
  }

  static int LinesWith(const std::string& text) {
    int count = 0;
    for (const std::string& line : Log::History()) count += line.find(text) != std::string::npos;
    return count;
  }

  InputState input;  // before the runtime: it outlives the scene
  Runtime runtime;
  Scene* scene = nullptr;
};

}  // namespace hr::test
