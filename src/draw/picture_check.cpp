// Walks the chunk structure of a PNG file without decoding anything. The
// picture decoder spins for ever on an ancillary chunk whose length runs
// past the end of the file and allocates whatever IHDR asks for, so every
// picture is checked here first.
#include "draw/picture_check.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kSignatureSize = sizeof kSignature;
constexpr size_t kChunkHeaderSize = 8;  // length, type
constexpr size_t kChunkCrcSize = 4;
constexpr uint32_t kIhdrSize = 13;
static_assert(kSignatureSize == 8, "PNG signature");

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

uint32_t read_be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

bool is_type(const uint8_t* header, const char* type) {
  return std::memcmp(header + 4, type, 4) == 0;
}

}  // namespace

bool png_file_is_sane(const char* path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  std::FILE* f = file.get();
  if (!f) return false;
  struct stat st;
  if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return false;
  const uint64_t size = static_cast<uint64_t>(st.st_size);

  uint8_t signature[kSignatureSize];
  if (std::fread(signature, 1, kSignatureSize, f) != kSignatureSize ||
      std::memcmp(signature, kSignature, kSignatureSize) != 0)
    return false;

  uint64_t pos = kSignatureSize;
  bool first = true;
  while (true) {
    uint8_t header[kChunkHeaderSize];
    if (std::fread(header, 1, kChunkHeaderSize, f) != kChunkHeaderSize) return false;
    const uint32_t length = read_be32(header);
    // 64-bit arithmetic: no length field can wrap the sum.
    const uint64_t end = pos + kChunkHeaderSize + length + kChunkCrcSize;
    if (end > size) return false;
    if (first) {
      if (!is_type(header, "IHDR") || length != kIhdrSize) return false;
      uint8_t dims[8];
      if (std::fread(dims, 1, sizeof dims, f) != sizeof dims) return false;
      const uint32_t width = read_be32(dims);
      const uint32_t height = read_be32(dims + 4);
      if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return false;
      first = false;
    }
    if (is_type(header, "IEND")) return true;
    if (end > static_cast<uint64_t>(LONG_MAX)) return false;
    if (std::fseek(f, static_cast<long>(end), SEEK_SET) != 0) return false;
    pos = end;
  }
}
