// Everything the text editor works on, handed to each of its operations:
// the text with its cursor, view and marks, the clipboard, the edit journal
// and the screen's state. The menus keep one for the whole run, so text,
// cursor and clipboard are still there when the editor opens again.
#pragma once

#include "menus/editor/editor_screen.h"
#include "menus/editor/editor_store.h"
#include "menus/editor/editor_text.h"

struct EditorContext {
  EditorText text{};
  Clipboard clipboard{};
  // The clipboard a copy fills; edit_end makes it the clipboard when the
  // edit is kept and frees it otherwise.
  Clipboard staging{};
  bool staged = false;
  EditJournal journal{};
  // Out of memory outside an edit (the loader asks, then clears it).
  bool store_failed = false;
  EditorScreen screen{};
  // Set by the first opening, which makes the text and empties the
  // clipboard.
  bool opened = false;
};

// Frees every line, the scratch buffer, both clipboards and the journal,
// so that the context can be dropped, or opened again as if new. For a
// context that does not live for the whole run.
void editor_free(EditorContext& ed);
