// The editor opened on a file and driven by button scripts: typing through
// the button table and the on-screen keypad, saving on leave, reopening,
// the empty text, a file that cannot be read, and the program's end.
#include <cstdio>
#include <string>

#include "menus/editor/editor.h"
#include "menus/editor/editor_fixture.h"
#include "menus/editor/editor_screen_fixture.h"
#include "menus/watchdog.h"
#include "shell/shutdown.h"

namespace {

class EditorRunTest : public EditorScreenTest {
 protected:
  void SetUp() override {
    EditorScreenTest::SetUp();
    // The current game's comment file.
    dir_.make_dir("txt");
    std::snprintf(app.home_dir, sizeof app.home_dir, "%s", dir_.path().c_str());
    std::snprintf(app.game_name, sizeof app.game_name, "game");
    path_ = dir_.file("txt/game.txt");
  }
  // Runs one opening of the editor over the script; nothing is held when
  // it opens.
  void run(const std::string& script) {
    host_virtual_push_other();
    push_presses(script);
    Watchdog dog(20, "run_editor");
    run_editor(ed, path_.c_str(), &comment_exists_);
    EXPECT_EQ(host_virtual_pending(), 0) << "the editor was left before the end of: " << script;
  }
  std::string path_;
  int32_t comment_exists_ = 0;  // the game's comment flag, which the editor drives
};

TEST_F(EditorRunTest, TypingReachesTheText) {
  struct Case {
    const char* script;
    const char* saved;
  };
  // On the keypad's letters the centre cell gives Y delete, A 'm', X space
  // and B 'n'; LTRIGGER turns to the digits, where the centre B is '5'.
  const Case cases[] = {
      {"START B SELECT SELECT", "n\r\n"},
      {"START B A X B SELECT SELECT", "nm n\r\n"},
      {"START UP+B LEFT+A R+B R+DOWN+RIGHT+B SELECT SELECT", "fjNZ\r\n"},
      {"START B B Y SELECT SELECT", "n\r\n"},
      {"START L B SELECT SELECT", "5\r\n"},
      {"START L LEFT+Y SELECT SELECT", "\t\r\n"},             // 14: tab
      {"START B L RIGHT+Y L B SELECT SELECT", "n\r\nn\r\n"},  // 10: new line
      {"START B A L RIGHT+X L B SELECT SELECT", "nnm\r\n"},   // 18: text top
      {"B X B SELECT", " \r\n \r\n"},
      {"START B A START L+LEFT B SELECT", " nm\r\n"},  // START hides too
      {"START B A SELECT LEFT Y X SELECT", "\r\nm\r\n"},
      {"START B A SELECT LEFT A SELECT", "n\r\n"},
      {"START B SELECT L+LEFT R+SELECT RIGHT R+Y L+RIGHT R+B SELECT", "nn\r\n"},
      {"START B SELECT R+B SELECT", "n\r\n"},  // nothing copied: paste does nothing
  };
  for (const Case& c : cases) {
    std::remove(path_.c_str());
    ed.text.file_name[0] = '\0';
    reset_keypad_state();
    clipboard_clear(ed);
    run(c.script);
    EXPECT_EQ(get_file(path_), c.saved) << c.script;
  }
}

TEST_F(EditorRunTest, ClearLineOnTheKeypadEmptiesTheLine) {
  // 17 (the digits' centre A) clears the line: the text is empty again,
  // so no file is written.
  run("START B B L A SELECT SELECT");
  EXPECT_FALSE(exists(path_));
  EXPECT_EQ(ed.text.line_count, 1);
}

TEST_F(EditorRunTest, LeavingWritesCrLfLineEnds) {
  put_file(path_, "one\ntwo\n");
  run("B SELECT");
  EXPECT_EQ(get_file(path_), " one\r\ntwo\r\n\r\n");
  EXPECT_EQ(comment_exists_, 1);
}

TEST_F(EditorRunTest, LeavingWithoutAChangeWritesNothing) {
  put_file(path_, "one\ntwo\n");
  run("DOWN RIGHT L+DOWN SELECT");
  EXPECT_EQ(get_file(path_), "one\ntwo\n");
  const std::string missing = dir_.file("missing.txt");
  host_virtual_push_other();
  push_presses("SELECT");
  run_editor(ed, missing.c_str(), nullptr);
  EXPECT_FALSE(exists(missing)) << "opening a missing file and leaving creates nothing";
}

TEST_F(EditorRunTest, ALongParagraphIsShownWrappedAndSavedAsOneLine) {
  std::string line;
  while (line.size() < 200) line += "word ";
  line.resize(200);
  put_file(path_, line + "\n");
  run("L+DOWN B SELECT");
  EXPECT_EQ(get_file(path_), line + "\r\n \r\n");
}

TEST_F(EditorRunTest, ReopeningTheSameFileKeepsTextCursorAndView) {
  put_file(path_, "abc\n");
  run("RIGHT RIGHT SELECT");
  EXPECT_EQ(ed.text.cursor_col, 2);
  // The file changes on disk meanwhile; the text of the last opening stays.
  put_file(path_, "other\n");
  run("B SELECT");
  EXPECT_EQ(get_file(path_), "ab c\r\n\r\n");
  // Another file is loaded afresh.
  const std::string other = dir_.file("other.txt");
  put_file(other, "xyz\n");
  host_virtual_push_other();
  push_presses("B SELECT");
  run_editor(ed, other.c_str(), nullptr);
  EXPECT_EQ(get_file(other), " xyz\r\n\r\n");
}

TEST_F(EditorRunTest, AnEmptyTextDeletesTheFile) {
  put_file(path_, "x\r\n");
  comment_exists_ = 1;
  run("A A SELECT");
  EXPECT_FALSE(exists(path_));
  EXPECT_EQ(comment_exists_, 0);
}

TEST_F(EditorRunTest, SavingAnotherFileLeavesTheCommentFlag) {
  const std::string list = dir_.file("cheat.txt");
  struct Case {
    int flag;
    const char* before;
    const char* script;
  };
  // A text written, and a text emptied (the file deleted).
  const Case cases[] = {
      {0, "", "B SELECT"}, {1, "", "B SELECT"}, {0, "x\n", "A A SELECT"}, {1, "x\n", "A A SELECT"}};
  for (const Case& c : cases) {
    std::remove(list.c_str());
    if (*c.before) put_file(list, c.before);
    ed.text.file_name[0] = '\0';
    comment_exists_ = c.flag;
    host_virtual_push_other();
    push_presses(c.script);
    run_editor(ed, list.c_str(), nullptr);
    EXPECT_EQ(exists(list), *c.before == '\0') << c.script;
    EXPECT_EQ(comment_exists_, c.flag) << c.script;
  }
}

TEST_F(EditorRunTest, HoldingRightMovesEvery150Ms) {
  put_file(path_, "abcdefgh\n");
  host_virtual_push_other();
  host_virtual_push_key(106, true);
  // About 400 ms of readings while RIGHT is held: moves at 0, 151 and 302.
  for (int n = 0; n < 400; ++n) host_virtual_push_other();
  host_virtual_push_key(106, false);
  push_presses("SELECT");
  Watchdog dog(20, "run_editor");
  run_editor(ed, path_.c_str(), &comment_exists_);
  EXPECT_EQ(ed.text.cursor_col, 3);
}

TEST_F(EditorRunTest, AFileThatCannotBeReadWholeIsNotEdited) {
  put_file(path_, "keep me\n");
  text_alloc_budget = 0;
  const uint32_t slept = host_virtual_total_delay();
  host_virtual_push_other();
  push_presses("A A A SELECT");
  run_editor(ed, path_.c_str(), &comment_exists_);
  text_alloc_budget = -1;
  EXPECT_EQ(host_virtual_total_delay() - slept, 1000u) << "\"Can't load file !\" for a second";
  EXPECT_EQ(get_file(path_), "keep me\n");
}

TEST_F(EditorRunTest, AFailedSaveIsShownAndTheTextKept) {
  // The directory is missing, so the file cannot be created.
  std::snprintf(app.home_dir, sizeof app.home_dir, "%s/sub", dir_.path().c_str());
  const std::string in_sub = dir_.file("sub/txt/game.txt");
  host_virtual_push_other();
  push_presses("B SELECT");
  const uint32_t slept = host_virtual_total_delay();
  run_editor(ed, in_sub.c_str(), &comment_exists_);
  EXPECT_EQ(host_virtual_total_delay() - slept, 1000u) << "\"Can't save file !\" for a second";
  EXPECT_TRUE(ed.text.modified);
  EXPECT_EQ(comment_exists_, 0);
  dir_.make_dir("sub");
  dir_.make_dir("sub/txt");
  host_virtual_push_other();
  push_presses("SELECT");
  run_editor(ed, in_sub.c_str(), &comment_exists_);
  EXPECT_EQ(get_file(in_sub), " \r\n") << "the kept text is saved at the next leave";
  EXPECT_EQ(comment_exists_, 1);
}

TEST_F(EditorRunTest, StartWithBothTriggersSavesAndEndsTheProgram) {
  put_file(path_, "abc\n");
  EXPECT_EXIT(
      {
        host_virtual_push_other();
        push_presses("B L+R+START SELECT");
        run_editor(ed, path_.c_str(), &comment_exists_);
        std::_Exit(3);  // not reached
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(get_file(path_), " abc\r\n\r\n");
}

// Closing the window (or SIGTERM) reaches the program as a quit event: the
// typed text is saved on that way out too.
TEST_F(EditorRunTest, AQuitEventWhileEditingSavesTheText) {
  put_file(path_, "abc\n");
  EXPECT_EXIT(
      {
        host_set_quit_handler([] { quit_program(0); });
        host_virtual_push_other();
        push_presses("B");
        host_virtual_push_quit();
        run_editor(ed, path_.c_str(), &comment_exists_);
        std::_Exit(3);  // not reached
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(get_file(path_), " abc\r\n\r\n");
}

}  // namespace
