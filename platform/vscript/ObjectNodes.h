// The stock operations on scene objects: comparing them, reading tags, parents and children,
// placing them, pushing their rigid bodies, and the key filter. Parameters and outputs are the
// public fields, in the order the relays pass them; boolean outputs start true.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/PhysicsTypes.h"
#include "platform/vscript/Node.h"

namespace hr::vscript {

// Whether A and B are one object, or (with the flags) carry the same tag and / or name. Warns
// when either is missing; `same` is false then.
class CompareObjects final : public Node {
public:
  Ref<GameObject> a;
  Ref<GameObject> b;
  bool compareByTag = false;
  bool compareByName = false;
  bool same = true;

  void In();
};

// Whether the object carries every listed tag (an object has one tag; a missing object has none).
class ObjectHasTag final : public Node {
public:
  Ref<GameObject> object;
  std::vector<std::string> tags;
  bool hasAllTags = true;

  void In();
};

// The target's parent (none, with a warning, at the root). `out` is always true; a missing
// target stops the chain: In() returns false.
class GetParent final : public Node {
public:
  Ref<GameObject> target;
  Ref<GameObject> parent;
  bool out = true;

  bool In();
};

// How a child's name is matched.
enum class NameMatch { Exact, Contains };

// The target's children named `name`: its direct children in order, or with `recursive` the
// whole subtree depth first. `firstChild` is the first kept, `found` whether any was.
class GetChildrenByName final : public Node {
public:
  Ref<GameObject> target;
  std::string name;
  NameMatch matchMode = NameMatch::Exact;
  bool recursive = false;
  Ref<GameObject> firstChild;
  int childCount = 0;
  bool found = true;

  void In();

private:
  void Visit(GameObject& parent);
};

// Puts each present target at the destination's position (and rotation when asked). Nothing
// happens without a destination.
class Teleport final : public Node {
public:
  std::vector<Ref<GameObject>> targets;
  Ref<GameObject> destination;
  bool updateRotation = false;

  void In();
};

// A force on the target's rigid body: `force` times `scale` (unless 0), continuous unless
// `useForceMode` picks `forceMode`. Without a rigid body: a warning, nothing applied.
class AddForce final : public Node {
public:
  Ref<GameObject> target;
  Vec3 force{0.0f};
  float scale = 0.0f;
  bool useForceMode = false;
  ForceMode forceMode = ForceMode::Force;

  void In();
};

// The key's state in this frame: went down, held, went up (all false without input).
class InputEventsFilter final : public Node {
public:
  KeyCode keyCode = KeyCode::None;
  bool keyDown = true;
  bool keyHeld = true;
  bool keyUp = true;

  void In();
};

}  // namespace hr::vscript
