// Numbers to text and back: the fallback for standard libraries without floating-point
// to_chars/from_chars prints and reads exactly what the standard ones do.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/CharConv.h"

namespace hr {
namespace {

// The text ends where the returned pointer says, not at a terminator, so the string is built from
// that range.
template <class T> std::string FallbackText(T value) {
  char text[64];
  const auto result = detail::FallbackToChars(text, text + sizeof text, value);
  EXPECT_EQ(result.ec, std::errc());
  return std::string(text, result.ptr);
}

// Same bits, or both NaN of the same sign.
template <class T> bool SameValue(T a, T b) {
  // NaN is unequal even to itself, and its payload does not survive being written as text, so only
  // the sign is compared.
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  }
  // Comparing bytes tells 0.0 from -0.0, which == would call equal.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(CharConvTest, FloatsPrintAsTheShortestTextThatReadsBack) {
  // The expected texts take the shorter of plain and exponent form, and plain on a tie: 100 beats
  // 1e+02, 0.001 ties with 1e-03 and stays plain, while 0.00001 loses to 1e-05.
  const struct {
    float value;
    const char* text;
  } kCases[] = {
      {0.0f, "0"}, {-0.0f, "-0"}, {1.0f, "1"}, {0.1f, "0.1"}, {-2.5f, "-2.5"}, {100.0f, "100"},
      {12345678.0f, "12345678"}, {123456789.0f, "123456792"},  // a whole number prints exactly
      {1e9f, "1e+09"}, {1e20f, "1e+20"}, {1e-5f, "1e-05"}, {0.001f, "0.001"}, {1.5e-7f, "1.5e-07"},
      {0.3f, "0.3"}, {1.0f / 3.0f, "0.33333334"}, {16777216.0f, "16777216"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
      {-std::numeric_limits<float>::quiet_NaN(), "-nan"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FallbackText(c.value), c.text) << c.text;
  }
  EXPECT_EQ(FallbackText(0.1), "0.1");
  EXPECT_EQ(FallbackText(1e23), "1e+23");
  EXPECT_EQ(FallbackText(5e-324), "5e-324");
  EXPECT_EQ(FallbackText(std::numeric_limits<double>::max()), "1.7976931348623157e+308");
  // The literal is 2^53 + 1, which a double cannot hold. It has already become 2^53 before
  // anything is printed.
  EXPECT_EQ(FallbackText(9007199254740993.0), "9007199254740992");
}

TEST(CharConvTest, TooSmallABufferIsReportedAndLeftUnfinished) {
  char text[8];
  const auto result = detail::FallbackToChars(text, text + 3, 1.2345f);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, text + 3);
  // The text -0.5 takes four characters: three are too few and exactly four are enough, so no room
  // is needed for a terminator.
  EXPECT_EQ(detail::FallbackToChars(text, text + 3, -0.5f).ec, std::errc::value_too_large);
  EXPECT_EQ(detail::FallbackToChars(text, text + 4, -0.5f).ec, std::errc());
}

// What a reader takes from each text: how many characters, the error, and the value.
struct ReadCase {
  const char* text;
  // Characters consumed, counted from the start: 0 when no number is found, but the whole number
  // when it is merely out of range.
  std::ptrdiff_t length;
  std::errc error;
  double value;  // 42 when left alone
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr std::errc kNone{};
constexpr std::errc kInvalid = std::errc::invalid_argument;
constexpr std::errc kRange = std::errc::result_out_of_range;

// An unfinished tail is left unread: "1e+" gives up only its 1, "infinit" only inf, and "nan("
// only nan. A zero stays zero whatever its exponent. In the last entry the 1 is the 54th decimal,
// so e54 brings it back to exactly 1; judged by its exponent alone it would be too large for a
// float.
const ReadCase kCommonReads[] = {
    {"1.5", 3, kNone, 1.5}, {"-.5", 3, kNone, -0.5}, {"1.", 2, kNone, 1.0}, {"00012", 5, kNone, 12},
    {"1e5x", 3, kNone, 1e5}, {"1E-2", 4, kNone, 0.01}, {"1e", 1, kNone, 1}, {"1e+", 1, kNone, 1},
    {"0x10", 1, kNone, 0}, {"-0", 2, kNone, -0.0}, {"inf", 3, kNone, kInf},
    {"-Infinity", 9, kNone, -kInf}, {"infinit", 3, kNone, kInf}, {"NaN", 3, kNone, kNan},
    {"-nan", 4, kNone, -kNan}, {"nan(abc_1)", 10, kNone, kNan}, {"nan(", 3, kNone, kNan},
    {"nan(a-b)", 3, kNone, kNan}, {".", 0, kInvalid, 42}, {" 1", 0, kInvalid, 42},
    {"+1", 0, kInvalid, 42}, {"-", 0, kInvalid, 42}, {"", 0, kInvalid, 42}, {"e5", 0, kInvalid, 42},
    {"--1", 0, kInvalid, 42}, {"1e400", 5, kRange, 42}, {"1e-400", 6, kRange, 42},
    {"0e999", 5, kNone, 0},
    {"0.000000000000000000000000000000000000000000000000000001e54", 59, kNone, 1},
};

template <class T> void ExpectReads(const ReadCase& c, T expected) {
  // Starting from 42 shows whether a failed read leaves the target alone, since the error cases
  // expect 42 back.
  T value = T(42);
  const auto result = detail::FallbackFromChars(c.text, c.text + std::strlen(c.text), value);
  EXPECT_EQ(result.ptr - c.text, c.length) << c.text;
  EXPECT_EQ(result.ec, c.error) << c.text;
  EXPECT_TRUE(SameValue(value, expected)) << c.text << " read as " << value;
}

TEST(CharConvTest, ReadingTakesTheLongestNumberAndRejectsWhatTheStandardOneRejects) {
  for (const ReadCase& c : kCommonReads) {
    ExpectReads(c, static_cast<float>(c.value));
    ExpectReads(c, c.value);
  }
  // Out of a float's range only: past its largest, or below half its smallest denormal.
  const ReadCase kFloatOnly[] = {{"1e50", 4, kRange, 42}, {"-1e50", 5, kRange, 42},
                                 {"3.4028236e38", 12, kRange, 42}, {"7e-46", 5, kRange, 42}};
  for (const ReadCase& c : kFloatOnly) ExpectReads(c, 42.0f);
  // The table value, 0 here, plays no part: ExpectReads compares with its second argument.
  ExpectReads({"3.4028235e38", 12, kNone, 0}, std::numeric_limits<float>::max());
  ExpectReads({"1e-45", 5, kNone, 0}, std::numeric_limits<float>::denorm_min());
  // The same text that overflows a float above is an ordinary double.
  ExpectReads({"1e50", 4, kNone, 0}, 1e50);
  // Correctly rounded from the decimal, not through a double: 1.00000005960464477539062501 is
  // just above halfway between 1 and the next float.
  ExpectReads({"1.00000005960464477539062501", 28, kNone, 0}, std::nextafter(1.0f, 2.0f));
  ExpectReads({"1.000000059604644775390625", 26, kNone, 0}, 1.0f);  // a tie goes to even
}

TEST(CharConvTest, ReadingAndPrintingIgnoreTheLocalesDecimalComma) {
  // Copied into a string because a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  bool found = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    // A null result means that the locale is not installed and the current one is unchanged, so
    // the loop tries the next spelling.
    if (std::setlocale(LC_NUMERIC, name)) {
      found = *std::localeconv()->decimal_point == ',';
      if (found) break;
    }
  }
  if (found) {
    // The checks in this block are EXPECT, not ASSERT: an early return would leave the comma
    // locale set for the tests that follow in this process.
    EXPECT_EQ(FallbackText(0.25f), "0.25");
    EXPECT_EQ(FallbackText(1.5e-7), "1.5e-07");
    float value = 0;
    const char* text = "2.75";
    EXPECT_EQ(detail::FallbackFromChars(text, text + 4, value).ptr, text + 4);
    EXPECT_EQ(value, 2.75f);
  }
  // Restored before the skip below, which returns from the test.
  std::setlocale(LC_NUMERIC, before.c_str());
  if (!found) GTEST_SKIP() << "no locale with a decimal comma is installed";
}

#if defined(__cpp_lib_to_chars)
// [SECTION] Against the standard library

template <class T> void ExpectSameAsStandard(T value) {
  char expected[64];
  const auto result = std::to_chars(expected, expected + sizeof expected, value);
  const std::string_view expectedText(expected, static_cast<std::size_t>(result.ptr - expected));
  const std::string text = FallbackText(value);
  // A failed ASSERT leaves only this helper, so the calling loops go on to their next value. The
  // bits shown are those of the value widened to double, even when T is float.
  ASSERT_EQ(text, expectedText) << "bits " << std::hex
                                << std::bit_cast<std::uint64_t>(static_cast<double>(value));
  T back = T(42);
  const auto read = detail::FallbackFromChars(text.data(), text.data() + text.size(), back);
  T standard = T(42);
  std::from_chars(text.data(), text.data() + text.size(), standard);
  ASSERT_EQ(read.ptr, text.data() + text.size()) << text;
  // Compared with what the standard reader makes of the same text, not with the original value,
  // whose NaN payload the text does not carry.
  ASSERT_TRUE(SameValue(back, standard)) << text;
}

template <class T, class Bits> void ExpectSameOnRandomBits(int count) {
  // The fixed seed gives the same sequence on every run, so a failure can be repeated.
  std::mt19937_64 random(20240611);
  for (int i = 0; i < count; ++i) {
    // Random bits spread over all exponents, where random numbers from a range would hardly reach
    // denormals, infinities or NaNs. A float takes the low 32 bits of each draw.
    ExpectSameAsStandard(std::bit_cast<T>(static_cast<Bits>(random())));
  }
}

// Powers of two take their own path: the gap below them is half the one above.
template <class T> void ExpectSameOnPowersOfTwo() {
  // Doubling is exact from the smallest denormal upwards, and the loop ends when it overflows to
  // infinity. For float that covers 2^-149 to 2^127.
  for (T value = std::numeric_limits<T>::denorm_min(); std::isfinite(value); value *= 2) {
    ExpectSameAsStandard(value);
  }
}

TEST(CharConvTest, FloatsPrintAndReadBackAsTheStandardLibrarysDo) {
  ExpectSameOnPowersOfTwo<float>();
  ExpectSameOnRandomBits<float, std::uint32_t>(100000);
  // Numbers as scenes hold them: a few decimals.
  for (int i = -20000; i <= 20000; ++i) {
    ExpectSameAsStandard(static_cast<float>(i) / 1000.0f);
    // Whole numbers up to 20480000 in size, which goes past 2^24, where floats begin to skip
    // integers.
    ExpectSameAsStandard(static_cast<float>(i) * 1024.0f);
  }
}

TEST(CharConvTest, DoublesPrintAndReadBackAsTheStandardLibrarysDo) {
  ExpectSameOnPowersOfTwo<double>();
  ExpectSameOnRandomBits<double, std::uint64_t>(50000);
  for (int i = -20000; i <= 20000; ++i) ExpectSameAsStandard(static_cast<double>(i) / 1000.0);
}
#endif

}  // namespace
}  // namespace hr
