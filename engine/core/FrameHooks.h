// Frame hooks: engine work that runs at fixed points of the frame (physics after each fixed
// step, rendering after the late update, audio at the end). Registering work gives back a
// `FrameHook` handle; the work runs until the handle is destroyed or reset, so a system that
// keeps its handles as members unregisters itself simply by going away.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace hr {

// Points in the frame where engine systems run their own work.
enum class FramePhase {
  BeginFrame,        // before anything else of the frame (input is pumped before Tick)
  AfterFixedUpdate,  // after each fixed step's OnFixedUpdate: physics steps and its events
  AfterLateUpdate,   // after OnLateUpdate: rendering of the scene and the UI
  AfterGui,          // after OnGui: the immediate drawing is complete; present
  EndFrame,          // after destruction and scene loads
};
inline constexpr int kFramePhaseCount = 5;

class FrameHookTable;

// The registration of one piece of frame work. Move-only; destroying or resetting it removes the
// work (at once: it does not run again, even later in the walk that is under way). Safe to
// outlive the runtime that made it.
class [[nodiscard]] FrameHook {
public:
  FrameHook() = default;
  FrameHook(FrameHook&& other) noexcept;
  FrameHook& operator=(FrameHook&& other) noexcept;
  FrameHook(const FrameHook&) = delete;
  FrameHook& operator=(const FrameHook&) = delete;
  ~FrameHook() { Reset(); }

  // Removes the work; nothing when already removed or never registered.
  void Reset();
  // Whether the work is still registered with a live runtime.
  bool IsRegistered() const;

private:
  friend class FrameHookTable;
  FrameHook(std::weak_ptr<FrameHookTable> table, std::uint64_t id) : table_(std::move(table)), id_(id) {}

  std::weak_ptr<FrameHookTable> table_;
  std::uint64_t id_ = 0;
};

// The runtime's lists of frame work, one per phase, in registration order. Work added while a
// phase runs waits for that phase's next walk; work removed while it runs is skipped at once.
class FrameHookTable : public std::enable_shared_from_this<FrameHookTable> {
public:
  FrameHook Add(FramePhase phase, std::function<void()> work);
  // Runs the phase's work in registration order.
  void Run(FramePhase phase);
  // Registered pieces of work in the phase (pending additions included).
  std::size_t Count(FramePhase phase) const;

private:
  friend class FrameHook;
  struct Entry {
    std::uint64_t id = 0;
    std::function<void()> work;
    bool live = true;  // false once removed during a walk; compacted after it
  };
  struct List {
    std::vector<Entry> entries;
    std::vector<Entry> pending;  // added during a walk of this list
    bool walking = false;
    bool needsCompaction = false;
  };

  void Remove(std::uint64_t id);
  static void Compact(List& list);

  List lists_[kFramePhaseCount];
  std::uint64_t nextId_ = 1;
};

}  // namespace hr
