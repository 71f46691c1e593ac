// TranslateObject and TranslateObject_enable: relabel their own object's subtree through the
// language manager (LanguageManager::changeTextPart), once when it starts or each time it is
// enabled.
#pragma once

#include "engine/core/Component.h"

// Relabels its subtree when it starts (a canvas: every label under it).
class TranslateObject : public hr::Component {
public:
  void OnStart() override;
};

// Relabels its subtree each time its object is enabled, after logging the text of the label on
// its own object (the object carries one).
class TranslateObject_enable : public hr::Component {
public:
  // Logs the label's text and relabels the subtree.
  void changetext();

  void OnEnable() override;
};
