// The host seam: every reading of time, every delay and every input event
// reaches the program through these calls. Production uses the display
// library (SDL 1.2); tests switch to a virtual clock with a scripted event
// queue, where a delay advances the clock at once.
//
// Key events carry the handheld's Linux input key codes (103 up, 106 right,
// 108 down, 105 left, 57 Y, 29 B, 56 X, 42 A, 1 SELECT, 28 START, 15 LTRIGGER,
// 14 RTRIGGER), whichever backend or machine produced them.
#pragma once

#include <cstdint>

// quit: the window was closed or the process was asked to end (SIGINT,
// SIGTERM); it reaches the quit handler and is then reported as other.
enum class HostEventType : uint8_t { key_down, key_up, other, quit };

struct HostEvent {
  HostEventType type = HostEventType::other;
  uint16_t code = 0;  // Linux input key code for key events, 0 when unknown
};

// Milliseconds since the program started (wraps after about 49.7 days).
uint32_t host_ticks();
// Waits for the given number of milliseconds.
void host_delay(uint32_t ms);
// Takes at most one pending event; returns false when there is none.
bool host_next_event(HostEvent& event);

// Called for a quit event before host_next_event returns it (as other).
// The program ends there in an orderly way; with no handler the event is
// ignored.
void host_set_quit_handler(void (*handler)());

// Backend selection. The SDL backend needs SDL_Init with the video
// subsystem for events; the virtual backend needs nothing.
void host_use_sdl();
void host_use_virtual();

// Virtual backend controls (tests only).
void host_virtual_reset(uint32_t start_ms = 0);  // empty queue, clock at start_ms
void host_virtual_set_time(uint32_t ms);
void host_virtual_advance(uint32_t ms);
// Every host_ticks() call advances the clock by this much after reading it
// (0 by default), so busy-wait loops on the clock terminate.
void host_virtual_set_tick_step(uint32_t ms);
void host_virtual_push_key(uint16_t code, bool down);
void host_virtual_push_other();
void host_virtual_push_quit();
int host_virtual_pending();           // events still queued
uint32_t host_virtual_total_delay();  // sum of all delays requested

// Translation of the display library's key symbols to Linux key codes, used
// by the SDL backend; 0 for a symbol that stands for no handheld button.
uint16_t host_keycode_from_sdl(int sdl_keysym);
