// Text editor
#pragma once

#include <cstdint>

struct EditorContext;

// One opening of the text editor on the file at path, working on ed (which
// keeps text, cursor and clipboard for the next opening); returns when the
// user leaves (the text is saved then). A save that succeeds sets
// *exists_flag, unless null, to whether path exists afterwards (the game's
// comment flag for its comment file; another file, such as the cheat list,
// passes null and leaves that flag alone).
void run_editor(EditorContext& ed, const char* path, int32_t* exists_flag);
