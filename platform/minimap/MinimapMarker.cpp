#include "platform/minimap/MinimapMarker.h"

#include <algorithm>
#include <vector>

#include "engine/core/Registration.h"

namespace hr {
namespace {

// Markers enter on enable and leave on disable, which also runs when they are destroyed, so the
// list never holds a dead one.
std::vector<MinimapMarker*>& ActiveMarkers() {
  static std::vector<MinimapMarker*> markers;
  return markers;
}

}  // namespace

std::span<MinimapMarker* const> MinimapMarker::GetActive() { return ActiveMarkers(); }

void MinimapMarker::OnEnable() {
  std::vector<MinimapMarker*>& markers = ActiveMarkers();
  if (std::find(markers.begin(), markers.end(), this) == markers.end()) markers.push_back(this);
}

void MinimapMarker::OnDisable() { std::erase(ActiveMarkers(), this); }

namespace {
const auto kKinds = EnumRegistration<MarkerKind>(
    "MarkerKind", {{"Player", MarkerKind::Player}, {"Enemy", MarkerKind::Enemy},
                   {"Objective", MarkerKind::Objective}});
const auto kRegistration = Registration<MinimapMarker>("MinimapMarker")
                               .Field("Kind", &MinimapMarker::Kind)
                               .Field("Visible", &MinimapMarker::Visible)
                               .Operation("SetVisible", &MinimapMarker::SetVisible)
                               .Operation("Hide", &MinimapMarker::Hide)
                               .Operation("Show", &MinimapMarker::Show);
}  // namespace

}  // namespace hr
