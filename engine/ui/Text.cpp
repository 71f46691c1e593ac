#include "engine/ui/Text.h"

#include "engine/core/Registration.h"

namespace hr {

void Text::Populate(const GraphicContext&, UiDrawList&) {}

namespace {
const EnumRegistration<TextAnchor> kAnchors(
    "TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                   {"UpperCenter", TextAnchor::UpperCenter},
                   {"UpperRight", TextAnchor::UpperRight},
                   {"MiddleLeft", TextAnchor::MiddleLeft},
                   {"MiddleCenter", TextAnchor::MiddleCenter},
                   {"MiddleRight", TextAnchor::MiddleRight},
                   {"LowerLeft", TextAnchor::LowerLeft},
                   {"LowerCenter", TextAnchor::LowerCenter},
                   {"LowerRight", TextAnchor::LowerRight}});
const auto kRegistration = Registration<Text>("Text")
                               .Base<Graphic>()
                               .Field("text", &Text::text)
                               .Field("fontSize", &Text::fontSize)
                               .Field("alignment", &Text::alignment)
                               .Field("lineSpacing", &Text::lineSpacing)
                               .Field("wrap", &Text::wrap)
                               .Operation("SetText", &Text::SetText);
}  // namespace

}  // namespace hr
