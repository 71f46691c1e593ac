// Chinese_show: an object that belongs to one language only, shown exactly when that language is
// the shown one (a language twin of an object in the other language).
#pragma once

#include "engine/core/Component.h"

// Which language the object belongs to.
enum class showType : int {
  chinese_show = 0,  // shown exactly when the language type is 1 (Chinese)
  english_show = 1,  // shown exactly when it is not
};

class Chinese_show : public hr::Component {
public:
  // [SECTION] Set in the scene
  showType chinaShow = showType::chinese_show;

  // Shows or hides this component's own object by `chinaShow` and the language type; a value
  // outside the two leaves it alone.
  void showorhide();

  void OnEnable() override;
  void OnStart() override;
};
