// The editor's line slots, their records and the edit journal that rolls a
// failed edit back.
#include "menus/editor/editor_store.h"

#include <cstring>

#include "menus/editor/editor_context.h"
#include "menus/text_alloc.h"

namespace {

// The capacity doubles from here, and the array is kept from one edit to the next until
// editor_free.
constexpr int kFirstJournalCapacity = 256;

// The values are matched to CursorState by position, so a field added or moved there must be added
// or moved here and in restore_cursor.
CursorState save_cursor(const EditorContext& ed) {
  const EditorText& e = ed.text;
  return {e.view_top,      e.view_left,    e.cursor_line, e.cursor_col,      e.want_col,
          e.at_end,        e.moved,        e.marking,     e.mark_start_line, e.mark_start_col,
          e.mark_end_line, e.mark_end_col, e.modified};
}

void restore_cursor(EditorContext& ed, const CursorState& s) {
  EditorText& e = ed.text;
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

// A null line is an empty line without a record and has nothing to free.
void free_line(EditorLine* line) {
  if (!line) return;
  text_free(line->text);
  text_free(line);
}

// Inside an edit the failure belongs to that edit and leads to its roll-back; outside it is kept
// in store_failed. edit_ok reads the same flag, so later store calls refuse to work.
void fail(EditorContext& ed) {
  if (ed.journal.active)
    ed.journal.failed = true;
  else
    ed.store_failed = true;
}

// Room for one more note; the change must not be made without it.
bool reserve_note(EditorContext& ed) {
  // Outside an edit nothing is noted, so no room is needed.
  if (!ed.journal.active) return true;
  if (ed.journal.count < ed.journal.capacity) return true;
  int capacity = ed.journal.capacity ? ed.journal.capacity * 2 : kFirstJournalCapacity;
  void* grown = text_realloc(ed.journal.notes, sizeof(JournalNote) * capacity);
  // The notes pointer is replaced only once the larger block exists, because edit_end still needs
  // the notes already taken to undo the edit.
  if (!grown) {
    fail(ed);
    return false;
  }
  ed.journal.notes = static_cast<JournalNote*>(grown);
  ed.journal.capacity = capacity;
  return true;
}

// Does not check for room: each caller must have had true from reserve_note first.
void note(EditorContext& ed, NoteKind kind, int index, EditorLine* line) {
  if (ed.journal.active) ed.journal.notes[ed.journal.count++] = {kind, index, line};
}

// The caller makes sure that a slot is free and that index is at most line_count; at line_count
// nothing is shifted.
void slots_insert(EditorContext& ed, int index, EditorLine* line) {
  EditorLine** slots = ed.text.lines;
  std::memmove(slots + index + 1, slots + index,
               sizeof(EditorLine*) * (ed.text.line_count - index));
  slots[index] = line;
  ++ed.text.line_count;
}

EditorLine* slots_remove(EditorContext& ed, int index) {
  EditorLine** slots = ed.text.lines;
  EditorLine* line = slots[index];
  // Lowered first so that the difference below counts the slots after index: removing index 1 of 5
  // lines moves 3 pointers.
  --ed.text.line_count;
  std::memmove(slots + index, slots + index + 1,
               sizeof(EditorLine*) * (ed.text.line_count - index));
  slots[ed.text.line_count] = nullptr;
  return line;
}

// Capacity of a line that must hold need bytes: half as much again, so
// typing does not reallocate at every character.
int grown_capacity(int need) {
  // A need of 10 gives 16. The terminator's byte is not included; the allocations add it.
  int capacity = need * 3 / 2 + 1;
  return capacity < kEditorMaxLineLength ? capacity : kEditorMaxLineLength;
}

// The record owns its copy of text. capacity must be at least length, and on failure nothing stays
// allocated.
EditorLine* new_line(EditorContext& ed, const char* text, int length, int capacity, uint8_t flags) {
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
  // Marks the record as made by the running edit, which lets store_writable change it in place
  // later in that edit.
  line->generation = ed.journal.generation;
  return line;
}

bool in_text(const EditorContext& ed, int i) { return i >= 0 && i < ed.text.line_count; }

}  // namespace

int editor_line_length(const EditorContext& ed, int i) {
  // An index outside the text reads like an empty line, here and in the text and flags readers, so
  // callers may ask about the line after the last.
  return in_text(ed, i) && ed.text.lines[i] ? ed.text.lines[i]->length : 0;
}

const char* editor_line_text(const EditorContext& ed, int i) {
  return in_text(ed, i) && ed.text.lines[i] ? ed.text.lines[i]->text : "";
}

bool editor_line_continues(const EditorContext& ed, int i) {
  return editor_line_flags(ed, i) & kLineContinues;
}

uint8_t editor_line_flags(const EditorContext& ed, int i) {
  return in_text(ed, i) && ed.text.lines[i] ? ed.text.lines[i]->flags : 0;
}

// Edits do not nest: a second start before edit_end would drop the first one's notes and with them
// its roll-back.
void edit_begin(EditorContext& ed) {
  ed.journal.active = true;
  ed.journal.failed = false;
  ed.journal.count = 0;
  // Makes every existing record foreign to this edit, so its first change to one goes to a copy.
  ++ed.journal.generation;
  ed.journal.saved = save_cursor(ed);
  clipboard_free(ed.staging);
  ed.staged = false;
}

bool edit_ok(EditorContext& ed) {
  return ed.journal.active ? !ed.journal.failed : !ed.store_failed;
}

void edit_fail(EditorContext& ed) { fail(ed); }

bool edit_end(EditorContext& ed) {
  ed.journal.active = false;
  if (ed.journal.failed) {
    // Each index is valid only for the slots as they stood at that change, hence last to first:
    // after an insert at 3 and a removal at 5, the line goes back to 5 before slot 3 is taken out.
    for (int n = ed.journal.count - 1; n >= 0; --n) {
      const JournalNote& j = ed.journal.notes[n];
      switch (j.kind) {
        case NoteKind::kInserted:
          free_line(slots_remove(ed, j.index));
          break;
        case NoteKind::kRemoved:
          slots_insert(ed, j.index, j.line);
          break;
        case NoteKind::kReplaced:
          // Drops the edit's copy and puts the untouched original back, which may be null for an
          // empty line.
          free_line(ed.text.lines[j.index]);
          ed.text.lines[j.index] = j.line;
          break;
      }
    }
    ed.journal.count = 0;
    restore_cursor(ed, ed.journal.saved);
    clipboard_free(ed.staging);
    ed.staged = false;
    return false;
  }
  for (int n = 0; n < ed.journal.count; ++n) {
    // Removed and replaced records were held only for undoing. An inserted line is in use in the
    // slots, and its note carries no record.
    if (ed.journal.notes[n].kind != NoteKind::kInserted) free_line(ed.journal.notes[n].line);
  }
  // The notes tell whether the text changed, so an edit that took none leaves modified and marking
  // as they were.
  if (ed.journal.count > 0) {
    ed.text.modified = true;
    ed.text.marking = false;
  }
  ed.journal.count = 0;
  if (ed.staged) {
    clipboard_free(ed.clipboard);
    ed.clipboard = ed.staging;
    // The clipboard owns the pieces now, so staging is emptied without freeing them.
    ed.staging = Clipboard{};
    ed.staged = false;
  }
  return true;
}

bool store_insert_line(EditorContext& ed, int index, const char* text, int length, uint8_t flags) {
  if (!edit_ok(ed) || index < 0 || index > ed.text.line_count) return false;
  if (ed.text.line_count >= kEditorMaxLines) {
    // Inside an edit a refused line would drop text; the whole edit is
    // refused instead. The loader just stops.
    if (ed.journal.active) ed.journal.failed = true;
    return false;
  }
  if (length > kEditorMaxLineLength) length = kEditorMaxLineLength;
  EditorLine* line = nullptr;
  // An empty line without flags gets a null slot and costs no allocation.
  if (length > 0 || flags != 0) {
    line = new_line(ed, text, length, length, flags);
    if (!line) {
      fail(ed);
      return false;
    }
  }
  // Reserved before the slots change, so a failure here leaves no change that the journal could
  // not undo.
  if (!reserve_note(ed)) {
    free_line(line);
    return false;
  }
  slots_insert(ed, index, line);
  note(ed, NoteKind::kInserted, index, nullptr);
  return true;
}

void store_remove_line(EditorContext& ed, int index) {
  if (!edit_ok(ed) || !in_text(ed, index) || !reserve_note(ed)) return;
  EditorLine* line = slots_remove(ed, index);
  // In an edit the record passes to the journal, which puts it back or frees it at edit_end.
  if (ed.journal.active)
    note(ed, NoteKind::kRemoved, index, line);
  else
    free_line(line);
}

EditorLine* store_writable(EditorContext& ed, int index, int need) {
  if (!edit_ok(ed) || !in_text(ed, index)) return nullptr;
  if (need > kEditorMaxLineLength) {
    fail(ed);
    return nullptr;
  }
  EditorLine* line = ed.text.lines[index];
  // Outside an edit every record may be changed in place; inside one, only those made by that
  // edit.
  bool own = line && (!ed.journal.active || line->generation == ed.journal.generation);
  if (own) {
    if (need > line->capacity) {
      int capacity = grown_capacity(need);
      void* grown = text_realloc(line->text, static_cast<size_t>(capacity) + 1);
      if (!grown) {
        fail(ed);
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
  // The copy is never smaller than the old record's capacity, so the whole old text fits even when
  // need is less than its length.
  if (need > capacity) capacity = grown_capacity(need);
  EditorLine* copy = new_line(ed, line ? line->text : "", length, capacity, line ? line->flags : 0);
  if (!copy) {
    fail(ed);
    return nullptr;
  }
  if (!reserve_note(ed)) {
    free_line(copy);
    return nullptr;
  }
  note(ed, NoteKind::kReplaced, index, line);
  // Outside an edit an existing record was already returned above, so line is null here.
  if (!ed.journal.active) free_line(line);
  ed.text.lines[index] = copy;
  return copy;
}

bool store_set_text(EditorContext& ed, int index, const char* text, int length) {
  if (length > kEditorMaxLineLength) length = kEditorMaxLineLength;
  EditorLine* line = store_writable(ed, index, length);
  if (!line) return false;
  // text may point into this same record, as when a line is cut down to its own beginning, so the
  // ranges may overlap.
  std::memmove(line->text, text, length);
  line->text[length] = '\0';
  line->length = static_cast<uint16_t>(length);
  return true;
}

void store_set_flags(EditorContext& ed, int index, uint8_t flags) {
  // Without this a call that changes nothing would take a note, and the edit would count as a
  // change to the text.
  if (editor_line_flags(ed, index) == flags) return;
  EditorLine* line = store_writable(ed, index, editor_line_length(ed, index));
  if (line) line->flags = flags;
}

bool store_scratch_reserve(EditorContext& ed, int size) {
  if (size <= ed.text.scratch_capacity && ed.text.scratch) return true;
  // Starts at a full line's size, so smaller requests do not cause repeated growth.
  int capacity = size > kEditorMaxLineLength ? size : kEditorMaxLineLength;
  void* grown = text_realloc(ed.text.scratch, static_cast<size_t>(capacity) + 1);
  if (!grown) {
    fail(ed);
    return false;
  }
  ed.text.scratch = static_cast<char*>(grown);
  ed.text.scratch_capacity = capacity;
  return true;
}

// Bypasses the journal, so an edit could not roll this back.
void store_free_all(EditorContext& ed) {
  for (int i = 0; i < ed.text.line_count; ++i) {
    free_line(ed.text.lines[i]);
    ed.text.lines[i] = nullptr;
  }
  ed.text.line_count = 0;
}

void editor_reset(EditorContext& ed) {
  // Must come before line_count is set, since it walks the old count; it also leaves slot 0 null,
  // the empty line that remains.
  store_free_all(ed);
  ed.text.line_count = 1;  // one empty line, which needs no record
  ed.text.view_top = ed.text.view_left = 0;
  ed.text.cursor_line = ed.text.cursor_col = 0;
  ed.text.want_col = 0;
  ed.text.at_end = false;
  ed.text.moved = false;
  ed.text.marking = false;
  ed.text.mark_start_line = ed.text.mark_start_col = 0;
  ed.text.mark_end_line = ed.text.mark_end_col = 0;
  ed.text.load_failed = false;
}

bool clipboard_add_piece(Clipboard& board, const char* bytes, int length) {
  if (board.count == board.capacity) {
    // Grows 8, 16, 32 and so on.
    int capacity = board.capacity ? board.capacity * 2 : 8;
    void* grown = text_realloc(board.pieces, sizeof(ClipPiece) * capacity);
    if (!grown) return false;
    board.pieces = static_cast<ClipPiece*>(grown);
    board.capacity = capacity;
  }
  char* copy = text_copy(bytes, length > 0 ? length : 0);
  if (!copy) return false;
  // count rises only after the copy succeeded, so clipboard_free never meets a half-made piece. A
  // negative length is stored as 0.
  board.pieces[board.count++] = {copy, length > 0 ? length : 0};
  return true;
}

void clipboard_free(Clipboard& board) {
  for (int n = 0; n < board.count; ++n) text_free(board.pieces[n].bytes);
  text_free(board.pieces);
  // Leaves an empty board with no stale pointers, ready to be filled or freed again.
  board = Clipboard{};
}

void clipboard_clear(EditorContext& ed) { clipboard_free(ed.clipboard); }

void editor_free(EditorContext& ed) {
  store_free_all(ed);
  clipboard_free(ed.clipboard);
  clipboard_free(ed.staging);
  text_free(ed.text.scratch);
  ed.text.scratch = nullptr;
  ed.text.scratch_capacity = 0;
  text_free(ed.journal.notes);
  // Sets the generation back to 0, which fits only because all records carrying older numbers were
  // freed above.
  ed.journal = EditJournal{};
  ed.text.file_name[0] = '\0';
  ed.opened = false;
}
