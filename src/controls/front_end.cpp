// The table of calls up into the user interface.
#include "controls/front_end.h"

// Forwards each call through a function pointer that starts out null, testing it first, so a call
// made before the table is filled returns without effect.
FrontEndHooks front_end;

void open_main_menu() {
  if (front_end.main_menu) front_end.main_menu();
}
void front_end_quick_load() {
  if (front_end.quick_load) front_end.quick_load();
}
void front_end_quick_save() {
  if (front_end.quick_save) front_end.quick_save();
}
void front_end_take_screenshot() {
  if (front_end.take_screenshot) front_end.take_screenshot();
}
void front_end_request_screenshot() {
  if (front_end.request_screenshot) front_end.request_screenshot();
}
