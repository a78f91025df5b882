// The real program's command line: --help and --version answer on standard
// output without opening a display, an unknown option gives the usage on
// standard error and status 2, and a FILE that cannot be loaded gives
// status 1, one line on standard error naming it and why, and leaves the
// data directory as it was.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "draw/images.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;  // exit status, or -1 when it did not exit normally
  std::string out, err;
};

std::string read_all(int fd) {
  std::string s;
  char buf[512];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
  close(fd);
  return s;
}

// cvemu with args in dir. With the X11 driver and no DISPLAY, opening a
// display fails: a run that must not open one shows it did not.
Outcome run_cvemu(const std::string& dir, const std::vector<std::string>& args,
                  const char* video_driver) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {-2, "", ""};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(99);
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", video_driver, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv{const_cast<char*>("cvemu")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(CV_BINARY_DIR "/cvemu", argv.data());
    _exit(98);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Both pipes are small: read standard error after standard output, which
  // is only large for --help.
  std::string out = read_all(out_pipe[0]);
  std::string err = read_all(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err};
}

// Every file under dir with its size and modification time.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> listing(const fs::path& dir) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> m;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    m[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
  return m;
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path data = CV_DATA_DIR;
    if (!fs::exists(data / "coleco.rom") || !fs::exists(data / "default.rom"))
      GTEST_SKIP() << "bundled ROMs not built";
    char pattern[] = "/tmp/cv_command_line_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::copy(data, dir_, fs::copy_options::recursive);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string dir_;
};

TEST_F(CommandLineTest, HelpAndVersionAnswerWithoutADisplay) {
#ifdef CV_EMULATOR
  GTEST_SKIP() << "x86-64 only: it needs the display library's X11 driver";
#endif
  Outcome help = run_cvemu(dir_, {"--help"}, "x11");
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.out.rfind("usage: cvemu [FILE]\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  Outcome version = run_cvemu(dir_, {"--version"}, "x11");
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, std::string("cvemu ") + kVersionText + "\n");
  EXPECT_EQ(version.err, "");
}

TEST_F(CommandLineTest, UsageErrorsGiveTheUsageOnStandardErrorAndStatus2) {
#ifdef CV_EMULATOR
  GTEST_SKIP() << "x86-64 only: it needs the display library's X11 driver";
#endif
  const struct {
    std::vector<std::string> args;
    const char* first_line;
  } cases[] = {
      {{"--fullscreen"}, "cvemu: unknown option: --fullscreen\n"},
      {{"roms/demo.rom", "-x"}, "cvemu: unknown option: -x\n"},
      {{"roms/demo.rom", "roms/text.rom"}, "cvemu: only one file can be started: roms/text.rom\n"},
  };
  for (const auto& c : cases) {
    Outcome o = run_cvemu(dir_, c.args, "x11");
    EXPECT_EQ(o.status, 2) << c.first_line;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind(std::string(c.first_line) + "usage: cvemu [FILE]\n", 0), 0u) << o.err;
  }
}

TEST_F(CommandLineTest, AFileThatCannotBeLoadedGivesItsLineAndStatus1AndChangesNothing) {
#ifdef CV_EMULATOR
  GTEST_SKIP() << "x86-64 only: it needs the display library's X11 driver";
#endif
  std::ofstream(dir_ + "/blank.rom", std::ios::binary) << std::string(8192, '\0');
  std::ofstream(dir_ + "/broken.zip", std::ios::binary) << "PK\x03\x04 not an archive";
  std::ofstream(dir_ + "/short.sta", std::ios::binary) << std::string(1000, '\0');
  const struct {
    const char* file;
    const char* line;
  } cases[] = {
      {"missing.rom", "cvemu: missing.rom: cannot be opened (No such file or directory)\n"},
      {"roms", "cvemu: roms: is a directory, not a file to start\n"},
      {"help.txt",
       "cvemu: help.txt: is not a cartridge (.col, .rom), an archive (.zip) or a save state "
       "(.sta, .stz)\n"},
      {"blank.rom",
       "cvemu: blank.rom: cannot be loaded: no cartridge signature (0xAA 0x55 or 0x55 0xAA) at "
       "its start\n"},
      {"broken.zip", "cvemu: broken.zip: cannot be loaded: no cartridge image in the archive\n"},
      {"short.sta", "cvemu: short.sta: cannot be loaded: shorter than the 82068-byte state\n"},
  };
  for (const auto& c : cases) {
    const auto before = listing(dir_);
    Outcome o = run_cvemu(dir_, {c.file}, "dummy");
    EXPECT_EQ(o.status, 1) << c.file;
    EXPECT_EQ(o.err, c.line);
    EXPECT_EQ(listing(dir_), before) << c.file << " changed the data directory";
  }
}

}  // namespace
