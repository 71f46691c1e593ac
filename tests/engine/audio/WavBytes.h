// Builds small WAV files in memory for the clip tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace hr::test {

// Low byte first, as RIFF files need on any host: 0x1234 becomes 34 12.
inline void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
// Copies exactly four characters, so a shorter tag must be padded with a space, as "fmt " is.
inline void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

// The defaults describe mono 16-bit PCM at 22050 Hz; a test changes only the members it cares
// about.
struct WavSpec {
  std::uint16_t encoding = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  // Written only when `encoding` is 0xFFFE; for other encodings it has no effect.
  std::uint16_t subEncoding = 1;
  std::uint16_t channels = 1;
  std::uint32_t sampleRate = 22050;
  std::uint16_t bits = 16;
  // Negative means the block size is computed from channels and bits. Zero or more is written as
  // given, so a test can produce a header whose block size contradicts its other fields.
  std::int32_t blockAlignOverride = -1;
};

// A RIFF/WAVE file with a fmt chunk for `format`, an odd-sized chunk the reader must skip, and
// `payload` as the data chunk.
inline std::vector<std::uint8_t> MakeWav(const WavSpec& format, const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> fmt;
  PutU16(fmt, format.encoding);
  PutU16(fmt, format.channels);
  PutU32(fmt, format.sampleRate);
  // Bytes per frame over all channels: 2 channels of 16 bits give 2 * 16 / 8 = 4.
  const std::uint16_t blockAlign = format.blockAlignOverride >= 0
                                       ? std::uint16_t(format.blockAlignOverride)
                                       : std::uint16_t(format.channels * format.bits / 8);
  // Bytes per second. It follows the block size above, override included: the default spec gives
  // 22050 * 2 = 44100.
  PutU32(fmt, format.sampleRate * blockAlign);
  PutU16(fmt, blockAlign);
  PutU16(fmt, format.bits);
  if (format.encoding == 0xFFFE) {
    // Size of the extension that follows: 2 bytes of valid bits, 4 of mask, 2 of sub-encoding and
    // 14 of GUID tail make 22.
    PutU16(fmt, 22);
    PutU16(fmt, format.bits);
    PutU32(fmt, 0);  // channel mask
    PutU16(fmt, format.subEncoding);
    // The sub-encoding just written forms the first two bytes of a 16-byte GUID and these are the
    // rest, so the fmt chunk comes to 40 bytes instead of 16.
    const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), guidTail, guidTail + 14);
  }
  std::vector<std::uint8_t> body;
  PutTag(body, "WAVE");
  PutTag(body, "fmt ");
  PutU32(body, std::uint32_t(fmt.size()));
  body.insert(body.end(), fmt.begin(), fmt.end());
  PutTag(body, "LIST");  // odd-sized: one pad byte follows
  PutU32(body, 3);
  // The size field above says 3 and leaves out the trailing zero; a reader that doesn't round up
  // to an even offset would look for the data chunk one byte early.
  body.insert(body.end(), {'a', 'b', 'c', 0});
  PutTag(body, "data");
  PutU32(body, std::uint32_t(payload.size()));
  body.insert(body.end(), payload.begin(), payload.end());
  std::vector<std::uint8_t> out;
  PutTag(out, "RIFF");
  // Counts everything after this field, from "WAVE" on, and so not the 8 bytes of the tag and the
  // size itself.
  PutU32(out, std::uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The cast keeps the two's complement bits, so -1 is stored as FF FF.
inline std::vector<std::uint8_t> Pcm16(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> out;
  for (std::int16_t s : samples) PutU16(out, std::uint16_t(s));
  return out;
}

// Copies the floats bit for bit, four bytes each, in the host's byte order.
inline std::vector<std::uint8_t> Float32(const std::vector<float>& samples) {
  std::vector<std::uint8_t> out(samples.size() * 4);
  std::memcpy(out.data(), samples.data(), out.size());
  return out;
}

}  // namespace hr::test
