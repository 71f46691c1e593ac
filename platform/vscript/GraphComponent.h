// GraphComponent<G>: the wrapper component a scene object carries for graph script G (the
// design's `push_Component` is `GraphComponent<push>` plus its registration). It owns the graph
// in `ExposedVariables` and drives it:
//   made:                  the graph is made with it;
//   woken (OnCreate):      the graph's creation step, SetParent(its object), the version check
//                          (a graph written for another runtime version is dropped: one error,
//                          and ExposedVariables stays empty for good);
//   before its first frame (OnStart): SyncHooks;
//   every frame (OnUpdate):          the graph's per-frame step;
//   destroyed (OnDestroy):           the graph's destruction step.
// It takes no part in immediate-mode GUI (it has no OnGui).
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "platform/vscript/GraphScript.h"

namespace hr::vscript {

// The version check of a woken wrapper: true when the runtime's version text is the one the
// graph is written for; otherwise logs the error once and asks the host to pause.
bool CheckRuntimeVersion(Component& wrapper, const GraphScript& graph);

template <class G> class GraphComponent : public Component {
public:
  // The graph; empty once dropped by the version check.
  std::unique_ptr<G> ExposedVariables = std::make_unique<G>();

  void OnCreate() override {
    if (!ExposedVariables) return;
    ExposedVariables->Awake();
    ExposedVariables->SetParent(&GetGameObject());
    if (!CheckRuntimeVersion(*this, *ExposedVariables)) ExposedVariables.reset();
  }
  void OnStart() override {
    if (ExposedVariables) ExposedVariables->SyncHooks();
  }
  void OnUpdate() override {
    if (ExposedVariables) ExposedVariables->Update(GetRuntime().DeltaTime());
  }
  void OnDestroy() override {
    if (ExposedVariables) ExposedVariables->OnDestroy();
  }
};

}  // namespace hr::vscript
