// Shared set-up for the sound tests that drive the chips' playing models
// directly: bytes written at chosen T-states of a frame, frames ended, and
// the samples the frame ends made, with a few measurements on them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "machine/audio.h"
#include "machine/audio_synth.h"
#include "machine/ay_chip.h"
#include "machine/psg.h"
#include "machine/psg_play.h"
#include "machine/scanline.h"

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_video_timing(1);
    ay_reset();
    psg_reset(set_channel);
    psg_sync(1);
    audio_ring_clear();
  }
  static void sn(int32_t t, std::initializer_list<int> bytes) {
    for (int b : bytes) psg_play_write(t, static_cast<uint8_t>(b));
  }
  static void ay_set(int32_t t, int reg, int value) {
    ay_select(t, static_cast<uint8_t>(reg));
    ay_write(t, static_cast<uint8_t>(value));
  }
  // Ends `frames` frames and returns their samples.
  static std::vector<int16_t> frames(int frames) {
    std::vector<int16_t> out;
    for (int i = 0; i < frames; ++i) {
      audio_frame_end();
      const int16_t* s;
      const int n = audio_frame_samples(&s);
      out.insert(out.end(), s, s + n);
    }
    return out;
  }
  // The output's sample rate in emulated time: 735 samples per 59666 T-states.
  static double rate_in_chip_clocks() { return 735.0 / 59666.0; }
  // A tone whose half period is `half` T-states, in Hz at the output rate.
  static double output_hz(double half_tstates) {
    return kAudioRate / (2 * half_tstates * rate_in_chip_clocks());
  }
};

// Least-squares fit of a DC level and sines at the given frequencies (Hz);
// returns the energy of what the fit leaves, per sample.
inline double residual_energy(const std::vector<int16_t>& s, const std::vector<double>& hz,
                              double* fitted_first = nullptr) {
  const int n = static_cast<int>(s.size());
  const int k = 1 + 2 * static_cast<int>(hz.size());
  std::vector<std::vector<double>> a(k, std::vector<double>(k + 1, 0));
  std::vector<double> basis(k);
  const double two_pi = 2 * std::acos(-1.0);
  for (int i = 0; i < n; ++i) {
    basis[0] = 1;
    for (size_t h = 0; h < hz.size(); ++h) {
      basis[1 + 2 * h] = std::cos(two_pi * hz[h] * i / kAudioRate);
      basis[2 + 2 * h] = std::sin(two_pi * hz[h] * i / kAudioRate);
    }
    for (int r = 0; r < k; ++r) {
      for (int c = 0; c < k; ++c) a[r][c] += basis[r] * basis[c];
      a[r][k] += basis[r] * s[i];
    }
  }
  for (int c = 0; c < k; ++c) {  // Gauss-Jordan
    int p = c;
    for (int r = c + 1; r < k; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    for (int r = 0; r < k; ++r) {
      if (r == c) continue;
      const double m = a[r][c] / a[c][c];
      for (int j = c; j <= k; ++j) a[r][j] -= m * a[c][j];
    }
  }
  std::vector<double> coef(k);
  for (int r = 0; r < k; ++r) coef[r] = a[r][k] / a[r][r];
  if (fitted_first && k > 1) *fitted_first = std::hypot(coef[1], coef[2]);
  double e = 0;
  for (int i = 0; i < n; ++i) {
    double v = coef[0];
    for (size_t h = 0; h < hz.size(); ++h) {
      v += coef[1 + 2 * h] * std::cos(two_pi * hz[h] * i / kAudioRate);
      v += coef[2 + 2 * h] * std::sin(two_pi * hz[h] * i / kAudioRate);
    }
    e += (s[i] - v) * (s[i] - v);
  }
  return e / n;
}

// Frequency from the rising crossings of the middle between the signal's
// extremes, with a hysteresis of a quarter of its swing (the band-limited
// edges ring a little).
inline double crossing_hz(const std::vector<int16_t>& s) {
  if (s.empty()) return 0;
  const int lo = *std::min_element(s.begin(), s.end());
  const int hi = *std::max_element(s.begin(), s.end());
  const double mid = (lo + hi) / 2.0, band = (hi - lo) / 4.0;
  bool high = s[0] > mid;
  int first = -1, last = -1, count = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (!high && s[i] > mid + band) {
      high = true;
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
      ++count;
    } else if (high && s[i] < mid - band) {
      high = false;
    }
  }
  if (count < 2) return 0;
  return (count - 1) * static_cast<double>(kAudioRate) / (last - first);
}
