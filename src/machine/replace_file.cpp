// Temporary-file-and-rename replacement of files.
#include "machine/replace_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

bool temp_path_of(const char* path, char* out, size_t size) {
  const int n = std::snprintf(out, size, "%s.tmp", path);
  // snprintf returns the full length it wanted, without the terminator, so n equal to size is
  // already a cut name: "a.cvr" gives 9 characters and needs a size of 10.
  return n >= 0 && static_cast<size_t>(n) < size;
}

bool write_all(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    // An interrupted call wrote nothing, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool sync_and_close(int fd) {
  // Kept apart from the close, so that a failed fsync still closes the descriptor.
  const bool synced = ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  return synced && closed;
}

bool commit_replacement(const char* temp, const char* path) {
  if (std::rename(temp, path) == 0) return true;
  std::remove(temp);
  return false;
}
