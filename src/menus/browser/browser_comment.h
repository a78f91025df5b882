// The comment line the file browser shows under its list: the first line of
// the comment file of the game named like the highlighted file, found
// through the comment index (comments.h).
#pragma once

struct CommentIndex;

// Once per opening of the browser, before any lookup: rebuilds the
// opening's index.
void browser_prepare_comments(CommentIndex& index);
// The first line, at most kBrowserCommentChars characters and without its
// line end, of the comment "<home>/txt/<base>.txt" (any case) where <base>
// is name without its directory and last extension; null when there is no
// such file, it is empty or unreadable, or the name leaves no base. The text lives in a
// buffer the next call overwrites.
const char* browser_comment_for(const CommentIndex& index, const char* name);

constexpr int kBrowserCommentChars = 59;
