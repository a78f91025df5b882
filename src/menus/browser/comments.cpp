// The comment files of the games: their index and the first line of one.
#include "menus/browser/comments.h"

#include <dirent.h>
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "controls/app_state.h"
#include "controls/config_file.h"
#include "menus/text_alloc.h"

namespace {

constexpr const char* kCommentExtension = ".txt";

bool key_listed(const CommentIndex& index, const char* key) {
  for (const CommentEntry* e = index.first; e; e = e->next) {
    if (strcasecmp(e->key, key) == 0) return true;
  }
  return false;
}

// The entry owns two separate copies: the key, cut to key_length, and the full name, whose own
// case is needed to open the file later.
void add_entry(CommentIndex& index, const char* name, size_t key_length) {
  CommentEntry* e = static_cast<CommentEntry*>(text_malloc(sizeof(CommentEntry)));
  if (!e) return;
  e->key = text_copy(name, key_length);
  e->file_name = text_copy(name, std::strlen(name));
  if (!e->key || !e->file_name) {
    text_free(e->key);
    text_free(e->file_name);
    text_free(e);
    return;
  }
  // The first file read for a key wins: with Game.txt and GAME.TXT both present, the directory's
  // order decides which one is kept.
  if (key_listed(index, e->key)) {
    text_free(e->key);
    text_free(e->file_name);
    text_free(e);
    return;
  }
  e->next = index.first;
  index.first = e;
}

}  // namespace

bool comment_path(char* out) { return game_file_path(out, "txt", "txt"); }

void free_comment_index(CommentIndex& index) {
  while (index.first) {
    // Read before the entry is freed, as next lives inside it.
    CommentEntry* next = index.first->next;
    text_free(index.first->key);
    text_free(index.first->file_name);
    text_free(index.first);
    index.first = next;
  }
}

int build_comment_index(CommentIndex& index) {
  // Frees the last opening's entries first, so index must be zeroed or hold a valid list; the
  // early returns below then leave it empty.
  free_comment_index(index);
  char dir_path[kPathSize];
  int n = std::snprintf(dir_path, sizeof dir_path, "%s/txt", app.home_dir);
  if (n < 0 || n >= static_cast<int>(sizeof dir_path)) return 0;
  DIR* dir = opendir(dir_path);
  if (!dir) return 0;
  while (const dirent* d = readdir(dir)) {
    if (d->d_name[0] == '.' || d->d_type == DT_DIR) continue;
    // The last dot counts, so "Game.v2.TXT" gets the key "Game.v2".
    const char* dot = std::strrchr(d->d_name, '.');
    if (!dot || strcasecmp(dot, kCommentExtension) != 0) continue;
    add_entry(index, d->d_name, static_cast<size_t>(dot - d->d_name));
  }
  closedir(dir);
  return 1;
}

const char* comment_first_line(const CommentIndex& index, const char* path) {
  static char line[kCommentLineBytes];
  const char* name = std::strrchr(path, '/');
  name = name ? name + 1 : path;
  const char* dot = std::strrchr(name, '.');
  // "./roms/game.col" leaves "game", length 4. A name such as ".col" leaves nothing and has no
  // comment.
  size_t length = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
  if (length == 0) return nullptr;
  for (const CommentEntry* e = index.first; e; e = e->next) {
    // The lengths are compared first because strncasecmp over 4 characters would also accept
    // "game2" for "game".
    if (std::strlen(e->key) != length || strncasecmp(e->key, name, length) != 0) continue;
    char file[kPathSize];
    int n = std::snprintf(file, sizeof file, "%s/txt/%s", app.home_dir, e->file_name);
    if (n < 0 || n >= static_cast<int>(sizeof file)) continue;
    std::FILE* f = std::fopen(file, "r");
    if (!f) continue;
    const char* got = std::fgets(line, sizeof line, f);
    std::fclose(f);
    // An empty file gives null, while a file with a blank first line gives an empty string.
    if (!got) return nullptr;
    // Cutting at "\n" and then at "\r" handles both line ends; a longer line is already cut by
    // fgets at 59 characters.
    line[std::strcspn(line, "\n")] = '\0';
    line[std::strcspn(line, "\r")] = '\0';
    return line;
  }
  return nullptr;
}
