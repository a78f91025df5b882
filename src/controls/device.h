// Device control: the handheld's processor clock and its master volume.
//
// The clock is set by writing the system-on-chip's clock-controller and
// memory-controller registers. Only the handheld build (CV_HANDHELD) reaches
// the real registers, through shared mappings of /dev/mem, and it writes only
// through windows that actually mapped. Every other build programs a register
// window kept in ordinary memory, which records what was written, so the
// rest of the program (and its tests) behave the same everywhere.
//
// The volume (0..100, 50 at start, never stored in a file) goes to the OSS
// mixer /dev/mixer on the handheld; other builds record the request and
// scale the sound they play by it (software_volume).
#pragma once

#include <array>
#include <cstdint>

// Opens the register windows (called once at program entry).
void open_device();
// At exit: restores 336 MHz when another clock is in force, releases the
// windows, closes every stdio stream still open and flushes the file system.
void close_device();
// The first half of close_device: clock restore and release of the windows,
// without touching the stdio streams.
void release_device();

// Programs the clock for 224..432 MHz. Returns 0 when the clock is now in
// force (also when it already was), non-zero when the value was refused.
int set_cpu_clock(int mhz);
// The clock last programmed, in MHz (336 at start).
int current_cpu_clock();

void volume_up();     // +2, at most 100, then written to the mixer
void volume_down();   // -2, at least 0, then written to the mixer
void apply_volume();  // writes the stored volume to the mixer
int get_volume();
// The level (0..100) the program scales the sound it plays by: the volume on
// a desktop, where no hardware mixer is driven, 100 on the handheld, whose
// mixer does the scaling. Safe to read from the audio thread.
int software_volume();

// The OSS request that writes the master volume: read-write ('M', 0) with an
// int argument, left level in bits 0-7 and right level in bits 8-15.
constexpr unsigned long kMixerWriteVolume = (3ul << 30) |
                                            (static_cast<unsigned long>(sizeof(int)) << 16) |
                                            (static_cast<unsigned long>('M') << 8) | 0ul;
static_assert(kMixerWriteVolume == 0xC0044D00ul, "OSS master volume write request");

// Record of the register writes and mixer requests, in order (kept in every
// build; the first kDeviceLogSize writes after a clear are kept).
enum class DeviceWindow : uint8_t { clock_controller, memory_controller };

struct DeviceRegisterWrite {
  DeviceWindow window;
  uint8_t width;    // 16 or 32 bits
  uint16_t offset;  // byte offset in the window
  uint32_t value;
};

constexpr int kDeviceLogSize = 64;

struct DeviceLog {
  std::array<DeviceRegisterWrite, kDeviceLogSize> writes;
  int count;
  int mixer_requests;
  int last_mixer_argument;
};

const DeviceLog& device_log();
void device_log_clear();
