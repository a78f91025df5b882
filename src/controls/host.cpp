// Dispatch of the host seam to the selected backend, and the virtual
// backend used by tests.
#include "controls/host.h"

#include <deque>

namespace {

// Routes time, delays and events through one table of three functions, chosen by a pointer that
// starts at the SDL table. The virtual table works on a single shared clock and queue, which the
// host_virtual calls change whichever backend is selected. Switching backends resets nothing, so a
// test that wants a fresh clock and queue must ask for the reset itself.
struct HostBackend {
  uint32_t (*ticks)();
  void (*delay)(uint32_t);
  bool (*next_event)(HostEvent&);
};

struct VirtualHost {
  uint32_t now = 0;
  uint32_t tick_step = 0;
  uint32_t total_delay = 0;
  std::deque<HostEvent> queue;
};

VirtualHost virtual_host;

// Returns the time from before the step: with the clock at 100 and a step of 5, successive calls
// give 100, 105, 110.
uint32_t virtual_ticks() {
  uint32_t t = virtual_host.now;
  virtual_host.now += virtual_host.tick_step;
  return t;
}

void virtual_delay(uint32_t ms) {
  virtual_host.now += ms;
  virtual_host.total_delay += ms;
}

bool virtual_next_event(HostEvent& event) {
  if (virtual_host.queue.empty()) return false;
  event = virtual_host.queue.front();
  virtual_host.queue.pop_front();
  return true;
}

constexpr HostBackend virtual_backend{virtual_ticks, virtual_delay, virtual_next_event};

}  // namespace

// Defined in host_sdl.cpp.
uint32_t host_sdl_ticks();
void host_sdl_delay(uint32_t ms);
bool host_sdl_next_event(HostEvent& event);

namespace {
constexpr HostBackend sdl_backend{host_sdl_ticks, host_sdl_delay, host_sdl_next_event};
const HostBackend* backend = &sdl_backend;
void (*quit_handler)() = nullptr;
}  // namespace

uint32_t host_ticks() { return backend->ticks(); }
void host_delay(uint32_t ms) { backend->delay(ms); }
bool host_next_event(HostEvent& event) {
  if (!backend->next_event(event)) return false;
  // The rewrite happens here, after the backend call, so both backends share it; the result stays
  // true because an event was taken.
  if (event.type == HostEventType::quit) {
    if (quit_handler) quit_handler();
    event.type = HostEventType::other;
    event.code = 0;
  }
  return true;
}

void host_set_quit_handler(void (*handler)()) { quit_handler = handler; }

void host_use_sdl() { backend = &sdl_backend; }
void host_use_virtual() { backend = &virtual_backend; }

void host_virtual_reset(uint32_t start_ms) {
  // Assigning a fresh object also zeroes the tick step and the delay total, so a step has to be
  // set again after each reset.
  virtual_host = VirtualHost{};
  virtual_host.now = start_ms;
}
void host_virtual_set_time(uint32_t ms) { virtual_host.now = ms; }
// Leaves total_delay alone, so that sum counts only time spent through host_delay.
void host_virtual_advance(uint32_t ms) { virtual_host.now += ms; }
void host_virtual_set_tick_step(uint32_t ms) { virtual_host.tick_step = ms; }
void host_virtual_push_key(uint16_t code, bool down) {
  virtual_host.queue.push_back({down ? HostEventType::key_down : HostEventType::key_up, code});
}
void host_virtual_push_other() { virtual_host.queue.push_back({HostEventType::other, 0}); }
void host_virtual_push_quit() { virtual_host.queue.push_back({HostEventType::quit, 0}); }
int host_virtual_pending() { return static_cast<int>(virtual_host.queue.size()); }
uint32_t host_virtual_total_delay() { return virtual_host.total_delay; }
