// The comment line the file browser shows under its list: the first line of
// the comment file of the game named like the highlighted file, found
// through the comment index (src/ui/comments.h).
#pragma once

// Once per opening of the browser, before any lookup: rebuilds the index.
void browser_prepare_comments();
// The first line, at most kBrowserCommentChars characters and without its
// line end, of the comment "<home>/txt/<base>.txt" (any case) where <base>
// is name without its directory and last extension; null when there is no
// such file, it is empty or unreadable, or the name leaves no base. The text lives in a
// buffer the next call overwrites.
const char* browser_comment_for(const char* name);

constexpr int kBrowserCommentChars = 59;
