// Comment files: one per game, "%s/txt/%s.txt" from the home directory and
// the game's name, the index of the files present and the first line of a
// game's comment that the file browser shows.
#pragma once

struct CommentEntry {
  char* key;        // file name without its ".txt"
  char* file_name;  // as found in the directory
  CommentEntry* next;
};

// The comment files present, made for one opening of the browser.
struct CommentIndex {
  CommentEntry* first = nullptr;  // newest entry first
};

constexpr int kCommentLineBytes = 60;  // the first line is read into this much

// The current game's comment path into out (kPathSize bytes); false when it
// does not fit.
bool comment_path(char* out);

// Rebuilds index from the "txt" directory: every file whose name ends in
// ".txt" (any case) and does not start with '.', one entry per key compared
// without case. Returns 0 when the directory cannot be opened (the index is
// then empty), else 1. An entry that cannot be stored is left out.
int build_comment_index(CommentIndex& index);
// Frees every entry; the index is then empty.
void free_comment_index(CommentIndex& index);

// First line (at most 59 characters, line end removed) of the comment, found
// through index, of the game whose cartridge file is path, or nullptr when
// there is none. The text stays valid until the next call.
const char* comment_first_line(const CommentIndex& index, const char* path);
