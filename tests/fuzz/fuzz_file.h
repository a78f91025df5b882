// Shared by the fuzz targets: a private scratch directory made once per
// process, and the input bytes written to a file in it, because the
// readers under test take paths.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

inline const std::string& fuzz_dir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/cv_fuzz_XXXXXX";
    const char* d = mkdtemp(tmpl);
    if (!d) __builtin_trap();
    return std::string(d);
  }();
  return dir;
}

// Replaces fuzz_dir()/name with the bytes and returns its path.
inline std::string fuzz_file(const char* name, const uint8_t* data, size_t size) {
  std::string path = fuzz_dir() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) __builtin_trap();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) __builtin_trap();
  if (std::fclose(f) != 0) __builtin_trap();
  return path;
}
