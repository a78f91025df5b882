// Start-up failures of the real program: each ends with exit status 1 and
// one line on standard error naming the file (or the display) and what is
// wrong. Every case runs cvemu in its own scratch data directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Filled by position, so the braces in run_cvemu must keep the order status, err, out. A status of
// -2 means that a pipe could not be made and no child ran.
struct Outcome {
  int status;  // exit status, or -1 when it did not exit normally
  std::string err;
  std::string out;
};

// Reads until end of file, which a pipe reports only once every copy of its write end is closed.
// Takes over fd and closes it.
std::string read_all(int fd) {
  std::string s;
  char buf[512];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
  close(fd);
  return s;
}

// The signature overwrites the first two bytes, so the file keeps exactly the given size.
void write_bytes(const std::string& path, size_t size, uint8_t fill, bool cartridge_signature) {
  std::string data(size, static_cast<char>(fill));
  if (cartridge_signature && size >= 2) {
    data[0] = static_cast<char>(0x55);
    data[1] = static_cast<char>(0xAA);
  }
  std::ofstream(path, std::ios::binary) << data;
}

Outcome run_cvemu(const std::string& dir, const char* video_driver) {
  int err_pipe[2];
  int out_pipe[2];
  if (pipe(err_pipe) != 0) return {-2, "", ""};
  if (pipe(out_pipe) != 0) return {-2, "", ""};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(err_pipe[1], 2);
    dup2(out_pipe[1], 1);
    // Descriptors 1 and 2 now hold the write ends; the originals go, so that the pipes end when
    // the program does.
    close(err_pipe[0]);
    close(err_pipe[1]);
    close(out_pipe[0]);
    close(out_pipe[1]);
    // The program looks for its files under "./", so it has to start inside the scratch directory.
    if (chdir(dir.c_str()) != 0) _exit(99);
    setenv("SDL_VIDEODRIVER", video_driver, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifdef CV_EMULATOR
    execl(CV_EMULATOR, CV_EMULATOR, CV_BINARY_DIR "/cvemu", static_cast<char*>(nullptr));
#else
    execl(CV_BINARY_DIR "/cvemu", "cvemu", static_cast<char*>(nullptr));
#endif
    // Reached only when exec fails. 98 and 99 differ from the status 1 the cases expect, so a
    // child that never started cannot pass for a start-up failure. _exit also skips the exit
    // handlers copied from the test process.
    _exit(98);
  }
  // Without these two closes the parent would itself hold the write ends open and read_all would
  // never return.
  close(err_pipe[1]);
  close(out_pipe[1]);
  // Standard error is drained to its end first, so what the child prints on standard output must
  // fit in the pipe until then.
  std::string err = read_all(err_pipe[0]);
  std::string out = read_all(out_pipe[0]);
  int status = 0;
  // Waiting comes after reading: a child blocked on a full pipe would never exit.
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err, out};
}

class StartupExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/cv_startup_XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The bundled keypad skin, which start-up loads before the ROM images.
    fs::copy(fs::path(CV_DATA_DIR) / "graphics", fs::path(dir_) / "graphics",
             fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

// Counts newlines, not pieces of text: a result of 1 also shows that the message ends its line.
int line_count(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

TEST_F(StartupExitTest, MissingBios) {
  write_bytes(dir_ + "/default.rom", 8192, 0, true);
  Outcome o = run_cvemu(dir_, "dummy");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("./coleco.rom"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("cannot be opened"), std::string::npos) << o.err;
  EXPECT_EQ(line_count(o.err), 1) << o.err;
}

TEST_F(StartupExitTest, BiosOneByteShort) {
  // One byte under the 8192 the other cases use; the message has to state the size found.
  write_bytes(dir_ + "/coleco.rom", 8191, 0, false);
  write_bytes(dir_ + "/default.rom", 8192, 0, true);
  Outcome o = run_cvemu(dir_, "dummy");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("./coleco.rom"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("8191"), std::string::npos) << o.err;
  EXPECT_EQ(line_count(o.err), 1) << o.err;
}

TEST_F(StartupExitTest, MissingDefaultCartridgeWithBiosPresent) {
  write_bytes(dir_ + "/coleco.rom", 8192, 0, false);
  Outcome o = run_cvemu(dir_, "dummy");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("./default.rom"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("cannot be opened"), std::string::npos) << o.err;
  EXPECT_EQ(line_count(o.err), 1) << o.err;
}

TEST_F(StartupExitTest, DefaultCartridgeThatIsNoCartridge) {
  // The BIOS image has no signature here either, yet the message must name default.rom: only the
  // cartridge is rejected for it.
  write_bytes(dir_ + "/coleco.rom", 8192, 0, false);
  write_bytes(dir_ + "/default.rom", 8192, 0, false);  // no signature
  Outcome o = run_cvemu(dir_, "dummy");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("./default.rom"), std::string::npos) << o.err;
  EXPECT_EQ(line_count(o.err), 1) << o.err;
}

TEST_F(StartupExitTest, NoDisplay) {
  write_bytes(dir_ + "/coleco.rom", 8192, 0, false);
  write_bytes(dir_ + "/default.rom", 8192, 0, true);
  // Both ROM images are usable, so the unknown SDL driver name is the one thing left to fail.
  Outcome o = run_cvemu(dir_, "no-such-display-driver");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("display"), std::string::npos) << o.err;
  EXPECT_EQ(line_count(o.err), 1) << o.err;
}

TEST_F(StartupExitTest, NoKeypadSkin) {
  write_bytes(dir_ + "/coleco.rom", 8192, 0, false);
  write_bytes(dir_ + "/default.rom", 8192, 0, true);
  // An empty graphics directory is put back, so the case is a directory without skins rather than
  // a missing directory.
  fs::remove_all(dir_ + "/graphics");
  fs::create_directories(dir_ + "/graphics");
  Outcome o = run_cvemu(dir_, "dummy");
  EXPECT_EQ(o.status, 1);
  // The skin failures are reported on standard output, unlike the ROM and display ones, so the
  // whole text is compared and standard error must stay empty.
  EXPECT_EQ(o.out, "no keyboard skin in ./graphics/ directory !\n");
  EXPECT_EQ(o.err, "");
}

TEST_F(StartupExitTest, KeypadSkinImageMissing) {
  write_bytes(dir_ + "/coleco.rom", 8192, 0, false);
  write_bytes(dir_ + "/default.rom", 8192, 0, true);
  // The rest of the skin stays, so start-up still finds it and fails on this image. The doubled
  // slash in the expected path is part of the exact text.
  fs::remove(dir_ + "/graphics/default/nums.png");
  Outcome o = run_cvemu(dir_, "dummy");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "can't load image ./graphics/default//nums.png\n");
  EXPECT_EQ(o.err, "");
}

}  // namespace
