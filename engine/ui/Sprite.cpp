#include "engine/ui/Sprite.h"

namespace hr {

UiRect Sprite::GetUv() const {
  const Vec2 size = glm::max(textureSize, Vec2(1.0f));
  return {rect.x / size.x, rect.y / size.y, rect.width / size.x, rect.height / size.y};
}

}  // namespace hr
