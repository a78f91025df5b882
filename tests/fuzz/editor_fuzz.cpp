// Fuzz target: sequences of editing operations. The bytes up to the first
// NUL are a text file loaded first; every byte after it is one operation
// (a move, an edit, a typed character, or an allocation budget for the
// next operation). After every operation the text, cursor, view and marks
// must be consistent.
#include "fuzz/fuzz_file.h"
#include "menus/editor/editor_context.h"
#include "menus/editor/editor_cursor.h"
#include "menus/editor/editor_file.h"
#include "menus/editor/editor_store.h"
#include "menus/editor/editor_text.h"
#include "menus/text_alloc.h"

namespace {

// One editor for every input, as the program has one for its whole run.
EditorContext ed;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void check_consistent() {
  const EditorText& e = ed.text;
  check(e.line_count >= 1 && e.line_count <= kEditorMaxLines);
  for (int i = 0; i < e.line_count; ++i) {
    const EditorLine* l = e.lines[i];
    if (l) check(l->length <= l->capacity && l->text[l->length] == '\0');
  }
  for (int i = e.line_count; i < e.line_count + 4 && i < kEditorMaxLines; ++i)
    check(e.lines[i] == nullptr);
  check(e.cursor_line >= 0 && e.cursor_line < e.line_count);
  check(e.cursor_col >= 0 && e.cursor_col <= kEditorMaxCol);
  check(e.view_top <= e.cursor_line && e.cursor_line < e.view_top + kEditorRows);
  check(e.view_left <= e.cursor_col && e.cursor_col < e.view_left + kEditorCols);
  if (e.marking)
    check(e.mark_start_line < e.mark_end_line ||
          (e.mark_start_line == e.mark_end_line && e.mark_start_col <= e.mark_end_col));
}

void (*const kOperations[])(EditorContext&) = {
    cursor_up,  cursor_down,    cursor_left, cursor_right,   word_left,
    word_right, page_up,        page_down,   line_start,     line_end,
    text_top,   text_bottom,    split_line,  delete_forward, delete_backward,
    clear_line, toggle_marking, copy_region, cut_region,     paste,
};
constexpr int kOperationCount = sizeof kOperations / sizeof kOperations[0];
constexpr int kPaste = kOperationCount - 1;
// Pasting again and again doubles the text; past this many lines a paste is
// skipped, so that one input stays quick (the full text is the unit
// tests' business).
constexpr int kBigText = 4096;
constexpr int kReflow = kOperationCount;
constexpr int kBudget = kOperationCount + 1;
constexpr int kChoices = kOperationCount + 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t text_end = 0;
  while (text_end < size && data[text_end] != 0) ++text_end;
  std::string path = fuzz_file("edit.txt", data, text_end);
  text_alloc_budget = -1;
  clipboard_clear(ed);  // every input starts from nothing of the one before
  if (load_text(ed, path.c_str()) != 0) return 0;
  check_consistent();
  for (size_t i = text_end + 1; i < size; ++i) {
    const uint8_t b = data[i];
    if ((b >= 0x20 && b < 0x7F) || b == kEditorTab) {
      insert_char(ed, b);
    } else {
      const int choice = b % kChoices;
      if (choice == kReflow) {
        reflow_paragraph(ed, ed.text.cursor_line);
      } else if (choice == kBudget) {
        // Starve the next operation: only this many allocations succeed.
        text_alloc_budget = b >> 6;
        continue;
      } else if (choice != kPaste || ed.text.line_count < kBigText) {
        kOperations[choice](ed);
      }
    }
    text_alloc_budget = -1;
    check_consistent();
  }
  text_alloc_budget = -1;
  return 0;
}
