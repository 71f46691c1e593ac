/*
 * Compares the version text of the host that Obtain returns, made on the spot if the scene has
 * none, with the graph's own. On a mismatch it logs, requests a pause and returns false, and the
 * wrapper then destroys the graph.
 */
#include "platform/vscript/GraphComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Str.h"
#include "platform/vscript/GraphDebugHost.h"
#include "platform/vscript/GraphLog.h"

namespace hr::vscript {

bool CheckRuntimeVersion(Component& wrapper, const GraphScript& graph) {
  const GraphDebugHost& host = GraphDebugHost::Obtain(wrapper.GetScene());
  if (host.version == GraphScript::kVersion) return true;
  LogError(Str(graph.GetSourceFile(), " on ", wrapper.GetGameObject().GetPath(),
               ": the graph code is not compatible with the current runtime version ", host.version,
               "; the graph is dropped"));
  GraphDebugHost::RequestPause("graph version mismatch");
  return false;
}

}  // namespace hr::vscript
