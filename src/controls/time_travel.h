// Play-time history: the rewind ring kept while playing (held C_REWIND
// steps back through it with the sound off, letting go plays on from the
// frame shown), recording a replay (C_RECORD starts and stops it, into
// replay/<game>_<n>.cvr) and watching one (chosen in the file browser: the
// replay's own controller words drive the game until it ends).
#pragma once

#include <cstdint>

// The frame-end input step the program installs: the buttons' step, then
// the rewind ring, the recording and the replay being watched.
int play_frame_input();

// C_REWIND pressed or released.
void rewind_button(bool held);
// C_RECORD: starts recording, or finishes the recording in progress.
void toggle_recording();
bool recording_replay();
// The number the next recording of this game takes (0 when nothing is
// recorded yet), and the path it writes.
int next_replay_number();

// Starts watching a replay file; 0 when it plays, 1 when it was refused
// (the message in why), with the running game untouched.
int watch_replay(const char* path, char* why, unsigned why_size);
bool watching_replay();

// The ring as the settings ask (on or off, its length); frees it when off.
void apply_rewind_settings();
// Back to program start (tests): no ring, nothing recorded or watched.
void reset_time_travel();
