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
#include "machine/ay_chip.h"
#include "machine/psg_play.h"

namespace {

class AudioDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    host_use_virtual();
    host_virtual_reset(0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ay_reset();
    reset_audio_channels();
    audio_ring_clear();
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

// Frames of a tone on channel 0 (period 0xFE, loudest) into the ring; their
// samples, mono.
std::vector<int16_t> play_frames(int frames) {
  psg_play_write(0, 0x8E);
  psg_play_write(0, 0x0F);
  psg_play_write(0, 0x90);
  std::vector<int16_t> all;
  for (int i = 0; i < frames; ++i) {
    audio_frame_end();
    const int16_t* s;
    const int n = audio_frame_samples(&s);
    all.insert(all.end(), s, s + n);
  }
  return all;
}

bool all_zero(const std::vector<uint8_t>& s) {
  for (uint8_t b : s)
    if (b != 0) return false;
  return true;
}

// On a desktop the Volume entry scales what the program plays: 0 is
// silent, 100 unchanged; the level follows volume_up and volume_down.
TEST(SoftwareVolume, ScalesTheSoundItPlays) {
#ifdef CV_HANDHELD
  GTEST_SKIP() << "the handheld's Volume drives its mixer, not the samples";
#endif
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
  SDL_LockAudio();
  play_frames(3);
  SDL_UnlockAudio();
  EXPECT_FALSE(all_zero(mix_locked(256)));
}

TEST_F(AudioDevice, OpenPublishesTheSetting) {
  app.settings.snd_enable = 0;
  ASSERT_EQ(open_audio(app.settings.snd_enable), 1);
  set_channel(0, 514, 240);
  EXPECT_TRUE(all_zero(mix_locked(256)));
}

// SDL's disk driver appends every buffer the callback fills to a file, with
// silence around them; the frames' newest samples (the ring's target fill)
// are found in it, faded in over their first samples, followed by a fade of
// the last one to silence when the ring runs dry.
TEST_F(AudioDevice, DeviceGetsTheFramesSamples) {
  const std::string path = std::string(CV_BINARY_DIR) + "/audio_device_capture.raw";
  std::remove(path.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "2", 1);
  while (get_volume() < 100) volume_up();            // full volume: the mixer's bytes unscaled
  const std::vector<int16_t> made = play_frames(6);  // before the device reads any

  ASSERT_EQ(open_audio(app.settings.snd_enable), 1);
  struct stat st {};
  while (!(stat(path.c_str(), &st) == 0 && st.st_size >= 4 * (16 * kAudioFrames + 8820)))
    std::this_thread::yield();
  close_audio();
  const StereoCapture c = decode_stereo(read_whole_file(path));
  std::remove(path.c_str());
  ASSERT_EQ(c.left, c.right);

  std::vector<int16_t> expected;
  const size_t from = made.size() - kRingTarget;
  for (size_t i = 0; i < kRingTarget; ++i) {
    const int gain = i + 1 < kFadeSamples ? static_cast<int>(i + 1) : kFadeSamples;
    expected.push_back(static_cast<int16_t>(made[from + i] * gain / kFadeSamples));
  }
  for (int g = kFadeSamples - 1; g >= 0; --g)
    expected.push_back(static_cast<int16_t>(made.back() * g / kFadeSamples));
  size_t at = 0;
  while (at + expected.size() < c.left.size() &&
         !std::equal(expected.begin(), expected.begin() + 400, c.left.begin() + at))
    ++at;
  ASSERT_LT(at + expected.size(), c.left.size()) << "samples not found";
  for (size_t i = 0; i < at; ++i) ASSERT_EQ(c.left[i], 0) << "silence before, sample " << i;
  for (size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(c.left[at + i], expected[i]) << "sample " << i;
  for (size_t i = at + expected.size(); i < c.left.size(); ++i)
    ASSERT_EQ(c.left[i], 0) << "silence after the fade, sample " << i;
}
