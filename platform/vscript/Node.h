// Node: the base of the stock operations a graph is built from. A node keeps its parameters
// and outputs as public fields: a relay writes the parameters, runs the node, reads the outputs.
// Nodes are made with their graph and kept for its life. A latent node goes on over frames and
// raises "finished" from its per-frame step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "platform/vscript/GraphScript.h"

namespace hr {
class Runtime;
}

namespace hr::vscript {

class Node {
public:
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  virtual ~Node() = default;

  // The graph's owner, handed over by GraphScript::SetParent; messages name it.
  void SetParent(GameObject* owner) { owner_ = owner; }
  GameObject* GetOwner() const { return owner_.Get(); }
  const NodeInfo& GetInfo() const { return *info_; }

protected:
  // A warning of the runtime's log: "push.graph: Add Force (1) on Level/Pusher: problem".
  void Warn(std::string_view problem) const;
  // A failure that stops the chain at this node: one skip line; returns false for the relay.
  bool StopChain(std::string_view problem) const;
  // The owner's runtime, or null without an owner.
  Runtime* GetRuntime() const;

private:
  friend class GraphScript;
  std::string Context() const;

  const GraphScript* graph_ = nullptr;
  const NodeInfo* info_ = nullptr;
  Ref<GameObject> owner_;
};

class LatentNode : public Node {
public:
  // Advances the node by `deltaSeconds` of game time; may raise finished.
  virtual void Update(float deltaSeconds) = 0;
  // Who hears "finished": the graph's Relay_Finished_ of this node (empty: nobody).
  void SetFinishedHandler(Continuation handler) { finished_ = handler; }

protected:
  void RaiseFinished() const {
    if (finished_) finished_();
  }

private:
  Continuation finished_;
};

// A list parameter fed by one variable: made one entry long when empty, then its first entry
// takes the variable's value.
template <class T, class V> void SetFirst(std::vector<T>& list, const V& value) {
  if (list.empty()) list.resize(1);
  list.front() = value;
}

// A list parameter fed by a list variable: resized to the variable's length when they differ,
// then the entries copied (texts keep their capacity).
template <class T> void CopyList(std::vector<T>& into, const std::vector<T>& from) {
  if (into.size() != from.size()) into.resize(from.size());
  for (std::size_t i = 0; i < from.size(); ++i) into[i] = from[i];
}

}  // namespace hr::vscript
