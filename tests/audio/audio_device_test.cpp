// The audio device through the display library: opening (and its failure
// message), pause and resume with the sound setting, close, and the bytes
// that reach the device.
#include "audio/audio_device.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "controls/app_state.h"
#include "controls/device.h"
#include "controls/host.h"
#include "machine/audio.h"
#include "machine/audio_capture.h"

namespace {

class AudioDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    host_use_virtual();
    host_virtual_reset(0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    reset_audio_channels();
    app.settings.snd_enable = 1;
  }
  void TearDown() override {
    close_audio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // A direct call of the mixer while the device's callback cannot run.
  static std::vector<uint8_t> mix_locked(int frames) {
    std::vector<uint8_t> s(4 * frames, 0xAA);
    SDL_LockAudio();
    audio_mix(nullptr, s.data(), static_cast<int>(s.size()));
    SDL_UnlockAudio();
    return s;
  }
};

bool all_zero(const std::vector<uint8_t>& s) {
  for (uint8_t b : s)
    if (b != 0) return false;
  return true;
}

// On a desktop the Volume entry scales what the program plays: 0 is
// silent, 100 unchanged; the level follows volume_up and volume_down.
TEST(SoftwareVolume, ScalesTheSoundItPlays) {
  struct Case {
    int level;
    std::vector<int16_t> out;
  };
  const Case cases[] = {
      {100, {1000, -32768, 32767}}, {50, {500, -16384, 16383}}, {0, {0, 0, 0}}, {-5, {0, 0, 0}}};
  for (const Case& c : cases) {
    std::vector<int16_t> v{1000, -32768, 32767};
    scale_sound(v.data(), static_cast<int>(v.size()), c.level);
    EXPECT_EQ(v, c.out) << c.level;
  }
  while (get_volume() > 0) volume_down();
  EXPECT_EQ(software_volume(), 0);
  volume_up();
  EXPECT_EQ(software_volume(), 2);
}

}  // namespace

TEST_F(AudioDevice, FailureIsReportedWithTheLibrarysOwnText) {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  SDL_SetError("an older, unrelated error");
  testing::internal::CaptureStderr();
  EXPECT_EQ(open_audio(app.settings.snd_enable), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("Couldn't open audio: ", 0), 0u) << err;
  EXPECT_EQ(err.find("older"), std::string::npos) << err;
  EXPECT_GT(err.size(), std::string("Couldn't open audio: \n").size()) << err;
  EXPECT_EQ(err.back(), '\n');
  EXPECT_EQ(host_virtual_total_delay(), 0u) << "no wait after a failure";

  // The device never opened: the mixer stays silent and untouched, and the
  // other calls are harmless.
  set_channel(0, 514, 240);
  std::vector<uint8_t> s(64, 0xAA);
  audio_mix(nullptr, s.data(), 64);
  for (uint8_t b : s) EXPECT_EQ(b, 0xAA);
  audio_pause();
  audio_resume(app.settings.snd_enable);
  close_audio();
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
}

// With no audio device at all the subsystem does not start, and the open
// that follows must still say why.
TEST_F(AudioDevice, SubsystemFailureIsReportedWithItsReason) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  EXPECT_EQ(start_audio_subsystem(), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(open_audio(1), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("Couldn't open audio: ", 0), 0u) << err;
  EXPECT_GT(err.size(), std::string("Couldn't open audio: \n").size() + 3) << err;
  std::printf("reported: %s", err.c_str());
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(start_audio_subsystem(), 1);
  EXPECT_EQ(open_audio(1), 1) << "a later start clears the old reason";
  close_audio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  EXPECT_EQ(start_audio_subsystem(), 1);
}

TEST_F(AudioDevice, OpensPlayingAfterOneSecond) {
  ASSERT_EQ(open_audio(app.settings.snd_enable), 1);
  EXPECT_EQ(host_virtual_total_delay(), 1000u);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
  close_audio();
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
}

TEST_F(AudioDevice, ResumePlaysOnlyWithSoundEnabled) {
  ASSERT_EQ(open_audio(app.settings.snd_enable), 1);
  set_channel(0, 514, 240);
  audio_pause();
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);

  app.settings.snd_enable = 0;  // as the settings menu leaves it
  audio_resume(app.settings.snd_enable);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
  EXPECT_TRUE(all_zero(mix_locked(256))) << "the mixer has heard the setting";

  app.settings.snd_enable = 1;
  audio_resume(app.settings.snd_enable);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
  EXPECT_FALSE(all_zero(mix_locked(256)));
}

TEST_F(AudioDevice, OpenPublishesTheSetting) {
  app.settings.snd_enable = 0;
  ASSERT_EQ(open_audio(app.settings.snd_enable), 1);
  set_channel(0, 514, 240);
  EXPECT_TRUE(all_zero(mix_locked(256)));
}

// SDL's disk driver appends every buffer the callback fills to a file, with
// silence around them; the callback's bytes are found in it unchanged.
TEST_F(AudioDevice, DeviceGetsExactlyTheMixedBytes) {
  const std::string path = std::string(CV_BINARY_DIR) + "/audio_device_capture.raw";
  std::remove(path.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "2", 1);
  while (get_volume() < 100) volume_up();  // full volume: the mixer's bytes unscaled
  set_channel(0, 514, 240);
  set_channel(1, 1031, 100);
  set_channel(3, 10000, 60);
  // No callback has run yet: the phases are where the next one starts.
  uint32_t phase[4];
  for (int c = 0; c < 4; ++c) phase[c] = audio_phase(c);

  ASSERT_EQ(open_audio(app.settings.snd_enable), 1);
  struct stat st {};
  while (!(stat(path.c_str(), &st) == 0 && st.st_size >= 16 * 4 * kAudioFrames))
    std::this_thread::yield();
  close_audio();
  const std::vector<uint8_t> file = read_whole_file(path);
  std::remove(path.c_str());

  // The first eight callbacks' worth by the mixing rule, from those phases.
  std::vector<uint8_t> expected;
  uint32_t p[4] = {phase[0], phase[1], phase[2], phase[3]};
  for (int i = 0; i < 8 * kAudioFrames; ++i) {
    int32_t sum = 0;
    for (int c = 0; c < 3; ++c) {
      const int w = (p[c] >> kToneIndexShift) < 32 ? 32767 : -32767;
      sum += (w * audio_level(c)) >> 10;
    }
    sum += (audio_noise_entry(static_cast<int>(p[3] >> kNoiseIndexShift)) * audio_level(3)) >> 10;
    for (int c = 0; c < 4; ++c) p[c] += static_cast<uint32_t>(audio_step(c));
    const uint16_t v = static_cast<uint16_t>(static_cast<int16_t>(sum));
    for (int side = 0; side < 2; ++side) {
      expected.push_back(static_cast<uint8_t>(v & 0xFF));
      expected.push_back(static_cast<uint8_t>(v >> 8));
    }
  }
  // Find the first callback's bytes and check the following seven follow on.
  size_t at = std::string::npos;
  for (size_t i = 0; i + expected.size() <= file.size(); i += 2) {
    if (std::equal(expected.begin(), expected.begin() + 64, file.begin() + i)) {
      at = i;
      break;
    }
  }
  ASSERT_NE(at, std::string::npos) << "mixed data not found in " << file.size() << " bytes";
  for (size_t i = 0; i < at; ++i) ASSERT_EQ(file[i], 0) << "silence before the data, byte " << i;
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin() + at));
}
