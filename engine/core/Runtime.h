// Runtime: the frame loop and everything one running game shares: time, the random generator,
// assets, loaded scenes, the per-frame hook lists, delayed calls, routines and destruction.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace hr {

// Which scene to load: by build-list index or by name.
// The messages the program broadcasts when the application comes and goes (see BroadcastMessage).
// A bool payload: false when the window lost the focus, true when it has it again.
inline constexpr std::string_view kApplicationFocusMessage = "OnApplicationFocus";
// A bool payload: true when the program is minimised or sent to the background (it may get no
// frame until it returns), false when it is back.
inline constexpr std::string_view kApplicationPauseMessage = "OnApplicationPause";

struct SceneRequest {
  int index = -1;
  std::string name;

  static SceneRequest ByIndex(int buildIndex) { return {buildIndex, {}}; }
  static SceneRequest ByName(std::string sceneName) { return {-1, std::move(sceneName)}; }
  std::string Describe() const;
};

class Runtime {
public:
  explicit Runtime(std::uint64_t seed = 1);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // [SECTION] Time, randomness, assets, services
  TimeState& GetTime() { return time_; }
  const TimeState& GetTime() const { return time_; }
  // The frame's game seconds (the fixed step inside a fixed step).
  float DeltaTime() const { return time_.inFixedStep ? time_.fixedDeltaTime : time_.deltaTime; }
  float GetTimeScale() const { return time_.timeScale; }
  void SetTimeScale(float scale);
  Random& GetRandom() { return random_; }
  Assets& GetAssets() { return assets_; }
  // Engine services (the store, audio, input, renderer) by type; null when none is installed.
  template <class T> T* GetService() const {
    const std::size_t slot = ServiceSlot<T>();
    return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
  }
  // Installs a service someone else owns (null uninstalls); it must uninstall itself before it
  // goes. Replaces (without destroying) a service the runtime owns of that type.
  template <class T> void SetService(T* service) { InstallService(ServiceSlot<T>(), service); }
  // Makes and installs a service the runtime owns, replacing (and destroying) an owned one of the
  // same type. Owned services go in the reverse order of their making, before the scenes unload
  // (so components' OnDestroy find them uninstalled), or earlier through RemoveService.
  template <class T, class... Args> T& EmplaceService(Args&&... args) {
    RemoveService<T>();
    auto service = std::make_shared<T>(std::forward<Args>(args)...);
    T& installed = *service;
    ownedServices_.push_back({ServiceSlot<T>(), std::move(service)});
    InstallService(ServiceSlot<T>(), &installed);
    return installed;
  }
  // Uninstalls the service of type T, destroying it if the runtime owns it.
  template <class T> void RemoveService() { RemoveService(ServiceSlot<T>()); }

  // [SECTION] Scenes
  // Makes the scene that scene loads go through. The loader builds the scene's objects into
  // the empty scene it is given; false when the scene cannot be had (it has logged why).
  using SceneLoader = std::function<bool(Runtime&, const SceneRequest&, Scene& into)>;
  void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
  // Loads at the end of this frame, replacing the active scene (the last request wins).
  void RequestLoad(SceneRequest request);
  // Loads right away (start-up, tests). False when the loader failed; the old scene then stays.
  bool LoadNow(const SceneRequest& request);
  // An empty active scene made in code (tests, tools); replaces the active scene at once.
  Scene& CreateActiveScene(std::string name, int buildIndex = -1);
  Scene* GetActiveScene() const { return activeScene_.get(); }
  // The scene of the objects kept across loads.
  Scene& GetPersistentScene() { return *persistentScene_; }
  // Keeps a root object (and its subtree) across scene loads.
  void KeepAcrossLoads(GameObject& root);

  // Lookups over the active scene, then the persistent one.
  GameObject* FindWithTag(std::string_view tag) const;
  GameObject* FindPath(std::string_view path) const;
  // Live components of a type (or derived), in creation order; active objects only unless
  // `includeInactive`.
  void FindAll(const TypeInfo& type, std::vector<Component*>& out, bool includeInactive = false) const;
  Component* FindFirst(const TypeInfo& type, bool includeInactive = false) const;
  template <class T> T* FindFirst(bool includeInactive = false) const;
  template <class T, class Fn> void ForEach(Fn&& fn, bool includeInactive = false) const;
  // Delivers a message by name to every active and enabled component of either scene whose type
  // registered a handler for it (`Registration::Message`), in creation order, at once; returns
  // how many heard it. For news that belongs to no one object (the application's focus and
  // pauses); a handler with another payload type is reported once and skipped.
  template <class P> int BroadcastMessage(std::string_view message, const P& payload) {
    return BroadcastMessageErased(message, typeid(P), &payload);
  }
  int BroadcastMessageErased(std::string_view message, const std::type_info& payloadType,
                             const void* payload);

  // [SECTION] The frame
  // Runs one frame of `realSeconds` real time (scaled by the time scale for game time).
  void Tick(float realSeconds);
  // Runs `work` at `phase` of every frame until the returned handle is destroyed or reset.
  FrameHook AddFrameHook(FramePhase phase, std::function<void()> work);
  // Asks the program to end after this frame; OnQuit runs for every component first.
  void Quit(int exitCode = 0);
  bool IsQuitRequested() const { return quitRequested_; }
  int GetExitCode() const { return exitCode_; }
  // Runs OnQuit on every live component (once).
  void RunQuitHooks();

  // [SECTION] Destruction
  // Destroys at the end of the frame, or after `delaySeconds` of game time.
  void Destroy(GameObject& object, float delaySeconds = 0.0f);
  void Destroy(Component& component, float delaySeconds = 0.0f);

  // [SECTION] Creation batches
  // While a batch is open, newly active components wait; closing the outermost batch runs
  // OnCreate and OnEnable for all of them by execution order, then hierarchy order.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

  // [SECTION] Used by components (see Component)
  void ScheduleCall(Component& component, std::string_view operation, float seconds, Value arg);
  void StartRoutine(Component& component, Routine routine);
  void StopRoutines(const Component& component);
  std::size_t GetPendingCallCount() const { return calls_.size(); }

private:
  friend class GameObject;
  friend class Component;
  friend class Scene;

  struct HookList {
    std::vector<Component*> items;    // sorted by execution order, then sequence
    std::vector<Component*> pending;  // joined before the next walk
    bool needsCompaction = false;
    std::size_t stale = 0;            // entries unlisted since the last compaction, at most
  };
  struct PendingCall {
    double due;
    std::uint64_t sequence;
    Ref<Object> target;               // a component, or a game object / component to destroy
    std::string_view operation;       // the registered name (lives forever); empty: destroy
    Value argument;
    bool operator>(const PendingCall& other) const {
      return due != other.due ? due > other.due : sequence > other.sequence;
    }
  };
  struct RoutineSlot {
    Routine::Handle handle;
    Ref<Component> owner;
    WaitKind waitKind = WaitKind::NextFrame;
    double due = 0.0;
    std::uint64_t readyFrame = 0;
  };

  // Lifecycle plumbing
  void OnComponentAttached(Component& component);
  void ActivateComponent(Component& component);
  void DeactivateComponent(Component& component);
  void CreateAndEnable(Component& component);
  void List(Component& component);
  void Unlist(Component& component);
  void Walk(int hookIndex);
  void JoinPending(HookList& list);
  // Drops unlisted entries from the hook lists: always (before anything listed is freed), or
  // once unlisted entries make up 1/kStaleShare of a list.
  void CompactLists(bool always = true);
  static constexpr std::size_t kStaleShare = 8;
  void RunStarts();
  // Takes a component that goes out of the start queue, so no start reaches freed memory.
  void ForgetStart(Component& component);
  void RunCalls();
  void RunRoutines();
  void ResumeRoutine(RoutineSlot& slot);
  void RunDestruction();
  void DestroyObjectNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void UnloadScene(std::unique_ptr<Scene>& scene);
  void PerformLoad(const SceneRequest& request);
  void RunHooks(FramePhase phase);
  void TrackType(Component& component, bool live);
  // Each service type gets a slot the first time it is named, so a lookup is an index, not a hash
  // (motors and guns look services up every frame).
  static std::size_t NextServiceSlot();
  template <class T> static std::size_t ServiceSlot() {
    static const std::size_t slot = NextServiceSlot();
    return slot;
  }
  void InstallService(std::size_t slot, void* service);
  void RemoveService(std::size_t slot);
  void DestroyOwnedServices();

  TimeState time_;
  Random random_;
  Assets assets_;
  std::vector<void*> services_;  // by service slot
  struct OwnedService {
    std::size_t slot;
    std::shared_ptr<void> service;  // keeps T's own destructor
  };
  std::vector<OwnedService> ownedServices_;  // in the order of their making
  SceneLoader sceneLoader_;
  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> persistentScene_;
  bool hasLoadRequest_ = false;
  SceneRequest loadRequest_;

  HookList hooks_[5];
  std::vector<Component*> startQueue_;
  std::vector<Component*> startScratch_;
  std::vector<Component*> joinScratch_;
  std::vector<Ref<Component>> batch_;
  int batchDepth_ = 0;
  std::uint64_t nextSequence_ = 1;
  double fixedAccumulator_ = 0.0;

  std::priority_queue<PendingCall, std::vector<PendingCall>, std::greater<>> calls_;
  std::uint64_t nextCallSequence_ = 1;
  std::vector<RoutineSlot> routines_;
  std::vector<Ref<Object>> destroyQueue_;
  std::unordered_map<const TypeInfo*, std::vector<Component*>> byType_;

  std::shared_ptr<FrameHookTable> frameHooks_ = std::make_shared<FrameHookTable>();
  bool quitRequested_ = false;
  bool quitHooksRan_ = false;
  int exitCode_ = 0;
};

template <class T> T* Runtime::FindFirst(bool includeInactive) const {
  T* first = nullptr;
  ForEach<T>([&](T& component) { if (!first) first = &component; }, includeInactive);
  return first;
}

template <class T, class Fn> void Runtime::ForEach(Fn&& fn, bool includeInactive) const {
  // Gathered first, so that `fn` may create or destroy components.
  std::vector<T*> found;
  for (const auto& [type, components] : byType_) {
    if (components.empty() || !dynamic_cast<T*>(components.front())) continue;
    for (Component* component : components) {
      if (component->IsBeingDestroyed()) continue;
      if (!includeInactive && !component->IsActiveAndEnabled()) continue;
      found.push_back(static_cast<T*>(component));
    }
  }
  std::sort(found.begin(), found.end(),
            [](const T* a, const T* b) { return a->GetSequence() < b->GetSequence(); });
  for (T* component : found) fn(*component);
}

}  // namespace hr
