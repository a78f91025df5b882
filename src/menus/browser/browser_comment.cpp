// The browser's comment line: the first line of the highlighted file's
// game comment, found through the comment index built at each opening.
#include "menus/browser/browser_comment.h"

#include "menus/browser/comments.h"

void browser_prepare_comments(CommentIndex& index) { build_comment_index(index); }

// Through the index, so a comment file is found whatever the case of its
// name (Game.TXT for game.col).
const char* browser_comment_for(const CommentIndex& index, const char* name) {
  if (name == nullptr) return nullptr;
  return comment_first_line(index, name);
}
