// The headless runner's input-script reader: exact fields on lines of any
// length, plain hexadecimal only, and an error that names the first faulty
// line instead of a value that differs from the text.
#include "input_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "machine/file_fixture.h"

namespace {

// Feeds script texts to the parser from a table, then a few paths to the file reader. Each row
// gives the expected error and line, and for a good script the steps it must yield. The rows sit
// close to the limits, so a reader that cuts long lines, accepts signs or prefixes, or lets a
// number wrap fails at a named row.
struct Case {
  const char* what;
  std::string text;
  ScriptError error;
  // Counted from 1, with blank lines included; 0 when there is no error.
  size_t line;
  // Left empty in the faulty rows, where it is not compared.
  std::vector<InputStep> steps;  // what a good script yields
};

// Order matters, and so do repeated frames: two steps for frame 1 are not the same as one.
bool same_steps(const std::vector<InputStep>& a, const std::vector<InputStep>& b) {
  // Must come first, since the loop indexes b by the length of a.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].frame != b[i].frame || a[i].word0 != b[i].word0 || a[i].word1 != b[i].word1)
      return false;
  return true;
}

TEST(InputScript, Parsing) {
  using E = ScriptError;
  // Long enough to overrun a line buffer of 256 or 512 bytes, which would split the line and
  // expose its tail as a new one.
  const std::string wide = std::string(600, ' ');
  // Values at a limit come in pairs: FFFFFFFF is accepted as a frame while 100000000, one more, is
  // refused, and a word may be FFFF but not 10000. The NUL row passes its length of 6, because a
  // string built from a plain literal would end before that byte.
  const Case cases[] = {
      {"empty", "", E::kNone, 0, {}},
      {"two steps",
       "0 FFFF FFFF\n3 BFF5 F7BB\n",
       E::kNone,
       0,
       {{0, 0xFFFF, 0xFFFF}, {3, 0xBFF5, 0xF7BB}}},
      {"lower case, no last line end", "a bff5 f7bb", E::kNone, 0, {{10, 0xBFF5, 0xF7BB}}},
      {"CR LF, tabs, comments, blank lines",
       "# start\r\n\r\n\t1\t2 3 # note\r\n",
       E::kNone,
       0,
       {{1, 2, 3}}},
      {"equal frames", "1 0 0\n1 1 1\n", E::kNone, 0, {{1, 0, 0}, {1, 1, 1}}},
      {"largest values", "FFFFFFFF FFFF 0", E::kNone, 0, {{0xFFFFFFFF, 0xFFFF, 0}}},
      {"leading zeros of any number",
       std::string(100, '0') + "5 00000000FFFF 0",
       E::kNone,
       0,
       {{5, 0xFFFF, 0}}},
      // A long line is one line: its tail is not read as a line of its own.
      {"a long comment hides its step", "#" + wide + "5 0 0\n", E::kNone, 0, {}},
      {"a long line keeps its step", wide + "5 0 0" + wide + "\n", E::kNone, 0, {{5, 0, 0}}},
      {"a long word is one field",
       "1 " + std::string(80, '0') + "BFFF 0",
       E::kNone,
       0,
       {{1, 0xBFFF, 0}}},
      // Faults, each naming its line.
      {"a sign", "-1 FFBF FFFF\n", E::kNotHex, 1, {}},
      {"a plus", "0 0 0\n+1 0 0\n", E::kNotHex, 2, {}},
      {"a 0x prefix", "0x10 0 0", E::kNotHex, 1, {}},
      {"a 0x prefix on a word", "1 0x00FF 0", E::kNotHex, 1, {}},
      {"not a digit", "1 0 0\n\n1 0 g\n", E::kNotHex, 3, {}},
      {"a NUL byte", std::string("1 0 0\0", 6), E::kNotHex, 1, {}},
      {"a byte above 0x7F", "1 0 \xEF\xBC\xA6", E::kNotHex, 1, {}},
      {"a frame over 32 bits", "100000000 0 0", E::kFrameTooLarge, 1, {}},
      {"a word over FFFF", "1 10000 0", E::kWordTooLarge, 1, {}},
      {"a word over 64 bits", "1 0 " + std::string(30, 'F'), E::kWordTooLarge, 1, {}},
      {"two fields", "1 0", E::kFieldCount, 1, {}},
      {"four fields", "1 0 0 0", E::kFieldCount, 1, {}},
      {"a falling frame", "5 0 0\n4 0 0\n", E::kFrameOrder, 2, {}},
  };
  for (const Case& c : cases) {
    // A new vector for each row, so steps from an earlier script cannot make a later one pass.
    std::vector<InputStep> steps;
    ScriptResult r = parse_input_script(c.text, steps);
    EXPECT_EQ(r.error, c.error) << c.what << ": " << input_script_error_text(r.error);
    EXPECT_EQ(r.line, c.line) << c.what;
    if (c.error == E::kNone) {
      EXPECT_TRUE(same_steps(steps, c.steps)) << c.what;
    }
  }
}

TEST(InputScript, Files) {
  TempDir dir;
  std::string good = dir.file("good.input"), folder = dir.file("folder");
  // The text "2 1 0": frame 2, first word 1, second word 0.
  write_file(good, {'2', ' ', '1', ' ', '0', '\n'});
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  std::vector<InputStep> steps;
  EXPECT_EQ(read_input_script(good.c_str(), steps).error, ScriptError::kNone);
  // Checked before the same vector is handed to the calls that fail.
  EXPECT_TRUE(same_steps(steps, {{2, 1, 0}}));
  ScriptResult r = read_input_script(folder.c_str(), steps);
  EXPECT_EQ(r.error, ScriptError::kIsDirectory);
  EXPECT_EQ(r.line, 0u);
  // A missing path must give a different error from a directory, so that the message can tell them
  // apart.
  EXPECT_EQ(read_input_script(dir.file("none").c_str(), steps).error, ScriptError::kCannotOpen);
}

}  // namespace
