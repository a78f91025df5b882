// The editor's line slots, their records and the edit journal that rolls a
// failed edit back.
#include "menus/editor/editor_store.h"

#include <cstring>

#include "menus/text_alloc.h"

EditorText editor;
Clipboard clipboard;
Clipboard clipboard_staging;
bool clipboard_staged = false;
bool store_failed = false;

namespace {

enum class NoteKind : uint8_t { kInserted, kRemoved, kReplaced };

struct JournalNote {
  NoteKind kind;
  int index;
  EditorLine* line;  // removed or replaced record (may be nullptr)
};

// Cursor, view and marks as an edit found them.
struct CursorState {
  int view_top, view_left, cursor_line, cursor_col, want_col;
  bool at_end, moved, marking;
  int mark_start_line, mark_start_col, mark_end_line, mark_end_col;
  bool modified;
};

struct EditJournal {
  JournalNote* notes;
  int count;
  int capacity;
  bool active;
  bool failed;
  uint32_t generation;
  CursorState saved;
};

EditJournal journal;

constexpr int kFirstJournalCapacity = 256;

CursorState save_cursor() {
  const EditorText& e = editor;
  return {e.view_top,      e.view_left,    e.cursor_line, e.cursor_col,      e.want_col,
          e.at_end,        e.moved,        e.marking,     e.mark_start_line, e.mark_start_col,
          e.mark_end_line, e.mark_end_col, e.modified};
}

void restore_cursor(const CursorState& s) {
  EditorText& e = editor;
  e.view_top = s.view_top;
  e.view_left = s.view_left;
  e.cursor_line = s.cursor_line;
  e.cursor_col = s.cursor_col;
  e.want_col = s.want_col;
  e.at_end = s.at_end;
  e.moved = s.moved;
  e.marking = s.marking;
  e.mark_start_line = s.mark_start_line;
  e.mark_start_col = s.mark_start_col;
  e.mark_end_line = s.mark_end_line;
  e.mark_end_col = s.mark_end_col;
  e.modified = s.modified;
}

void free_line(EditorLine* line) {
  if (!line) return;
  text_free(line->text);
  text_free(line);
}

void fail() {
  if (journal.active)
    journal.failed = true;
  else
    store_failed = true;
}

// Room for one more note; the change must not be made without it.
bool reserve_note() {
  if (!journal.active) return true;
  if (journal.count < journal.capacity) return true;
  int capacity = journal.capacity ? journal.capacity * 2 : kFirstJournalCapacity;
  void* grown = text_realloc(journal.notes, sizeof(JournalNote) * capacity);
  if (!grown) {
    fail();
    return false;
  }
  journal.notes = static_cast<JournalNote*>(grown);
  journal.capacity = capacity;
  return true;
}

void note(NoteKind kind, int index, EditorLine* line) {
  if (journal.active) journal.notes[journal.count++] = {kind, index, line};
}

void slots_insert(int index, EditorLine* line) {
  EditorLine** slots = editor.lines;
  std::memmove(slots + index + 1, slots + index, sizeof(EditorLine*) * (editor.line_count - index));
  slots[index] = line;
  ++editor.line_count;
}

EditorLine* slots_remove(int index) {
  EditorLine** slots = editor.lines;
  EditorLine* line = slots[index];
  --editor.line_count;
  std::memmove(slots + index, slots + index + 1, sizeof(EditorLine*) * (editor.line_count - index));
  slots[editor.line_count] = nullptr;
  return line;
}

// Capacity of a line that must hold need bytes: half as much again, so
// typing does not reallocate at every character.
int grown_capacity(int need) {
  int capacity = need * 3 / 2 + 1;
  return capacity < kEditorMaxLineLength ? capacity : kEditorMaxLineLength;
}

EditorLine* new_line(const char* text, int length, int capacity, uint8_t flags) {
  EditorLine* line = static_cast<EditorLine*>(text_malloc(sizeof(EditorLine)));
  if (!line) return nullptr;
  line->text = static_cast<char*>(text_malloc(static_cast<size_t>(capacity) + 1));
  if (!line->text) {
    text_free(line);
    return nullptr;
  }
  if (length > 0) std::memcpy(line->text, text, length);
  line->text[length] = '\0';
  line->length = static_cast<uint16_t>(length);
  line->capacity = static_cast<uint16_t>(capacity);
  line->flags = flags;
  line->generation = journal.generation;
  return line;
}

bool in_text(int i) { return i >= 0 && i < editor.line_count; }

}  // namespace

int editor_line_length(int i) {
  return in_text(i) && editor.lines[i] ? editor.lines[i]->length : 0;
}

const char* editor_line_text(int i) {
  return in_text(i) && editor.lines[i] ? editor.lines[i]->text : "";
}

bool editor_line_continues(int i) { return editor_line_flags(i) & kLineContinues; }

uint8_t editor_line_flags(int i) {
  return in_text(i) && editor.lines[i] ? editor.lines[i]->flags : 0;
}

void edit_begin() {
  journal.active = true;
  journal.failed = false;
  journal.count = 0;
  ++journal.generation;
  journal.saved = save_cursor();
  clipboard_free(clipboard_staging);
  clipboard_staged = false;
}

bool edit_ok() { return journal.active ? !journal.failed : !store_failed; }

void edit_fail() { fail(); }

bool edit_end() {
  journal.active = false;
  if (journal.failed) {
    for (int n = journal.count - 1; n >= 0; --n) {
      const JournalNote& j = journal.notes[n];
      switch (j.kind) {
        case NoteKind::kInserted:
          free_line(slots_remove(j.index));
          break;
        case NoteKind::kRemoved:
          slots_insert(j.index, j.line);
          break;
        case NoteKind::kReplaced:
          free_line(editor.lines[j.index]);
          editor.lines[j.index] = j.line;
          break;
      }
    }
    journal.count = 0;
    restore_cursor(journal.saved);
    clipboard_free(clipboard_staging);
    clipboard_staged = false;
    return false;
  }
  for (int n = 0; n < journal.count; ++n) {
    if (journal.notes[n].kind != NoteKind::kInserted) free_line(journal.notes[n].line);
  }
  if (journal.count > 0) {
    editor.modified = true;
    editor.marking = false;
  }
  journal.count = 0;
  if (clipboard_staged) {
    clipboard_free(clipboard);
    clipboard = clipboard_staging;
    clipboard_staging = Clipboard{};
    clipboard_staged = false;
  }
  return true;
}

bool store_insert_line(int index, const char* text, int length, uint8_t flags) {
  if (!edit_ok() || index < 0 || index > editor.line_count) return false;
  if (editor.line_count >= kEditorMaxLines) {
    // Inside an edit a refused line would drop text; the whole edit is
    // refused instead. The loader just stops.
    if (journal.active) journal.failed = true;
    return false;
  }
  if (length > kEditorMaxLineLength) length = kEditorMaxLineLength;
  EditorLine* line = nullptr;
  if (length > 0 || flags != 0) {
    line = new_line(text, length, length, flags);
    if (!line) {
      fail();
      return false;
    }
  }
  if (!reserve_note()) {
    free_line(line);
    return false;
  }
  slots_insert(index, line);
  note(NoteKind::kInserted, index, nullptr);
  return true;
}

void store_remove_line(int index) {
  if (!edit_ok() || !in_text(index) || !reserve_note()) return;
  EditorLine* line = slots_remove(index);
  if (journal.active)
    note(NoteKind::kRemoved, index, line);
  else
    free_line(line);
}

EditorLine* store_writable(int index, int need) {
  if (!edit_ok() || !in_text(index)) return nullptr;
  if (need > kEditorMaxLineLength) {
    fail();
    return nullptr;
  }
  EditorLine* line = editor.lines[index];
  bool own = line && (!journal.active || line->generation == journal.generation);
  if (own) {
    if (need > line->capacity) {
      int capacity = grown_capacity(need);
      void* grown = text_realloc(line->text, static_cast<size_t>(capacity) + 1);
      if (!grown) {
        fail();
        return nullptr;
      }
      line->text = static_cast<char*>(grown);
      line->capacity = static_cast<uint16_t>(capacity);
    }
    return line;
  }
  // A record from before this edit stays untouched until the edit is kept;
  // the edit works on a copy.
  int length = line ? line->length : 0;
  int capacity = line ? line->capacity : 0;
  if (need > capacity) capacity = grown_capacity(need);
  EditorLine* copy = new_line(line ? line->text : "", length, capacity, line ? line->flags : 0);
  if (!copy) {
    fail();
    return nullptr;
  }
  if (!reserve_note()) {
    free_line(copy);
    return nullptr;
  }
  note(NoteKind::kReplaced, index, line);
  if (!journal.active) free_line(line);
  editor.lines[index] = copy;
  return copy;
}

bool store_set_text(int index, const char* text, int length) {
  if (length > kEditorMaxLineLength) length = kEditorMaxLineLength;
  EditorLine* line = store_writable(index, length);
  if (!line) return false;
  std::memmove(line->text, text, length);
  line->text[length] = '\0';
  line->length = static_cast<uint16_t>(length);
  return true;
}

void store_set_flags(int index, uint8_t flags) {
  if (editor_line_flags(index) == flags) return;
  EditorLine* line = store_writable(index, editor_line_length(index));
  if (line) line->flags = flags;
}

bool store_scratch_reserve(int size) {
  if (size <= editor.scratch_capacity && editor.scratch) return true;
  int capacity = size > kEditorMaxLineLength ? size : kEditorMaxLineLength;
  void* grown = text_realloc(editor.scratch, static_cast<size_t>(capacity) + 1);
  if (!grown) {
    fail();
    return false;
  }
  editor.scratch = static_cast<char*>(grown);
  editor.scratch_capacity = capacity;
  return true;
}

void store_free_all() {
  for (int i = 0; i < editor.line_count; ++i) {
    free_line(editor.lines[i]);
    editor.lines[i] = nullptr;
  }
  editor.line_count = 0;
}

void editor_reset() {
  store_free_all();
  editor.line_count = 1;  // one empty line, which needs no record
  editor.view_top = editor.view_left = 0;
  editor.cursor_line = editor.cursor_col = 0;
  editor.want_col = 0;
  editor.at_end = false;
  editor.moved = false;
  editor.marking = false;
  editor.mark_start_line = editor.mark_start_col = 0;
  editor.mark_end_line = editor.mark_end_col = 0;
  editor.load_failed = false;
}

bool clipboard_add_piece(Clipboard& board, const char* bytes, int length) {
  if (board.count == board.capacity) {
    int capacity = board.capacity ? board.capacity * 2 : 8;
    void* grown = text_realloc(board.pieces, sizeof(ClipPiece) * capacity);
    if (!grown) return false;
    board.pieces = static_cast<ClipPiece*>(grown);
    board.capacity = capacity;
  }
  char* copy = text_copy(bytes, length > 0 ? length : 0);
  if (!copy) return false;
  board.pieces[board.count++] = {copy, length > 0 ? length : 0};
  return true;
}

void clipboard_free(Clipboard& board) {
  for (int n = 0; n < board.count; ++n) text_free(board.pieces[n].bytes);
  text_free(board.pieces);
  board = Clipboard{};
}

void clipboard_clear() { clipboard_free(clipboard); }
