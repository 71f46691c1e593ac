/*
 * Two components pass their own object to the language manager through one shared helper, one at
 * its start and the other at each enable. Neither remembers having run, so repeated enables rely
 * on `changeTextPart` to leave finished texts alone.
 */
#include "localisation/TranslateObject.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/ui/Text.h"
#include "localisation/LanguageManager.h"

namespace {

void Relabel(hr::Component& owner) {
  LanguageManager* manager = LanguageManager::_instance.Get();
  if (!manager) {
    hr::ReportSkip(owner, "no LanguageManager is running", "relabelling");
    return;
  }
  manager->changeTextPart(&owner.GetGameObject());
}

}  // namespace

void TranslateObject::OnStart() { Relabel(*this); }

void TranslateObject_enable::OnEnable() { changetext(); }

void TranslateObject_enable::changetext() {
  // Logged before relabelling, so the first enable shows the text as it was before this pass. A
  // missing label skips only the log line; the subtree is still relabelled.
  if (const hr::Text* label = GetGameObject().GetComponent<hr::Text>()) {
    hr::Log::Game(label->text);
  } else {
    hr::ReportSkip(*this, "its object has no Text", "logging its text");
  }
  Relabel(*this);
}

namespace {

const auto kTranslateObject = hr::Registration<TranslateObject>("TranslateObject");

const auto kTranslateObjectEnable = hr::Registration<TranslateObject_enable>("TranslateObject_enable")
    .Operation("changetext", &TranslateObject_enable::changetext);

}  // namespace
