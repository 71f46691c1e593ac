// GraphScript: the base of every graph script. A graph holds its variables, one instance of
// each node and one relay per node input; a relay runs its node, then calls the relays its
// node's output links to, depth first, so a chain runs to its end inside the event or frame
// that started it. This base holds what all graphs share:
//
// - the loop guard: at most MaxRelayCallCount node relays between two resets (an event's
//   arrival, a frame); past it every node relay logs and does nothing, for good;
// - the debug-break check: a relay whose node carries a breakpoint holds the graph; the relay
//   runs again in the next frame, and every other relay of the graph is dropped until then;
// - the per-frame step: the counter's reset, a held relay's resume, else the report of every
//   variable to the debug host and the latent nodes' steps;
// - the variables' report (UpdateEditorValues), under keys built once.
//
// A relay reads:
//   void push::Relay_In_3() {
//     if (!EnterNodeRelay(kNode3, Continue<&push::Relay_In_3>())) return;
//     node3.object = local_5;
//     node3.In();
//     if (node3.hasAllTags) Relay_In_1();
//   }
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace hr {
class Runtime;
}

namespace hr::vscript {

class GraphDebugHost;
class GraphScript;
struct DebugValue;
class LatentNode;
class Node;

// A node's fixed identity: the identifier the debug host knows it by (GUID text,
// 8-4-4-4-12 hexadecimal digits) and the title printed at a break or by the loop guard.
struct NodeInfo {
  std::string_view id;
  std::string_view title;
};

// A relay to run later (a held relay's resume, a latent node's finished event): the graph and
// the member to call. Two pointers; making one allocates nothing.
class Continuation {
public:
  Continuation() = default;
  Continuation(GraphScript* graph, void (*run)(GraphScript&)) : graph_(graph), run_(run) {}

  explicit operator bool() const { return run_ != nullptr; }
  void operator()() const { run_(*graph_); }

private:
  GraphScript* graph_ = nullptr;
  void (*run_)(GraphScript&) = nullptr;
};

namespace detail {
template <class M> struct RelayOwner;
template <class G> struct RelayOwner<void (G::*)()> {
  using Type = G;
};
}  // namespace detail

class GraphScript {
public:
  // The version text graph code is written for; the wrapper checks the runtime's against it.
  static constexpr std::string_view kVersion = "1.CMR";
  // Node relays allowed between two resets of the counter.
  static constexpr int MaxRelayCallCount = 1000;
  // The graph editor's file extension: a graph's source file is its name with it.
  static constexpr std::string_view kSourceExtension = ".graph";

  GraphScript(const GraphScript&) = delete;
  GraphScript& operator=(const GraphScript&) = delete;
  virtual ~GraphScript();

  // [SECTION] Life cycle, as the wrapper component drives it
  // Creation step: subscribes to the finished events of the latent nodes.
  virtual void Awake() {}
  // Stores the owner and hands it to every node, in node-number order.
  void SetParent(GameObject* parent);
  // Resolves the objects looked up by name and attaches the handlers to the event source;
  // once, just before the wrapper's first frame.
  virtual void SyncHooks() = 0;
  // Detaches the handlers from the event source's listener, when both still exist.
  virtual void UnregisterEventListeners() = 0;
  // Destruction step: UnregisterEventListeners, then unsubscribes the latent nodes' events.
  void OnDestroy();
  // Per-frame step; `deltaSeconds` is the frame's game time, which latent nodes count.
  void Update(float deltaSeconds);

  // [SECTION] Debugging
  // True when the calling relay must stop now: the graph is held, or this node's breakpoint
  // holds it (`continuation` then runs in the next frame). See docs/ARCHITECTURE.md.
  bool CheckDebugBreak(std::string_view id, std::string_view title, Continuation continuation);
  // Reports every variable to the debug host, twice: under "<source file>:<name>" and under
  // the variable's identifier.
  void UpdateEditorValues();

  // [SECTION] Reading the graph
  const std::string& GetSourceFile() const { return sourceFile_; }
  GameObject* GetOwner() const { return owner.Get(); }
  // Whether the loop guard has stopped the graph for good.
  bool IsStoppedByGuard() const { return relayCallCount >= MaxRelayCallCount; }

  // [SECTION] State (the names of the design)
  Ref<GameObject> owner;              // the object that carries the wrapper
  Continuation m_ContinueExecution;   // the held relay; empty when none
  bool m_Breakpoint = false;          // held at a breakpoint
  int relayCallCount = 0;             // node relays since the last reset

protected:
  // `graphName` names the graph's source file ("push" -> "push.graph").
  explicit GraphScript(std::string_view graphName);

  // [SECTION] Building the graph (in the constructor)
  // Lists a node, in node-number order.
  void AddNode(Node& node, const NodeInfo& info);
  // Variables, in declaration order; `name` is the designer's name or the node number.
  void DeclareVariable(std::string_view name, std::string_view id, const Ref<GameObject>& value);
  void DeclareVariable(std::string_view name, std::string_view id, const Vec3& value);
  void DeclareVariable(std::string_view name, std::string_view id, const std::string& value);
  void DeclareVariable(std::string_view name, std::string_view id, const std::vector<std::string>& value);
  void DeclareVariable(std::string_view name, std::string_view id, const KeyCode& value);

  // [SECTION] Relay steps
  // An event has arrived: the counter resets unless the guard has stopped the graph.
  void BeginEvent() { ResetRelayCount(); }
  // An event relay's check; false when it must stop.
  bool EnterEventRelay(const NodeInfo& node, Continuation self) {
    return !CheckDebugBreak(node.id, node.title, self);
  }
  // A node relay's count and check (steps 1 and 2); false when it must stop.
  bool EnterNodeRelay(const NodeInfo& node, Continuation self);
  // The continuation that runs `Relay` of this graph again.
  template <auto Relay> Continuation Continue() {
    using G = typename detail::RelayOwner<decltype(Relay)>::Type;
    return Continuation(this, [](GraphScript& graph) { (static_cast<G&>(graph).*Relay)(); });
  }
  // Unsubscribes every latent node's finished event (the destruction step's second half).
  void UnsubscribeLatentNodes();

  // [SECTION] Helpers of the relays and hooks
  // The first active object named `name` in the owner's scene, the active scene, then the
  // objects kept across loads; null when there is none.
  GameObject* FindActiveObject(std::string_view name) const;
  Runtime* GetRuntime() const;

private:
  enum class VariableKind { Object, Vector, Text, TextList, KeyCode };
  struct Variable {
    std::string_view id;
    VariableKind kind;
    const void* value;
    std::string fileKey;  // "<source file>:<name>", built once
  };

  void ResetRelayCount() {
    if (relayCallCount < MaxRelayCallCount) relayCallCount = 0;
  }
  void Declare(std::string_view name, std::string_view id, VariableKind kind, const void* value);
  static void Store(const Variable& variable, DebugValue& into);
  GraphDebugHost* FindHost() const;

  std::string sourceFile_;
  std::vector<Node*> nodes_;         // in node-number order
  std::vector<LatentNode*> latent_;  // the latent ones among them
  std::vector<Variable> variables_;  // in declaration order
  ObjectId hostId_;                  // the host `slots_` belong to
  std::vector<std::size_t> slots_;   // two per variable: its file key's, its identifier's
};

}  // namespace hr::vscript
