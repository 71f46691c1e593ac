/*
 * Fills a Text with a prefix and the program's version once, at start, and registers the component
 * so that scenes can set the prefix.
 */
#include "engine/ui/VersionLabel.h"

#include "engine/app/AppInfo.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"

namespace hr {

void VersionLabel::OnStart() {
  Text* const text = GetGameObject().GetComponent<Text>();
  // Checked before the version, so a missing Text is reported even where there is no version to
  // show.
  if (!text) {
    ReportSkip(*this, "there is no Text on its object", "showing the version");
    return;
  }
  const AppInfo* const info = GetRuntime().GetService<AppInfo>();
  if (!info || !info->version || info->version[0] == '\0') return;
  text->SetText(prefix + info->version);
}

namespace {
const auto kRegistration = Registration<VersionLabel>("VersionLabel").Field("prefix", &VersionLabel::prefix);
}  // namespace

}  // namespace hr
