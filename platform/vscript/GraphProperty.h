// GraphProperty<T>: a wrapper component's field that reads and writes a field of its graph (the
// lift's `BOTTOM` and `TOP`), so a scene sets the graph's value through the wrapper. Reads as T{}
// and ignores writes once the graph is dropped. Scene files and checks see it as a T
// (GraphPropertyField.h, included by the registration).
#pragma once

#include <memory>

namespace hr::vscript {

template <class T> class GraphProperty {
public:
  GraphProperty() = default;
  // The field `Member` of the graph `graph` holds (wherever it points at the time).
  template <auto Member, class G> static GraphProperty Of(const std::unique_ptr<G>& graph) {
    return GraphProperty(&graph, [](const void* owner) -> T* {
      const auto& held = *static_cast<const std::unique_ptr<G>*>(owner);
      return held ? &((*held).*Member) : nullptr;
    });
  }

  // The graph's field, or null once the graph is gone.
  T* Target() const { return resolve_ ? resolve_(owner_) : nullptr; }
  T Get() const {
    const T* target = Target();
    return target ? *target : T{};
  }
  void Set(const T& value) const {
    if (T* target = Target()) *target = value;
  }

private:
  GraphProperty(const void* owner, T* (*resolve)(const void*)) : owner_(owner), resolve_(resolve) {}

  const void* owner_ = nullptr;
  T* (*resolve_)(const void*) = nullptr;
};

}  // namespace hr::vscript
