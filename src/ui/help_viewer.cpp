// Help viewer: not built yet; opening it shows nothing and returns at once.
#include "ui/help_viewer.h"

int run_help_viewer() { return 1; }
