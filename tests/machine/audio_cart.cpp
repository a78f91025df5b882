// Integration: our tone cartridge (carts_sound/tone.asm) run by the
// processor and the machine from our own boot ROM, its sound taken
//  - by calling the mixer at every frame end for one frame's worth of
//    samples, and
//  - through the display library's audio device, with SDL's file-writing
//    driver, the mixer running on SDL's audio thread while the machine runs.
// Both must show tone A (channel 0, period 0x0FE: 3579545 / (32 * 254) =
// 440.4 Hz, volume 240: samples +7679/-7680) and then tone B (channel 1,
// period 0x07F: 880.8 Hz, volume 176: +5631/-5632),
// each for about 40 frames, then silence.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_device.h"
#include "controls/app_state.h"
#include "controls/device.h"
#include "controls/host.h"
#include "machine/audio.h"
#include "machine/audio_capture.h"
#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "z80/z80.h"

namespace {

constexpr int kFrames = 100;
constexpr double kFrameSeconds = 59666.0 / 3579545.0;  // NTSC frame

int frames_done = 0;
void (*per_frame)() = nullptr;

void frame_present() {
  ++frames_done;
  if (per_frame) per_frame();
  if (frames_done >= kFrames) machine_stop = true;
}

// Sample frames due by the end of video frame n.
long samples_due(int n) { return static_cast<long>(n * kFrameSeconds * kAudioRate); }

class SoundCart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(alloc_machine());
    ASSERT_TRUE(init_renderer());
    ASSERT_EQ(load_bios(SOUND_CART_DIR "/boot.rom"), 1);
    ASSERT_EQ(load_cartridge_file(SOUND_CART_DIR "/tone.rom"), 1);
    machine_hooks = MachineHooks{};
    machine_hooks.frame_present = frame_present;
    machine_stop = false;
    frames_done = 0;
    set_video_timing(1);
  }
  void TearDown() override {
    per_frame = nullptr;
    machine_hooks = MachineHooks{};
    free_renderer();
    free_machine();
  }
  static void run_cartridge() {
    machine_reset();
    z80_run();
    ASSERT_EQ(frames_done, kFrames);
  }
};

// slack: how far each tone's length may stray from 40 frames, in percent.
void check_tones(const std::vector<int16_t>& mono, double tolerance_hz, int slack, size_t gap) {
  const ToneRun a = find_tone(mono, 7679, -7680);
  const ToneRun b = find_tone(mono, 5631, -5632);
  const long forty_frames = samples_due(40);
  std::printf("tone A: %zu samples from %zu, %.2f Hz; tone B: %zu samples from %zu, %.2f Hz\n",
              a.length, a.start, a.hz(kAudioRate), b.length, b.start, b.hz(kAudioRate));
  EXPECT_TRUE(a.saw_high && a.saw_low);
  EXPECT_GT(a.length, static_cast<size_t>(forty_frames * (100 - slack) / 100));
  EXPECT_LT(a.length, static_cast<size_t>(forty_frames * (100 + slack) / 100));
  EXPECT_NEAR(a.hz(kAudioRate), 3579545.0 / (32 * 254), tolerance_hz);
  EXPECT_TRUE(b.saw_high && b.saw_low);
  EXPECT_GT(b.length, static_cast<size_t>(forty_frames * (100 - slack) / 100));
  EXPECT_LT(b.length, static_cast<size_t>(forty_frames * (100 + slack) / 100));
  EXPECT_NEAR(b.hz(kAudioRate), 3579545.0 / (32 * 127), tolerance_hz);
  EXPECT_LT(a.start, b.start) << "tone A comes first";
  // Tone B follows tone A within `gap` samples (a change seen half-applied
  // by one callback) and silence follows tone B.
  EXPECT_LE(b.start, a.start + a.length + gap);
  const size_t after_b = b.start + b.length;
  ASSERT_LT(after_b + gap, mono.size());
  for (size_t i = after_b + gap; i < mono.size(); ++i) ASSERT_EQ(mono[i], 0) << i;
}

}  // namespace

TEST_F(SoundCart, MixerAtFrameEnds) {
  static std::vector<uint8_t> stream;
  stream.clear();
  audio_set_ready(1);
  audio_set_enabled(1);
  per_frame = [] {
    // The frame end has just handed the chip's changes over.
    const long n = samples_due(frames_done) - samples_due(frames_done - 1);
    const size_t at = stream.size();
    stream.resize(at + 4 * n);
    audio_mix(nullptr, stream.data() + at, static_cast<int>(4 * n));
  };
  run_cartridge();
  audio_set_ready(0);

  const StereoCapture c = decode_stereo(stream);
  ASSERT_EQ(c.left, c.right);
  check_tones(c.left, 1.5, 2, 0);
}

// The real device path: open_audio with SDL's disk driver, which calls the
// mixer on its own thread and appends each buffer to a file. The machine is
// paced to the samples written so far, as real pacing would hold it to the
// sound; the file is searched for the tones, since the driver writes
// silence around the callback's data.
TEST_F(SoundCart, ThroughTheAudioDevice) {
  const std::string path = std::string(CV_BINARY_DIR) + "/sound_cart_capture.raw";
  std::remove(path.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "5", 1);    // a buffer every 5 ms: faster than real time
  while (get_volume() < 100) volume_up();  // full volume: the mixer's bytes unscaled
  host_use_virtual();
  host_virtual_reset(0);
  app.settings.snd_enable = 1;

  ASSERT_EQ(open_audio(app.settings.snd_enable), 1);
  static std::string file;
  static long base_bytes;
  file = path;
  struct stat st {};
  base_bytes = stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
  per_frame = [] {
    const long want = base_bytes + 4 * samples_due(frames_done);
    struct stat s {};
    for (;;) {
      if (stat(file.c_str(), &s) == 0 && s.st_size >= want) break;
      std::this_thread::yield();
    }
  };
  run_cartridge();
  // Let the last frames reach the file, then close (which flushes it).
  per_frame = nullptr;
  {
    const long want = base_bytes + 4 * (samples_due(kFrames) + 4 * kAudioFrames);
    struct stat s {};
    while (!(stat(path.c_str(), &s) == 0 && s.st_size >= want)) std::this_thread::yield();
  }
  close_audio();

  const StereoCapture c = decode_stereo(read_whole_file(path));
  std::remove(path.c_str());
  ASSERT_EQ(c.left, c.right);
  // The machine waits for the driver, never the other way round, so a tone
  // lasts a whole number of buffers and stretches when the machine's thread
  // is held up.
  check_tones(c.left, 2.5, 40, 2 * kAudioFrames);
}
