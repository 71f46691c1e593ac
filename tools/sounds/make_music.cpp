// Writes the game's music: make_music OUTPUT_DIR [--wav] NAME...
// Each piece is rendered by the sequencer and encoded as Ogg Vorbis (quality 0.3, a fixed stream
// serial), so the same sources give the same bytes; --wav writes 16-bit PCM beside it for
// listening and for checking levels.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <vorbis/vorbisenc.h>

#include "tools/sounds/Music.h"

namespace {

constexpr float kQuality = 0.3f;  // about 96 kbit/s for stereo at 44.1 kHz
constexpr int kSerial = 0x48524D55;

// Encodes in one pass: headers, then samples in chunks, with blocks becoming packets and packets
// becoming pages written to the file.
bool WriteOgg(const sounds::StereoSound& piece, const std::string& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 2, sounds::kSampleRate, kQuality) != 0) return false;
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", "Highrise");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, kSerial);
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  // The three header packets must go in first and in this order. They are flushed right after, so
  // audio starts on a fresh page.
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  const auto writePage = [&] {
    file.write(reinterpret_cast<const char*>(page.header), page.header_len);
    file.write(reinterpret_cast<const char*>(page.body), page.body_len);
  };
  while (ogg_stream_flush(&stream, &page) != 0) writePage();

  constexpr std::size_t kChunk = 4096;
  std::size_t at = 0;
  bool ended = false;
  while (!ended) {
    // `at` never passes Size, so the subtraction cannot wrap. A piece of 10000 samples gives
    // counts of 4096, 4096, 1808 and then 0.
    const std::size_t count = std::min(kChunk, piece.Size() - at);
    if (count == 0) {
      // A count of zero tells the encoder that the input is over, so it releases its remaining
      // blocks and marks the last packet.
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, int(count));
      for (std::size_t i = 0; i < count; ++i) {
        buffer[0][i] = float(piece.left[at + i]);
        buffer[1][i] = float(piece.right[at + i]);
      }
      vorbis_analysis_wrote(&dsp, int(count));
      at += count;
    }
    // Drains whatever blocks are ready before more samples go in; one chunk may yield none or
    // several.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          writePage();
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    // Ends the loop after the final drain even if no full page carried the end mark; the flush
    // below writes what is left.
    if (count == 0) ended = true;
  }
  while (ogg_stream_flush(&stream, &page) != 0) writePage();
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return bool(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR [--wav] NAME...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  // The error_code overload does not throw. If the directory cannot be made, opening the file in
  // WriteOgg fails and is reported there.
  std::filesystem::create_directories(dir, error);
  bool wav = false;
  int failures = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--wav") {
      // Applies only to names after it: with `title --wav play`, only play gets a WAV.
      wav = true;
      continue;
    }
    const sounds::Piece* piece = sounds::FindPiece(name);
    if (!piece) {
      std::fprintf(stderr, "make_music: no piece called \"%s\"\n", name.c_str());
      // Counted rather than fatal, so the remaining names are still rendered.
      ++failures;
      continue;
    }
    const sounds::StereoSound rendered = piece->make();
    const std::string stem = (dir / name).string();
    // The WAV is tried only once the Ogg has succeeded.
    if (!WriteOgg(rendered, stem + ".ogg") || (wav && !rendered.WriteWav(stem + ".wav"))) {
      std::fprintf(stderr, "make_music: cannot write %s\n", stem.c_str());
      ++failures;
    }
  }
  // Exits with 1 if any name failed; 2 is kept for wrong usage.
  return failures == 0 ? 0 : 1;
}
