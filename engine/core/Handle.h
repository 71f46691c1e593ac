// Generation-checked handles: a Ref<T> reads as empty once its target is destroyed.
#pragma once

#include <cstdint>
#include <type_traits>

namespace hr {

class Object;

// Opaque id of a live engine object: a slot index and the generation the slot had when the
// object was made. Index 0 is never used, so a default id is the empty id.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  bool IsEmpty() const { return index == 0; }
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

// The one process-wide table from ids to live objects. Objects enter it when constructed and
// leave it when destroyed; a slot's generation grows on every reuse, which orphans old ids.
class HandleTable {
public:
  static ObjectId Acquire(Object* object);
  static void Release(ObjectId id);
  // The object behind `id`, or nullptr when it was destroyed (or the id is empty).
  static Object* Resolve(ObjectId id);
  // Live objects right now (tests use it to find leaks of engine objects).
  static std::uint32_t LiveCount();
};

// Base of everything a handle can point at (game objects and components).
class Object {
public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectId GetId() const { return id_; }

protected:
  Object();

private:
  ObjectId id_;
};

// A reference to an object that may be destroyed before the reference goes: Get() returns
// nullptr from then on. Cheap to copy and to keep across frames (8 bytes, no ownership).
template <class T> class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? static_cast<const Object*>(object)->GetId() : ObjectId{}) {}
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const { return static_cast<T*>(HandleTable::Resolve(id_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  ObjectId GetId() const { return id_; }
  void Reset() { id_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
  ObjectId id_;
};

}  // namespace hr
