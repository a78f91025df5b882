// Helpers of the editor tests: texts written as line lists, where a line
// ending in '\' continues in the next one and a line ending in '|'
// continues inside a word; a small script language for operation
// sequences; and a snapshot of everything an edit may change.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "menus/editor/editor_context.h"
#include "menus/editor/editor_cursor.h"
#include "menus/editor/editor_store.h"
#include "menus/editor/editor_text.h"
#include "menus/text_alloc.h"

using Lines = std::vector<std::string>;

inline std::string line_dump(const EditorContext& ed, int i) {
  std::string s(editor_line_text(ed, i), editor_line_length(ed, i));
  uint8_t flags = editor_line_flags(ed, i);
  if (flags & kLineCutInWord)
    s += '|';
  else if (flags & kLineContinues)
    s += '\\';
  return s;
}

inline Lines text_dump(const EditorContext& ed) {
  Lines out;
  for (int i = 0; i < ed.text.line_count; ++i) out.push_back(line_dump(ed, i));
  return out;
}

// Replaces the text with lines, the cursor at (line, col) as a horizontal
// move would leave it.
inline void set_text(EditorContext& ed, const Lines& lines, int line = 0, int col = 0) {
  editor_reset(ed);
  store_free_all(ed);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string s = lines[i];
    uint8_t flags = 0;
    if (!s.empty() && s.back() == '|') {
      flags = kLineContinues | kLineCutInWord;
      s.pop_back();
    } else if (!s.empty() && s.back() == '\\') {
      flags = kLineContinues;
      s.pop_back();
    }
    store_insert_line(ed, static_cast<int>(i), s.data(), static_cast<int>(s.size()), flags);
  }
  if (ed.text.line_count == 0) store_insert_line(ed, 0, "", 0, 0);
  ed.text.cursor_line = line;
  ed.text.cursor_col = col;
  follow_cursor(ed, CursorMove::kHorizontal);
  ed.text.moved = false;
  ed.text.modified = false;
}

inline std::vector<std::string> clip_dump(const EditorContext& ed) {
  std::vector<std::string> out;
  for (int n = 0; n < ed.clipboard.count; ++n)
    out.emplace_back(ed.clipboard.pieces[n].bytes, ed.clipboard.pieces[n].length);
  return out;
}

// Runs one step of a script: a word naming an operation, "t:<text>" typing
// the text, "at:<line>,<col>" placing the cursor, "sp" and "tab" typing a
// space and a tab.
inline void run_step(EditorContext& ed, const std::string& step) {
  if (step.rfind("t:", 0) == 0) {
    for (char c : step.substr(2)) insert_char(ed, static_cast<uint8_t>(c));
  } else if (step.rfind("at:", 0) == 0) {
    int line = std::atoi(step.c_str() + 3);
    int col = std::atoi(step.c_str() + step.find(',') + 1);
    ed.text.cursor_line = line;
    ed.text.cursor_col = col;
    follow_cursor(ed, CursorMove::kHorizontal);
  } else if (step == "up") {
    cursor_up(ed);
  } else if (step == "down") {
    cursor_down(ed);
  } else if (step == "left") {
    cursor_left(ed);
  } else if (step == "right") {
    cursor_right(ed);
  } else if (step == "wl") {
    word_left(ed);
  } else if (step == "wr") {
    word_right(ed);
  } else if (step == "pgup") {
    page_up(ed);
  } else if (step == "pgdn") {
    page_down(ed);
  } else if (step == "home") {
    line_start(ed);
  } else if (step == "end") {
    line_end(ed);
  } else if (step == "top") {
    text_top(ed);
  } else if (step == "bottom") {
    text_bottom(ed);
  } else if (step == "split") {
    split_line(ed);
  } else if (step == "del") {
    delete_forward(ed);
  } else if (step == "bs") {
    delete_backward(ed);
  } else if (step == "clear") {
    clear_line(ed);
  } else if (step == "mark") {
    toggle_marking(ed);
  } else if (step == "copy") {
    copy_region(ed);
  } else if (step == "cut") {
    cut_region(ed);
  } else if (step == "paste") {
    paste(ed);
  } else if (step == "reflow") {
    reflow_paragraph(ed, ed.text.cursor_line);
  } else if (step == "sp") {
    insert_char(ed, ' ');
  } else if (step == "tab") {
    insert_char(ed, kEditorTab);
  } else {
    ADD_FAILURE() << "unknown step " << step;
  }
}

inline std::vector<std::string> split_script(const std::string& script) {
  std::vector<std::string> steps;
  std::istringstream in(script);
  std::string step;
  while (in >> step) steps.push_back(step);
  return steps;
}

inline void run_script(EditorContext& ed, const std::string& script) {
  for (const std::string& step : split_script(script)) run_step(ed, step);
}

// Everything an editing operation may change.
struct EditorSnapshot {
  Lines lines;
  std::vector<std::string> clip;
  int cursor_line, cursor_col, view_top, view_left, want_col;
  bool at_end, marking, modified;
  int mark[4];

  static EditorSnapshot take(const EditorContext& ed) {
    const EditorText& e = ed.text;
    return {text_dump(ed),
            clip_dump(ed),
            e.cursor_line,
            e.cursor_col,
            e.view_top,
            e.view_left,
            e.want_col,
            e.at_end,
            e.marking,
            e.modified,
            {e.mark_start_line, e.mark_start_col, e.mark_end_line, e.mark_end_col}};
  }
  bool operator==(const EditorSnapshot& o) const {
    return lines == o.lines && clip == o.clip && cursor_line == o.cursor_line &&
           cursor_col == o.cursor_col && view_top == o.view_top && view_left == o.view_left &&
           want_col == o.want_col && at_end == o.at_end && marking == o.marking &&
           modified == o.modified && mark[0] == o.mark[0] && mark[1] == o.mark[1] &&
           mark[2] == o.mark[2] && mark[3] == o.mark[3];
  }
};

// Each test edits its own text: one empty line, an empty clipboard.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text_alloc_budget = -1;
    editor_reset(ed);
  }
  void TearDown() override {
    text_alloc_budget = -1;
    editor_free(ed);
  }
  EditorContext ed;
};
