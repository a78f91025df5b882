// Loading a text file into the editor and saving it back, and the opening
// and leaving of the editor on a file, which keep text, cursor and view when
// the same file is opened again.
#pragma once

struct EditorContext;

#include <cstdint>

// Replaces the text with path's contents: each line cut into pieces of at
// most 2047 bytes, each piece wrapped into soft-wrapped lines; control bytes
// other than the tab become spaces, CR LF line ends are taken as LF.
// Returns 0, 1 when the file cannot be opened (the text is then empty), or
// 2 when memory ran out: the text is then empty and marked so that it is
// never saved over path.
int load_text(EditorContext& ed, const char* path);

// Writes the text to path with CR LF line ends, a soft break as one space
// (nothing at a break inside a word), through a temporary file renamed over
// path when complete. A text of one empty line deletes path instead.
// Returns 0, or 1 when nothing could be written (modified then stays set).
int save_text(EditorContext& ed, const char* path);

// Before the editor shows path: on the first use makes the text and empties
// the clipboard; when path is not the file the text came from, loads it (a
// missing file gives an empty text under that name).
void editor_open(EditorContext& ed, const char* path);

// When the editor is left: saves the text to path if it was changed. A save
// that succeeds sets *exists_flag (unless null) to whether path exists now:
// 0 after an empty text deleted it, 1 after a write.
void editor_close(EditorContext& ed, const char* path, int32_t* exists_flag);
