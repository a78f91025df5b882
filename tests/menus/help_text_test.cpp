// Reading the help file: line limits, line ends, the missing file, and the
// text being read once per run.
#include "menus/help_text.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "menus/text_alloc.h"
#include "menus/text_files_fixture.h"

namespace {

// The tests run load_help_text inside a scratch directory, where put_file supplies help.txt or it
// is left out, and compare help_lines and help_line_count with what was written. Text and reading
// position are globals that outlive a test, so SetUp clears both before each one. A test that
// loads twice without forgetting in between checks the once-per-run rule.
class HelpTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(old_dir_, sizeof old_dir_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    help_text_forget();
    help_top = 0;
  }
  void TearDown() override {
    help_text_forget();
    // Lifted again here too, so a test that stops early cannot leave later ones short of memory.
    text_alloc_budget = -1;
    EXPECT_EQ(chdir(old_dir_), 0);
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < help_line_count; ++i) out.emplace_back(help_lines[i]);
    return out;
  }
  ScratchDir dir_;
  char old_dir_[4096];
};

TEST_F(HelpTextTest, MissingFileGivesTheMessageLineOnce) {
  load_help_text();
  EXPECT_EQ(lines(), std::vector<std::string>({"no help file found !"}));
  // Not looked for again in this run.
  put_file("help.txt", "now here\n");
  load_help_text();
  EXPECT_EQ(lines(), std::vector<std::string>({"no help file found !"}));
}

TEST_F(HelpTextTest, LinesLoseTheirLineEnds) {
  put_file("help.txt", "one\r\ntwo\n\nthree");
  load_help_text();
  EXPECT_EQ(lines(), std::vector<std::string>({"one", "two", "", "three"}));
}

TEST_F(HelpTextTest, ALongLineIsSplitAt511Bytes) {
  // 600 bytes give a first piece of 511 and a second of 89, and "next" stays a line of its own.
  put_file("help.txt", std::string(600, 'x') + "\nnext\n");
  load_help_text();
  ASSERT_EQ(help_line_count, 3);
  EXPECT_EQ(std::string(help_lines[0]).size(), 511u);
  EXPECT_EQ(std::string(help_lines[1]).size(), 89u);
  EXPECT_STREQ(help_lines[2], "next");
}

TEST_F(HelpTextTest, Only4096LinesAreRead) {
  std::string text;
  for (int n = 0; n < 5000; ++n) text += "line " + std::to_string(n) + "\n";
  put_file("help.txt", text);
  load_help_text();
  ASSERT_EQ(help_line_count, kHelpMaxLines);
  EXPECT_STREQ(help_lines[kHelpMaxLines - 1], "line 4095");
}

TEST_F(HelpTextTest, TheTextAndPositionAreKeptBetweenOpenings) {
  put_file("help.txt", "a\nb\nc\n");
  load_help_text();
  help_top = 2;
  put_file("help.txt", "changed\n");
  load_help_text();
  EXPECT_EQ(lines(), std::vector<std::string>({"a", "b", "c"}));
  EXPECT_EQ(help_top, 2);
}

// With no lines read the text does not count as loaded, unlike a missing file, whose message line
// does.
TEST_F(HelpTextTest, AnEmptyFileIsReadAgainAtTheNextOpening) {
  put_file("help.txt", "");
  load_help_text();
  EXPECT_EQ(help_line_count, 0);
  put_file("help.txt", "filled\n");
  load_help_text();
  EXPECT_EQ(lines(), std::vector<std::string>({"filled"}));
}

TEST_F(HelpTextTest, OutOfMemoryEndsTheTextBeforeTheLine) {
  put_file("help.txt", "a\nb\nc\n");
  // Two allocations succeed, so "a" and "b" are kept and the third line, "c", ends the reading.
  text_alloc_budget = 2;
  load_help_text();
  text_alloc_budget = -1;
  EXPECT_EQ(lines(), std::vector<std::string>({"a", "b"}));
}

}  // namespace
