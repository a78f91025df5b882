// The per-run record.
#include "controls/app_state.h"

AppState app;
