/*
 * Keeps a list of callbacks for each frame phase and runs them in order, while letting callbacks
 * add or remove work as they run. Add hands out an id inside a FrameHook, and resetting that
 * handle finds the table again through a weak pointer and removes the entry. During a walk the
 * running list is neither grown nor shrunk; those changes are settled when the walk ends.
 */
#include "engine/core/FrameHooks.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace hr {

// [SECTION] FrameHook

FrameHook::FrameHook(FrameHook&& other) noexcept
    : table_(std::move(other.table_)), id_(std::exchange(other.id_, 0)) {}

FrameHook& FrameHook::operator=(FrameHook&& other) noexcept {
  if (this != &other) {
    // Drops the work this handle held before taking over the other's; without the self-check,
    // assigning a handle to itself would unregister it.
    Reset();
    table_ = std::move(other.table_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void FrameHook::Reset() {
  if (id_ == 0) return;
  // The lock fails once the table is gone, and then there is nothing left to remove.
  if (const auto table = table_.lock()) table->Remove(id_);
  table_.reset();
  id_ = 0;
}

bool FrameHook::IsRegistered() const { return id_ != 0 && !table_.expired(); }

// [SECTION] FrameHookTable

FrameHook FrameHookTable::Add(FramePhase phase, std::function<void()> work) {
  List& list = lists_[static_cast<int>(phase)];
  // Ids start at 1, which leaves 0 to mark an empty handle.
  const std::uint64_t id = nextId_++;
  // A walk holds a reference into `entries`, so additions made from inside it wait.
  (list.walking ? list.pending : list.entries).push_back({id, std::move(work)});
  return FrameHook(weak_from_this(), id);
}

void FrameHookTable::Run(FramePhase phase) {
  List& list = lists_[static_cast<int>(phase)];
  if (list.walking) return;  // a hook that ticks the runtime again does not re-enter its phase
  list.walking = true;
  for (Entry& entry : list.entries) {
    if (entry.live) entry.work();
  }
  list.walking = false;
  // Dead entries go before pending ones are appended, so the survivors keep registration order.
  if (list.needsCompaction) Compact(list);
  if (!list.pending.empty()) {
    std::move(list.pending.begin(), list.pending.end(), std::back_inserter(list.entries));
    list.pending.clear();
  }
}

std::size_t FrameHookTable::Count(FramePhase phase) const {
  const List& list = lists_[static_cast<int>(phase)];
  const auto live = [](const Entry& entry) { return entry.live; };
  return std::size_t(std::count_if(list.entries.begin(), list.entries.end(), live) +
                     std::count_if(list.pending.begin(), list.pending.end(), live));
}

void FrameHookTable::Remove(std::uint64_t id) {
  const auto matches = [id](const Entry& entry) { return entry.id == id; };
  // The handle does not store its phase, so all lists are searched; ids are unique across them.
  for (List& list : lists_) {
    if (const auto it = std::find_if(list.pending.begin(), list.pending.end(), matches);
        it != list.pending.end()) {
      // Pending work can be erased even during a walk, since the walk only goes through `entries`.
      list.pending.erase(it);
      return;
    }
    const auto it = std::find_if(list.entries.begin(), list.entries.end(), matches);
    if (it == list.entries.end()) continue;
    if (list.walking) {
      // The walk may be inside this very work: keep it alive until the walk is over.
      it->live = false;
      list.needsCompaction = true;
    } else {
      list.entries.erase(it);
    }
    return;
  }
}

void FrameHookTable::Compact(List& list) {
  std::erase_if(list.entries, [](const Entry& entry) { return !entry.live; });
  list.needsCompaction = false;
}

}  // namespace hr
