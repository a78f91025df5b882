// The noise table as the program's first sound-chip reset builds it. Kept in
// a program of its own: the shift register continues from one rebuild to the
// next, so this must be the first rebuild in the process.
#include <gtest/gtest.h>

#include "machine/audio.h"

TEST(NoiseTable, FirstBuildFromRegisterOne) {
  ASSERT_EQ(audio_noise_shift(), 1u);
  reset_audio_channels();
  // Shifts 1-30 give 2, 4, ... 0x40000000: bit 0 clear.
  for (int i = 0; i < 30; ++i) ASSERT_EQ(audio_noise_entry(i), -32767) << i;
  // The 31st gives 0x80000000, XORed to 0x88000001: the first +32767.
  EXPECT_EQ(audio_noise_entry(30), 32767);
  // The 32nd: 0x10000002, bit 31 clear -> bit 0 clear.
  EXPECT_EQ(audio_noise_entry(31), -32767);
}
