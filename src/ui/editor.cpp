// Text editor: not built yet; opening it shows nothing and returns at once.
#include "ui/editor.h"

void run_editor(const char*) {}
