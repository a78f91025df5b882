// The death-test style for tests whose child must not share the parent's
// threads: re-executed ("threadsafe"). Under user-mode emulation (a cross
// build run through CV_EMULATOR) the re-executed test program would be
// started without the emulator and fail to load, so the child is a plain
// fork there ("fast").
#pragma once

#include <gtest/gtest.h>

inline void use_separate_death_test_process() {
#ifdef CV_EMULATOR
  GTEST_FLAG_SET(death_test_style, "fast");
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
#endif
}
