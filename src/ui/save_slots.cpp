// Save-state slots: not built yet; every save and load fails without effect.
#include "ui/save_slots.h"

int save_state(int) { return 1; }
int load_slot(int) { return 1; }
