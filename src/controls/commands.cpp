#include "controls/commands.h"

void run_command(int32_t) {}
void set_autofire(bool) {}
int32_t autofire_key() { return 12; }
void init_commands() {}
