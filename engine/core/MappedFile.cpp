/*
 * Maps a regular file read-only and owns that mapping until it is closed, moved away or replaced.
 * A null data_ with size 0 stands for no mapping, which is also the state after opening an empty
 * file or moving from the object.
 */
#include "engine/core/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace hr {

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
  // The old mapping goes first, so a failed Open leaves the object empty.
  Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return false;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  // mmap rejects a length of 0, so an empty file skips it and still succeeds.
  if (size > 0) {
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapping == MAP_FAILED) {
      // Read before close, which may overwrite errno.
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
