// The text editor's model: a fixed array of line slots holding soft-wrapped
// paragraphs, the cursor with its remembered column, the marked region, the
// clipboard, and every editing operation the editor's buttons call.
//
// Every operation works on the EditorContext it is handed (editor_context.h)
// and either completes or, when an allocation fails or a line limit would be
// passed, leaves text, cursor, view, marks and clipboard exactly as they
// were. editor_reset (or editor_open) must have run once on a context
// before any other operation.
#pragma once

#include <cstdint>

#include "controls/app_state.h"

constexpr int kEditorMaxLines = 50000;
constexpr int kEditorMaxLineLength = 2048;
constexpr int kEditorMaxCol = kEditorMaxLineLength - 1;
constexpr int kEditorRows = 24;
constexpr int kEditorCols = 66;
constexpr int kEditorWrapCol = 66;
constexpr int kEditorPageLines = 24;
// When the cursor goes left of the view, the view jumps back by a third of
// its width rather than creeping one column at a time.
constexpr int kEditorViewBackJump = 22;
constexpr uint8_t kEditorTab = 9;

constexpr uint8_t kLineContinues = 0x01;  // the paragraph goes on in the next line
// With kLineContinues: the soft break cuts a word longer than a line, so the
// two lines join (and are saved) without a space between them.
constexpr uint8_t kLineCutInWord = 0x02;

struct EditorLine {
  char* text;  // zero-terminated, capacity + 1 bytes allocated
  uint16_t length;
  uint16_t capacity;    // bytes usable before the terminator
  uint8_t flags;        // kLineContinues, kLineCutInWord
  uint32_t generation;  // edit that created the record (see editor_store.h)
};

struct EditorText {
  // Slots from line_count on hold nothing; a slot below line_count may hold
  // nullptr, which is an empty line that does not continue.
  EditorLine* lines[kEditorMaxLines];
  int line_count;  // at least 1 once the editor has been reset
  int view_top;
  int view_left;
  int cursor_line;
  int cursor_col;  // may be past the line's end (typing there pads)
  int want_col;    // remembered column of vertical moves
  bool at_end;     // vertical moves follow line ends
  bool moved;      // set by moves; the screen keeps the cursor shown
  bool marking;
  int mark_start_line;  // region, both ends inclusive, start never after end
  int mark_start_col;
  int mark_end_line;
  int mark_end_col;
  char* scratch;  // joined paragraph of the reflow
  int scratch_capacity;
  bool modified;
  // The text is not a faithful copy of file_name (a load ran out of
  // memory), so it must never be saved over it.
  bool load_failed;
  char file_name[kPathSize];
};

struct ClipPiece {
  char* bytes;
  int length;
};

struct Clipboard {
  ClipPiece* pieces;  // one per line of the copied region, in order
  int count;
  int capacity;
};

struct EditorContext;

// Length, bytes and continuation of line i; an empty line for a slot that
// holds nothing or an index outside the text.
int editor_line_length(const EditorContext& ed, int i);
const char* editor_line_text(const EditorContext& ed, int i);
bool editor_line_continues(const EditorContext& ed, int i);
uint8_t editor_line_flags(const EditorContext& ed, int i);

// Frees every line, makes the text one empty line, cursor and view at 0,
// marking, at_end and want_col cleared. Never fails.
void editor_reset(EditorContext& ed);
void clipboard_clear(EditorContext& ed);

// Moves.
void cursor_up(EditorContext& ed);
void cursor_down(EditorContext& ed);
void cursor_left(EditorContext& ed);
void cursor_right(EditorContext& ed);
void word_left(EditorContext& ed);
void word_right(EditorContext& ed);
void page_up(EditorContext& ed);
void page_down(EditorContext& ed);
void line_start(EditorContext& ed);
void line_end(EditorContext& ed);
void text_top(EditorContext& ed);
void text_bottom(EditorContext& ed);

// Edits.
void insert_char(EditorContext& ed, uint8_t c);
void split_line(EditorContext& ed);
void delete_forward(EditorContext& ed);
void delete_backward(EditorContext& ed);
void clear_line(EditorContext& ed);
void reflow_paragraph(EditorContext& ed, int line);

// Marking and clipboard.
void toggle_marking(EditorContext& ed);
void copy_region(EditorContext& ed);
void cut_region(EditorContext& ed);
void paste(EditorContext& ed);
// Whether the character at line i, column k shows as marked.
bool editor_cell_marked(const EditorContext& ed, int i, int k);

// Breaks length bytes of text into lines of at most kEditorWrapCol bytes,
// inserted from index first on; all but the last continue, and a line cut
// inside a word is marked kLineCutInWord. When
// cursor_offset (or -1) falls into a piece the cursor goes there. Returns
// the index after the last inserted line. Outside an edit (the loader) a
// full text silently stops the insertion.
int wrap_into_lines(EditorContext& ed, const char* text, int length, int first, int cursor_offset);
