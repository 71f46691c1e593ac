/*
 * Draws one quad: the screen rectangle, the part of the texture chosen by uvRect, the tinted
 * colour and the clip index go to the draw list. Registration names Graphic as the base.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/Registration.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace hr {

void RawImage::Populate(const GraphicContext& context, UiDrawList& out) {
  out.AddRect(context.rect, UiRect{uvRect.x, uvRect.y, uvRect.z, uvRect.w}, GetDrawColor(),
              texture.get(), context.clip);
}

namespace {
const auto kRegistration = Registration<RawImage>("RawImage")
                               .Base<Graphic>()
                               .Field("texture", &RawImage::texture)
                               .Field("uvRect", &RawImage::uvRect);
}  // namespace

}  // namespace hr
