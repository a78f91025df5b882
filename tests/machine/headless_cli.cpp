// cv-headless command line: usage, required options, and clear failures
// with a non-zero status on files that are not what they should be.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "machine/file_fixture.h"

namespace {

// Starts cv-headless as a separate process and judges it from outside, by its status, its printed
// text and the files it writes. Every test goes through run(), which folds standard error into the
// text, so messages and the hash line are looked for in one string. Where two runs must agree,
// their text is compared only up to "fps", since the speed after it changes from run to run. Tests
// that need files make them in a TempDir of their own.
struct Result {
  int status;
  std::string out;
};

Result run(const std::string& args) {
  std::string cmd = std::string(CV_HEADLESS_EXE) + " " + args + " 2>&1";
  // With no pipe the result stays at -1 and empty text. The bad-input test would accept that
  // status as a failure, but its search for the message then fails.
  Result r{-1, ""};
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) r.out += buf;
  // The wait status is only ever compared with 0, so a refusal and an end by a signal both count
  // as failure.
  r.status = pclose(p);
  return r;
}

// Includes its option, while kDemo below is a bare path, because the zip test also reads that file
// itself.
const std::string kBios = std::string("--bios ") + CV_DATA_DIR "/coleco.rom";
const std::string kDemo = std::string(CV_CART_DIR) + "/demo.rom";

TEST(HeadlessCli, HelpPrintsUsage) {
  Result r = run("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("usage: cv-headless --bios PATH --cart PATH --frames N"), std::string::npos)
      << r.out;
}

TEST(HeadlessCli, RunsAndPrintsHashAndFps) {
  TempDir dir;
  std::string vram = dir.file("vram.bin"), ram = dir.file("ram.bin");
  Result r =
      run(kBios + " --cart " + kDemo + " --frames 3 --dump-vram " + vram + " --dump-ram " + ram);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("hash: "), std::string::npos);
  EXPECT_NE(r.out.find("fps: "), std::string::npos);
  // The whole 16 KB of video memory, whatever part the cartridge uses.
  EXPECT_EQ(read_file(vram).size(), 16384u);
  auto mem = read_file(ram);
  // The dump covers the full 64 KB address space, not just the RAM. An ASSERT, because the next
  // line indexes into it.
  ASSERT_EQ(mem.size(), 65536u);
  // Cartridge ROM starts at 0x8000, so this is the first byte of the demo cartridge.
  EXPECT_EQ(mem[0x8000], 0x55);
}

TEST(HeadlessCli, ZipArchiveRuns) {
  TempDir dir;
  // The text file is placed first, so a loader that simply took the first entry would not find the
  // cartridge.
  write_zip(dir.file("demo.zip"), {{"readme.txt", {'x'}}, {"demo.col", read_file(kDemo)}});
  Result direct = run(kBios + " --cart " + kDemo + " --frames 5");
  Result zipped = run(kBios + " --cart " + dir.file("demo.zip") + " --frames 5");
  ASSERT_EQ(zipped.status, 0) << zipped.out;
  // If "fps" were absent, find would give npos and substr the whole text, so the comparison would
  // become stricter, not empty.
  EXPECT_EQ(direct.out.substr(0, direct.out.find("fps")),
            zipped.out.substr(0, zipped.out.find("fps")));
}

struct BadCase {
  const char* what;
  // An owned string, since most rows build it from temporary paths; the other two fields point at
  // literals.
  std::string args;
  const char* message;  // part of the error text
};

TEST(HeadlessCli, BadInputFailsClearly) {
  TempDir dir;
  write_file(dir.file("short.col"), cart_image(1000));
  // 8192 bytes is long enough to pass the size check, which leaves the signature as the reason for
  // the refusal.
  write_file(dir.file("badsig.col"), cart_image(8192, 0x12, 0x34));
  write_file(dir.file("short_bios.rom"), cart_image(100));
  write_zip(dir.file("nocart.zip"), {{"readme.txt", {'x'}}});
  // "1 zz" has a bad digit and also lacks a field, so its row expects only the line number, not a
  // particular reason.
  write_file(dir.file("bad.input"), {'1', ' ', 'z', 'z', '\n'});
  // "-1 FFBF FFFF" with no line end. The C library's strtoul family accepts a minus sign and wraps
  // the value, so a reader built on it alone would let this through.
  write_file(dir.file("signed.input"),
             {'-', '1', ' ', 'F', 'F', 'B', 'F', ' ', 'F', 'F', 'F', 'F'});
  // On Linux a directory can be opened for reading and fails only at the read, so it needs a case
  // apart from the missing file.
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
  const BadCase cases[] = {
      {"no arguments", "", "required"},
      {"unknown option", kBios + " --cart " + kDemo + " --frames 1 --fast", "unknown argument"},
      {"frames not a number", kBios + " --cart " + kDemo + " --frames x", "--frames"},
      {"frames zero", kBios + " --cart " + kDemo + " --frames 0", "--frames"},
      {"missing BIOS", "--bios " + dir.file("none.rom") + " --cart " + kDemo + " --frames 1",
       "BIOS"},
      {"short BIOS", "--bios " + dir.file("short_bios.rom") + " --cart " + kDemo + " --frames 1",
       "BIOS"},
      {"missing cartridge", kBios + " --cart " + dir.file("none.col") + " --frames 1",
       "cannot open"},
      {"short cartridge", kBios + " --cart " + dir.file("short.col") + " --frames 1", "4096"},
      {"bad signature", kBios + " --cart " + dir.file("badsig.col") + " --frames 1", "signature"},
      {"archive without a cartridge", kBios + " --cart " + dir.file("nocart.zip") + " --frames 1",
       "archive"},
      {"bad input script",
       kBios + " --cart " + kDemo + " --frames 1 --input " + dir.file("bad.input"), "line 1"},
      {"missing input script",
       kBios + " --cart " + kDemo + " --frames 1 --input " + dir.file("no.input"), "input script"},
      {"signed number in the input script",
       kBios + " --cart " + kDemo + " --frames 1 --input " + dir.file("signed.input"),
       "line 1: a field is not a plain hexadecimal number"},
      {"directory as input script",
       kBios + " --cart " + kDemo + " --frames 1 --input " + dir.file("folder"), "is a directory"},
      {"directory as BIOS", "--bios " + dir.file("folder") + " --cart " + kDemo + " --frames 1",
       "is a directory"},
      {"directory as cartridge", kBios + " --cart " + dir.file("folder") + " --frames 1",
       "is a directory"},
  };
  for (const auto& c : cases) {
    // Only EXPECT checks follow, so one bad row does not hide the rows after it.
    Result r = run(c.args);
    EXPECT_NE(r.status, 0) << c.what;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << ": " << r.out;
    // This and the next check together rule out a hash line at the start of the text and at the
    // start of any later line.
    EXPECT_NE(r.out.substr(0, 6), "hash: ") << c.what;
    EXPECT_EQ(r.out.find("\nhash: "), std::string::npos) << c.what;
  }
}

// A state saved after 300 frames and loaded into a second run whose input
// script is shifted by 300 frames ends on the frame of one 600-frame run
// (the controller cartridge shows the keys held at the end).
TEST(HeadlessCli, SaveThenLoadContinuesTheRun) {
  TempDir dir;
  const std::string cart = " --cart " + std::string(CV_CART_DIR) + "/controller.rom";
  std::FILE* f = std::fopen(dir.file("whole.input").c_str(), "w");
  // Frame numbers are hexadecimal. The split is at 300 = 0x12C, and the shifted script subtracts
  // that: 0x12C becomes 0, 0x140 (320) becomes 0x14 (20), and 0x1C2 (450) becomes 0x96 (150). A
  // change to one script needs the same change in the other.
  std::fputs("0 FFFF FFFF\n96 FEB4 FFFF\n12C BFF0 FFF1\n140 FFFF FBFF\n1C2 FFF3 BFFF\n", f);
  // Closing flushes the text; the run started below reads the file from another process.
  std::fclose(f);
  f = std::fopen(dir.file("shifted.input").c_str(), "w");
  std::fputs("0 BFF0 FFF1\n14 FFFF FBFF\n96 FFF3 BFFF\n", f);
  std::fclose(f);

  const std::string whole_ram = dir.file("whole.ram");
  Result whole = run(kBios + cart + " --frames 600 --input " + dir.file("whole.input") +
                     " --dump-ram " + whole_ram);
  ASSERT_EQ(whole.status, 0) << whole.out;
  const std::string hash = whole.out.substr(0, whole.out.find("fps"));

  // The same check for both file forms: .stz is gzip-packed, as the bytes checked below show, and
  // .sta is not.
  for (const char* name : {"half.stz", "half.sta"}) {
    const std::string state = dir.file(name), ram = dir.file("second.ram");
    // Uses the whole script; its steps from 0x12C on lie beyond these 300 frames and do not take
    // effect.
    Result first = run(kBios + cart + " --frames 300 --input " + dir.file("whole.input") +
                       " --save-state " + state);
    ASSERT_EQ(first.status, 0) << first.out;
    // Shows that the picture still changes in the second half. If it did not, the equal hash below
    // would prove nothing about the load.
    EXPECT_NE(first.out.substr(0, first.out.find("fps")), hash);
    Result second = run(kBios + cart + " --frames 300 --input " + dir.file("shifted.input") +
                        " --load-state " + state + " --dump-ram " + ram);
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(second.out.substr(0, second.out.find("fps")), hash) << name;
    // Catches a difference in memory that the last picture does not show.
    EXPECT_EQ(read_file(ram), read_file(whole_ram)) << name;
  }
  EXPECT_GT(read_file(dir.file("half.sta")).size(), 82068u) << "the stream and its sections";
  const std::vector<uint8_t> packed = read_file(dir.file("half.stz"));
  ASSERT_GT(packed.size(), 2u);
  EXPECT_EQ(packed[0], 0x1F);  // gzip
  EXPECT_EQ(packed[1], 0x8B);

  // A refused state ends the run with a message and no frame.
  write_file(dir.file("bad.sta"), std::vector<uint8_t>(82067, 0));
  // The file of zeros is 82067 bytes, one less than the length used in the size check above.
  Result bad = run(kBios + cart + " --frames 1 --load-state " + dir.file("bad.sta"));
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.out.find("cannot load state"), std::string::npos) << bad.out;
  // The directory "no" does not exist, so the file cannot be created although the run itself is
  // valid.
  Result unwritable = run(kBios + cart + " --frames 1 --save-state " + dir.file("no/dir.stz"));
  EXPECT_NE(unwritable.status, 0);
  EXPECT_NE(unwritable.out.find("cannot write state"), std::string::npos) << unwritable.out;
}

// A bank-switched cartridge: its page count is shown, and its selected page
// travels in the state's sections, so a run split by a save and a load
// ends on the frame of the whole run.
TEST(HeadlessCli, BankSwitchedCartridgeShowsItsPagesAndKeepsItsPageInStates) {
  TempDir dir;
  const std::string cart = " --cart " + std::string(CV_CART_DIR) + "/banknmi.rom";
  // 101 frames, the sum of the 28 and 73 of the split run below; the three numbers must change
  // together.
  Result whole = run(kBios + cart + " --frames 101");
  ASSERT_EQ(whole.status, 0) << whole.out;
  // The page count has to be the first line: 8 pages of 16 KB make 128 KB.
  EXPECT_EQ(whole.out.substr(0, whole.out.find('\n')), "pages: 8 (bank-switched, 128 KB)");
  // Includes the "pages:" line as well, so the continued run must print that too.
  const std::string hash = whole.out.substr(0, whole.out.find("fps"));
  const std::string state = dir.file("page.sta");
  // Frame 28 ends on the first of page 5's two frames.
  Result first = run(kBios + cart + " --frames 28 --save-state " + state);
  ASSERT_EQ(first.status, 0) << first.out;
  const std::vector<uint8_t> saved = read_file(state);
  // The sum is offset 82096, counted in the unpacked .sta form; the size check that follows keeps
  // the index inside the file.
  const size_t page_at = 82068 + 12 + 16;  // magic and count, section header, page
  ASSERT_GT(saved.size(), page_at);
  EXPECT_EQ(saved[page_at], 5);
  Result second = run(kBios + cart + " --frames 73 --load-state " + state);
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(second.out.substr(0, second.out.find("fps")), hash);

  // The other direction: a cartridge without bank switching must not print a page line.
  Result plain = run(kBios + " --cart " + kDemo + " --frames 1");
  EXPECT_EQ(plain.out.find("pages:"), std::string::npos) << plain.out;
}

}  // namespace
