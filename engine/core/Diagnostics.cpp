/*
 * Turns trouble found at run time into log lines. The skip reports share one wording (who,
 * problem, skipped step) and go out as warnings, after which control returns to the caller. A
 * failed assertion is logged as an error first, because the abort that follows never returns.
 */
#include "engine/core/Diagnostics.h"

#include <cstdlib>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"

namespace hr {
namespace {

std::string SkipLine(const Component& owner, std::string_view problem, std::string_view step) {
  return Str(owner.GetTypeName(), " on ", owner.GetGameObject().GetPath(), ": ", problem, "; ", step,
             " skipped");
}

}  // namespace

void ReportSkip(const Component& owner, std::string_view problem, std::string_view step) {
  Log::Warn(SkipLine(owner, problem, step));
}

void ReportSkipOnce(const Component& owner, std::string_view problem, std::string_view step) {
  // Keyed by the component's id, so a component made later in the same slot reports again.
  const ObjectId id = owner.GetId();
  // The step is not part of the key, so two steps skipped for one problem on the same component
  // share a single line.
  Log::WarnOnce(Str("skip:", id.index, ":", id.generation, ":", problem), SkipLine(owner, problem, step));
}

void ReportSkip(std::string_view who, std::string_view problem, std::string_view step) {
  Log::Warn(Str(who, ": ", problem, "; ", step, " skipped"));
}

namespace detail {

void AssertionFailed(const char* expression, std::string_view message, const char* file, int line) {
  Log::Error(Str(file, ":", line, ": assertion failed: ", expression, " (", message, ")"));
  std::abort();
}

}  // namespace detail
}  // namespace hr
