/*
 * Runs what all graphs share: building, the frame step, the loop guard, breakpoints and the
 * variable report. The constructor of a graph lists nodes and variables by address, and SetParent
 * then supplies the owner, through which the runtime and the debug host are found. Each relay asks
 * EnterNodeRelay or CheckDebugBreak whether it may run. A relay held at a breakpoint is kept as a
 * continuation, which the next Update calls in place of its normal work.
 */
#include "platform/vscript/GraphScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Str.h"
#include "platform/vscript/GraphDebugHost.h"
#include "platform/vscript/GraphLog.h"
#include "platform/vscript/Node.h"

namespace hr::vscript {

// The label in front of a break's line.
constexpr std::string_view kBreakLabel = "Breakpoint hit: ";

GraphScript::GraphScript(std::string_view graphName) : sourceFile_(Str(graphName, kSourceExtension)) {}

GraphScript::~GraphScript() = default;

// [SECTION] Building

void GraphScript::AddNode(Node& node, const NodeInfo& info) {
  // Only the addresses of the node and its info are kept, so both must stay in place for as long
  // as the graph uses them.
  node.graph_ = this;
  node.info_ = &info;
  nodes_.push_back(&node);
  if (auto* latent = dynamic_cast<LatentNode*>(&node)) latent_.push_back(latent);
}

void GraphScript::Declare(std::string_view name, std::string_view id, VariableKind kind,
                          const void* value) {
  // Keeps a pointer to the variable, not a copy, so each report reads its present value. The
  // overloads below pair each type with its kind, and Store casts back by that kind; a wrong pair
  // would read the memory as another type.
  variables_.push_back(Variable{id, kind, value, Str(sourceFile_, ":", name)});
}

void GraphScript::DeclareVariable(std::string_view name, std::string_view id,
                                  const Ref<GameObject>& value) {
  Declare(name, id, VariableKind::Object, &value);
}
void GraphScript::DeclareVariable(std::string_view name, std::string_view id, const Vec3& value) {
  Declare(name, id, VariableKind::Vector, &value);
}
void GraphScript::DeclareVariable(std::string_view name, std::string_view id,
                                  const std::string& value) {
  Declare(name, id, VariableKind::Text, &value);
}
void GraphScript::DeclareVariable(std::string_view name, std::string_view id,
                                  const std::vector<std::string>& value) {
  Declare(name, id, VariableKind::TextList, &value);
}
void GraphScript::DeclareVariable(std::string_view name, std::string_view id, const KeyCode& value) {
  Declare(name, id, VariableKind::KeyCode, &value);
}

// [SECTION] Life cycle

void GraphScript::SetParent(GameObject* parent) {
  owner = parent;
  for (Node* node : nodes_) node->SetParent(parent);
}

void GraphScript::OnDestroy() {
  UnregisterEventListeners();
  UnsubscribeLatentNodes();
}

void GraphScript::UnsubscribeLatentNodes() {
  for (LatentNode* node : latent_) node->SetFinishedHandler({});
}

void GraphScript::Update(float deltaSeconds) {
  ResetRelayCount();
  if (m_ContinueExecution) {
    // Copied and cleared before the call, because the resumed chain may reach another breakpoint
    // and store a new continuation here. m_Breakpoint must be false by then too, or
    // CheckDebugBreak would drop the resumed relay.
    const Continuation resume = m_ContinueExecution;
    m_ContinueExecution = {};
    m_Breakpoint = false;
    resume();
    // A frame that resumes a relay does nothing else: latent nodes do not count its time, and
    // variables are not reported unless the chain is held again.
    return;
  }
  UpdateEditorValues();
  for (LatentNode* node : latent_) node->Update(deltaSeconds);
}

// [SECTION] Relays

bool GraphScript::EnterNodeRelay(const NodeInfo& node, Continuation self) {
  // With the limit at 1000, a relay that finds 999 stores 1000 and runs; one that finds 1000
  // stores 1001, logs and is refused. From there the count neither grows nor resets, so later node
  // relays are refused and logged as well.
  const int count = relayCallCount;
  // Counted past the limit too (saturating), so the graph stays stopped for good.
  if (count < MaxRelayCallCount + 1) relayCallCount = count + 1;
  if (count >= MaxRelayCallCount) {
    LogError(Str(sourceFile_, ": ", node.title,
                 ": possible infinite loop detected (more than ", MaxRelayCallCount,
                 " node relays in one event or frame); raise the maximum node recursion in the "
                 "graph editor's preferences and regenerate the graph"));
    return false;
  }
  // Counting comes first, so a held relay has been counted already and is counted again when it
  // resumes, after Update's reset.
  return !CheckDebugBreak(node.id, node.title, self);
}

// [SECTION] Debugging

GraphDebugHost* GraphScript::FindHost() const {
  const Runtime* runtime = GetRuntime();
  return runtime ? GraphDebugHost::Current(*runtime) : nullptr;
}

bool GraphScript::CheckDebugBreak(std::string_view id, std::string_view title,
                                  Continuation continuation) {
  // While one relay is held, others that arrive are dropped, not queued; only the held one has a
  // continuation.
  if (m_Breakpoint) return true;
  GraphDebugHost* host = FindHost();
  if (!host || !host->HasBreakpoints() || !host->HasBreakpoint(id)) return false;
  // The host still names this node from the break, so this arrival is the resumed one and passes.
  // Clearing the name lets the next arrival hold again.
  if (host->currentBreakpoint == id) {
    host->currentBreakpoint.clear();  // the resumed run
    return false;
  }
  host->currentBreakpoint = id;
  // Refreshes the table first, so the values printed below are those at the break and not those of
  // the last frame report.
  UpdateEditorValues();
  // GetRuntime cannot be null here, since FindHost found the host through it.
  LogMessage(Str(kBreakLabel, title, " ((Time: ", GetRuntime()->GetTime().time));
  if (host->printValuesAtBreak) host->PrintValues();
  GraphDebugHost::RequestPause("breakpoint");
  m_ContinueExecution = continuation;
  m_Breakpoint = true;
  return true;
}

void GraphScript::Store(const Variable& variable, DebugValue& into) {
  switch (variable.kind) {
    case VariableKind::Object:
      into.kind = DebugValueKind::Object;
      into.object = *static_cast<const Ref<GameObject>*>(variable.value);
      break;
    case VariableKind::Vector:
      into.kind = DebugValueKind::Vector;
      into.vector = *static_cast<const Vec3*>(variable.value);
      break;
    case VariableKind::Text:
      into.kind = DebugValueKind::Text;
      into.text = *static_cast<const std::string*>(variable.value);
      break;
    case VariableKind::TextList:
      into.kind = DebugValueKind::TextList;
      into.texts = *static_cast<const std::vector<std::string>*>(variable.value);
      break;
    // Key codes have no kind of their own in the table and are printed as their number.
    case VariableKind::KeyCode:
      into.kind = DebugValueKind::Number;
      into.number = static_cast<float>(*static_cast<const KeyCode*>(variable.value));
      break;
  }
}

void GraphScript::UpdateEditorValues() {
  GraphDebugHost* host = FindHost();
  if (!host) {
    GameObject* ownerObject = owner.Get();
    if (!ownerObject) return;
    // With no current host, one is obtained through the owner's scene; a graph without an owner
    // reports nothing.
    host = &GraphDebugHost::Obtain(ownerObject->GetScene());
  }
  // Slots are numbered per host, so those cached from another host would point at the wrong
  // entries. The size test also rebuilds them when the variable count has changed.
  if (host->GetId() != hostId_ || slots_.size() != 2 * variables_.size()) {
    slots_.clear();
    for (const Variable& variable : variables_) {
      slots_.push_back(host->Slot(variable.fileKey));
      slots_.push_back(host->Slot(variable.id));
    }
    hostId_ = host->GetId();
  }
  // Each variable has two neighbouring slots: variable 1 uses slots_[2] for its file key and
  // slots_[3] for its identifier.
  for (std::size_t i = 0; i < variables_.size(); ++i) {
    Store(variables_[i], host->ValueAt(slots_[2 * i]));
    Store(variables_[i], host->ValueAt(slots_[2 * i + 1]));
  }
}

// [SECTION] Helpers

Runtime* GraphScript::GetRuntime() const {
  const GameObject* ownerObject = owner.Get();
  return ownerObject ? &ownerObject->GetRuntime() : nullptr;
}

GameObject* GraphScript::FindActiveObject(std::string_view name) const {
  const GameObject* ownerObject = owner.Get();
  if (!ownerObject) return nullptr;
  Runtime& runtime = ownerObject->GetRuntime();
  // The order decides which object wins when several scenes hold the same name. The active scene
  // may be null, which the loop skips, or the owner's own, which is then merely searched twice.
  Scene* scenes[] = {&ownerObject->GetScene(), runtime.GetActiveScene(), &runtime.GetPersistentScene()};
  for (Scene* scene : scenes) {
    if (!scene) continue;
    if (GameObject* found = scene->FindByName(name)) return found;
  }
  return nullptr;
}

}  // namespace hr::vscript
