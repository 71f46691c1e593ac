/*
 * Drives the game one frame per Tick and owns what lives in it: two scenes, services, delayed
 * calls and routines. An attached component is numbered, tracked by type and then created and
 * enabled, at once or sorted at the end of a batch. Enabling enters it in sorted hook lists that
 * Walk goes through; disabling merely clears a bit, and the entry is erased later. Destroy marks
 * and queues, and the deletion follows after the frame's walks, because lists and queues hold raw
 * pointers. Scene loads come after that, when the frame's hooks are done.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/core/TypeRegistry.h"

namespace hr {
namespace {

// Position i here belongs to hooks_[i], and the constants below name the same positions. Adding a
// hook means extending this table, the constants, the switch in Walk and the loops that count to
// five.
constexpr std::uint32_t kListHooks[] = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate, kHookGui,
                                        kHookQuit};
constexpr int kFixedList = 0;
constexpr int kUpdateList = 1;
constexpr int kLateList = 2;
constexpr int kGuiList = 3;
constexpr int kQuitList = 4;

// The one ordering for starts, batches and hook lists. Order -10 with sequence 9 runs before order
// 0 with sequence 2; equal orders go by sequence, which is unique, so no two components tie.
bool RunsBefore(const Component* a, const Component* b) {
  const int orderA = a->GetType().GetExecutionOrder();
  const int orderB = b->GetType().GetExecutionOrder();
  return orderA != orderB ? orderA < orderB : a->GetSequence() < b->GetSequence();
}

// The object and every descendant, parents before their children.
std::vector<GameObject*> Subtree(GameObject& root) {
  std::vector<GameObject*> subtree{&root};
  // The vector is its own work queue, walked by index because push_back may move its storage. A
  // root R with children A and B, where A has a child C, gives R, A, B, C; read backwards, that
  // puts children before parents.
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    for (Transform* child : subtree[i]->GetTransform().GetChildren())
      subtree.push_back(&child->GetGameObject());
  }
  return subtree;
}

}  // namespace

std::string SceneRequest::Describe() const {
  // A negative index means the request goes by name.
  return index >= 0 ? Str("scene ", index) : "scene \"" + name + "\"";
}

// [SECTION] Construction

Runtime::Runtime(std::uint64_t seed) : random_(seed), assets_(*this) {
  // Made here and kept until destruction, so the find functions use it without a null check,
  // unlike the active scene.
  persistentScene_ = std::make_unique<Scene>(*this, "(kept across loads)", -1);
}

Runtime::~Runtime() {
  // Services go while the scenes still exist. Unloading the scenes then runs the remaining
  // OnDisable and OnDestroy hooks, and the coroutine frames left over are destroyed by hand
  // because a slot holds a bare handle.
  DestroyOwnedServices();
  UnloadScene(activeScene_);
  UnloadScene(persistentScene_);
  for (RoutineSlot& slot : routines_) {
    if (slot.handle) slot.handle.destroy();
  }
  routines_.clear();
}

std::size_t Runtime::NextServiceSlot() {
  // The counter is shared by the whole process, not kept per Runtime, so a slot number means the
  // same service in every instance.
  static std::atomic<std::size_t> next{0};
  return next++;
}

// The table holds borrowed pointers and is padded with null up to the slot. Ownership, where the
// runtime has it, is kept separately in ownedServices_.
void Runtime::InstallService(std::size_t slot, void* service) {
  if (slot >= services_.size()) services_.resize(slot + 1, nullptr);
  services_[slot] = service;
}

void Runtime::RemoveService(std::size_t slot) {
  if (slot < services_.size()) services_[slot] = nullptr;
  const auto owned = std::find_if(ownedServices_.begin(), ownedServices_.end(),
                                  [&](const OwnedService& entry) { return entry.slot == slot; });
  if (owned == ownedServices_.end()) return;
  // Out of the list before it goes, so its destructor sees a consistent runtime.
  const std::shared_ptr<void> service = std::move(owned->service);
  ownedServices_.erase(owned);
}

void Runtime::DestroyOwnedServices() {
  while (!ownedServices_.empty()) {
    // Works from the back, so services added later go first. The slot is cleared just when it
    // still points at this service, since another may have been installed over it. The local
    // pointer delays the destructor until the entry is off the list.
    OwnedService& last = ownedServices_.back();
    if (last.slot < services_.size() && services_[last.slot] == last.service.get())
      services_[last.slot] = nullptr;
    const std::shared_ptr<void> service = std::move(last.service);
    ownedServices_.pop_back();
  }
}

void Runtime::SetTimeScale(float scale) {
  // Zero is accepted and freezes game time; a negative, infinite or NaN scale leaves the old one
  // in force.
  if (!std::isfinite(scale) || scale < 0.0f) {
    Log::Warn(Str("time scale ", scale, " refused; it stays ", time_.timeScale));
    return;
  }
  time_.timeScale = scale;
}

// [SECTION] Scenes

void Runtime::RequestLoad(SceneRequest request) {
  // There is room for one request, so a later one in the same frame replaces the earlier. Tick
  // carries it out once destruction is done.
  hasLoadRequest_ = true;
  loadRequest_ = std::move(request);
}

Scene& Runtime::CreateActiveScene(std::string name, int buildIndex) {
  // The old scene is torn down before the new one exists, so there is no going back here as there
  // is in LoadNow.
  UnloadScene(activeScene_);
  activeScene_ = std::make_unique<Scene>(*this, std::move(name), buildIndex);
  return *activeScene_;
}

bool Runtime::LoadNow(const SceneRequest& request) {
  if (!sceneLoader_) {
    Log::Error("cannot load " + request.Describe() + ": no scene loader is installed");
    return false;
  }
  // The new scene is built aside first, so a failed load leaves the running one as it was.
  auto scene = std::make_unique<Scene>(*this, request.name, request.index);
  // The load may happen inside a batch that is already open; entries before this index belong to
  // that outer batch and must survive a failure.
  const std::size_t batchStart = batch_.size();
  BeginBatch();
  const bool loaded = sceneLoader_(*this, request, *scene);
  if (!loaded) {
    // Nothing of the failed scene has run yet: its components are still in the batch.
    for (std::size_t i = batchStart; i < batch_.size(); ++i) {
      if (Component* component = batch_[i].Get()) component->pendingCreate_ = false;
    }
    batch_.resize(batchStart);
    // The depth is taken back by hand: with the failed entries cut off, there is nothing for
    // EndBatch to create, and an outer batch keeps waiting for its own end.
    --batchDepth_;
    UnloadScene(scene);
    return false;
  }
  // The old scene's OnDisable and OnDestroy run before the new components' OnCreate, which waits
  // for EndBatch. By then the new scene is already the active one, so lookups made in OnCreate
  // find it.
  UnloadScene(activeScene_);
  activeScene_ = std::move(scene);
  EndBatch();
  return true;
}

void Runtime::PerformLoad(const SceneRequest& request) {
  if (!LoadNow(request)) Log::Error("the scene load of " + request.Describe() + " was skipped");
}

void Runtime::KeepAcrossLoads(GameObject& root) {
  if (root.GetTransform().GetParent()) {
    Log::Warn("only root objects can be kept across loads: " + root.GetPath());
    return;
  }
  Scene& from = root.GetScene();
  // Already kept: calling this twice changes nothing.
  if (&from == persistentScene_.get()) return;
  const std::vector<GameObject*> subtree = Subtree(root);
  for (GameObject* object : subtree) {
    const bool isRoot = object == &root;
    // A scene owns its objects one by one, so descendants are handed over as well as the root. The
    // objects themselves do not move in memory, and pointers to them stay valid. The root alone
    // enters the list of roots.
    std::unique_ptr<GameObject> owned = from.Release(*object);
    if (!owned) continue;
    persistentScene_->Adopt(std::move(owned));
    if (isRoot) persistentScene_->roots_.push_back(&object->GetTransform());
  }
  // Components still waiting in a creation batch learn their scene when they are created.
  for (GameObject* object : subtree) {
    for (const auto& component : object->GetComponents()) {
      if (component->created_) component->OnSceneChanged();
    }
  }
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
  // The active scene comes first, so its object wins when a kept one carries the same tag.
  if (activeScene_) {
    if (GameObject* found = activeScene_->FindWithTag(tag)) return found;
  }
  return persistentScene_->FindWithTag(tag);
}

GameObject* Runtime::FindPath(std::string_view path) const {
  if (activeScene_) {
    if (GameObject* found = activeScene_->FindPath(path)) return found;
  }
  return persistentScene_->FindPath(path);
}

void Runtime::FindAll(const TypeInfo& type, std::vector<Component*>& out,
                      bool includeInactive) const {
  // Results are appended and just the new tail is sorted, leaving what the caller had in `out` as
  // it was. With two entries present, sorting starts at index 2.
  const std::size_t first = out.size();
  for (const auto& [candidate, components] : byType_) {
    // The map is keyed by exact type, so derived types are gathered here through IsA. Neither the
    // map nor its lists are in creation order, hence the sort at the end.
    if (!candidate->IsA(type)) continue;
    for (Component* component : components) {
      if (component->IsBeingDestroyed()) continue;
      if (!includeInactive && !component->IsActiveAndEnabled()) continue;
      out.push_back(component);
    }
  }
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
            [](const Component* a, const Component* b) { return a->GetSequence() < b->GetSequence(); });
}

Component* Runtime::FindFirst(const TypeInfo& type, bool includeInactive) const {
  // Collects and sorts every match to return the one attached first, so it costs as much as
  // FindAll.
  std::vector<Component*> found;
  FindAll(type, found, includeInactive);
  return found.empty() ? nullptr : found.front();
}

int Runtime::BroadcastMessageErased(std::string_view message, const std::type_info& payloadType,
                                    const void* payload) {
  struct Hearer {
    std::uint64_t sequence;
    Ref<Component> component;  // a handler may create, deactivate or destroy components
    const MessageInfo* handler;
  };
  // Checked again before each delivery: an earlier handler may have hidden or destroyed it.
  const auto hears = [](const Component& component) {
    return !component.IsBeingDestroyed() && !component.GetGameObject().IsBeingDestroyed() &&
           component.IsActiveAndEnabled();
  };
  // The hearers are collected before anything is delivered, because a handler may attach
  // components and so change the lists being walked.
  std::vector<Hearer> hearers;
  for (const auto& [type, components] : byType_) {
    const MessageInfo* handler = components.empty() ? nullptr : type->FindMessage(message);
    if (!handler) continue;
    for (Component* component : components) {
      if (hears(*component)) hearers.push_back({component->GetSequence(), component, handler});
    }
  }
  // Messages go out in creation order; execution order plays no part here, unlike in the hooks.
  std::sort(hearers.begin(), hearers.end(),
            [](const Hearer& a, const Hearer& b) { return a.sequence < b.sequence; });
  int heard = 0;
  for (const Hearer& hearer : hearers) {
    Component* component = hearer.component.Get();
    if (!component || !hears(*component)) continue;
    const MessageInfo& handler = *hearer.handler;
    const bool takesNothing = handler.payloadType == typeid(void);
    // A mismatched payload must not reach the handler, which would cast it blindly. The skipped
    // component is not counted in the result.
    if (!takesNothing && handler.payloadType != std::type_index(payloadType)) {
      ReportSkipOnce(*component,
                     Str("message ", message, " carries another payload than its handler takes"),
                     "delivering it");
      continue;
    }
    handler.invoke(component, takesNothing ? nullptr : payload);
    ++heard;
  }
  return heard;
}

void Runtime::TrackType(Component& component, bool live) {
  auto& list = byType_[&component.GetType()];
  if (live) {
    // Remembering the position makes removal cheap: the last entry moves into the gap. Removing A
    // from A, B, C leaves C, B, with C's slot now 0. The list thus loses its order, and readers
    // sort by sequence.
    component.typeSlot_ = list.size();
    list.push_back(&component);
    return;
  }
  const std::size_t slot = component.typeSlot_;
  // A component that is not at its noted place is not tracked, so removing it again does nothing.
  if (slot >= list.size() || list[slot] != &component) return;
  list[slot] = list.back();
  list[slot]->typeSlot_ = slot;
  list.pop_back();
}

// [SECTION] Lifecycle

void Runtime::OnComponentAttached(Component& component) {
  // Numbers rise with each attachment and settle the order between components of equal execution
  // order.
  component.sequence_ = nextSequence_++;
  TrackType(component, true);
  if (component.GetGameObject().IsActiveInHierarchy()) ActivateComponent(component);
}

void Runtime::ActivateComponent(Component& component) {
  // A disabled component still passes when it has not been created yet: OnCreate runs for it, and
  // CreateAndEnable stops before OnEnable.
  if (component.destroying_ || (!component.enabled_ && component.created_)) return;
  if (batchDepth_ > 0) {
    // The flag keeps a component that is activated several times during one batch from being
    // entered twice.
    if (!component.pendingCreate_) {
      component.pendingCreate_ = true;
      batch_.emplace_back(&component);
    }
    return;
  }
  CreateAndEnable(component);
}

void Runtime::CreateAndEnable(Component& component) {
  // Checked again because a batched component may have been hidden or marked for destruction while
  // it waited.
  if (!component.GetGameObject().IsActiveInHierarchy() || component.destroying_) return;
  if (!component.created_) {
    // Set before the hook, so an activation from inside OnCreate does not run it a second time.
    component.created_ = true;
    component.OnCreate();
    // OnCreate may have hidden the object or destroyed the component.
    if (!component.GetGameObject().IsActiveInHierarchy() || component.destroying_) return;
  }
  // enableCalled_ pairs each OnEnable with one OnDisable. It may already be set here if OnCreate
  // led to a nested activation.
  if (!component.enabled_ || component.enableCalled_) return;
  component.enableCalled_ = true;
  // Listing and queueing the start come before OnEnable, so that a component which disables itself
  // there has its listing undone by DeactivateComponent.
  List(component);
  if (!component.started_ && !component.startQueued_) {
    component.startQueued_ = true;
    startQueue_.push_back(&component);
  }
  component.OnEnable();
}

void Runtime::DeactivateComponent(Component& component) {
  StopRoutines(component);
  if (!component.enableCalled_) return;
  // Cleared before OnDisable, so a nested deactivation finds nothing left to do.
  component.enableCalled_ = false;
  Unlist(component);
  component.OnDisable();
}

void Runtime::EndBatch() {
  // Only the outermost EndBatch creates anything; inner ones just lower the depth.
  if (batchDepth_ <= 0 || --batchDepth_ > 0) return;
  std::vector<Ref<Component>> batch;
  // Swapped out so that a batch opened from an OnCreate fills an empty list instead of this one.
  batch.swap(batch_);
  std::vector<Component*> ordered;
  ordered.reserve(batch.size());
  for (const Ref<Component>& ref : batch) {
    if (Component* component = ref.Get()) {
      component->pendingCreate_ = false;
      ordered.push_back(component);
    }
  }
  std::stable_sort(ordered.begin(), ordered.end(), RunsBefore);
  // Handles again: one component's OnCreate may destroy a later one of the batch.
  for (Component* raw : ordered) batch.emplace_back(raw);
  // The sorted handles sit behind the original ones. With five entries of which one is gone, four
  // are appended, the size is 9 and the loop starts at 5.
  for (std::size_t i = batch.size() - ordered.size(); i < batch.size(); ++i) {
    if (Component* component = batch[i].Get()) CreateAndEnable(*component);
  }
}

void Runtime::List(Component& component) {
  const std::uint32_t hooks = component.GetType().GetHooks();
  for (int i = 0; i < 5; ++i) {
    const std::uint32_t bit = kListHooks[i];
    if (!(hooks & bit)) continue;
    // listedHooks_ says the hook is to be called; storedHooks_ says a pointer is physically in the
    // list. A component switched off and on before compaction still has its entry, so setting the
    // bit is enough; a second entry would call it twice.
    component.listedHooks_ |= bit;
    if (component.storedHooks_ & bit) continue;
    component.storedHooks_ |= bit;
    // Newcomers join at the start of the next walk of this hook. One enabled during an OnUpdate
    // walk gets no OnUpdate from that walk.
    hooks_[i].pending.push_back(&component);
  }
}

void Runtime::Unlist(Component& component) {
  // The early return keeps a repeated call from counting the same entries as stale again. The
  // entries stay where they are until CompactLists.
  if (component.listedHooks_ == 0) return;
  for (int i = 0; i < 5; ++i) {
    if (!(component.storedHooks_ & kListHooks[i])) continue;
    hooks_[i].needsCompaction = true;
    ++hooks_[i].stale;
  }
  component.listedHooks_ = 0;
}

void Runtime::JoinPending(HookList& list) {
  if (list.pending.empty()) return;
  // `items` is kept sorted, so only the newcomers need sorting before a linear merge: 1, 4, 7 with
  // 5, 2 pending becomes 1, 2, 4, 5, 7. Both ranges must be ordered by the same RunsBefore. The
  // scratch vector keeps its storage between calls.
  std::stable_sort(list.pending.begin(), list.pending.end(), RunsBefore);
  joinScratch_.clear();
  joinScratch_.reserve(list.items.size() + list.pending.size());
  std::merge(list.items.begin(), list.items.end(), list.pending.begin(), list.pending.end(),
             std::back_inserter(joinScratch_), RunsBefore);
  list.items.swap(joinScratch_);
  list.pending.clear();
}

void Runtime::Walk(int hookIndex) {
  HookList& list = hooks_[hookIndex];
  JoinPending(list);
  const std::uint32_t bit = kListHooks[hookIndex];
  // The list does not change during the walk: additions wait in `pending`, removals only clear
  // the listed bit; compaction happens at the end of the frame.
  const std::size_t count = list.items.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = list.items[i];
    // Skips a component switched off earlier, even by another component in this same walk.
    if (!(component->listedHooks_ & bit)) continue;
    switch (hookIndex) {
      case kFixedList: component->OnFixedUpdate(); break;
      case kUpdateList: component->OnUpdate(); break;
      case kLateList: component->OnLateUpdate(); break;
      case kGuiList: component->OnGui(); break;
      default: component->OnQuit(); break;
    }
  }
}

void Runtime::CompactLists(bool always) {
  for (int i = 0; i < 5; ++i) {
    HookList& list = hooks_[i];
    if (!list.needsCompaction) continue;
    // Puts the work off until stale entries make up a large enough share. Were kStaleShare 4, a
    // list of 100 would wait for 25. The count affects only the timing; the listed bit decides
    // what goes.
    if (!always && list.stale * kStaleShare < list.items.size() + list.pending.size()) continue;
    const std::uint32_t bit = kListHooks[i];
    auto keep = [&](std::vector<Component*>& items) {
      // Erasing keeps the relative order, so the list stays sorted. Clearing the stored bit lets
      // List enter the component again. This must not run during a Walk, whose index and count
      // would no longer fit.
      std::erase_if(items, [bit](Component* component) {
        if (component->listedHooks_ & bit) return false;
        component->storedHooks_ &= ~bit;
        return true;
      });
    };
    keep(list.items);
    keep(list.pending);
    list.needsCompaction = false;
    list.stale = 0;
  }
}

void Runtime::RunStarts() {
  if (startQueue_.empty()) return;
  // Starts queued from inside an OnStart land in the emptied queue and wait for the next
  // RunStarts.
  startScratch_.swap(startQueue_);
  startQueue_.clear();
  std::stable_sort(startScratch_.begin(), startScratch_.end(), RunsBefore);
  for (Component* component : startScratch_) {
    // Cleared even when the component is then skipped, so that its next enabling can queue it
    // again.
    component->startQueued_ = false;
    if (component->started_) continue;
    if (!component->enableCalled_ || component->destroying_) continue;  // starts when enabled
    component->started_ = true;
    component->OnStart();
  }
  startScratch_.clear();
}

void Runtime::RunQuitHooks() {
  // The quit hooks run once per runtime, however often this is called.
  if (quitHooksRan_) return;
  quitHooksRan_ = true;
  Walk(kQuitList);
}

void Runtime::Quit(int exitCode) {
  // The first request fixes the exit code; later ones do not change it.
  if (!quitRequested_) exitCode_ = exitCode;
  quitRequested_ = true;
}

// [SECTION] The frame

FrameHook Runtime::AddFrameHook(FramePhase phase, std::function<void()> work) {
  return frameHooks_->Add(phase, std::move(work));
}

void Runtime::RunHooks(FramePhase phase) { frameHooks_->Run(phase); }

void Runtime::Tick(float realSeconds) {
  if (!std::isfinite(realSeconds) || realSeconds < 0.0f) realSeconds = 0.0f;
  time_.unscaledDeltaTime = realSeconds;
  time_.unscaledTime += realSeconds;
  // Just game time is capped. With a maximum of 0.1 and a scale of 2, a real frame of 0.5 seconds
  // advances game time by 0.2 and unscaled time by 0.5.
  time_.deltaTime = std::min(realSeconds, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;

  RunHooks(FramePhase::BeginFrame);
  RunStarts();

  fixedAccumulator_ += time_.deltaTime;
  // A step of zero or less would keep the loop below from ending, so 0.02 takes its place.
  const double step = time_.fixedDeltaTime > 0.0f ? time_.fixedDeltaTime : 0.02;
  // The remainder carries over: at a step of 0.02, a frame of 0.05 runs two steps and leaves 0.01.
  // The small tolerance keeps rounding from pushing a step that is due into the next frame.
  while (fixedAccumulator_ >= step - 1e-9) {
    fixedAccumulator_ -= step;
    time_.fixedTime += step;
    time_.inFixedStep = true;
    Walk(kFixedList);
    RunHooks(FramePhase::AfterFixedUpdate);
    time_.inFixedStep = false;
  }

  // Run a second time so that components enabled during the fixed steps get OnStart before their
  // first OnUpdate.
  RunStarts();
  Walk(kUpdateList);
  RunCalls();
  RunRoutines();
  Walk(kLateList);
  RunHooks(FramePhase::AfterLateUpdate);
  Walk(kGuiList);
  RunHooks(FramePhase::AfterGui);

  // Comes after the walks, because deleting components compacts the lists being walked, and before
  // the load, so queued objects go first.
  RunDestruction();
  if (hasLoadRequest_) {
    // Flag and request are taken off before loading, so a load requested during this one is kept
    // for the next frame.
    hasLoadRequest_ = false;
    const SceneRequest request = std::move(loadRequest_);
    PerformLoad(request);
  }
  // Components switched off and on as a frame goes (pooled effects) keep their places until
  // the lists hold enough of them; destruction compacts at once.
  CompactLists(false);
  RunHooks(FramePhase::EndFrame);
  ++time_.frameCount;
}

// [SECTION] Delayed calls

void Runtime::ScheduleCall(Component& component, std::string_view operation, float seconds,
                           Value arg) {
  // The call stores the name held by the type's record, not the caller's view, whose text may be
  // gone by the time the call is due.
  const std::string_view registered = component.GetType().FindOperationName(operation);
  if (registered.empty()) {
    ReportSkip(component, Str("it has no operation ", operation), "the delayed call");
    return;
  }
  // A negative or non-finite delay counts as zero, so the call is due at the next RunCalls.
  if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
  calls_.push(PendingCall{time_.time + seconds, nextCallSequence_++, Ref<Object>(&component),
                          registered, std::move(arg)});
}

void Runtime::RunCalls() {
  // Calls made while these run wait for the next frame, even when already due.
  const std::uint64_t lastSequence = nextCallSequence_;
  while (!calls_.empty() && calls_.top().due <= time_.time + 1e-9 &&
         calls_.top().sequence < lastSequence) {
    // Copied and removed first, since the operation may schedule further calls and reorder the
    // queue.
    PendingCall call = calls_.top();
    calls_.pop();
    Object* target = call.target.Get();
    if (!target) continue;  // its component or scene is gone: dropped
    // An empty name marks a delayed Destroy; ScheduleCall refuses unknown operations and so does
    // not queue one.
    if (call.operation.empty()) {
      if (auto* object = dynamic_cast<GameObject*>(target)) {
        Destroy(*object);
      } else if (auto* component = dynamic_cast<Component*>(target)) {
        Destroy(*component);
      }
      continue;
    }
    // Named calls come from ScheduleCall alone, which takes a Component, so the plain cast holds.
    auto* component = static_cast<Component*>(target);
    if (component->destroying_) continue;
    InvokeOperation(component->GetType(), component, call.operation, call.argument);
  }
}

// [SECTION] Routines

void Runtime::StartRoutine(Component& component, Routine routine) {
  // From here on the bare handle is this function's to destroy or store.
  Routine::Handle handle = routine.Release();
  if (!handle) return;
  if (!component.GetGameObject().IsActiveInHierarchy() || component.destroying_) {
    ReportSkip(component, "its object is inactive", "starting a routine");
    handle.destroy();
    return;
  }
  RoutineSlot slot{handle, Ref<Component>(&component)};
  // The first stretch runs on a local slot, as the routine may start others and grow routines_.
  // One that finishes before its first wait is not stored.
  ResumeRoutine(slot);
  if (slot.handle) routines_.push_back(slot);
}

void Runtime::ResumeRoutine(RoutineSlot& slot) {
  auto& promise = slot.handle.promise();
  // Cleared so that, after resuming, it shows whether one of the awaiters in Routine.h set a new
  // wait; if none did, the routine resumes next frame.
  promise.waitPending = false;
  slot.handle.resume();
  if (slot.handle.done() || promise.failed) {
    // The promise lives inside the coroutine frame, so it has to be read before the frame is
    // destroyed.
    if (promise.failed) Log::Error("a routine ended with an exception");
    slot.handle.destroy();
    slot.handle = {};
    return;
  }
  slot.waitKind = promise.waitPending ? promise.waitKind : WaitKind::NextFrame;
  const double seconds = std::max(0.0f, promise.waitSeconds);
  slot.due = slot.waitKind == WaitKind::RealSeconds ? time_.unscaledTime + seconds
                                                    : time_.time + seconds;
  // Read for NextFrame waits. The frame count rises at the end of Tick, so a routine resumed in
  // frame 7 is ready in frame 8 and not twice in one frame.
  slot.readyFrame = time_.frameCount + 1;
}

void Runtime::RunRoutines() {
  const std::size_t count = routines_.size();  // routines started now wait for the next frame
  for (std::size_t i = 0; i < count; ++i) {
    RoutineSlot& slot = routines_[i];
    if (!slot.handle) continue;
    Component* owner = slot.owner.Get();
    if (!owner || owner->destroying_ || !owner->GetGameObject().IsActiveInHierarchy()) {
      slot.handle.destroy();
      slot.handle = {};
      continue;
    }
    bool ready = false;
    switch (slot.waitKind) {
      case WaitKind::NextFrame: ready = time_.frameCount >= slot.readyFrame; break;
      case WaitKind::GameSeconds: ready = time_.time + 1e-9 >= slot.due; break;
      case WaitKind::RealSeconds: ready = time_.unscaledTime + 1e-9 >= slot.due; break;
    }
    if (!ready) continue;
    RoutineSlot current = slot;  // resuming may start routines and grow the vector
    ResumeRoutine(current);
    routines_[i] = current;
  }
  // Finished slots are erased after the loop, since erasing earlier would shift the indexes it
  // uses.
  std::erase_if(routines_, [](const RoutineSlot& slot) { return !slot.handle; });
}

void Runtime::StopRoutines(const Component& component) {
  // Slots are emptied but left in place, because RunRoutines may be going through them by index;
  // it erases them later.
  for (RoutineSlot& slot : routines_) {
    if (slot.handle && slot.owner.Get() == &component) {
      slot.handle.destroy();
      slot.handle = {};
    }
  }
}

// [SECTION] Destruction

void Runtime::Destroy(GameObject& object, float delaySeconds) {
  if (object.destroying_) return;
  // A delayed destruction shares the queue of delayed calls and so follows game time. The object
  // is not marked until it is due, and a non-finite delay means no delay.
  if (delaySeconds > 0.0f && std::isfinite(delaySeconds)) {
    calls_.push(PendingCall{time_.time + delaySeconds, nextCallSequence_++, Ref<Object>(&object),
                            {}, Value()});
    return;
  }
  // From now on the object and its subtree hear no more messages; they go at the end of the
  // frame.
  for (GameObject* member : Subtree(object)) member->destroying_ = true;
  // The root alone is queued; DestroyObjectNow takes the subtree with it.
  destroyQueue_.emplace_back(&object);
}

void Runtime::Destroy(Component& component, float delaySeconds) {
  if (component.destroying_) return;
  if (delaySeconds > 0.0f && std::isfinite(delaySeconds)) {
    calls_.push(PendingCall{time_.time + delaySeconds, nextCallSequence_++,
                            Ref<Object>(&component), {}, Value()});
    return;
  }
  // Marking does not unlist the component, so its frame hooks go on until RunDestruction.
  component.destroying_ = true;
  destroyQueue_.emplace_back(&component);
}

void Runtime::RunDestruction() {
  // Destroying may queue more (OnDestroy destroying others); keep going until it settles.
  while (!destroyQueue_.empty()) {
    std::vector<Ref<Object>> queue;
    queue.swap(destroyQueue_);
    for (const Ref<Object>& ref : queue) {
      Object* target = ref.Get();
      // The object may already have gone with its parent or through an earlier entry.
      if (!target) continue;
      if (auto* object = dynamic_cast<GameObject*>(target)) {
        DestroyObjectNow(*object);
      } else if (auto* component = dynamic_cast<Component*>(target)) {
        DestroyComponentNow(*component);
      }
    }
  }
}

void Runtime::ForgetStart(Component& component) {
  if (!component.startQueued_) return;
  // The queue holds raw pointers, so a component has to leave it before it is deleted.
  std::erase(startQueue_, &component);
  component.startQueued_ = false;
}

void Runtime::DestroyComponentNow(Component& component) {
  // The order matters: OnDisable, then OnDestroy if OnCreate ever ran, then removal from every
  // list holding a raw pointer, and deletion last. Unlist comes before CompactLists because it
  // flags the lists that need work.
  component.destroying_ = true;
  DeactivateComponent(component);
  if (component.created_) component.OnDestroy();
  Unlist(component);
  ForgetStart(component);
  CompactLists();
  TrackType(component, false);
  auto& components = component.GetGameObject().components_;
  const auto it = std::find_if(components.begin(), components.end(),
                               [&](const auto& owned) { return owned.get() == &component; });
  if (it != components.end()) components.erase(it);  // deletes it; its handles read empty now
}

void Runtime::DestroyObjectNow(GameObject& object) {
  // Hooks first, for the whole subtree, while every object of it still exists.
  const std::vector<GameObject*> subtree = Subtree(object);
  for (GameObject* member : subtree) member->destroying_ = true;
  for (GameObject* member : subtree) {
    // Goes by index because a hook may add components and move the vector's storage.
    for (std::size_t i = 0; i < member->components_.size(); ++i) {
      Component& component = *member->components_[i];
      component.destroying_ = true;
      DeactivateComponent(component);
    }
    // With the object inactive, a component attached to it by a later hook is not activated.
    member->activeInHierarchy_ = false;
  }
  for (GameObject* member : subtree) {
    for (std::size_t i = 0; i < member->components_.size(); ++i) {
      Component& component = *member->components_[i];
      if (component.created_) component.OnDestroy();
      Unlist(component);
      ForgetStart(component);
    }
  }
  // One compaction serves the whole subtree and has to precede the deletions below.
  CompactLists();
  for (GameObject* member : subtree) {
    for (const auto& component : member->components_) TrackType(*component, false);
  }
  // Unlink from the parent, then free children before parents.
  Transform& transform = object.GetTransform();
  if (Transform* parent = transform.GetParent()) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &transform), siblings.end());
    transform.parent_ = nullptr;
  }
  Scene& scene = object.GetScene();
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* member = *it;
    // Components are deleted while their object still exists; the object itself goes when `owned`
    // leaves scope.
    member->components_.clear();
    std::unique_ptr<GameObject> owned = scene.Release(*member);
  }
}

void Runtime::UnloadScene(std::unique_ptr<Scene>& scene) {
  if (!scene) return;
  // Roots by copy: destruction edits the list.
  const std::vector<Transform*> roots = scene->GetRootTransforms();
  // Destroys at once, without the queue. The scene pointer is reset afterwards, so the hooks still
  // find their scene.
  for (Transform* root : roots) DestroyObjectNow(root->GetGameObject());
  scene.reset();
}

}  // namespace hr
