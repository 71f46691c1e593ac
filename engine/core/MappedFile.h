// A file mapped read-only into memory: only the pages that are read become resident, and they
// stay backed by the file, so a large file read in a few places (a CJK font) costs next to
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace hr {

class MappedFile {
public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // The whole file at `path`; false with `error` set when it cannot be opened or mapped. An empty
  // file maps to no bytes.
  bool Open(const std::string& path, std::string& error);

  std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

private:
  void Close();

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace hr
