/*
 * Collects command line options and start and quit hooks from across the program. Registrations
 * append to two shared lists. FindOption serves the lookup by name, while RunStart and RunQuit
 * walk the same ordered view in opposite directions.
 */
#include "engine/app/AppHooks.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace hr {
namespace {

// Function-local statics: registrations run during static initialisation, in any order of files.
std::vector<AppOption>& OptionList() {
  static std::vector<AppOption> options;
  return options;
}

std::vector<AppHook>& HookList() {
  static std::vector<AppHook> hooks;
  return hooks;
}

// The pointers refer into the hook list, so no hook may be added while a run is using them. Equal
// orders keep registration order.
std::vector<const AppHook*> HooksInOrder() {
  std::vector<const AppHook*> ordered;
  for (const AppHook& hook : HookList()) ordered.push_back(&hook);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const AppHook* a, const AppHook* b) { return a->order < b->order; });
  return ordered;
}

}  // namespace

void AppHooks::AddOption(AppOption option) {
  // The size check refuses a bare "--", which has the prefix but no name.
  if (option.name.size() < 3 || option.name.rfind("--", 0) != 0 || !option.handler) {
    Log::Error("option \"" + option.name + "\" refused: it needs a name starting with -- and a handler");
    return;
  }
  if (FindOption(option.name)) {
    Log::Error("option " + option.name + " is declared twice; the second one is ignored");
    return;
  }
  OptionList().push_back(std::move(option));
}

void AppHooks::AddHook(AppHook hook) { HookList().push_back(std::move(hook)); }

const std::vector<AppOption>& AppHooks::Options() { return OptionList(); }

const AppOption* AppHooks::FindOption(std::string_view name) {
  for (const AppOption& option : OptionList()) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

void AppHooks::RunStart(Runtime& runtime) {
  for (const AppHook* hook : HooksInOrder()) {
    if (hook->start) hook->start(runtime);
  }
}

void AppHooks::RunQuit(Runtime& runtime) {
  const std::vector<const AppHook*> ordered = HooksInOrder();
  // Backwards, so hooks with orders 1 and 2 start as 1, 2 and quit as 2, 1.
  for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
    if ((*it)->quit) (*it)->quit(runtime);
  }
}

}  // namespace hr
