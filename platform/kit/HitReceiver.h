// How a hit reaches what it struck. Components that take hits implement `HitReceiver` and are
// called directly; the others of the struck object (scene components, test recorders) hear the
// "OnHit" message by name. `DeliverHit` walks the object's components once, in their order, and
// gives each the hit one way or the other, never both.
#pragma once

#include <string_view>

namespace hr {

class GameObject;
struct Hit;

// The message name a hit travels under for components that listen by name.
inline constexpr std::string_view kHitMessage = "OnHit";

// A component that takes hits through the compiler-checked call rather than by name.
class HitReceiver {
public:
  virtual ~HitReceiver() = default;
  // One hit on this component's object.
  virtual void ReceiveHit(const Hit& hit) = 0;
};

// Delivers `hit` to the components of `target` in their order, as SendMessage walks them:
// `ReceiveHit` on receivers, "OnHit" by name on the rest that handle it (a handler without a
// payload runs too; one with another payload is skipped with one log line). Nothing reaches an
// object being destroyed or a component being destroyed. Returns whether anything took the hit.
bool DeliverHit(GameObject& target, const Hit& hit);

}  // namespace hr
