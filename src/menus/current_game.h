// The current game: the name every per-game file is formed from, and the
// slot table and comment flag that describe it.
#pragma once

// Makes the base name of path (without directory and extension) the current
// game. A save-slot file name "sav_<game>_<n>" with n 0-5 gives <game>;
// an empty name gives "default". Refreshes the five slots and the comment
// flag, and the window's title. The only writer of app.game_name.
void set_current_game(const char* path);

// Whether the current game has a comment file, "%s/txt/%s.txt": 1 or 0.
int comment_file_exists();
