#include "controls/settings.h"

void reset_settings() {}
void apply_clock(int32_t) {}
void set_video_standard(int) {}
int load_settings(const char*) { return 0; }
int save_settings(const char*) { return 1; }
int load_game_settings() { return 0; }
int save_game_settings() { return 1; }
