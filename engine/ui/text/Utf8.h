// UTF-8 decoding that never reads past the text and turns every ill-formed sequence into U+FFFD.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace hr {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at `pos` and moves `pos` past it. Ill-formed input (stray continuation
// bytes, overlong forms, surrogates, values above U+10FFFF, sequences cut short) yields U+FFFD
// for each maximal ill-formed part, as Unicode recommends, and decoding resumes after it.
// `pos` must be below text.size().
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

// Appends every code point of `text` to `out`.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace hr
