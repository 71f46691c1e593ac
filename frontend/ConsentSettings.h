// What the command line says about the consent question: an answer given in advance (tests, the
// bot's runs, kiosks), and the privacy page to open in place of the scene's.
#pragma once

#include <optional>
#include <string>

namespace frontend {

struct ConsentSettings {
  // --consent agree|refuse: stored as the answer before the first scene, so the question is not
  // asked in this run (nor later ones).
  std::optional<bool> answer;
  // --privacy-url URL: an http or https address; empty: the consent dialog's own privacyURL.
  std::string privacyUrl;

  // Process-wide, set while the command line is read; main thread only.
  static ConsentSettings& Current();
};

}  // namespace frontend
