// An overlay telling the player that adverts are loading, made on demand from the resource
// template "AdLoading" (content/templates/AdLoading.json) and kept while its scene lives.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class AdLoadWarning : public hr::Component {
public:
  // The live overlay, made in the active scene the first time it is asked for (and again once
  // its scene has gone). Null when the template is missing or has no AdLoadWarning.
  static AdLoadWarning* Instance(hr::Runtime& runtime);

  // Hides the live overlay.
  void LoadIT();

private:
  static inline hr::Ref<AdLoadWarning> instance_;
};
