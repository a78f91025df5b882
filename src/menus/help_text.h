// The user's manual shown by the help screen: "./help.txt", read once per
// run into separately allocated lines.
#pragma once

constexpr int kHelpMaxLines = 4096;
constexpr int kHelpLineBytes = 511;  // longer lines are split
constexpr const char* kHelpPath = "./help.txt";
constexpr const char* kHelpMissing = "no help file found !";

extern char* help_lines[kHelpMaxLines];
extern int help_line_count;  // -1 until the first load
extern int help_top;         // first line on screen; kept between openings

// Loads the help text unless lines are loaded already: lines of at most 511
// bytes without their line end, at most 4096 of them; a missing file gives
// the single line "no help file found !". When a line cannot be stored the
// text ends before it.
void load_help_text();

// Frees the help text, so the next load reads the file again.
void help_text_forget();
