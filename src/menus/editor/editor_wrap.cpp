// Soft wrapping: breaking a paragraph's text into lines of the wrap width,
// and the reflow that rejoins a changed paragraph and wraps it again.
#include <cstring>

#include "menus/editor/editor_context.h"
#include "menus/editor/editor_cursor.h"
#include "menus/editor/editor_steps.h"
#include "menus/editor/editor_store.h"
#include "menus/editor/editor_text.h"

namespace {

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Where a rest of more than kEditorWrapCol bytes is broken: at white space
// on the wrap column, else at the last white space before it, else (one
// word longer than a line) on the wrap column itself.
int break_position(const char* rest) {
  if (is_white(rest[kEditorWrapCol])) return kEditorWrapCol;
  for (int i = kEditorWrapCol - 1; i >= 1; --i) {
    if (is_white(rest[i])) return i;
  }
  return kEditorWrapCol;
}

// One line of a wrapped text: bytes [start, start + length), the next piece
// starting at next (after the white space the break swallowed).
struct WrapPiece {
  int start;
  int length;
  int next;
  uint8_t flags;
};

// The piece of text[0, length) that starts at pos.
WrapPiece piece_at(const char* text, int length, int pos) {
  if (length - pos <= kEditorWrapCol) return {pos, length - pos, length, 0};
  int brk = break_position(text + pos);
  int next = pos + brk;
  while (next < length && is_white(text[next])) ++next;
  uint8_t flags = next == pos + brk ? kLineContinues | kLineCutInWord : kLineContinues;
  return {pos, brk, next, flags};
}

// A cursor offset inside the piece, or in the white space its break
// swallowed (it then stays at the piece's end), goes to that line.
void place_cursor(EditorContext& ed, const WrapPiece& p, int line, int cursor_offset) {
  bool last = p.flags == 0;
  if (cursor_offset < p.start || cursor_offset > p.next || (!last && cursor_offset == p.next))
    return;
  int col = cursor_offset - p.start;
  ed.text.cursor_line = line;
  ed.text.cursor_col = col < p.length ? col : p.length;
}

bool line_is(const EditorContext& ed, int i, const char* text, const WrapPiece& p) {
  return editor_line_length(ed, i) == p.length && editor_line_flags(ed, i) == p.flags &&
         std::memcmp(editor_line_text(ed, i), text + p.start, p.length) == 0;
}

// Makes lines [first, first + old_lines) the wrapped text, reusing them in
// order: a line that already holds its piece is not touched, so only the
// lines that change are copied, and lines are inserted or removed only for
// the difference in count. Returns the index after the paragraph.
int rewrap(EditorContext& ed, const char* text, int length, int first, int old_lines,
           int cursor_offset) {
  int pos = 0;
  int line = first;
  int old_end = first + old_lines;
  for (;;) {
    WrapPiece p = piece_at(text, length, pos);
    if (line < old_end) {
      if (!line_is(ed, line, text, p)) {
        store_set_text(ed, line, text + p.start, p.length);
        store_set_flags(ed, line, p.flags);
      }
    } else if (!store_insert_line(ed, line, text + p.start, p.length, p.flags)) {
      return line;
    }
    place_cursor(ed, p, line, cursor_offset);
    ++line;
    if (p.flags == 0) break;
    pos = p.next;
  }
  for (int i = old_end - 1; i >= line; --i) store_remove_line(ed, i);
  return line;
}

}  // namespace

int wrap_into_lines(EditorContext& ed, const char* text, int length, int first, int cursor_offset) {
  int pos = 0;
  int line = first;
  if (length <= 0) return line;
  for (;;) {
    WrapPiece p = piece_at(text, length, pos);
    if (!store_insert_line(ed, line, text + p.start, p.length, p.flags)) return line;
    place_cursor(ed, p, line, cursor_offset);
    ++line;
    if (p.flags == 0) return line;
    pos = p.next;
  }
}

void reflow_at(EditorContext& ed, int line) {
  if (!edit_ok(ed) || line < 0 || line >= ed.text.line_count) return;
  int first = line;
  while (first > 0 && editor_line_continues(ed, first - 1)) --first;
  int last = line;
  if (editor_line_continues(ed, line)) {
    while (last < ed.text.line_count - 1 && editor_line_continues(ed, last)) ++last;
  }
  int total = 0;
  for (int i = first; i <= last; ++i) total += editor_line_length(ed, i) + 1;
  if (!store_scratch_reserve(ed, total)) return;

  // Lines are joined with one space, except after an empty line and at a
  // break inside a word. The cursor's place in the joined text counts the
  // separators actually written, so an empty line before it does not shift
  // it.
  char* joined = ed.text.scratch;
  int n = 0;
  int offset = -1;
  for (int i = first; i <= last; ++i) {
    int len = editor_line_length(ed, i);
    if (i == ed.text.cursor_line)
      offset = n + (ed.text.cursor_col < len ? ed.text.cursor_col : len);
    std::memcpy(joined + n, editor_line_text(ed, i), len);
    n += len;
    if (i != last && len > 0 && !(editor_line_flags(ed, i) & kLineCutInWord)) joined[n++] = ' ';
  }
  joined[n] = '\0';
  if (n == 0) return;

  int old_lines = last - first + 1;
  ed.text.marking = false;
  int after = rewrap(ed, joined, n, first, old_lines, offset);
  if (ed.text.cursor_line > last && offset < 0) ed.text.cursor_line += (after - first) - old_lines;
}

void reflow_paragraph(EditorContext& ed, int line) {
  edit_begin(ed);
  reflow_at(ed, line);
  if (edit_end(ed)) follow_cursor(ed, CursorMove::kHorizontal);
}
