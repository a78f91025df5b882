// Help viewer
#pragma once

// Runs the help screen until the user leaves with SELECT; returns 1.
int run_help_viewer();
