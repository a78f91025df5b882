// A scratch data directory made the current directory for each browser
// case, with helpers to make files and directories in it and to read the
// browser's list back as names.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/dir_list.h"
#include "menus/browser/browser_list.h"
#include "menus/browser/browser_state.h"

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
    char tmpl[] = "/tmp/cv_browser_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    std::srand(1);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(old_cwd_), 0);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  static void make_dir(const std::string& path) {
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
  }
  static void touch(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fclose(f);
  }
  static bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (int i = 0; i < table_.count; ++i) v.push_back(table_.list[i]->name);
    return v;
  }

  BrowserMemory memory_ = kFreshBrowserMemory;  // what the browser remembers
  DirTable table_{};                            // the list it shows
  std::string dir_;
  char old_cwd_[4096];
};
