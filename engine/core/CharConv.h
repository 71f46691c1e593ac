// Numbers to text and back, as std::to_chars and std::from_chars do. Standard libraries without
// their floating-point overloads (phone toolchains' libc++) get a fallback on snprintf and strtod
// that prints the same text and reads the same values; integers always take the standard ones.
#pragma once

#include <charconv>
#include <concepts>

namespace hr {

// The types the conversions take: integers and the two floating-point types the fallback knows.
template <class T>
concept CharConvNumber = (std::integral<T> && !std::same_as<T, bool>) || std::same_as<T, float> ||
                         std::same_as<T, double>;

namespace detail {
// The fallback. Built with every standard library, so that tests compare it with the standard one.
std::to_chars_result FallbackToChars(char* first, char* last, float value);
std::to_chars_result FallbackToChars(char* first, char* last, double value);
std::from_chars_result FallbackFromChars(const char* first, const char* last, float& value);
std::from_chars_result FallbackFromChars(const char* first, const char* last, double& value);
}  // namespace detail

// Whether the standard library converts floats and doubles itself (the feature test covers both
// directions); when not, the fallback does. Defining HR_FALLBACK_CHARCONV forces the fallback, to
// run the whole game and its tests on it.
#if defined(__cpp_lib_to_chars) && !defined(HR_FALLBACK_CHARCONV)
inline constexpr bool kStandardFloatCharConv = true;
#else
inline constexpr bool kStandardFloatCharConv = false;
#endif

// Writes `value` as std::to_chars(first, last, value); a float or double as the shortest text
// that reads back as it ("0.1", "1e+20", "123456792", "-0", "nan"). When the text does not fit,
// ec is value_too_large and ptr is `last`.
template <CharConvNumber T> std::to_chars_result ToChars(char* first, char* last, T value) {
  if constexpr (std::floating_point<T> && !kStandardFloatCharConv)
    return detail::FallbackToChars(first, last, value);
  else
    return std::to_chars(first, last, value);
}

// Reads the longest number at `first` as std::from_chars(first, last, value), base 10 and the
// general format: no leading blank or '+'; "inf" and "nan" taken. `value` is left alone on an
// error (ptr at `first` for no number, past it for one out of range).
template <CharConvNumber T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  if constexpr (std::floating_point<T> && !kStandardFloatCharConv)
    return detail::FallbackFromChars(first, last, value);
  else
    return std::from_chars(first, last, value);
}

}  // namespace hr
