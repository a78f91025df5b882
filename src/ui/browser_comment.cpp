// The browser's comment lookup: a direct read of the game's comment file.
#include "ui/browser_comment.h"

#include <cstdio>
#include <cstring>

#include "app/app_state.h"

namespace {

// Shared by all calls: the returned pointer stays valid, but the next successful read replaces its
// text.
char comment_line[kBrowserCommentChars + 1];

}  // namespace

void browser_prepare_comments() {}

const char* browser_comment_for(const char* name) {
  if (name == nullptr) return nullptr;
  const char* slash = std::strrchr(name, '/');
  const char* base = slash != nullptr ? slash + 1 : name;
  // Only the last extension goes: games/a.b.rom looks up a.b, while .rom leaves nothing and gives
  // null.
  const char* dot = std::strrchr(base, '.');
  const int length = static_cast<int>(dot != nullptr ? dot - base : std::strlen(base));
  if (length == 0) return nullptr;
  char path[kPathSize];
  const int n = std::snprintf(path, sizeof path, "%s/txt/%.*s.txt", app.home_dir, length, base);
  // A truncated path could name some other file, so it is refused.
  if (n < 0 || n >= kPathSize) return nullptr;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return nullptr;
  const bool read = std::fgets(comment_line, sizeof comment_line, f) != nullptr;
  std::fclose(f);
  if (!read) return nullptr;
  // A blank first line gives an empty string, not null.
  comment_line[std::strcspn(comment_line, "\n")] = '\0';
  comment_line[std::strcspn(comment_line, "\r")] = '\0';
  return comment_line;
}
