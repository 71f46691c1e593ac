// The two shapes of trouble in running code. Bad data or a missing reference is reported with
// ReportSkip and the step is skipped; the game goes on. A broken invariant (a programmer's
// error) is checked with HR_ASSERT, which stops test builds at once and costs nothing elsewhere.
#pragma once

#include <string_view>

namespace hr {

class Component;

// One warning naming the component, what is wrong and the step that does not happen:
// "Gun on Level/Player/Gun: Muzzle is not set; firing skipped". `problem` and `step` are
// written for a scene author (field names as the scene file spells them).
void ReportSkip(const Component& owner, std::string_view problem, std::string_view step);
// The same, printed only the first time for this component and problem (per-frame steps).
void ReportSkipOnce(const Component& owner, std::string_view problem, std::string_view step);
// The same without a component (a subsystem's own step): "physics: ...; the move skipped".
void ReportSkip(std::string_view who, std::string_view problem, std::string_view step);

namespace detail {
[[noreturn]] void AssertionFailed(const char* expression, std::string_view message, const char* file,
                                  int line);
}  // namespace detail

}  // namespace hr

// HR_ASSERT(condition, "what must hold"): in builds with HR_ASSERTIONS (the test build) a false
// condition logs an error naming the file, line and expression and aborts; elsewhere the
// condition is not evaluated. Code after it must still take a safe path where it can.
#if defined(HR_ASSERTIONS)
#define HR_ASSERT(condition, message)                                            \
  ((condition) ? static_cast<void>(0)                                           \
               : ::hr::detail::AssertionFailed(#condition, message, __FILE__, __LINE__))
#else
#define HR_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
