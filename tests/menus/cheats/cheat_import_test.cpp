// The cheat list viewer's model: which lines are held, when the file is
// read again, paging, and a line turned into a cheat.
#include "menus/cheats/cheat_fixture.h"

namespace {

class CheatImportTest : public CheatTest {
 protected:
  void open() {
    char list[kPathSize];
    ASSERT_TRUE(cheat_list_path(app.home_dir, list, sizeof list));
    ASSERT_EQ(std::string(list), path("cheat.txt"));
    import_list_open(list_, list);
  }
  std::string lines() const {
    std::string out;
    for (const std::string& l : list_.lines) out += l + "|";
    return out;
  }
  void numbered(int count) {
    list_.lines.clear();
    for (int i = 0; i < count; ++i) list_.lines.push_back(std::to_string(i));
    list_.held = true;
  }
};

TEST_F(CheatImportTest, ListKeepsTheNonBlankLines) {
  write_file(path("cheat.txt"), "7012-05 Lives\r\n\n   \n\t\n  indented\nlast");
  open();
  EXPECT_EQ(lines(), "7012-05 Lives|\t|  indented|last|");
  EXPECT_EQ(list_.cursor, 0);
  EXPECT_EQ(list_.top, 0);
}

TEST_F(CheatImportTest, AtMost8192Lines) {
  std::string text;
  for (int i = 0; i < kImportMaxLines + 5; ++i) text += std::to_string(i) + "\n";
  write_file(path("cheat.txt"), text);
  open();
  ASSERT_EQ(list_.lines.size(), static_cast<size_t>(kImportMaxLines));
  EXPECT_EQ(list_.lines.back(), std::to_string(kImportMaxLines - 1));
}

TEST_F(CheatImportTest, WhenTheFileIsReadAgain) {
  // No file: the notice, read again next time.
  open();
  EXPECT_EQ(lines(), "no cheat file found !|");
  // Only blank lines: empty, read again next time.
  write_file(path("cheat.txt"), "\n  \n");
  open();
  EXPECT_EQ(lines(), "");
  write_file(path("cheat.txt"), "a\nb\nc\n");
  open();
  EXPECT_EQ(lines(), "a|b|c|");
  // Held: neither read again nor moved.
  list_.cursor = 2;
  write_file(path("cheat.txt"), "changed\n");
  open();
  EXPECT_EQ(lines(), "a|b|c|");
  EXPECT_EQ(list_.cursor, 2);
  // After an edit the list is dropped and read again from the top.
  import_list_discard(list_);
  open();
  EXPECT_EQ(lines(), "changed|");
  EXPECT_EQ(list_.cursor, 0);
}

TEST_F(CheatImportTest, Paging) {
  const uint32_t up = button_bit(kButtonUp), down = button_bit(kButtonDown);
  const uint32_t left = button_bit(kButtonLeft), right = button_bit(kButtonRight);
  struct Case {
    int count, cursor, top;
    uint32_t buttons;
    int want_cursor, want_top;
  };
  const Case cases[] = {
      {100, 0, 0, up, 0, 0},
      {100, 5, 0, up, 4, 0},
      {100, 30, 30, up, 29, 29},  // top follows up
      {100, 21, 0, down, 22, 1},  // and down, 21 rows below it at most
      {100, 99, 78, down, 99, 78},
      {100, 22, 1, left, 0, 0},  // below 23: to the first line
      {100, 23, 2, left, 1, 1},
      {100, 50, 40, left, 28, 28},
      {100, 76, 60, right, 98, 77},  // 76 + 23 < 100
      {100, 77, 60, right, 99, 78},  // else the last line
      {10, 0, 0, right, 9, 0},
      {0, 0, 0, right, 0, 0},
      {0, 0, 0, down, 0, 0},
      {100, 5, 0, left | right, 5, 0},  // LEFT and RIGHT act alone only
      {100, 5, 0, down | left, 6, 0},
  };
  for (const Case& c : cases) {
    numbered(c.count);
    list_.cursor = c.cursor;
    list_.top = c.top;
    EXPECT_EQ(import_list_press(list_, app.cheats, c.buttons, 0), ImportStep::none);
    EXPECT_EQ(list_.cursor, c.want_cursor) << c.count << " " << c.cursor << " " << c.buttons;
    EXPECT_EQ(list_.top, c.want_top) << c.count << " " << c.cursor << " " << c.buttons;
  }
}

TEST_F(CheatImportTest, LinesIntoCheats) {
  const std::string thirty(30, 'z');
  struct Case {
    std::string line;
    std::string table;  // "" when the line does not read
  };
  const Case cases[] = {
      {"7012-05 Infinite lives", "0:1,7012,05,Infinite lives\n"},
      {"7012-5", "0:1,7012,05,\n"},  // no space: no description
      {"7012-05    spaced", "0:1,7012,05,spaced\n"},
      {"7012-05x after x", "0:1,7012,05,after x\n"},  // the value ends at the first non-digit
      {"F012-1FF big", "0:1,7012,FF,big\n"},          // masked
      {"  7012-05 lead", "0:1,7012,05,lead\n"},       // "%x" skips leading spaces
      {"7012-05 a-b c", "0:1,7012,05,a-b c\n"},
      {"7012-05 " + thirty, "0:1,7012,05," + thirty.substr(0, 24) + "\n"},
      {"7012 - 05 gap", ""},
      {"7012-", ""},
      {"lives 7012-05", ""},
      {"no cheat file found !", ""},
      {"-", ""},
  };
  for (const Case& c : cases) {
    clear_cheats();
    EXPECT_EQ(import_cheat_line(app.cheats, c.line.c_str(), 0), !c.table.empty()) << c.line;
    EXPECT_EQ(table(), c.table) << c.line;
  }
}

TEST_F(CheatImportTest, ImportGoesToTheTargetSlot) {
  list_.lines = {"header line", "7012-05 Lives"};
  list_.held = true;
  set_cheat(app.cheats[0], 2, 0x100, 0, "mine");
  // A line that does not read keeps the viewer open.
  EXPECT_EQ(import_list_press(list_, app.cheats, button_bit(kButtonB), 6), ImportStep::none);
  EXPECT_EQ(import_list_press(list_, app.cheats, button_bit(kButtonDown), 6), ImportStep::none);
  EXPECT_EQ(import_list_press(list_, app.cheats, button_bit(kButtonX), 6), ImportStep::imported);
  EXPECT_EQ(table(), "0:2,0100,00,mine\n1:1,7012,05,Lives\n");
  // A full table: the selected slot.
  for (int i = 0; i < kCheatCount; ++i) set_cheat(app.cheats[i], 2, 0x100 + i, 0, "mine");
  EXPECT_EQ(import_list_press(list_, app.cheats, button_bit(kButtonB), 6), ImportStep::imported);
  EXPECT_EQ(app.cheats[6].address, 0x7012);
  EXPECT_EQ(app.cheats[5].address, 0x105);
  EXPECT_EQ(app.cheats[7].address, 0x107);
  EXPECT_EQ(import_list_press(list_, app.cheats, button_bit(kButtonB) | button_bit(kButtonX), 6),
            ImportStep::none);
  EXPECT_EQ(import_list_press(list_, app.cheats, button_bit(kButtonSelect), 6), ImportStep::leave);
  EXPECT_EQ(
      import_list_press(
          list_, app.cheats,
          button_bit(kButtonStart) | button_bit(kButtonLTrigger) | button_bit(kButtonRTrigger), 6),
      ImportStep::quit);
}

TEST_F(CheatImportTest, Rows) {
  numbered(30);
  list_.lines[25] = std::string(60, 'w');
  list_.top = 8;
  list_.cursor = 25;
  char row[kImportColumns + 1];
  ASSERT_TRUE(import_row_text(list_, 0, row, sizeof row));
  EXPECT_EQ(std::string(row), "8" + std::string(kImportColumns - 1, ' '));
  ASSERT_TRUE(import_row_text(list_, 17, row, sizeof row));
  EXPECT_EQ(std::string(row), std::string(kImportColumns, 'w'));
  EXPECT_TRUE(import_row_is_cursor(list_, 17));
  EXPECT_FALSE(import_row_is_cursor(list_, 16));
  EXPECT_TRUE(import_row_text(list_, 21, row, sizeof row));
  EXPECT_FALSE(import_row_text(list_, 22, row, sizeof row));  // 22 rows
  list_.top = 10;
  EXPECT_FALSE(import_row_text(list_, 20, row, sizeof row));  // past the end of the list
}

}  // namespace
