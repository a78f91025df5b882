// Editor operations as scripts run on a starting text: the lines (with
// their soft breaks) and the cursor they leave.
#include <string>
#include <utility>
#include <vector>

#include "menus/editor/editor_fixture.h"

namespace {

// Runs editing and cursor operations on small texts and compares the outcome with tables.
// EditScript puts a text in place, runs a whole script and checks the final lines and cursor;
// MoveScript checks the cursor after each step and that the text stayed unchanged. The single
// tests that follow look at state the tables do not show: wanted column, view position, marks,
// modified flag and line capacity. The last ones call reflow_paragraph() and wrap_into_lines()
// directly, the code that breaks a paragraph into rows of up to 66 characters.
std::string rep(char c, int n) { return std::string(n, c); }

struct EditCase {
  const char* name;
  Lines text;
  int line, col;  // starting cursor
  // Steps are separated by white space, so text after "t:" cannot contain a space; "sp" types one.
  std::string script;
  Lines want;
  int want_line, want_col;
};

// A row holds 66 characters. Typing "sx" after 60 x, a space and "word" gives 66 and then 67, so
// "wordsx" moves down and the space turns into the soft break. One deletion in front makes 59 + 1
// + 6 = 66 and the word comes back; starting from 61 x it would be 67, and it stays below.
const std::vector<EditCase>& edit_cases() {
  static const std::vector<EditCase> cases = {
      {"typing 70 letters wraps after 66",
       {""},
       0,
       0,
       "t:" + rep('a', 70),
       {rep('a', 66) + "|", "aaaa"},
       1,
       4},
      {"typing on into the second line keeps the paragraph",
       {""},
       0,
       0,
       "t:" + rep('a', 70) + " t:bb",
       {rep('a', 66) + "|", "aaaabb"},
       1,
       6},
      {"a word passing column 66 moves whole to the next line",
       {rep('x', 60) + " word", ""},
       0,
       65,
       "t:sx",
       {rep('x', 60) + "\\", "wordsx", ""},
       1,
       6},
      {"deleting before the moved word brings it back once it fits",
       {rep('x', 60) + " word", ""},
       0,
       65,
       "t:sx at:0,10 bs",
       {rep('x', 59) + " wordsx", ""},
       0,
       9},
      {"one deletion too few leaves the word on the next line",
       {rep('x', 61) + " word", ""},
       0,
       66,
       "t:sx at:0,10 bs",
       {rep('x', 60) + "\\", "wordsx", ""},
       0,
       9},
      {"a space typed on the wrap column opens an empty line",
       {rep('a', 66), ""},
       0,
       66,
       "sp",
       {rep('a', 66) + "\\", "", ""},
       1,
       0},
      {"typing past the end of the last line pads with a space",
       {"ab", "cd"},
       1,
       2,
       "right t:x",
       {"ab", "cd x"},
       1,
       4},
      {"a tab is one column and a place to wrap",
       {rep('a', 64), ""},
       0,
       64,
       "tab t:bbbb",
       {rep('a', 64) + "\\", "bbbb", ""},
       1,
       4},
      {"a typed control byte becomes a space", {"ab"}, 0, 1, "t:\x07", {"a b"}, 0, 2},
      {"split in a plain line", {"hello world"}, 0, 5, "split", {"hello", " world"}, 1, 0},
      {"split at the line end makes an empty line",
       {"hello", "next"},
       0,
       5,
       "split",
       {"hello", "", "next"},
       1,
       0},
      {"split inside a soft paragraph rejoins with a space and ends it",
       {"aaa bbb\\", "ccc\\", "ddd"},
       0,
       3,
       "split",
       {"aaa  bbb", "ccc\\", "ddd"},
       0,
       4},
      {"delete_backward at the start of the text does nothing",
       {"abc", "def"},
       0,
       0,
       "bs",
       {"abc", "def"},
       0,
       0},
      {"delete_backward at column 0 joins onto the previous line",
       {"abc", "def"},
       1,
       0,
       "bs",
       {"abcdef"},
       0,
       3},
      {"delete_backward past the end only moves", {"ab"}, 0, 2, "right right bs", {"ab"}, 0, 3},
      {"delete_forward at the end joins the next line",
       {"abc", "def", "g"},
       0,
       3,
       "del",
       {"abcdef", "g"},
       0,
       3},
      {"delete_forward at the end of the text does nothing", {"abc"}, 0, 3, "del", {"abc"}, 0, 3},
      {"joining a soft-wrapped line's end merges the words",
       {rep('a', 40) + " " + rep('b', 20) + "\\", rep('c', 10)},
       0,
       61,
       "del",
       {rep('a', 40) + "\\", rep('b', 20) + rep('c', 10)},
       1,
       20},
      {"a joined line keeps the paragraph of the line it took in",
       {"abc", "def\\", "ghi"},
       1,
       0,
       "bs",
       {"abcdef ghi"},
       0,
       3},
      {"deleting every character leaves one empty line",
       {"abc", "de", "", "f"},
       0,
       0,
       "del del del del del del del del del del",
       {""},
       0,
       0},
      {"clear_line empties the line and keeps its soft break",
       {"abc\\", "def"},
       0,
       2,
       "clear",
       {"\\", "def"},
       0,
       0},
      {"typing after clear_line rejoins the paragraph",
       {"abc\\", "def"},
       0,
       2,
       "clear t:x",
       {"x def"},
       0,
       1},
      {"an empty line inside a paragraph does not shift the cursor",
       {"abc\\", "\\", "def"},
       2,
       0,
       "t:x",
       {"abc xdef"},
       0,
       5},
      {"split at column 0 inside a soft paragraph keeps the cursor on the word",
       {"aaa\\", "bbb\\", "ccc"},
       1,
       0,
       "split",
       {"aaa bbb", "ccc"},
       0,
       4},
      {"reflow joins short soft lines", {"ab\\", "cd\\", "ef"}, 1, 1, "reflow", {"ab cd ef"}, 0, 4},
      {"reflow of an empty paragraph does nothing", {"\\", ""}, 0, 0, "reflow", {"\\", ""}, 0, 0},
      {"a word longer than a line keeps no space inside after an edit",
       {rep('a', 66) + "|", rep('a', 34)},
       0,
       10,
       "t:b",
       {rep('a', 10) + "b" + rep('a', 55) + "|", rep('a', 35)},
       0,
       11},
      {"copy a one-line region ending at the line end, paste it mid-line",
       {"hello world", "abcdef"},
       0,
       6,
       "mark end copy at:1,3 paste",
       {"hello world", "abcworlddef"},
       1,
       8},
      {"pasting twice inserts the text twice",
       {"hello world", "abcdef"},
       0,
       6,
       "mark end copy at:1,3 paste paste",
       {"hello world", "abcworldworlddef"},
       1,
       13},
      {"paste while marking does nothing",
       {"hello world", "abcdef"},
       0,
       6,
       "mark end copy at:1,3 mark right paste",
       {"hello world", "abcdef"},
       1,
       4},
      {"copy takes the region's columns inclusive",
       {"hello world"},
       0,
       0,
       "mark wr copy end paste",
       {"hello worldhello w"},
       0,
       18},
      {"cut on one line removes the marked characters",
       {"hello world"},
       0,
       0,
       "mark wr cut",
       {"orld"},
       0,
       0},
      {"an empty region cuts nothing", {"hello"}, 0, 2, "mark cut", {"hello"}, 0, 2},
      {"copy over three lines pasted into an empty line",
       {"one two", "three", "four five", ""},
       0,
       4,
       "mark down down copy bottom paste",
       {"one two", "three", "four five", "two", "three", "four "},
       5,
       5},
      {"cut over three lines joins the start and the end",
       {"one two", "three", "four five", ""},
       0,
       4,
       "mark down down cut",
       {"one five", ""},
       0,
       4},
      {"cut and paste back restores the lines",
       {"one two", "three", "four five", ""},
       0,
       4,
       "mark down down cut paste",
       {"one two", "three", "four five", ""},
       2,
       5},
      {"a multi-line paste inside a soft paragraph keeps the order",
       {"aaa bbb\\", "ccc", "X", "Y", "Z"},
       2,
       0,
       "mark down down right copy at:0,3 paste",
       {"aaaX", "Y", "Z bbb ccc", "X", "Y", "Z"},
       2,
       1},
      {"delete with a region marked cuts it",
       {"abcdef"},
       0,
       1,
       "mark right right del",
       {"aef"},
       0,
       1},
      {"a long first piece makes its line wrap too",
       {"hello world", "z", rep('b', 60) + " cccc"},
       0,
       0,
       "mark down right copy at:2,60 paste",
       {"hello world", "z", rep('b', 60) + "hello\\", "world", "z cccc"},
       4,
       1},
  };
  return cases;
}

class EditScript : public EditorTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(EditScript, LeavesLinesAndCursor) {
  const EditCase& c = edit_cases()[GetParam()];
  SCOPED_TRACE(c.name);
  // The lines are stored as given, without wrapping, so a case may start from a line longer than a
  // row; it is wrapped when an edit reflows it.
  set_text(ed, c.text, c.line, c.col);
  run_script(ed, c.script);
  EXPECT_EQ(text_dump(ed), c.want);
  EXPECT_EQ(ed.text.cursor_line, c.want_line);
  EXPECT_EQ(ed.text.cursor_col, c.want_col);
}

// The range takes its size from the table, so a new row is run without further changes.
INSTANTIATE_TEST_SUITE_P(Cases, EditScript, ::testing::Range<size_t>(0, edit_cases().size()));

// Moves with the cursor after every step.
struct MoveCase {
  const char* name;
  Lines text;
  int line, col;
  std::string script;
  std::vector<std::pair<int, int>> trail;
};

// Vertical moves aim for a remembered column and stop at the line's end when it is shorter: from
// column 10 down to "abcd" gives 4, and the next long line gives 10 again. After line_end they aim
// for line ends until a horizontal move sets a new column, so 30 becomes 29 and stays 29. Moving
// right on the last line may pass its end.
const std::vector<MoveCase>& move_cases() {
  static const std::vector<MoveCase> cases = {
      {"down into a short line and on into a long one returns to the column",
       {rep('a', 20), "abcd", rep('b', 30)},
       0,
       10,
       "down down",
       {{1, 4}, {2, 10}}},
      {"up remembers the column the same way",
       {rep('a', 20), "abc", rep('b', 30)},
       2,
       8,
       "up up",
       {{1, 3}, {0, 8}}},
      {"after line_end vertical moves visit the line ends",
       {rep('a', 40), rep('b', 30), rep('c', 5), rep('d', 50)},
       0,
       3,
       "end down down down",
       {{0, 40}, {1, 30}, {2, 5}, {3, 50}}},
      {"a horizontal move ends following line ends",
       {rep('a', 40), rep('b', 30), rep('c', 50)},
       0,
       3,
       "end down left down",
       {{0, 40}, {1, 30}, {1, 29}, {2, 29}}},
      {"down into an empty line goes to column 0 and back",
       {rep('a', 20), "", rep('b', 30)},
       0,
       12,
       "down down",
       {{1, 0}, {2, 12}}},
      {"vertical moves stop at the text's ends",
       {"ab", "cd"},
       0,
       1,
       "up down down",
       {{0, 1}, {1, 1}, {1, 1}}},
      {"left at column 0 goes to the previous line's end",
       {"a", "b", "c", "d", "eeeee", "f"},
       5,
       0,
       "left left",
       {{4, 5}, {4, 4}}},
      {"right at a line end goes to the next line, at the last one past the end",
       {"ab", "cd"},
       0,
       2,
       "right right right right",
       {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
      {"left at the start of the text stays", {"ab"}, 0, 0, "left", {{0, 0}}},
      {"word_right skips to each word start, then the line end",
       {"one  two three"},
       0,
       0,
       "wr wr wr wr",
       {{0, 5}, {0, 9}, {0, 14}, {0, 14}}},
      {"word_left steps back over spaces and the word",
       {"one  two three"},
       0,
       14,
       "wl wl wl wl",
       {{0, 9}, {0, 5}, {0, 0}, {0, 0}}},
      {"word_left stops after a space in column 0", {" ab cd"}, 0, 3, "wl", {{0, 1}}},
      {"page moves keep the column, limited to the text",
       Lines(30, "abc"),
       2,
       2,
       "pgdn pgdn pgup pgup",
       {{26, 2}, {29, 2}, {5, 2}, {0, 2}}},
      {"text_bottom and text_top go to column 0",
       {"abc", "def", "ghi"},
       1,
       2,
       "bottom top",
       {{2, 0}, {0, 0}}},
      {"line_start goes to column 0", {"abc"}, 0, 2, "home", {{0, 0}}},
      {"the column never passes 2047", {"ab"}, 0, 2046, "right right", {{0, 2047}, {0, 2047}}},
  };
  return cases;
}

class MoveScript : public EditorTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(MoveScript, VisitsPositions) {
  const MoveCase& c = move_cases()[GetParam()];
  SCOPED_TRACE(c.name);
  set_text(ed, c.text, c.line, c.col);
  Lines before = text_dump(ed);
  std::vector<std::string> steps = split_script(c.script);
  // The loop reads one trail entry per step, so a difference in length must stop the test here.
  ASSERT_EQ(steps.size(), c.trail.size());
  for (size_t n = 0; n < steps.size(); ++n) {
    run_step(ed, steps[n]);
    EXPECT_EQ(std::make_pair(ed.text.cursor_line, ed.text.cursor_col), c.trail[n])
        << "after step " << n << " (" << steps[n] << ")";
    // set_text() cleared this flag, so the first step must set it, even one that cannot go
    // anywhere, such as "left" at (0,0).
    EXPECT_TRUE(ed.text.moved);
  }
  EXPECT_EQ(text_dump(ed), before);
  EXPECT_FALSE(ed.text.modified);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveScript, ::testing::Range<size_t>(0, move_cases().size()));

TEST_F(EditorTest, LineEndSetsTheEndFlagAndHighestColumn) {
  set_text(ed, {"abc", "de"}, 0, 1);
  line_end(ed);
  EXPECT_TRUE(ed.text.at_end);
  // The highest column makes later vertical moves stop at the end of whatever line they reach.
  EXPECT_EQ(ed.text.want_col, kEditorMaxCol);
  cursor_left(ed);
  EXPECT_FALSE(ed.text.at_end);
  EXPECT_EQ(ed.text.want_col, 2);
}

TEST_F(EditorTest, ViewFollowsTheCursor) {
  set_text(ed, Lines(60, "abc"), 0, 0);
  for (int n = 0; n < 30; ++n) cursor_down(ed);
  EXPECT_EQ(ed.text.view_top, 30 - (kEditorRows - 1));
  text_top(ed);
  EXPECT_EQ(ed.text.view_top, 0);
  page_down(ed);
  EXPECT_EQ(ed.text.view_top, 1);

  set_text(ed, {"ab"}, 0, 2);
  for (int n = 0; n < 70; ++n) cursor_right(ed);
  EXPECT_EQ(ed.text.cursor_col, 72);
  // The cursor went past the end of "ab", and the view scrolled just far enough to show it in the
  // last column.
  EXPECT_EQ(ed.text.view_left, 72 - (kEditorCols - 1));
  cursor_left(ed);
  EXPECT_EQ(ed.text.view_left, 7);
  line_start(ed);
  EXPECT_EQ(ed.text.view_left, 0);
  // Going left of the view jumps back by a third of its width.
  run_script(ed, "at:0,200 at:0,100");
  EXPECT_EQ(ed.text.view_left, 100 - kEditorViewBackJump);
}

TEST_F(EditorTest, MarkingFollowsMovesAndShrinksFromBelow) {
  set_text(ed, Lines(8, "0123456789"), 3, 5);
  toggle_marking(ed);
  cursor_down(ed);
  cursor_down(ed);
  cursor_up(ed);
  EXPECT_TRUE(ed.text.marking);
  EXPECT_EQ(ed.text.mark_start_line, 3);
  EXPECT_EQ(ed.text.mark_start_col, 5);
  EXPECT_EQ(ed.text.mark_end_line, 4);
  EXPECT_EQ(ed.text.mark_end_col, 5);
  // line_start does not extend the region.
  line_start(ed);
  EXPECT_EQ(ed.text.mark_end_col, 5);
}

TEST_F(EditorTest, MarkingShrinksFromAboveWhenMovingDownFromTheStart) {
  set_text(ed, Lines(8, "0123456789"), 5, 5);
  toggle_marking(ed);
  run_script(ed, "up up up");
  EXPECT_EQ(ed.text.mark_start_line, 2);
  EXPECT_EQ(ed.text.mark_end_line, 5);
  cursor_down(ed);
  EXPECT_EQ(ed.text.mark_start_line, 3);
  EXPECT_EQ(ed.text.mark_start_col, 5);
  EXPECT_EQ(ed.text.mark_end_line, 5);
  // Coming up past the start moves the start again.
  run_script(ed, "up up");
  EXPECT_EQ(ed.text.mark_start_line, 1);
  EXPECT_EQ(ed.text.mark_end_line, 5);
}

TEST_F(EditorTest, MarkedCellsFollowTheRegionRules) {
  set_text(ed, Lines(5, "0123456789"), 1, 3);
  toggle_marking(ed);
  // Start and end are the same cell here. Although the end column counts as inside otherwise, such
  // a region marks nothing, just as "mark cut" cuts nothing.
  EXPECT_FALSE(editor_cell_marked(ed, 1, 3));  // empty region
  cursor_right(ed);
  cursor_right(ed);
  EXPECT_TRUE(editor_cell_marked(ed, 1, 3));
  EXPECT_TRUE(editor_cell_marked(ed, 1, 5));
  EXPECT_FALSE(editor_cell_marked(ed, 1, 6));
  cursor_down(ed);
  cursor_down(ed);  // region (1,3)-(3,5)
  // Over several lines the first is marked from its start column on, those between entirely, and
  // the last up to and including the end column.
  EXPECT_FALSE(editor_cell_marked(ed, 1, 2));
  EXPECT_TRUE(editor_cell_marked(ed, 1, 9));
  EXPECT_TRUE(editor_cell_marked(ed, 2, 0));
  EXPECT_TRUE(editor_cell_marked(ed, 3, 5));
  EXPECT_FALSE(editor_cell_marked(ed, 3, 6));
  toggle_marking(ed);
  EXPECT_FALSE(editor_cell_marked(ed, 2, 0));
}

TEST_F(EditorTest, EditsSetModifiedAndClearMarkingMovesDoNot) {
  set_text(ed, {"abc"}, 0, 1);
  toggle_marking(ed);
  cursor_right(ed);
  EXPECT_TRUE(ed.text.marking);
  EXPECT_FALSE(ed.text.modified);
  // Copying ends the marking but changes no text, so modified stays false; the insertion below
  // ends it and sets modified.
  copy_region(ed);
  EXPECT_FALSE(ed.text.marking);
  EXPECT_FALSE(ed.text.modified);
  EXPECT_EQ(clip_dump(ed), std::vector<std::string>({"bc"}));
  toggle_marking(ed);
  insert_char(ed, 'x');
  EXPECT_FALSE(ed.text.marking);
  EXPECT_TRUE(ed.text.modified);
}

TEST_F(EditorTest, CopyOverLinesTakesEmptyPiecesForEmptyLines) {
  set_text(ed, {"ab", "", "cd"}, 0, 1);
  run_script(ed, "mark down down copy");
  // The wanted column 1 survives the empty line, so the cursor ends on the d, which the region
  // includes.
  EXPECT_EQ(clip_dump(ed), std::vector<std::string>({"b", "", "cd"}));
}

TEST_F(EditorTest, ResetLeavesOneEmptyLine) {
  set_text(ed, {"abc", "def"}, 1, 2);
  // Marking and line_end() set the flags and the wanted column first, so that the reset has
  // something to clear.
  toggle_marking(ed);
  line_end(ed);
  editor_reset(ed);
  EXPECT_EQ(text_dump(ed), Lines({""}));
  EXPECT_EQ(ed.text.cursor_line, 0);
  EXPECT_EQ(ed.text.cursor_col, 0);
  EXPECT_FALSE(ed.text.marking);
  EXPECT_FALSE(ed.text.at_end);
  EXPECT_EQ(ed.text.want_col, 0);
}

TEST_F(EditorTest, LineCapacityGrowsByHalfUpToTheLineLimit) {
  set_text(ed, {"abcd"});
  // The steps build on one another. 4 fits the stored line; 5 does not and gives 5 * 3 / 2 + 1 =
  // 8, which then also serves 8; 9 gives 14. For 2000 the formula would give 3001, so the line
  // limit takes its place.
  struct Step {
    int need, capacity;
  } steps[] = {
      {4, 4}, {5, 5 * 3 / 2 + 1}, {8, 8}, {9, 9 * 3 / 2 + 1}, {2000, kEditorMaxLineLength}};
  for (const Step& s : steps) {
    EditorLine* line = store_writable(ed, 0, s.need);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->capacity, s.capacity) << s.need;
  }
  EXPECT_EQ(text_dump(ed), Lines({"abcd"}));
}

TEST_F(EditorTest, AFullLineTakesNoMoreCharacters) {
  std::string full(kEditorMaxLineLength, 'a');
  set_text(ed, {full}, 0, 100);
  // The line has no room for another byte, so the key is ignored: the cursor does not advance and
  // the text does not count as modified.
  insert_char(ed, 'x');
  EXPECT_EQ(text_dump(ed), Lines({full}));
  EXPECT_EQ(ed.text.cursor_col, 100);
  EXPECT_FALSE(ed.text.modified);
}

TEST_F(EditorTest, PaddingToTheLastColumnWrapsTheLine) {
  // The cursor stands far behind an empty line's end, so the insertion first fills the gap with
  // spaces up to that column and the result has to be wrapped.
  set_text(ed, {""}, 0, kEditorMaxCol);
  insert_char(ed, 'x');
  // The padding spaces vanish into soft breaks; the x ends the text.
  Lines lines = text_dump(ed);
  EXPECT_EQ(lines.back(), "x");
  for (int i = 0; i < ed.text.line_count; ++i) EXPECT_LE(editor_line_length(ed, i), kEditorWrapCol);
}

}  // namespace

namespace {

TEST_F(EditorTest, ReflowOfAWrappedParagraphChangesNothing) {
  std::string para = std::string(40, 'a') + " " + std::string(40, 'b');
  set_text(ed, {para}, 0, 0);
  reflow_paragraph(ed, 0);
  EXPECT_TRUE(ed.text.modified);
  Lines wrapped = text_dump(ed);
  // The first reflow really wrapped the line and set the flag. It is cleared so that the second
  // one can show that it finds nothing to do.
  ed.text.modified = false;
  run_script(ed, "down right");
  reflow_paragraph(ed, 0);
  EXPECT_EQ(text_dump(ed), wrapped);
  EXPECT_FALSE(ed.text.modified);
  EXPECT_EQ(ed.text.cursor_line, 1);
  EXPECT_EQ(ed.text.cursor_col, 1);
}

}  // namespace

namespace {

struct WrapCase {
  const char* name;
  std::string text;
  // This is an index into text, turned into a line and column while wrapping; -1 asks for no
  // placement.
  int cursor_offset;
  Lines want;  // inserted in front of the one empty line
  int want_line, want_col;
};

TEST_F(EditorTest, WrapIntoLinesBreaksAndPlacesTheCursor) {
  std::string a60(60, 'a');
  std::string w66(66, 'w');
  // With 60 a and ten spaces, the row keeps six spaces to reach 66 and the other four vanish in
  // the break. Offset 68 lies among those four, so the cursor stays at (0,66). In the case before
  // it the b word starts at offset 61, so offset 70 becomes column 9 of the next row. A cut word
  // loses no character: offset 66 is the x, at (1,0).
  const WrapCase cases[] = {
      {"empty text inserts nothing", "", 0, {""}, 0, 0},
      {"short text is one line", "abc", 2, {"abc", ""}, 0, 2},
      {"break at white space on the wrap column",
       w66 + " tail",
       67,
       {w66 + "\\", "tail", ""},
       1,
       0},
      {"break at the last space before it",
       a60 + " " + "bbbbbbbbbb",
       70,
       {a60 + "\\", "bbbbbbbbbb", ""},
       1,
       9},
      {"a cursor in swallowed white space stays at the line end",
       a60 + std::string(10, ' ') + "bbbbbbbbbb",
       68,
       {a60 + std::string(6, ' ') + "\\", "bbbbbbbbbb", ""},
       0,
       66},
      {"a word longer than a line is cut", w66 + "xyz", 66, {w66 + "|", "xyz", ""}, 1, 0},
      {"no cursor offset leaves the cursor", a60 + " b", -1, {a60 + " b", ""}, 0, 0},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from one empty line with the cursor at (0,0), which is also what the case
    // without an offset expects afterwards.
    set_text(ed, {""});
    int after =
        wrap_into_lines(ed, c.text.data(), static_cast<int>(c.text.size()), 0, c.cursor_offset);
    EXPECT_EQ(text_dump(ed), c.want);
    // The result is the index of the line behind the inserted ones, where the old empty line now
    // stands: 0 for empty text, 1 after a single row.
    EXPECT_EQ(after, static_cast<int>(c.want.size()) - 1);
    EXPECT_EQ(ed.text.cursor_line, c.want_line);
    EXPECT_EQ(ed.text.cursor_col, c.want_col);
  }
}

}  // namespace
