// The editor's screen and buttons: the button table in its order, the
// keypad's editing codes, the reading loop's repeat rules, and what is
// drawn: text cells, the tab's diamond, marked cells, the blinking cursor.
#include <string>

#include "menus/editor/editor_fixture.h"
#include "menus/editor/editor_keys.h"
#include "menus/editor/editor_screen_fixture.h"

namespace {

using A = EditorAction;

// Checks that one button mask gives one action when several rows could match. Rows are tried in a
// fixed order and extra buttons do not spoil a match, so the combined masks below matter most:
// moving a row changes them while the single buttons still pass.
TEST(EditorKeys, TheTableInItsOrder) {
  struct Case {
    uint32_t mask;
    A action;
  };
  const uint32_t L = kMaskLTrigger, R = kMaskRTrigger;
  // START | L | R | B still quits, but START | L lacks a trigger for quitting and falls through to
  // the keypad row. SELECT with R toggles marking, while with L it still leaves, because no L row
  // takes SELECT.
  const Case cases[] = {
      {kMaskStart | L | R, A::kQuit},
      {kMaskStart | L | R | kMaskB, A::kQuit},
      {kMaskStart, A::kShowKeypad},
      {kMaskStart | L, A::kShowKeypad},
      {R | kMaskUp, A::kPageUp},
      {R | kMaskUp | kMaskY, A::kPageUp},  // R rows before the plain buttons
      {R | kMaskDown, A::kPageDown},
      {R | kMaskRight, A::kWordRight},
      {R | kMaskLeft, A::kWordLeft},
      {R | kMaskSelect, A::kToggleMarking},
      {R | kMaskY, A::kCopy},
      {R | kMaskX, A::kCut},
      {R | kMaskB, A::kPaste},
      {R | kMaskA, A::kReflow},
      {R | L | kMaskUp, A::kPageUp},  // R rows before L rows
      {L | kMaskUp, A::kTextTop},
      {L | kMaskY, A::kTextTop},
      {L | kMaskDown, A::kTextBottom},
      {L | kMaskX, A::kTextBottom},
      {L | kMaskRight, A::kLineEnd},
      {L | kMaskB, A::kLineEnd},
      {L | kMaskLeft, A::kLineStart},
      {L | kMaskA, A::kLineStart},
      {L | kMaskDown | kMaskY, A::kTextTop},  // UP or Y comes first
      {kMaskUp, A::kCursorUp},
      {kMaskUp | kMaskY, A::kCursorUp},
      {kMaskDown, A::kCursorDown},
      {kMaskRight, A::kCursorRight},
      {kMaskLeft, A::kCursorLeft},
      {kMaskY, A::kDeleteBackward},
      {kMaskY | kMaskA, A::kDeleteBackward},
      {kMaskA, A::kDeleteForward},
      {kMaskB, A::kInsertSpace},
      {kMaskX, A::kSplitLine},
      {kMaskSelect, A::kLeave},
      {L | kMaskSelect, A::kLeave},
      {L, A::kNone},
      {R, A::kNone},
      {L | R, A::kNone},
      {0, A::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(editor_key_action(c.mask), c.action) << "mask 0x" << std::hex << c.mask;
}

// Only editing codes map to an action. A typed character such as 'a' gives kNone, as do the unused
// codes, so the caller cannot take kNone to mean that nothing was typed.
TEST(EditorKeys, KeypadAnswers) {
  struct Case {
    int answer;
    A action;
  };
  const Case cases[] = {{0, A::kNone},           {1, A::kHideKeypad}, {2, A::kHideKeypad},
                        {9, A::kDeleteBackward}, {10, A::kSplitLine}, {14, A::kInsertTab},
                        {17, A::kClearLine},     {18, A::kTextTop},   {3, A::kNone},
                        {4, A::kNone},           {11, A::kNone},      {12, A::kNone},
                        {15, A::kNone},          {16, A::kNone},      {'a', A::kNone}};
  for (const Case& c : cases) EXPECT_EQ(editor_keypad_action(c.answer), c.action) << c.answer;
}

class EditorDrawTest : public EditorScreenTest {
 protected:
  // Cells are 6 pixels wide and 10 high, counted from the text's corner and not from the view, so
  // r and c are screen positions even when the text is scrolled.
  static int cell_x(int c) { return kEditorTextX + 6 * c; }
  static int cell_y(int r) { return kEditorTextY + 10 * r; }
  // The glyph's set pixels in fg and the others in bg.
  bool shows(int r, int c, uint8_t code, uint16_t fg, uint16_t bg) {
    return cell_is_glyph(cell_x(c), cell_y(r), code, fg, bg);
  }
  // The cursor is a vertical line on the cell's left edge. Rows are 10 pixels apart, so y = 10
  // already lies in the row below.
  bool cursor_at(int r, int c) {
    for (int y = 0; y <= 10; ++y)
      if (pixel(cell_x(c), cell_y(r) + y) != colour(kEditorTextColour)) return false;
    return true;
  }
  // Drawn at a moment when the cursor is hidden and not moving.
  void draw_without_cursor() {
    // Call this after the text and cursor are set up, since a move still pending would show the
    // cursor over a cell being checked. Restarting the blink time keeps the hidden phase from
    // running out during the drawing.
    ed.text.moved = false;
    ed.screen.cursor_visible = false;
    ed.screen.cursor_changed_ms = host_ticks();
    draw_editor(ed);
  }
};

TEST_F(EditorDrawTest, TextCellsOverTheHelpPicture) {
  const uint16_t bg = screen_color(0, 0, 128);
  use_picture(bg);
  set_text(ed, {"a\tb\x01z", "second"});
  draw_without_cursor();
  const uint16_t cyan = colour(kEditorTextColour);
  EXPECT_EQ(cyan, screen_color(0, 255, 255));
  EXPECT_TRUE(shows(0, 0, 'a', cyan, bg));
  EXPECT_TRUE(shows(0, 1, kEditorTabGlyph, cyan, bg)) << "a tab is the diamond, one column";
  EXPECT_TRUE(shows(0, 2, 'b', cyan, bg));
  EXPECT_TRUE(shows(0, 3, ' ', cyan, bg)) << "another control byte is a space";
  EXPECT_TRUE(shows(0, 4, 'z', cyan, bg));
  EXPECT_TRUE(shows(1, 5, 'd', cyan, bg));
  EXPECT_EQ(pixel(0, 0), bg) << "left of the text: the picture";
}

// Marking runs in reading order, not as a rectangle: row 0 from column 2 to its end, then row 1 up
// to and including the cursor's column 2. Marked glyphs take the picture's colour on black.
TEST_F(EditorDrawTest, MarkedCellsAreInverted) {
  const uint16_t bg = screen_color(128, 0, 0);
  use_picture(bg);
  set_text(ed, {"abcdef", "ghij", "klm"}, 0, 2);
  toggle_marking(ed);  // from (0, 2)
  cursor_down(ed);     // to (1, 2)
  draw_without_cursor();
  const uint16_t cyan = colour(kEditorTextColour), black = colour(kColourBlack);
  EXPECT_TRUE(shows(0, 1, 'b', cyan, bg));
  for (int c = 2; c < 6; ++c) EXPECT_TRUE(shows(0, c, "abcdef"[c], bg, black)) << c;
  for (int c = 0; c <= 2; ++c) EXPECT_TRUE(shows(1, c, "ghij"[c], bg, black)) << c;
  EXPECT_TRUE(shows(1, 3, 'j', cyan, bg));
  EXPECT_TRUE(shows(2, 0, 'k', cyan, bg));
}

TEST_F(EditorDrawTest, TheViewDecidesWhatIsShown) {
  Lines lines;
  for (int n = 0; n < 40; ++n) lines.push_back("line" + std::to_string(n) + std::string(80, 'x'));
  set_text(ed, lines);
  ed.text.view_top = 10;
  ed.text.view_left = 4;
  draw_without_cursor();
  const uint16_t cyan = colour(kEditorTextColour);
  EXPECT_TRUE(shows(0, 0, '1', cyan, 0));
  EXPECT_TRUE(shows(0, 1, '0', cyan, 0));
  EXPECT_TRUE(shows(23, 0, '3', cyan, 0));
  EXPECT_TRUE(shows(23, 65, 'x', cyan, 0)) << "66 columns";
  int past = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = cell_x(66); x < kScreenWidth; ++x) past += pixel(x, y) == cyan;
  EXPECT_EQ(past, 0) << "nothing drawn past column 66";
}

// The clock stands still here, otherwise each reading would add 1 ms and blur the line between 500
// and 501.
TEST_F(EditorDrawTest, TheCursorBlinksEvery500MsAndStaysWhileMoving) {
  host_virtual_set_tick_step(0);
  set_text(ed, {"hello"}, 0, 3);
  ed.text.moved = false;
  ed.screen.cursor_visible = true;
  ed.screen.cursor_changed_ms = host_ticks();
  host_virtual_advance(500);
  draw_editor(ed);
  EXPECT_TRUE(cursor_at(0, 3)) << "500 ms: still shown";
  host_virtual_advance(1);
  draw_editor(ed);
  EXPECT_FALSE(cursor_at(0, 3)) << "501 ms: hidden";
  EXPECT_TRUE(shows(0, 3, 'l', colour(kEditorTextColour), 0));
  ed.text.moved = true;
  draw_editor(ed);
  EXPECT_TRUE(cursor_at(0, 3)) << "shown while moving";
  // The hidden phase must have survived the drawing while moving: the next flip then shows the
  // cursor, where a phase turned to shown would now hide it.
  ed.text.moved = false;
  host_virtual_advance(501);
  draw_editor(ed);
  EXPECT_TRUE(cursor_at(0, 3)) << "shown again after another 501 ms";
}

// The white fill makes the check count: the pixel is black only if drawing clears the screen
// itself.
TEST_F(EditorDrawTest, WithoutAPictureTheScreenStartsBlack) {
  clear_screen(screen_color(255, 255, 255));
  set_text(ed, {"x"});
  draw_without_cursor();
  EXPECT_EQ(pixel(200, 200), 0) << "no text left over from an earlier drawing";
}

}  // namespace
