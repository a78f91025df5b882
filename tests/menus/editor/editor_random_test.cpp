// Long seeded random sequences of editing operations on random texts; after
// every step the text, cursor, view and marks must be consistent, moves
// must leave the text alone, and a step that ran out of memory must have
// changed nothing.
#include <random>
#include <string>

#include "menus/editor/editor_file.h"
#include "menus/editor/editor_fixture.h"
#include "menus/text_files_fixture.h"

namespace {

constexpr int kStepsPerText = 1500;
constexpr int kTextsPerSeed = 6;
constexpr int kBigText = 3000;

std::string random_word(std::mt19937& rng) {
  std::uniform_int_distribution<int> len(1, 9);
  int n = rng() % 40 == 0 ? 70 + rng() % 100 : len(rng);  // now and then longer than a line
  std::string w;
  for (int i = 0; i < n; ++i) w += static_cast<char>('a' + rng() % 26);
  return w;
}

std::string random_file(std::mt19937& rng) {
  std::string text;
  int lines = rng() % 40;
  for (int l = 0; l < lines; ++l) {
    int words = rng() % 5 == 0 ? 0 : static_cast<int>(rng() % 30);
    for (int w = 0; w < words; ++w) {
      if (w > 0) text += rng() % 15 == 0 ? (rng() % 2 ? "\t" : "  ") : " ";
      text += random_word(rng);
    }
    text += rng() % 2 ? "\n" : "\r\n";
  }
  return text;
}

const char* const kMoves[] = {"up",   "down", "left", "right", "wl",  "wr",
                              "pgup", "pgdn", "home", "end",   "top", "bottom"};
const char* const kEdits[] = {"split", "del",   "bs",     "clear", "mark", "copy",
                              "cut",   "paste", "reflow", "sp",    "tab"};

void check_consistent(const EditorContext& ed, const std::string& step) {
  const EditorText& e = ed.text;
  ASSERT_GE(e.line_count, 1) << step;
  ASSERT_LE(e.line_count, kEditorMaxLines) << step;
  for (int i = 0; i < e.line_count; ++i) {
    const EditorLine* l = e.lines[i];
    // Every paragraph was wrapped when loaded or reflowed after its edit.
    if (l && (l->length > l->capacity || l->length > kEditorWrapCol || l->text[l->length] != '\0'))
      FAIL() << step << ": line " << i << " of length " << l->length << ", capacity "
             << l->capacity;
  }
  for (int i = e.line_count; i < e.line_count + 4 && i < kEditorMaxLines; ++i)
    ASSERT_EQ(e.lines[i], nullptr) << step;
  ASSERT_GE(e.cursor_line, 0) << step;
  ASSERT_LT(e.cursor_line, e.line_count) << step;
  ASSERT_GE(e.cursor_col, 0) << step;
  ASSERT_LE(e.cursor_col, kEditorMaxCol) << step;
  ASSERT_LE(e.view_top, e.cursor_line) << step;
  ASSERT_LT(e.cursor_line, e.view_top + kEditorRows) << step;
  ASSERT_LE(e.view_left, e.cursor_col) << step;
  ASSERT_LT(e.cursor_col, e.view_left + kEditorCols) << step;
  if (e.marking) {
    bool ordered = e.mark_start_line < e.mark_end_line ||
                   (e.mark_start_line == e.mark_end_line && e.mark_start_col <= e.mark_end_col);
    ASSERT_TRUE(ordered) << step;
  }
}

class RandomEdits : public EditorTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomEdits, KeepTheTextConsistent) {
  std::mt19937 rng(GetParam());
  ScratchDir dir;
  std::string path = dir.file("random.txt");
  for (int t = 0; t < kTextsPerSeed; ++t) {
    put_file(path, random_file(rng));
    ASSERT_EQ(load_text(ed, path.c_str()), 0);
    check_consistent(ed, "load");
    // Pasting again and again can grow the text; a big one is replaced.
    for (int n = 0; n < kStepsPerText && ed.text.line_count < kBigText; ++n) {
      std::string step;
      bool is_move = rng() % 3 == 0;
      if (is_move) {
        step = kMoves[rng() % (sizeof kMoves / sizeof kMoves[0])];
      } else if (rng() % 2) {
        step = "t:" + std::string(1, static_cast<char>(rng() % 5 == 0 ? ' ' : 'a' + rng() % 26));
      } else {
        step = kEdits[rng() % (sizeof kEdits / sizeof kEdits[0])];
      }
      bool starve = rng() % 10 == 0;
      // Snapshots cost a copy of the text, so only the checked steps take one.
      EditorSnapshot before = is_move || starve ? EditorSnapshot::take(ed) : EditorSnapshot{};
      long refused = text_alloc_refused;
      if (starve) text_alloc_budget = rng() % 4;
      run_step(ed, step);
      text_alloc_budget = -1;
      SCOPED_TRACE("seed " + std::to_string(GetParam()) + " text " + std::to_string(t) + " step " +
                   std::to_string(n) + " " + step);
      check_consistent(ed, step);
      if (HasFatalFailure()) return;
      if (!is_move && !starve) continue;
      EditorSnapshot after = EditorSnapshot::take(ed);
      if (text_alloc_refused != refused) {
        ASSERT_TRUE(after == before) << "a refused allocation left changes";
      }
      if (is_move) {
        ASSERT_EQ(after.lines, before.lines);
        ASSERT_EQ(after.modified, before.modified);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomEdits, ::testing::Values(1u, 7u, 2024u, 99991u));

}  // namespace
