// EventHandlers: the handlers attached to one event of an event source (a trigger listener's
// enter reports, say), each under the key of whoever attached it (the graph), called in the
// order they were attached. Handlers may attach and detach others while the event is raised:
// one attached then waits for the next report, one detached is not called again.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace hr::vscript {

template <class Sender, class Args> class EventHandlers {
public:
  using Handler = std::function<void(Sender& sender, const Args& args)>;

  // Attaches `handler` under `key` (a second one under the same key is called too).
  void Add(const void* key, Handler handler) {
    (raising_ > 0 ? pending_ : entries_).push_back(Entry{key, std::move(handler)});
  }
  // Detaches every handler under `key`.
  void Remove(const void* key) {
    for (std::vector<Entry>* list : {&entries_, &pending_}) {
      for (Entry& entry : *list) {
        if (entry.key == key) entry.key = nullptr;
      }
    }
    if (raising_ == 0) Compact();
  }
  bool Has(const void* key) const {
    for (const std::vector<Entry>* list : {&entries_, &pending_}) {
      for (const Entry& entry : *list) {
        if (entry.key == key) return true;
      }
    }
    return false;
  }
  std::size_t Count() const { return entries_.size() + pending_.size(); }

  // Calls every attached handler, in the order they were attached.
  void Raise(Sender& sender, const Args& args) {
    ++raising_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].key) entries_[i].handler(sender, args);
    }
    if (--raising_ == 0) Compact();
  }

private:
  struct Entry {
    const void* key;  // null once detached
    Handler handler;
  };

  void Compact() {
    std::erase_if(entries_, [](const Entry& entry) { return entry.key == nullptr; });
    for (Entry& entry : pending_) {
      if (entry.key) entries_.push_back(std::move(entry));
    }
    pending_.clear();
  }

  std::vector<Entry> entries_;
  std::vector<Entry> pending_;  // attached while raising
  int raising_ = 0;
};

}  // namespace hr::vscript
