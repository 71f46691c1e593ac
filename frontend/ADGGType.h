// Hides its object whenever it is shown while adverts are off (video badges, advert hints).
#pragma once

#include "engine/core/Component.h"

class ADGGType : public hr::Component {
public:
  // Hides this object when the advert mode is 0; otherwise leaves it.
  void iv();

  void OnEnable() override;
};
