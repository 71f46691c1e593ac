/*
 * Holds the debugger state that graphs share: the current host, the table of reported values and
 * the breakpoints. A graph turns each key into a slot once and from then on writes straight into
 * that slot; the print methods read the same table. Hosts are recorded in two places, one for the
 * process and one per scene, and MakeCurrent fills both. Startup breakpoints must be added before
 * a host becomes current, because they are copied into it only at that moment.
 */
#include "platform/vscript/GraphDebugHost.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Str.h"
#include "platform/vscript/GraphLog.h"

namespace hr::vscript {
namespace {

// The scene's own host, so that a scene gets one even while another scene's host is current.
struct SceneHost final : SceneSystem {
  explicit SceneHost(Scene&) {}
  Ref<GraphDebugHost> host;
};

Ref<GraphDebugHost>& CurrentHost() {
  static Ref<GraphDebugHost> current;
  return current;
}

// Built on first use, so an identifier can be added before this file's own statics are
// initialised.
std::vector<std::string>& StartupBreakpoints() {
  static std::vector<std::string> identifiers;
  return identifiers;
}

// A null pointer fails both casts, so an empty reference prints as "none", and so does an object
// that is neither a game object nor a component.
std::string DescribeObject(const Object* object) {
  if (const auto* go = dynamic_cast<const GameObject*>(object)) return go->GetPath();
  if (const auto* component = dynamic_cast<const Component*>(object))
    return Str(component->GetTypeName(), " on ", component->GetGameObject().GetPath());
  return "none";
}

}  // namespace

std::string DebugValue::Describe() const {
  switch (kind) {
    case DebugValueKind::None: return "no value";
    case DebugValueKind::Number: return Str(number);
    case DebugValueKind::Vector: return Str("(", vector.x, ", ", vector.y, ", ", vector.z, ")");
    case DebugValueKind::Object: return DescribeObject(object.Get());
    case DebugValueKind::Text: return Str("\"", text, "\"");
    case DebugValueKind::TextList: {
      std::string out = "[";
      for (std::size_t i = 0; i < texts.size(); ++i) out += Str(i ? ", " : "", "\"", texts[i], "\"");
      return out + "]";
    }
  }
  return "no value";
}

// [SECTION] Which host

GraphDebugHost* GraphDebugHost::Current(const Runtime& runtime) {
  GraphDebugHost* host = CurrentHost().Get();
  // One record serves the whole process, so a host that belongs to another runtime is refused
  // here, as is one already being destroyed.
  if (!host || host->IsBeingDestroyed() || &host->GetRuntime() != &runtime) return nullptr;
  return host;
}

GraphDebugHost& GraphDebugHost::Obtain(Scene& scene) {
  SceneHost& own = scene.GetSystem<SceneHost>();
  if (!own.host) {
    GraphDebugHost* made = scene.CreateObject("Graph Debug Host")->AddComponent<GraphDebugHost>();
    // Sets own.host through the scene's system, which the fallback below relies on. If OnCreate
    // has already run for this host, the call returns at once.
    made->MakeCurrent();
  }
  // The current host may belong to another scene of the same runtime and still wins; the scene's
  // own host is returned only when no usable current one exists.
  GraphDebugHost* current = Current(scene.GetRuntime());
  return current ? *current : *own.host;
}

void GraphDebugHost::RequestPause(std::string_view reason) {
  LogMessage(Str("pause requested (", reason, ")"));
}

void GraphDebugHost::AddStartupBreakpoint(std::string identifier) {
  StartupBreakpoints().push_back(std::move(identifier));
}

void GraphDebugHost::OnCreate() { MakeCurrent(); }

void GraphDebugHost::MakeCurrent() {
  // Takes effect once per host, so a repeated call can neither take the current place back from a
  // newer host nor bring back startup breakpoints that were cleared.
  if (current_) return;
  current_ = true;
  CurrentHost() = this;
  GetScene().GetSystem<SceneHost>().host = this;
  for (const std::string& identifier : StartupBreakpoints()) SetBreakpoint(identifier);
  if (!StartupBreakpoints().empty()) printValuesAtBreak = true;
}

// [SECTION] Value table

std::size_t GraphDebugHost::Slot(std::string_view key) {
  // The next free index is the table's size: with two keys known, a new one gets slot 2. keys_ and
  // values_ must grow together so that one slot names the same entry in both.
  const auto [it, added] = slots_.try_emplace(std::string(key), values_.size());
  if (added) {
    keys_.emplace_back(key);
    values_.emplace_back();
  }
  return it->second;
}

const DebugValue* GraphDebugHost::Find(std::string_view key) const {
  const auto it = slots_.find(std::string(key));
  // The pointer leads into values_, which may move when Slot adds a key, so use it before any new
  // key is made; a slot number has no such limit.
  return it == slots_.end() ? nullptr : &values_[it->second];
}

// [SECTION] Breakpoints

bool GraphDebugHost::HasBreakpoint(std::string_view identifier) const {
  return std::find(breakpoints.begin(), breakpoints.end(), identifier) != breakpoints.end();
}

void GraphDebugHost::SetBreakpoint(const std::string& identifier) {
  if (!HasBreakpoint(identifier)) breakpoints.push_back(identifier);
}

void GraphDebugHost::ClearBreakpoint(const std::string& identifier) {
  std::erase(breakpoints, identifier);
  // Left in place, the identifier would make the next arrival at this node, once its breakpoint is
  // set again, look like a resumed run and pass without holding.
  if (currentBreakpoint == identifier) currentBreakpoint.clear();
}

void GraphDebugHost::ClearBreakpoints() {
  breakpoints.clear();
  currentBreakpoint.clear();
}

// [SECTION] Printing

void GraphDebugHost::PrintValues() { PrintValues(std::string()); }

void GraphDebugHost::PrintValues(const std::string& prefix) {
  for (std::size_t slot = 0; slot < keys_.size(); ++slot) {
    if (keys_[slot].starts_with(prefix)) LogMessage(Str(keys_[slot], " = ", values_[slot].Describe()));
  }
}

void GraphDebugHost::PrintValue(const std::string& key) {
  const DebugValue* value = Find(key);
  // A missing key and an entry that was made but not yet written both print "no value".
  LogMessage(Str(key, " = ", value ? value->Describe() : "no value"));
}

namespace {
// PrintValues is overloaded, so its two registrations spell out the parameter type to select one.
const auto kRegistration =
    Registration<GraphDebugHost>("GraphDebugHost")
        .ExecutionOrder(-10000)  // a host placed in a scene is current before its graphs wake
        .Field("version", &GraphDebugHost::version)
        .Field("breakpoints", &GraphDebugHost::breakpoints)
        .Field("currentBreakpoint", &GraphDebugHost::currentBreakpoint)
        .Field("printValuesAtBreak", &GraphDebugHost::printValuesAtBreak)
        .Operation("SetBreakpoint", &GraphDebugHost::SetBreakpoint)
        .Operation("ClearBreakpoint", &GraphDebugHost::ClearBreakpoint)
        .Operation("ClearBreakpoints", &GraphDebugHost::ClearBreakpoints)
        .Operation<NoArg>("PrintValues", &GraphDebugHost::PrintValues)
        .Operation<const std::string&>("PrintValues", &GraphDebugHost::PrintValues)
        .Operation("PrintValue", &GraphDebugHost::PrintValue);
}  // namespace

}  // namespace hr::vscript
