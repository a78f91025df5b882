// Device control: processor clock through the clock and memory controller
// registers, master volume through the OSS mixer.
//
// Register windows: clock controller 128 bytes at physical 0x10000000,
// memory controller 144 bytes at physical 0x13010000. A clock of f Hz is set
// by five stores, in this order, with no wait and no read-back:
//   clock  0x6C (32) f / 96 MHz - 1
//   clock  0x00 (32) 0x40022220
//   clock  0x10 (32) ((f / 6 MHz) - 2) << 23 | 0x120
//   memory 0x8C (16) r
//   memory 0x88 (16) r       r = (15625 / (1e9 / f)) / 64 + 1, at most 255
#include "controls/device.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#ifdef CV_HANDHELD
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#endif

namespace {

constexpr int kStandardClock = 336;
constexpr int kMinClock = 224;
constexpr int kMaxClock = 432;

struct WindowSpec {
  uint32_t physical;
  uint32_t length;
};
constexpr WindowSpec kClockWindow{0x10000000u, 128};
constexpr WindowSpec kMemoryWindow{0x13010000u, 144};

struct RegisterWindow {
  volatile uint8_t* base = nullptr;  // null: not mapped, nothing is written
  uint32_t length = 0;
};

struct DeviceState {
  int current_clock = kStandardClock;
  int volume = 50;
  int mem_fd = -1;
  RegisterWindow clock;
  RegisterWindow memory;
};

DeviceState device;
DeviceLog log_record{};

#ifndef CV_HANDHELD
// Off the handheld the registers are ordinary memory.
alignas(4) uint8_t clock_backing[kClockWindow.length];
alignas(4) uint8_t memory_backing[kMemoryWindow.length];
#endif

void record_write(DeviceWindow window, int width, uint32_t offset, uint32_t value) {
  if (log_record.count >= kDeviceLogSize) return;
  log_record.writes[log_record.count++] = DeviceRegisterWrite{window, static_cast<uint8_t>(width),
                                                              static_cast<uint16_t>(offset), value};
}

void store32(const RegisterWindow& w, DeviceWindow id, uint32_t offset, uint32_t value) {
  record_write(id, 32, offset, value);
  if (w.base == nullptr || offset + 4 > w.length) return;
  *reinterpret_cast<volatile uint32_t*>(w.base + offset) = value;
}

void store16(const RegisterWindow& w, DeviceWindow id, uint32_t offset, uint16_t value) {
  record_write(id, 16, offset, value);
  if (w.base == nullptr || offset + 2 > w.length) return;
  *reinterpret_cast<volatile uint16_t*>(w.base + offset) = value;
}

void program_clock(uint32_t f) {
  uint32_t r = (15625u / (1000000000u / f)) / 64u + 1u;
  if (r > 255u) r = 255u;
  store32(device.clock, DeviceWindow::clock_controller, 0x6C, f / 96000000u - 1u);
  store32(device.clock, DeviceWindow::clock_controller, 0x00, 0x40022220u);
  store32(device.clock, DeviceWindow::clock_controller, 0x10, ((f / 6000000u) - 2u) << 23 | 0x120u);
  store16(device.memory, DeviceWindow::memory_controller, 0x8C, static_cast<uint16_t>(r));
  store16(device.memory, DeviceWindow::memory_controller, 0x88, static_cast<uint16_t>(r));
}

// The desktop's level for the sound the program plays.
std::atomic<int> software_level{50};

void write_mixer(int volume) {
  int level = volume < 0 ? 0 : (volume > 100 ? 100 : volume);
  software_level.store(level, std::memory_order_relaxed);
  int argument = level | level << 8;
  log_record.mixer_requests++;
  log_record.last_mixer_argument = argument;
#ifdef CV_HANDHELD
  int fd = ::open("/dev/mixer", O_WRONLY);
  if (fd < 0) return;
  ::ioctl(fd, kMixerWriteVolume, &argument);
  ::close(fd);
#endif
}

#ifdef CV_HANDHELD
RegisterWindow map_window(int fd, const WindowSpec& spec) {
  RegisterWindow w;
  if (fd < 0) return w;
  void* p = ::mmap(nullptr, spec.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, spec.physical);
  if (p == MAP_FAILED) return w;
  w.base = static_cast<volatile uint8_t*>(p);
  w.length = spec.length;
  return w;
}

void unmap_window(RegisterWindow& w) {
  if (w.base != nullptr) ::munmap(const_cast<uint8_t*>(w.base), w.length);
  w = RegisterWindow{};
}
#endif

}  // namespace

void open_device() {
#ifdef CV_HANDHELD
  // A failed open or mapping leaves that window unmapped: the clock is then
  // simply not changed.
  device.mem_fd = ::open("/dev/mem", O_RDWR | O_SYNC);
  device.clock = map_window(device.mem_fd, kClockWindow);
  device.memory = map_window(device.mem_fd, kMemoryWindow);
#else
  device.clock = RegisterWindow{clock_backing, kClockWindow.length};
  device.memory = RegisterWindow{memory_backing, kMemoryWindow.length};
#endif
}

void release_device() {
  if (device.current_clock != kStandardClock) {
    device.current_clock = kStandardClock;
    program_clock(static_cast<uint32_t>(kStandardClock) * 1000000u);
  }
#ifdef CV_HANDHELD
  unmap_window(device.clock);
  unmap_window(device.memory);
  if (device.mem_fd >= 0) ::close(device.mem_fd);
  device.mem_fd = -1;
#else
  device.clock = RegisterWindow{};
  device.memory = RegisterWindow{};
#endif
}

void close_device() {
  release_device();
  // Whatever the program still holds open reaches the storage card before
  // the process is gone.
  fcloseall();
  sync();
}

int set_cpu_clock(int mhz) {
  if (mhz < kMinClock || mhz > kMaxClock) return 1;
  if (mhz == device.current_clock) return 0;
  device.current_clock = mhz;
  program_clock(static_cast<uint32_t>(mhz) * 1000000u);
  return 0;
}

int current_cpu_clock() { return device.current_clock; }

void volume_up() {
  device.volume += 2;
  if (device.volume > 100) device.volume = 100;
  write_mixer(device.volume);
}

void volume_down() {
  device.volume -= 2;
  if (device.volume < 0) device.volume = 0;
  write_mixer(device.volume);
}

void apply_volume() { write_mixer(device.volume); }

int get_volume() { return device.volume; }

int software_volume() {
#ifdef CV_HANDHELD
  return 100;
#else
  return software_level.load(std::memory_order_relaxed);
#endif
}

const DeviceLog& device_log() { return log_record; }

void device_log_clear() { log_record = DeviceLog{}; }
