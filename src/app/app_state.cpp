// The per-run record.
#include "app/app_state.h"

AppState app;
