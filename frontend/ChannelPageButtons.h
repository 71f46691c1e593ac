// Buttons that open the distribution channel's pages through the advertising bridge. The channel
// has them only in the domestic region: elsewhere each button hides itself when it starts, and
// again whenever something shows it (the title screen's privacy panel shows its menu buttons
// when it closes).
#pragma once

#include "engine/core/Component.h"

// The channel's privacy page.
class YszcScripte : public hr::Component {
public:
  void clickMore();

  void OnEnable() override;
  void OnStart() override;
};

// The channel's more-games page.
class MoreScript : public hr::Component {
public:
  void clickMore();

  void OnEnable() override;
  void OnStart() override;
};
