// AppState: everything that lives for the whole run and is not machine
// state. Cleared to zero as the first step of run_emulator.
#pragma once

#include <cstdint>
#include <ctime>

#include "controls/settings.h"

struct SDL_Surface;

struct SaveSlot {
  SDL_Surface* thumbnail;    // 136x104 in the screen's format, made at start-up
  uint8_t exists;            // the slot's state file exists
  uint8_t thumbnail_loaded;  // thumbnail holds this slot's picture
  uint32_t date;             // modification time of the state file
};

struct CheatEntry {
  uint8_t status;    // 0 empty, 1 enabled, other disabled
  uint16_t address;  // 0x0000..0x7FFF
  uint8_t value;
  char comment[25];  // at most 24 characters
};

constexpr int kSlotCount = 5;
constexpr int kCheatCount = 10;
constexpr int kPathSize = 256;

struct AppState {
  SaveSlot slots[kSlotCount];
  CheatEntry cheats[kCheatCount];
  int32_t comment_exists;
  char game_name[kPathSize];
  char home_dir[kPathSize];
  Settings settings;
  RunCounters counters;
};

extern AppState app;
