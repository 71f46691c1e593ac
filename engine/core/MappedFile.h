// A file mapped read-only into memory: only the pages that are read become resident, and they
// stay backed by the file, so a large file read in a few places (a CJK font) costs next to
// nothing. Also the one careful way to read a content or script file whole (ReadRegularFile).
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

  // The whole file at `path`; false with `error` set when it cannot be opened or mapped, or is not
  // a regular file (a FIFO or a device is refused without blocking). An empty file maps to no
  // bytes.
  bool Open(const std::string& path, std::string& error);

  std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

private:
  void Close();

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// Reads the whole regular file at `path` into `out`. False, with `error` set to a short reason
// ("not a regular file (a FIFO)", "larger than the limit of 64 MB (1024 MB)", the system's
// reason), when it is not a regular file, holds more than `limitBytes`, or cannot be read. A FIFO
// or a device is refused before anything waits on it; a file that grows while it is read is
// refused once it passes the limit.
bool ReadRegularFile(const std::string& path, std::size_t limitBytes, std::string& out,
                     std::string& error);

// "64 MB" for a whole number of megabytes (64 << 20), else "67108865 bytes".
std::string DescribeByteCount(std::uint64_t bytes);

}  // namespace hr
