// Shared by the fuzz targets: a private scratch directory made once per
// process and removed when it ends, and the input bytes written to a file
// in it, because the readers under test take paths.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

inline char fuzz_dir_path[] = "/tmp/cv_fuzz_XXXXXX";

inline void remove_fuzz_dir() {
  nftw(
      fuzz_dir_path,
      [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); }, 8,
      FTW_DEPTH | FTW_PHYS);
}

inline const std::string& fuzz_dir() {
  static const std::string dir = [] {
    if (!mkdtemp(fuzz_dir_path)) __builtin_trap();
    std::atexit(remove_fuzz_dir);
    return std::string(fuzz_dir_path);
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
