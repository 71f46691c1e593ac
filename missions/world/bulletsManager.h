// The ammunition holder: on the parking deck it sets the three shared counters to 10.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class bulletsManager : public hr::Component {
public:
  static inline int Count1 = 0;
  static inline int Count2 = 0;
  static inline int Count3 = 0;

  // Authored; not read.
  hr::Ref<hr::GameObject> pistol;
  hr::Ref<hr::GameObject> MachineGun;
  hr::Ref<hr::GameObject> ShotGun;

  void OnStart() override;
};
