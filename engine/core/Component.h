// Component: the base of every behaviour attached to a game object, and its lifecycle hooks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

namespace hr {

class GameObject;
class Runtime;
class Scene;
class Transform;
class TypeInfo;

// Hooks run in this order within a frame (see docs/ARCHITECTURE.md):
//   OnCreate (once, when the object is first active), OnEnable (each time it becomes active and
//   enabled), OnStart (once, before its first update), OnFixedUpdate (every fixed step),
//   OnUpdate, [delayed calls, routines], OnLateUpdate, OnGui, [destruction: OnDisable,
//   OnDestroy], OnQuit when the program quits.
// Only components whose type overrides a per-frame hook are visited for it.
class Component : public Object {
public:
  ~Component() override;

  GameObject& GetGameObject() const { return *owner_; }
  Transform& GetTransform() const;
  Scene& GetScene() const;
  Runtime& GetRuntime() const;
  const TypeInfo& GetType() const { return *type_; }
  const std::string& GetTypeName() const;

  bool IsEnabled() const { return enabled_; }
  // Enabling or disabling runs OnEnable / OnDisable when the object is active.
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  // True from Destroy() until the end of the frame, when the component goes.
  bool IsBeingDestroyed() const { return destroying_; }
  // Creation order of components, the tie-breaker of execution order.
  std::uint64_t GetSequence() const { return sequence_; }

  // Runs this component's operation `operation` by name after `seconds` of game time. It waits
  // while the time scale is 0, survives deactivation and goes with the component or its scene.
  void CallLater(std::string_view operation, float seconds);
  void CallLater(std::string_view operation, float seconds, Value argument);
  // Starts a routine owned by this component (see Routine.h).
  void StartRoutine(Routine routine);
  // Stops every routine this component started.
  void StopRoutines();

  // [SECTION] Lifecycle hooks. Override what you need, as public members: the registry tells
  // from the declarations which per-frame lists a type belongs to. The engine calls them.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnFixedUpdate() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnGui() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnQuit() {}
  // After the object moved to another scene (kept across a scene load).
  virtual void OnSceneChanged() {}

protected:
  Component() = default;

private:
  friend class GameObject;
  friend class Runtime;
  friend class Scene;
  template <class T> friend class Registration;

  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  std::uint64_t sequence_ = 0;      // creation order, ties execution order
  std::size_t typeSlot_ = 0;        // index in the runtime's list of live components of its type
  std::uint32_t listedHooks_ = 0;   // hook lists that visit it now
  std::uint32_t storedHooks_ = 0;   // hook lists that still hold a pointer to it
  bool enabled_ = true;
  bool created_ = false;            // OnCreate ran
  bool started_ = false;            // OnStart ran
  bool startQueued_ = false;
  bool enableCalled_ = false;       // OnEnable ran without a matching OnDisable
  bool destroying_ = false;
  bool pendingCreate_ = false;      // waiting in the creation batch
};

}  // namespace hr
