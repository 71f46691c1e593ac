/*
 * What nodes share for reporting and reaching the runtime: messages are prefixed with the graph's
 * file, the node's title and the owner's path.
 */
#include "platform/vscript/Node.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Str.h"
#include "platform/vscript/GraphLog.h"

namespace hr::vscript {

std::string Node::Context() const {
  const GameObject* owner = owner_.Get();
  // Each part has a fallback text, so a node without a graph, or whose owner has gone, can still
  // report.
  return Str(graph_ ? graph_->GetSourceFile() : std::string("graph"), ": ",
             info_ ? info_->title : std::string_view("node"), " on ",
             owner ? owner->GetPath() : std::string("no object"));
}

void Node::Warn(std::string_view problem) const { LogWarning(Str(Context(), ": ", problem)); }

bool Node::StopChain(std::string_view problem) const {
  // The constant false lets an In() report and fail in one return statement.
  ReportSkip(kLogWho, Str(Context(), ": ", problem), "the rest of the chain");
  return false;
}

Runtime* Node::GetRuntime() const {
  const GameObject* owner = owner_.Get();
  return owner ? &owner->GetRuntime() : nullptr;
}

}  // namespace hr::vscript
