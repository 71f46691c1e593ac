#include "engine/core/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/core/Str.h"

namespace hr {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a folder";
  return "not a file";
}

// Opens `path` for reading if it is a regular file. The name is looked at before it is opened,
// and the descriptor again after: O_NONBLOCK keeps an open of a FIFO put there in between from
// waiting for a writer (for a regular file the flag changes nothing).
int OpenRegularFile(const std::string& path, struct stat& info, std::string& error) {
  if (::stat(path.c_str(), &info) != 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    error = Str("not a regular file (", KindOf(info.st_mode), ")");
    return -1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (::fstat(fd, &info) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    error = Str("not a regular file (", KindOf(info.st_mode), ")");
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string DescribeByteCount(std::uint64_t bytes) {
  constexpr std::uint64_t kMegabyte = 1u << 20;
  if (bytes >= kMegabyte && bytes % kMegabyte == 0) return Str(bytes / kMegabyte, " MB");
  return Str(bytes, bytes == 1 ? " byte" : " bytes");
}

bool ReadRegularFile(const std::string& path, std::size_t limitBytes, std::string& out,
                     std::string& error) {
  out.clear();
  struct stat info {};
  const int fd = OpenRegularFile(path, info, error);
  if (fd < 0) return false;
  const auto tooLarge = [&](std::uint64_t size) {
    error = Str("larger than the limit of ", DescribeByteCount(limitBytes), " (",
                DescribeByteCount(size), ")");
    ::close(fd);
    out.clear();
    return false;
  };
  const auto statedSize = static_cast<std::uint64_t>(info.st_size);
  if (statedSize > limitBytes) return tooLarge(statedSize);
  out.resize(static_cast<std::size_t>(statedSize));
  std::size_t used = 0;
  for (;;) {
    // One byte of room past the limit tells a file that grew beyond it from one that ends there.
    if (used == out.size()) out.resize(std::min<std::size_t>(limitBytes + 1, used + (1u << 16)));
    if (used == out.size()) return tooLarge(used);
    const ssize_t count = ::read(fd, out.data() + used, out.size() - used);
    if (count < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      out.clear();
      return false;
    }
    if (count == 0) break;
    used += static_cast<std::size_t>(count);
    if (used > limitBytes) return tooLarge(used);
  }
  out.resize(used);
  ::close(fd);
  return true;
}

MappedFile::~MappedFile() { Close(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Close();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool MappedFile::Open(const std::string& path, std::string& error) {
  Close();
  struct stat info {};
  const int fd = OpenRegularFile(path, info, error);
  if (fd < 0) return false;
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size > 0) {
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapping == MAP_FAILED) {
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    data_ = static_cast<const std::uint8_t*>(mapping);
    size_ = size;
  }
  // The mapping keeps the file's pages; the descriptor is not needed any more.
  ::close(fd);
  return true;
}

void MappedFile::Close() {
  if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace hr
