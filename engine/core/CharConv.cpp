#include "engine/core/CharConv.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace hr::detail {
namespace {

// [SECTION] Reading

const char* SkipDigits(const char* p, const char* last) {
  while (p != last && *p >= '0' && *p <= '9') ++p;
  return p;
}

// `word` is lower case.
bool StartsWithNoCase(const char* p, const char* last, const char* word) {
  for (; *word; ++p, ++word) {
    if (p == last || (*p | 0x20) != *word) return false;
  }
  return true;
}

bool IsNanChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

float ParseC(const char* text, float) { return std::strtof(text, nullptr); }
double ParseC(const char* text, double) { return std::strtod(text, nullptr); }

// "inf", "infinity" or "nan", "nan(chars)" at `p`, any case; null when there is none.
template <class T>
const char* ReadSpecial(const char* p, const char* last, bool negative, T& value) {
  if (StartsWithNoCase(p, last, "inf")) {
    value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return p + (StartsWithNoCase(p, last, "infinity") ? 8 : 3);
  }
  if (!StartsWithNoCase(p, last, "nan")) return nullptr;
  value = negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
  p += 3;
  if (p != last && *p == '(') {
    const char* close = p + 1;
    while (close != last && IsNanChar(*close)) ++close;
    if (close != last && *close == ')') p = close + 1;
  }
  return p;
}

template <class T> std::from_chars_result Read(const char* first, const char* last, T& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  if (const char* end = ReadSpecial(p, last, negative, value)) return {end, {}};

  const char* end = SkipDigits(p, last);
  bool hasDigits = end != p;
  if (end != last && *end == '.') {
    const char* const fraction = end + 1;
    end = SkipDigits(fraction, last);
    hasDigits = hasDigits || end != fraction;
  }
  if (!hasDigits) return {first, std::errc::invalid_argument};
  const bool nonZero = std::find_if(p, end, [](char c) { return c >= '1' && c <= '9'; }) != end;
  if (end != last && (*end == 'e' || *end == 'E')) {
    const char* exponent = end + 1;
    if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
    const char* const exponentEnd = SkipDigits(exponent, last);
    if (exponentEnd != exponent) end = exponentEnd;
  }

  // strto* reads the current locale's decimal point: the copy carries that one.
  const char* const point = std::localeconv()->decimal_point;
  std::string text;
  text.reserve(static_cast<std::size_t>(end - first) + std::strlen(point));
  for (const char* c = first; c != end; ++c) {
    if (*c == '.') text.append(point);
    else text.push_back(*c);
  }
  const T parsed = ParseC(text.c_str(), T{});
  if (std::isinf(parsed) || (parsed == 0 && nonZero)) return {end, std::errc::result_out_of_range};
  value = parsed;
  return {end, {}};
}

// [SECTION] Writing

// A finite positive number as decimal digits, the first of which stands at 10^exponent.
struct Decimal {
  char digits[24];
  int count = 0;
  int exponent = 0;
};

// The value rounded to `count` significant digits, from printf's "%.*e" (exact, in any locale).
Decimal Rounded(double value, int count) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*e", count - 1, value);
  Decimal decimal;
  const char* p = text;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') decimal.digits[decimal.count++] = *p;
  }
  decimal.exponent = std::atoi(p + 1);
  return decimal;
}

// The next decimal of as many digits up: 1.9 becomes 2.0, 9.9 becomes 1.0 one power higher.
Decimal NextUp(Decimal decimal) {
  int i = decimal.count - 1;
  while (i >= 0 && decimal.digits[i] == '9') decimal.digits[i--] = '0';
  if (i >= 0) {
    ++decimal.digits[i];
  } else {
    decimal.digits[0] = '1';
    ++decimal.exponent;
  }
  return decimal;
}

template <class T> T ValueOf(const Decimal& decimal) {
  char text[48];
  const int length = std::snprintf(text, sizeof text, "%.*se%d", decimal.count, decimal.digits,
                                   decimal.exponent - decimal.count + 1);
  T value{};
  Read(text, text + length, value);
  return value;
}

// The fewest digits that read back as `value`, the closest to it of those. The correctly rounded
// digits do, unless the value is a power of two: the gap to the float below is then half the one
// above, and the decimal above may read back where the nearer one below does not.
template <class T> Decimal Shortest(T value) {
  Decimal decimal;
  for (int count = 1; count <= std::numeric_limits<T>::max_digits10; ++count) {
    decimal = Rounded(static_cast<double>(value), count);
    const T back = ValueOf<T>(decimal);
    if (back == value) break;
    if (back < value && ValueOf<T>(NextUp(decimal)) == value) {
      decimal = NextUp(decimal);
      break;
    }
  }
  while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') {
    --decimal.count;
  }
  return decimal;
}

std::to_chars_result Put(char* first, char* last, const char* text, std::size_t length) {
  if (static_cast<std::size_t>(last - first) < length) return {last, std::errc::value_too_large};
  std::memcpy(first, text, length);
  return {first + length, {}};
}

// Fixed or scientific notation, whichever is shorter (fixed on a tie); a whole number in fixed
// notation is printed exactly, as printf's "%.0f" does: 123456792, not 123456790.
template <class T> std::to_chars_result Write(char* first, char* last, T value) {
  char text[64];
  std::size_t length = 0;
  if (std::signbit(value)) text[length++] = '-';
  if (!std::isfinite(value)) {
    std::memcpy(text + length, std::isnan(value) ? "nan" : "inf", 3);
    return Put(first, last, text, length + 3);
  }
  if (value == 0) {
    text[length++] = '0';
    return Put(first, last, text, length);
  }
  const Decimal decimal = Shortest(std::fabs(value));
  const int count = decimal.count;
  const int lastDigitExponent = decimal.exponent - count + 1;
  const int scientificLength =
      count + (count > 1 ? 1 : 0) + 2 + (std::abs(decimal.exponent) >= 100 ? 3 : 2);
  const int fixedLength = lastDigitExponent >= 0 ? count + lastDigitExponent
                          : -lastDigitExponent < count ? count + 1
                                                       : 2 - lastDigitExponent;
  char* out = text + length;
  if (fixedLength > scientificLength) {
    *out++ = decimal.digits[0];
    if (count > 1) {
      *out++ = '.';
      out = std::copy(decimal.digits + 1, decimal.digits + count, out);
    }
    out += std::snprintf(out, 8, "e%c%02d", decimal.exponent < 0 ? '-' : '+',
                         std::abs(decimal.exponent));
  } else if (lastDigitExponent >= 0) {
    out += std::snprintf(out, sizeof text - length, "%.0f", static_cast<double>(std::fabs(value)));
  } else if (decimal.exponent >= 0) {
    out = std::copy(decimal.digits, decimal.digits + decimal.exponent + 1, out);
    *out++ = '.';
    out = std::copy(decimal.digits + decimal.exponent + 1, decimal.digits + count, out);
  } else {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -decimal.exponent - 1, '0');
    out = std::copy(decimal.digits, decimal.digits + count, out);
  }
  return Put(first, last, text, static_cast<std::size_t>(out - text));
}

}  // namespace

std::to_chars_result FallbackToChars(char* first, char* last, float value) {
  return Write(first, last, value);
}

std::to_chars_result FallbackToChars(char* first, char* last, double value) {
  return Write(first, last, value);
}

std::from_chars_result FallbackFromChars(const char* first, const char* last, float& value) {
  return Read(first, last, value);
}

std::from_chars_result FallbackFromChars(const char* first, const char* last, double& value) {
  return Read(first, last, value);
}

}  // namespace hr::detail
