// Loading files into the editor and saving them back: line ends, control
// bytes, long lines and words, the empty text, failures, and reopening.
#include "menus/editor/editor_file.h"

#include <string>
#include <vector>

#include "controls/app_state.h"
#include "menus/editor/editor_fixture.h"
#include "menus/text_files_fixture.h"

namespace {

// Sends files through loading, editing and saving, and compares the lines in memory or the bytes
// on disk. Loading wraps long lines into rows joined by soft breaks; saving joins them again and
// ends each paragraph with CR LF. editor_close() writes when the text is modified, and
// editor_open() keeps the text in memory when asked for the same file again. A load that ran out
// of memory or was cut at the line limit blocks saving, so the file keeps what the editor does not
// hold.
std::string rep(char c, int n) { return std::string(n, c); }

class EditorFileTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // This sets just the name; a test that needs the file to exist writes it with put_file().
    path_ = dir_.file("game.txt");
  }
  ScratchDir dir_;
  std::string path_;
  int32_t comment_exists_ = 0;  // the flag a save drives
};

struct LoadCase {
  const char* name;
  std::string bytes;
  Lines want;
};

// Bytes and lines do not map one to one: "abc\ndef\n" gets an empty last line, while "a\n\nb\n",
// which has an empty line inside, ends at b.
const std::vector<LoadCase>& load_cases() {
  // The \x01 literal is split because the b after it would be read as another hex digit. The NUL
  // case passes its length of 6, since the string would otherwise end at the NUL.
  static const std::vector<LoadCase> cases = {
      {"LF line ends", "abc\ndef\n", {"abc", "def", ""}},
      {"CR LF line ends", "abc\r\ndef\r\n", {"abc", "def", ""}},
      {"a last line without line end", "abc\ndef", {"abc", "def", ""}},
      {"empty lines inside", "a\n\nb\n", {"a", "", "b"}},
      {"a file ending with an empty line", "a\n\n", {"a", ""}},
      {"an empty file", "", {""}},
      {"control bytes become spaces, tabs stay",
       "a\x01"
       "b\tc\x1b\n",
       {"a b\tc ", ""}},
      {"a lone CR is a space, not a line end", "ab\rcd\n", {"ab cd", ""}},
      {"a NUL byte is a space", std::string("ab\0cd\n", 6), {"ab cd", ""}},
      {"a long line wraps",
       rep('a', 40) + " " + rep('b', 40) + "\n",
       {rep('a', 40) + "\\", rep('b', 40), ""}},
  };
  return cases;
}

class LoadText : public EditorFileTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(LoadText, GivesLines) {
  const LoadCase& c = load_cases()[GetParam()];
  SCOPED_TRACE(c.name);
  put_file(path_, c.bytes);
  ASSERT_EQ(load_text(ed, path_.c_str()), 0);
  EXPECT_EQ(text_dump(ed), c.want);
  EXPECT_EQ(ed.text.cursor_line, 0);
  EXPECT_EQ(ed.text.cursor_col, 0);
  EXPECT_FALSE(ed.text.modified);
  EXPECT_STREQ(ed.text.file_name, path_.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadText, ::testing::Range<size_t>(0, load_cases().size()));

TEST_F(EditorFileTest, MissingFileFailsWithAnEmptyText) {
  set_text(ed, {"old"});
  // The old text is dropped even though the load fails.
  EXPECT_EQ(load_text(ed, dir_.file("none.txt").c_str()), 1);
  EXPECT_EQ(text_dump(ed), Lines({""}));
}

TEST_F(EditorFileTest, ATabCountsAsOneColumn) {
  put_file(path_, "a\tb\n");
  ASSERT_EQ(load_text(ed, path_.c_str()), 0);
  EXPECT_EQ(editor_line_length(ed, 0), 3);
  cursor_right(ed);
  cursor_right(ed);
  EXPECT_EQ(editor_line_text(ed, 0)[ed.text.cursor_col], 'b');
}

TEST_F(EditorFileTest, LfFileIsSavedWithCrLf) {
  put_file(path_, "abc\ndef\n");
  editor_open(ed, path_.c_str());
  line_end(ed);
  insert_char(ed, 'x');
  editor_close(ed, path_.c_str(), &comment_exists_);
  // The empty last line that loading added is written out as well, hence the second CR LF at the
  // end.
  EXPECT_EQ(get_file(path_), "abcx\r\ndef\r\n\r\n");
  EXPECT_EQ(comment_exists_, 1);
  EXPECT_FALSE(ed.text.modified);
  EXPECT_FALSE(exists(path_ + ".tmp"));
}

TEST_F(EditorFileTest, A200CharacterParagraphIsSavedAsOneLine) {
  std::string para;
  while (para.size() < 200) para += "word" + std::to_string(para.size() % 10) + " ";
  para.resize(199);
  para += "z";
  put_file(path_, para + "\n");
  editor_open(ed, path_.c_str());
  ASSERT_GE(ed.text.line_count, 4);
  for (int i = 0; i + 1 < ed.text.line_count; ++i) {
    EXPECT_LE(editor_line_length(ed, i), kEditorWrapCol);
    // The last two lines are the end of the paragraph and the added empty line; the ones before
    // them carry a soft break.
    EXPECT_EQ(editor_line_continues(ed, i), i + 2 < ed.text.line_count) << i;
  }
  // Unchanged: leaving writes nothing.
  put_file(path_, "sentinel");
  // The file was changed behind the editor, so a write on closing would replace the sentinel and
  // show.
  editor_close(ed, path_.c_str(), &comment_exists_);
  EXPECT_EQ(get_file(path_), "sentinel");
  // Changed: the paragraph goes back as one line.
  text_bottom(ed);
  // The bottom line is the empty one, so one step up reaches the last row of the paragraph.
  cursor_up(ed);
  line_end(ed);
  insert_char(ed, '!');
  editor_close(ed, path_.c_str(), &comment_exists_);
  EXPECT_EQ(get_file(path_), para + "!\r\n\r\n");
}

TEST_F(EditorFileTest, LongWordsAndLongLinesSurviveSaving) {
  std::string word = rep('x', 100);
  std::string line;
  // Gives at least 3000 characters with a space at the end, which must survive wrapping and
  // joining too.
  for (int n = 0; line.size() < 3000; ++n) line += "w" + std::to_string(n) + " ";
  put_file(path_, word + "\n" + line + "\n" + rep('y', 2047) + "\nend\n");
  editor_open(ed, path_.c_str());
  EXPECT_EQ(text_dump(ed)[0], rep('x', 66) + "|");
  insert_char(ed, '>');
  editor_close(ed, path_.c_str(), &comment_exists_);
  EXPECT_EQ(get_file(path_),
            ">" + word + "\r\n" + line + "\r\n" + rep('y', 2047) + "\r\nend\r\n\r\n");
}

TEST_F(EditorFileTest, ALineOfExactly2047BytesAddsNoEmptyLine) {
  put_file(path_, rep('y', 2047) + "\r\nend\n");
  ASSERT_EQ(load_text(ed, path_.c_str()), 0);
  Lines lines = text_dump(ed);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 2], "end");
  // 2047 = 31 * 66 + 1, so the wrapped line ends in a row with a single y.
  EXPECT_EQ(lines[lines.size() - 3], "y");
}

TEST_F(EditorFileTest, EmptyTextDeletesTheFile) {
  put_file(path_, "abc\n");
  comment_exists_ = 1;
  editor_open(ed, path_.c_str());
  // Three letters and one line join empty the text; the fifth deletion finds nothing left to
  // delete.
  for (int n = 0; n < 5; ++n) delete_forward(ed);
  ASSERT_EQ(text_dump(ed), Lines({""}));
  editor_close(ed, path_.c_str(), &comment_exists_);
  EXPECT_FALSE(exists(path_));
  EXPECT_EQ(comment_exists_, 0);
}

TEST_F(EditorFileTest, OpeningAMissingCommentAndLeavingCreatesNothing) {
  std::string missing = dir_.file("new.txt");
  editor_open(ed, missing.c_str());
  EXPECT_EQ(text_dump(ed), Lines({""}));
  EXPECT_STREQ(ed.text.file_name, missing.c_str());
  editor_close(ed, missing.c_str(), &comment_exists_);
  EXPECT_FALSE(exists(missing));
  // Typing and leaving creates it.
  editor_open(ed, missing.c_str());
  insert_char(ed, 'a');
  editor_close(ed, missing.c_str(), &comment_exists_);
  // The line typed on is the only one here, so a single CR LF follows.
  EXPECT_EQ(get_file(missing), "a\r\n");
  EXPECT_EQ(comment_exists_, 1);
}

TEST_F(EditorFileTest, ReopeningTheSameFileKeepsTextCursorAndView) {
  std::string text;
  for (int n = 0; n < 40; ++n) text += "line " + std::to_string(n) + "\n";
  put_file(path_, text);
  editor_open(ed, path_.c_str());
  for (int n = 0; n < 30; ++n) cursor_down(ed);
  line_end(ed);
  insert_char(ed, '!');
  editor_close(ed, path_.c_str(), &comment_exists_);
  Lines before = text_dump(ed);
  int view_top = ed.text.view_top;
  ASSERT_GT(view_top, 0);
  editor_open(ed, path_.c_str());
  EXPECT_EQ(text_dump(ed), before);
  EXPECT_EQ(ed.text.cursor_line, 30);
  EXPECT_EQ(ed.text.cursor_col, 8);
  EXPECT_EQ(ed.text.view_top, view_top);
  EXPECT_FALSE(ed.text.modified);
  std::string other = dir_.file("other.txt");
  put_file(other, "other\n");
  // Another file replaces the text.
  editor_open(ed, other.c_str());
  EXPECT_EQ(text_dump(ed), Lines({"other", ""}));
  EXPECT_EQ(ed.text.cursor_line, 0);
}

TEST_F(EditorFileTest, AFailedSaveKeepsTheTextModified) {
  std::string bad = dir_.file("no_dir/game.txt");
  editor_open(ed, bad.c_str());
  insert_char(ed, 'a');
  EXPECT_EQ(save_text(ed, bad.c_str()), 1);
  EXPECT_TRUE(ed.text.modified);
  EXPECT_EQ(comment_exists_, 0);
  // Reopened, the text is still there and is saved once the place exists.
  editor_open(ed, bad.c_str());
  EXPECT_EQ(text_dump(ed), Lines({"a"}));
  dir_.make_dir("no_dir");
  // The text is still marked as modified, so closing tries the save again.
  editor_close(ed, bad.c_str(), &comment_exists_);
  EXPECT_EQ(get_file(bad), "a\r\n");
}

TEST_F(EditorFileTest, SavingReplacesALongerOldFile) {
  put_file(path_, "short\n");
  editor_open(ed, path_.c_str());
  // The file grows after it was loaded; remains of the 5000 bytes would show if saving just wrote
  // over its start.
  put_file(path_, rep('q', 5000));
  insert_char(ed, 'a');
  editor_close(ed, path_.c_str(), &comment_exists_);
  EXPECT_EQ(get_file(path_), "ashort\r\n\r\n");
}

TEST_F(EditorFileTest, OutOfMemoryWhileLoadingNeverOverwritesTheFile) {
  std::string text = "one\ntwo\nthree\nfour\n";
  put_file(path_, text);
  text_alloc_budget = 3;
  EXPECT_EQ(load_text(ed, path_.c_str()), 2);
  text_alloc_budget = -1;
  EXPECT_EQ(text_dump(ed), Lines({""}));
  insert_char(ed, 'x');
  // Saving is refused although the text was modified, because it does not hold the file's content.
  // For the same reason reopening the path loads again, unlike after a failed save, where the text
  // in memory is kept.
  EXPECT_EQ(save_text(ed, path_.c_str()), 1);
  EXPECT_EQ(get_file(path_), text);
  // The next opening loads the file again.
  editor_open(ed, path_.c_str());
  EXPECT_EQ(text_dump(ed), Lines({"one", "two", "three", "four", ""}));
}

TEST_F(EditorFileTest, AFileTooLongForTheTextIsNeverOverwritten) {
  std::string text;
  for (int n = 0; n < kEditorMaxLines + 10; ++n) text += "a\n";
  put_file(path_, text);
  // A load cut at the limit still reports success; the refusal comes at saving, where the lines
  // past the limit would be lost.
  ASSERT_EQ(load_text(ed, path_.c_str()), 0);
  EXPECT_EQ(ed.text.line_count, kEditorMaxLines);
  text_bottom(ed);
  insert_char(ed, 'x');
  EXPECT_EQ(save_text(ed, path_.c_str()), 1);
  EXPECT_EQ(get_file(path_), text);
}

}  // namespace
