#include "engine/ui/text/Utf8.h"

namespace hr {

char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int length = 0;
  char32_t value = 0;
  // The allowed range of the second byte excludes overlong forms, surrogates and values past
  // U+10FFFF (Unicode table 3-7).
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    ++pos;  // a continuation byte on its own, or a lead byte no sequence may start with
    return kReplacementCharacter;
  }
  std::size_t at = pos + 1;
  for (int i = 1; i < length; ++i, ++at) {
    if (at >= text.size()) {
      pos = at;
      return kReplacementCharacter;
    }
    const unsigned char next = byte(at);
    const unsigned char min = i == 1 ? low : 0x80;
    const unsigned char max = i == 1 ? high : 0xBF;
    if (next < min || next > max) {
      pos = at;  // the offending byte starts the next decode
      return kReplacementCharacter;
    }
    value = (value << 6) | (next & 0x3F);
  }
  pos = at;
  return value;
}

void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
  std::size_t pos = 0;
  while (pos < text.size()) out.push_back(DecodeUtf8(text, pos));
}

}  // namespace hr
