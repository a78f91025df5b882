// Settings: the emulator options a user chooses (saved in the per-game
// ".set" and ".joy" files), their defaults, and apart from them the
// counters the run keeps.
#pragma once

#include <cstdint>

// The options. Defaults are set by reset_settings; the record starts all
// zero with the rest of AppState.
struct Settings {
  int32_t cpu_clock;         // "zub_cpu_clock", MHz wanted, default 336
  int32_t reverse_analog;    // "zub_reverse_analog", direction swap
  int32_t view_fps;          // "cv_view_fps"
  int32_t vsync;             // "cv_vsync", stored only
  int32_t ntsc;              // "cv_ntsc", 1 NTSC, 0 PAL
  int32_t auto_fire;         // autofire on
  int32_t auto_fire_period;  // "cv_auto_fire_period", 0..19
  int32_t active_joystick;   // 0 player 1, 1 player 2
  int32_t snd_enable;        // "cv_snd_enable"; main thread only (the mixer has its own copy)
  int32_t render_mode;       // "cv_render_mode", 0 normal, other fit
  int32_t speed_limiter;     // "cv_speed_limiter", frames per second, 0 none
  int32_t skip_max_frame;    // "zub_skip_max_frame"
  int32_t sgm_enable;        // "cv_sgm_enable", the Super Game Module plugged in, default 1
  int32_t rewind_enabled;    // "cv_rewind", keep the rewind ring
  int32_t rewind_seconds;    // "cv_rewind_seconds", its length, 10..120
};

// What the run counts and remembers beside the options; never saved.
struct RunCounters {
  int32_t screenshot_index;  // next screenshot number 0..9
  int32_t applied_clock;     // clock last handed to the device layer
  int32_t auto_fire_phase;   // fire key currently held by autofire
  int32_t measured_fps;      // frames counted in the last second
  int32_t skip_countdown;    // frames left to skip
};

// Defaults of every option except vsync and skip_max_frame, NTSC timing,
// the autofire phase, frame count and skip countdown cleared, and the
// device clock back to 336 MHz when another was applied. The screenshot
// number is kept.
void reset_settings();
// Hands mhz to the device layer when it differs from the clock last applied.
void apply_clock(int32_t mhz);
// Sets the machine's timing pair for NTSC (non-zero) or PAL and stores the
// choice (1 or 0) in the ntsc setting.
void set_video_standard(int ntsc);
// Reads a settings file; 0 in every case (a missing file changes nothing).
int load_settings(const char* path);
// 0 on success, 1 when the file cannot be written.
int save_settings(const char* path);
int load_game_settings();
int save_game_settings();
