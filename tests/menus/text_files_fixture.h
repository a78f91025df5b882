// A private scratch directory for the text-file tests, removed at the end,
// with whole-file read and write helpers.
#pragma once

#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Makes a uniquely named directory under /tmp and deletes its whole tree when the object goes;
// file() turns a name into a path there for the helpers below.
class ScratchDir {
 public:
  ScratchDir() {
    char tmpl[] = "/tmp/cv_text_test_XXXXXX";
    const char* d = mkdtemp(tmpl);
    path_ = d ? d : "";
  }
  ~ScratchDir() {
    // The path is empty when mkdtemp failed. FTW_DEPTH visits contents before their directory,
    // which remove() needs empty; FTW_PHYS keeps the walk from following symbolic links.
    if (!path_.empty())
      nftw(
          path_.c_str(),
          [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); }, 8,
          FTW_DEPTH | FTW_PHYS);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void make_dir(const std::string& name) const { ::mkdir(file(name).c_str(), 0755); }

 private:
  std::string path_;
};

inline void put_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A file that can't be opened reads as an empty string.
inline std::string get_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}
