// Registration of component types, records and enumerations, written at the end of each
// component's own .cpp file:
//
//   namespace {
//   const auto kRegistration = hr::Registration<Door>("Door")
//       .Field("openSeconds", &Door::openSeconds)
//       .Operation("Open", &Door::Open)
//       .Operation<bool>("SetLocked", &Door::SetLocked)       // one overload of several
//       .Operation<hr::NoArg>("SetLocked", &Door::SetLocked)  // its no-argument form
//       .Message<HitInfo>("OnHit", &Door::OnHit);
//   }
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/FieldTraits.h"

namespace hr {

// Picks the no-argument form of an overloaded operation: .Operation<NoArg>("Name", &T::Name).
struct NoArg {};

namespace detail {

// Reduces a parameter type to the kind stored with an operation. References and const are stripped
// first, so const std::string& reports String. The bool test comes before the integral one because
// bool is itself an integral type and would otherwise report Int. Enumerations report Int too, and
// pointers fall through to Object.
template <class A> constexpr ValueKind KindOfParameter() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) return ValueKind::Bool;
  else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ValueKind::Int;
  else if constexpr (std::is_floating_point_v<D>) return ValueKind::Float;
  else if constexpr (std::is_same_v<D, std::string>) return ValueKind::String;
  else return ValueKind::Object;
}

// Gives the readable counterpart of KindOfParameter, stored beside the kind and used in
// ConvertArgument's error text. It tells enumerations from plain integers, which the kind does
// not.
template <class A> const char* NameOfParameter() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) return "bool";
  else if constexpr (std::is_enum_v<D>) return "enumeration";
  else if constexpr (std::is_integral_v<D>) return "int";
  else if constexpr (std::is_floating_point_v<D>) return "float";
  else if constexpr (std::is_same_v<D, std::string>) return "string";
  else return "object";
}

// Converts an argument to a parameter of type D; false with `error` when it does not fit.
template <class D> bool ConvertArgument(const Value& value, D& out, std::string& error) {
  bool ok = false;
  if constexpr (std::is_same_v<D, bool>) {
    ok = value.ToBool(out);
  } else if constexpr (std::is_enum_v<D>) {
    // A string that matches a registered entry name wins; everything else goes through ToInt. The
    // resulting number is not compared with the entries, so an operation taking an enumeration can
    // receive a value that has no name.
    int number = 0;
    std::string name;
    const EnumInfo& info = TypeRegistry::Get().EnumOf(typeid(D));
    if (value.GetKind() == ValueKind::String && value.ToString(name) && info.ValueOf(name, number)) {
      ok = true;
    } else {
      ok = value.ToInt(number);
    }
    out = static_cast<D>(number);
  } else if constexpr (std::is_integral_v<D>) {
    int number = 0;
    ok = value.ToInt(number);
    out = static_cast<D>(number);
  } else if constexpr (std::is_floating_point_v<D>) {
    float number = 0;
    ok = value.ToFloat(number);
    out = static_cast<D>(number);
  } else if constexpr (std::is_same_v<D, std::string>) {
    ok = value.ToString(out);
  } else if constexpr (std::is_same_v<D, GameObject*>) {
    // A component may stand in for its game object here. Success depends on the value's kind
    // alone, so a null object still converts and the operation receives nullptr; it has to cope
    // with that.
    Object* object = value.ToObject();
    if (auto* go = dynamic_cast<GameObject*>(object)) out = go;
    else if (auto* c = dynamic_cast<Component*>(object)) out = &c->GetGameObject();
    else out = nullptr;
    ok = value.GetKind() == ValueKind::Object;
  } else if constexpr (std::is_pointer_v<D> &&
                       std::is_base_of_v<Component, std::remove_pointer_t<D>>) {
    using C = std::remove_pointer_t<D>;
    // The reverse convenience: a game object is searched for the wanted component. If it has none,
    // or the object is a component of another type, the operation is still called, with nullptr.
    Object* object = value.ToObject();
    if (auto* go = dynamic_cast<GameObject*>(object)) out = go->GetComponent<C>();
    else out = dynamic_cast<C*>(object);
    ok = value.GetKind() == ValueKind::Object;
  } else {
    // The condition depends on D, so it fires when an operation with an unsupported parameter type
    // is registered, not when this header is merely included.
    static_assert(sizeof(D) == 0, "operations take no argument or an int, float, bool, string, "
                                  "enumeration, GameObject* or component pointer");
  }
  if (!ok) error = "the argument " + value.Describe() + " does not fit a " + NameOfParameter<D>();
  return ok;
}

// Takes the arity and argument type out of a member function pointer. The primary template stays
// undefined on purpose of the match: a function with two or more arguments, or one declared
// noexcept, fits no specialization below and fails to compile in Operation.
template <class F> struct MemberFunction;
template <class C, class R> struct MemberFunction<R (C::*)()> { static constexpr int kArity = 0; };
template <class C, class R> struct MemberFunction<R (C::*)() const> {
  static constexpr int kArity = 0;
};
template <class C, class R, class A> struct MemberFunction<R (C::*)(A)> {
  static constexpr int kArity = 1;
  using Arg = A;
};
template <class C, class R, class A> struct MemberFunction<R (C::*)(A) const> {
  static constexpr int kArity = 1;
  using Arg = A;
};

}  // namespace detail

// A builder over the TypeInfo that the registry holds for T. Every chained call writes straight
// into that record, so the builder is just a pointer and copying it into a namespace-scope
// constant costs nothing and registers nothing twice.
template <class T> class Registration {
public:
  explicit Registration(std::string_view name) : info_(&TypeRegistry::Get().Of<T>()) {
    TypeRegistry::Get().SetTypeName(*info_, name);
  }

  // Fields, operations and messages of B apply to T as well; lookups by B find T.
  template <class B> Registration& Base() {
    static_assert(std::is_base_of_v<B, T>);
    // There is one base link per type, so a second Base call replaces the first. Message lookups
    // depend on this link, hence the change notice that follows.
    info_->base_ = &TypeRegistry::Get().Of<B>();
    TypeInfo::NoteMessagesChanged();
    return *this;
  }

  // Lower runs first in each hook (default 0); ties go by hierarchy and creation order. The
  // orders in use are the constants of ExecutionPhase.h: pick one there, or add it to the list.
  Registration& ExecutionOrder(int order) {
    // Runtime.cpp keeps its hook lists sorted by this value and merges newcomers into them, so it
    // must not change once components of the type are listed.
    info_->executionOrder_ = order;
    return *this;
  }

  // Owner is deduced from the member pointer and may be a base of T, because &Door::x has the
  // base's type when x is inherited. The stored accessor expects a Component* behind its void*. It
  // casts back to Component* before going down to T*, since the two addresses can differ under
  // multiple inheritance.
  template <class U, class Owner> Registration& Field(std::string_view name, U Owner::*member) {
    static_assert(std::is_base_of_v<Component, T>, "instance fields belong to component types");
    static_assert(std::is_base_of_v<Owner, T>);
    info_->fields_.push_back(FieldInfo{std::string(name), &CodecOf<U>(), [member](void* owner) {
      return static_cast<void*>(&(static_cast<T*>(static_cast<Component*>(owner))->*member));
    }});
    return *this;
  }

  // Keeps the bare address, so the variable must live as long as the type's record; a static
  // member or a global fits.
  template <class U> Registration& StaticField(std::string_view name, U* variable) {
    info_->staticFields_.push_back(StaticFieldInfo{std::string(name), &CodecOf<U>(), variable});
    return *this;
  }

  // An operation that is not overloaded, with no argument or one.
  template <class F> Registration& Operation(std::string_view name, F function) {
    // F is deduced from the argument, which is impossible for an overloaded name; such operations
    // use the two forms below, where the template argument picks the overload.
    static_assert(std::is_member_function_pointer_v<F>, "operations are member functions");
    if constexpr (detail::MemberFunction<F>::kArity == 0) {
      AddNoArg(name, function);
    } else {
      AddOneArg<typename detail::MemberFunction<F>::Arg>(name, function);
    }
    return *this;
  }
  // The form with argument type A of an overloaded operation.
  template <class A, class R, class Owner>
    requires(!std::is_same_v<A, NoArg>)
  Registration& Operation(std::string_view name, R (Owner::*function)(A)) {
    AddOneArg<A>(name, function);
    return *this;
  }
  // The no-argument form of an overloaded operation.
  template <class A, class R, class Owner>
    requires std::is_same_v<A, NoArg>
  Registration& Operation(std::string_view name, R (Owner::*function)()) {
    AddNoArg(name, function);
    return *this;
  }

  template <class R> Registration& StaticOperation(std::string_view name, R (*function)()) {
    // The true flag marks the operation as static: its callback ignores the component it is given.
    // The function's return value is dropped, as for member operations.
    info_->operations_.push_back(OperationInfo{
        std::string(name), ValueKind::None, "", true,
        [function](Component*, const Value&, std::string&) {
          function();
          return true;
        }});
    return *this;
  }
  template <class R, class A>
  Registration& StaticOperation(std::string_view name, R (*function)(A)) {
    using D = std::remove_cvref_t<A>;
    info_->operations_.push_back(OperationInfo{
        std::string(name), detail::KindOfParameter<A>(), detail::NameOfParameter<A>(), true,
        [function](Component*, const Value& argument, std::string& error) {
          // The argument is converted into a local of the bare type, which lives through the call
          // and so can bind to a const reference parameter. A failed conversion returns false
          // before the function is called.
          D value{};
          if (!detail::ConvertArgument<D>(argument, value, error)) return false;
          function(value);
          return true;
        }});
    return *this;
  }

  Registration& Message(std::string_view name, void (T::*handler)()) {
    TypeInfo::NoteMessagesChanged();
    // typeid(void) marks a handler without a payload. Runtime::BroadcastMessageErased delivers to
    // such a handler whatever payload the message carries.
    info_->messages_.push_back(MessageInfo{std::string(name), typeid(void),
                                           [handler](Component* self, const void*) {
                                             (static_cast<T*>(self)->*handler)();
                                           }});
    return *this;
  }
  template <class P> Registration& Message(std::string_view name, void (T::*handler)(const P&)) {
    TypeInfo::NoteMessagesChanged();
    // The payload travels as const void* and is cast back unchecked, so the recorded type must
    // match exactly. BroadcastMessageErased compares it before invoking, and a type derived from P
    // does not count as P.
    info_->messages_.push_back(MessageInfo{
        std::string(name), typeid(P), [handler](Component* self, const void* payload) {
          (static_cast<T*>(self)->*handler)(*static_cast<const P*>(payload));
        }});
    return *this;
  }

  TypeInfo& Info() const { return *info_; }

private:
  template <class F> void AddNoArg(std::string_view name, F function) {
    static_assert(std::is_base_of_v<Component, T>, "use StaticOperation for static ones");
    // The static_cast trusts the caller to pass a component that is a T or derives from it; a
    // lookup through the component's own type gives that.
    info_->operations_.push_back(OperationInfo{
        std::string(name), ValueKind::None, "", false,
        [function](Component* self, const Value&, std::string&) {
          (static_cast<T*>(self)->*function)();
          return true;
        }});
  }
  template <class A, class F> void AddOneArg(std::string_view name, F function) {
    static_assert(std::is_base_of_v<Component, T>, "use StaticOperation for static ones");
    using D = std::remove_cvref_t<A>;
    // Kind and name are taken from the declared type A, while the conversion works on the stripped
    // type D. The operation therefore runs with a converted copy, not with the caller's value.
    info_->operations_.push_back(OperationInfo{
        std::string(name), detail::KindOfParameter<A>(), detail::NameOfParameter<A>(), false,
        [function](Component* self, const Value& argument, std::string& error) {
          D value{};
          if (!detail::ConvertArgument<D>(argument, value, error)) return false;
          (static_cast<T*>(self)->*function)(value);
          return true;
        }});
  }

  // Borrowed from the registry, not owned.
  TypeInfo* info_;
};

// A record type used inside fields: its fields by name.
template <class R> class RecordRegistration {
public:
  explicit RecordRegistration(std::string_view name) : info_(&TypeRegistry::Get().RecordOf(typeid(R))) {
    info_->name = std::string(name);
  }
  template <class U> RecordRegistration& Field(std::string_view name, U R::*member) {
    // Unlike the component accessor above, this one expects an R* behind the void*, with no step
    // through Component.
    info_->fields.push_back(FieldInfo{std::string(name), &CodecOf<U>(), [member](void* owner) {
      return static_cast<void*>(&(static_cast<R*>(owner)->*member));
    }});
    return *this;
  }

private:
  RecordInfo* info_;
};

// An enumeration read and written by its names or values.
template <class E> class EnumRegistration {
public:
  EnumRegistration(std::string_view name, std::initializer_list<std::pair<const char*, E>> entries) {
    static_assert(std::is_enum_v<E>);
    EnumInfo& info = TypeRegistry::Get().EnumOf(typeid(E));
    TypeRegistry::Get().SetEnumName(info, name);
    // Clearing first makes a repeated registration replace the entries instead of doubling them.
    // The constructor does all the work; the object itself holds nothing.
    info.entries.clear();
    for (const auto& [entryName, value] : entries) {
      info.entries.emplace_back(entryName, static_cast<int>(value));
    }
  }
};

}  // namespace hr
