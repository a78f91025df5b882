// Main menu: not built yet; opening it returns at once.
#include "ui/main_menu.h"

#include "app/app_state.h"
#include "ui/save_slots.h"

int selected_slot = 0;

void run_main_menu() {}

void load_selected_slot() {
  if (selected_slot >= 0 && selected_slot < kSlotCount && app.slots[selected_slot].exists)
    load_slot(selected_slot);
}

void save_selected_slot() { save_state(selected_slot); }
