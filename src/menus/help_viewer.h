// Help viewer: the user's manual (./help.txt), 24 lines at a time.
#pragma once

constexpr int kHelpRows = 24;
constexpr int kHelpColumns = 53;  // each line is cut or padded to this
constexpr int kHelpTextX = 40;
constexpr int kHelpRowHeight = 10;
constexpr int kHelpPageLines = 24;

// Draws the help picture and the 24 lines from help_top (no present).
void draw_help_page();
// Runs the help screen until the user leaves with SELECT; returns 1.
int run_help_viewer();
