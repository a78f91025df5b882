// The cheat list viewer through the cheat menu: paging, importing a line
// into the target slot, lines that do not read, and its 22 rows of 52
// characters on the screen.
#include <cstdio>

#include "menus/cheats/cheat_screen_fixture.h"

namespace {

class CheatImportViewTest : public CheatScreenTest {
 protected:
  // count lines "<6000 + i>-<i> Line <i>", as the user's list file.
  void write_numbered_list(int count) {
    std::string text;
    char line[64];
    for (int i = 0; i < count; ++i) {
      std::snprintf(line, sizeof line, "%04X-%02X Line %d\n", 0x6000 + i, i, i);
      text += line;
    }
    write_list(text);
  }
  static void open_viewer() {
    move_down(kCheatItemLoad, kCheatItemImport);
    press({kCodeB});
  }
};

TEST_F(CheatImportViewTest, PagesAndImportsIntoTheSelectedSlotOfAFullTable) {
  write_numbered_list(30);
  std::string full;
  for (int i = 0; i < kCheatCount; ++i) full += "1,7" + std::to_string(i) + "00,1,c\n";
  load_table(full);
  const std::string before = table();

  move_down(kCheatItemLoad, kCheatItemImport);
  press_times(kCodeRight, 3);  // slot 3
  press({kCodeB});             // the viewer
  press({kCodeRight});         // cursor 0 -> 22
  press({kCodeRight});         // 22 + 23 is not below 30: the last line, 29
  press({kCodeLeft});          // 29 -> 7
  press({kCodeUp});            // 6
  press({kCodeB});             // imported; the viewer closes
  press({kCodeA});
  EXPECT_EQ(run_menu(), 1);

  EXPECT_EQ(list_.cursor, 6);
  EXPECT_EQ(list_.top, 6) << "the top line followed the cursor up";
  EXPECT_EQ(app.cheats[3].status, 1);
  EXPECT_EQ(app.cheats[3].address, 0x6006);
  EXPECT_EQ(app.cheats[3].value, 6);
  EXPECT_STREQ(app.cheats[3].comment, "Line 6");
  // Only slot 3 changed.
  std::string want = before;
  want.replace(want.find("3:1,7300,01,c"), 13, "3:1,6006,06,Line 6");
  EXPECT_EQ(table(), want);
}

TEST_F(CheatImportViewTest, SelectLeavesAndTheCursorStaysForTheNextOpening) {
  write_numbered_list(60);
  open_viewer();
  press({kCodeRight, kCodeDown});  // 23: the top line goes to 2
  press({kCodeSelect});
  press({kCodeA});
  EXPECT_EQ(run_menu(), 1);
  EXPECT_EQ(table(), "");
  EXPECT_EQ(list_.cursor, 23);
  EXPECT_EQ(list_.top, 2);

  // Held lists are not read again: the cursor is where it was, the first
  // empty slot takes the line.
  write_list("6000-01 other\n");
  press({kCodeB, kCodeX, kCodeA});
  EXPECT_EQ(run_menu(), 1);
  EXPECT_EQ(table(), "0:1,6017,17,Line 23\n");
}

TEST_F(CheatImportViewTest, ALineThatDoesNotReadKeepsTheViewerOpen) {
  write_list("Lives for ever\n\n   \n7012-5   Lives  \n");
  open_viewer();
  press({kCodeB});     // "Lives for ever": no address
  press({kCodeA});     // A does nothing in the viewer
  press({kCodeDown});  // the blank lines are not in the list
  press({kCodeB});     // "7012-5   Lives  "
  press({kCodeA});     // back in the menu: leave
  EXPECT_EQ(run_menu(), 1);
  EXPECT_EQ(list_.lines.size(), 2u);
  EXPECT_EQ(table(), "0:1,7012,05,Lives  \n");
}

TEST_F(CheatImportViewTest, MissingFileShowsItsLineAndImportsNothing) {
  open_viewer();
  press({kCodeB, kCodeSelect, kCodeA});
  EXPECT_EQ(run_menu(), 1);
  EXPECT_EQ(table(), "");
  ASSERT_EQ(list_.lines.size(), 1u);
  draw_cheat_import_view(list_);
  EXPECT_TRUE(shows_text(40, 15, padded("no cheat file found !", kImportColumns), kTextPink));
}

TEST_F(CheatImportViewTest, ListOfBlankLinesShowsNothingAndIsReadAgain) {
  write_list("\n   \n\r\n");
  open_viewer();
  press({kCodeDown, kCodeRight, kCodeB, kCodeX, kCodeSelect, kCodeA});
  EXPECT_EQ(run_menu(), 1);
  EXPECT_EQ(table(), "");
  EXPECT_EQ(list_.cursor, 0);
  clear_screen(0x1234);
  draw_cheat_import_view(list_);
  EXPECT_EQ(lit(0, 0, kScreenWidth, kScreenHeight), 0);

  write_list("6000-01 now\n");
  press({kCodeB, kCodeB, kCodeA});
  EXPECT_EQ(run_menu(), 1);
  EXPECT_EQ(table(), "0:1,6000,01,now\n");
}

TEST_F(CheatImportViewTest, DrawsTwentyTwoRowsOfFiftyTwoCharacters) {
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "6" + std::to_string(100 + i) + "-01 " +
            std::string(60, static_cast<char>('a' + i % 26)) + "\n";
  write_list(text);
  import_list_open(list_, path("cheat.txt").c_str());
  list_.cursor = 25;
  list_.top = 4;
  clear_screen(0x1234);
  draw_cheat_import_view(list_);

  const auto line = [&](int i) { return padded(list_.lines[i], kImportColumns); };
  EXPECT_TRUE(shows_text(40, 15, line(4), kTextGrey));
  EXPECT_TRUE(shows_text(40, 15 + 10 * 21, line(25), kTextPink));
  EXPECT_TRUE(shows_text(40, 15 + 10 * 20, line(24), kTextGrey));
  // Nothing but the black background right of the 52 characters and below
  // the 22 rows.
  EXPECT_EQ(lit(40 + 6 * kImportColumns, 15, 40, 220), 0);
  EXPECT_EQ(lit(0, 15 + 10 * kImportRows, kScreenWidth, kScreenHeight - 15 - 10 * kImportRows), 0);

  // A short list leaves the rows below it empty.
  write_list("6000-01 one\n6001-02 two\n");
  import_list_discard(list_);
  import_list_open(list_, path("cheat.txt").c_str());
  draw_cheat_import_view(list_);
  EXPECT_TRUE(shows_text(40, 15, padded("6000-01 one", kImportColumns), kTextPink));
  EXPECT_TRUE(shows_text(40, 25, padded("6001-02 two", kImportColumns), kTextGrey));
  EXPECT_EQ(lit(0, 35, kScreenWidth, kScreenHeight - 35), 0);
}

}  // namespace
