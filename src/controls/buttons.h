// Button input: the handheld's buttons as a held mask, one reading at a
// time, the menus' blocking waits and the per-frame input step of the
// emulation (press and release edges into the key mapping, autofire, the
// first-frame menu request).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Handheld buttons by index. Indexes 0..12 have a bit in the held mask;
// 13..16 (the stick's names) exist only in the key mapping.
enum Button : int {
  kButtonUp = 0,
  kButtonRight,
  kButtonDown,
  kButtonLeft,
  kButtonY,
  kButtonB,
  kButtonX,
  kButtonA,
  kButtonSelect,
  kButtonStart,
  kButtonLTrigger,
  kButtonRTrigger,
  kButtonJoyFire,
  kButtonJoyUp,
  kButtonJoyRight,
  kButtonJoyDown,
  kButtonJoyLeft,
};

constexpr int kButtonCount = 17;      // entries per key-mapping layer
constexpr int kEdgeButtonCount = 13;  // buttons with a bit, edge-detected per frame

constexpr uint32_t button_bit(int index) { return 1u << index; }

constexpr std::array<std::string_view, kButtonCount> kButtonNames{
    "UP",       "RIGHT",  "DOWN",      "LEFT",     "Y",        "B",
    "X",        "A",      "SELECT",    "START",    "LTRIGGER", "RTRIGGER",
    "JOY_FIRE", "JOY_UP", "JOY_RIGHT", "JOY_DOWN", "JOY_LEFT"};

// Linux input key code that drives each button with a bit; 0 for none.
constexpr std::array<uint16_t, kEdgeButtonCount> kButtonKeyCodes{103, 106, 108, 105, 57, 29, 56,
                                                                 42,  1,   28,  15,  14, 0};

// Held-mask bit of a Linux key code, 0 when the code drives no button.
uint32_t button_bit_for_key(uint16_t code);

// One reading of the buttons.
struct ButtonState {
  uint32_t buttons = 0;  // bit i set while button i is held
  uint32_t time = 0;     // host milliseconds times 1000, wrapping at 2^32
};

// Takes at most one pending event, fills state and returns whether any
// button is held. Never blocks.
bool read_buttons(ButtonState& state);
// The same reading; returns whether it took an event (when it took none,
// nothing is pending and a waiting caller may sleep).
bool read_buttons_event(ButtonState& state);
// How long a waiting loop sleeps at most between two readings that took no
// event: short enough that a press is seen at once.
constexpr uint32_t kButtonWaitSleepMs = 10;
// The time a reading taken now would carry, without taking one (so no
// button event is used up).
uint32_t button_time_now();
// Reads until a button is held, sleeping kButtonWaitSleepMs whenever no
// event is pending.
void wait_button_press(ButtonState& state);
// Reads until no button is held, sleeping kButtonWaitSleepMs whenever no
// event is pending.
void wait_buttons_released();

// The per-frame input step, once per emulated frame at the start of
// vertical blanking. Returns 0, or the keypad handler's result while the
// on-screen keypad is shown.
int poll_frame_input();

// Releases both controllers, clears the per-frame press and release flags
// and the key mapping's layer flags.
void reset_input_state();

// Puts the reader and the per-frame state back to their program-start
// values: nothing held, the main menu requested for the next frame,
// autofire time -1. The program starts that way; tests call it per case.
void init_input();
// The next frame goes to the game instead of the main menu (a game named
// on the command line).
void skip_start_menu();
