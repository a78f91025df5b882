// Helpers for the sound tests that look at captured output: reading the
// signed 16-bit little-endian stereo stream and measuring the square tones
// in it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct StereoCapture {
  std::vector<int16_t> left, right;
};

inline StereoCapture decode_stereo(const std::vector<uint8_t>& bytes) {
  StereoCapture c;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    c.left.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
    c.right.push_back(static_cast<int16_t>(bytes[i + 2] | bytes[i + 3] << 8));
  }
  return c;
}

inline std::vector<uint8_t> read_whole_file(const std::string& path) {
  std::vector<uint8_t> data;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
  }
  return data;
}

// Pitch and loudness of one window of samples: the rising crossings of the
// middle between its extremes (with a hysteresis of a quarter of the swing,
// as band-limited edges ring a little) and its peak-to-peak swing.
struct Window {
  double hz = 0;
  int swing = 0;
};

inline Window measure(const std::vector<int16_t>& s, size_t from, size_t count, int rate) {
  Window w;
  if (count == 0 || from + count > s.size()) return w;
  int lo = s[from], hi = s[from];
  for (size_t i = from; i < from + count; ++i) {
    lo = s[i] < lo ? s[i] : lo;
    hi = s[i] > hi ? s[i] : hi;
  }
  w.swing = hi - lo;
  const double mid = (lo + hi) / 2.0, band = (hi - lo) / 4.0;
  bool high = s[from] > mid;
  long first = -1, last = -1, rises = 0;
  for (size_t i = from + 1; i < from + count; ++i) {
    if (!high && s[i] > mid + band) {
      high = true;
      if (first < 0) first = static_cast<long>(i);
      last = static_cast<long>(i);
      ++rises;
    } else if (high && s[i] < mid - band) {
      high = false;
    }
  }
  if (rises >= 2)
    w.hz = (rises - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
  return w;
}

// Stretches of a capture cut into windows: each window is a tone near one
// of the given pitches (index into `hz`, within 2 %) with a swing above
// `min_swing`, silence (swing below 64) or something else (-2).
struct Stretch {
  int kind;  // index into hz, -1 silence, -2 other
  size_t start, windows;
};

inline std::vector<Stretch> stretches(const std::vector<int16_t>& s, size_t window,
                                      const std::vector<double>& hz, int min_swing, int rate) {
  std::vector<Stretch> out;
  for (size_t at = 0; at + window <= s.size(); at += window) {
    const Window w = measure(s, at, window, rate);
    int kind = -2;
    if (w.swing < 64) kind = -1;
    for (size_t k = 0; k < hz.size(); ++k)
      if (w.swing >= min_swing && w.hz > hz[k] * 0.98 && w.hz < hz[k] * 1.02)
        kind = static_cast<int>(k);
    if (!out.empty() && out.back().kind == kind)
      ++out.back().windows;
    else
      out.push_back({kind, at, 1});
  }
  return out;
}

// Pulses of a tone that is switched on and off: the sample where each
// starts (the first above half the level after a rest) and its length (to
// the last above half the level before a rest); a rest is `rest` samples
// below a quarter of the level.
struct Pulse {
  size_t start, length;
};

inline std::vector<Pulse> find_pulses(const std::vector<int16_t>& s, int level, size_t rest) {
  std::vector<Pulse> out;
  size_t quiet = rest, last_loud = 0;
  bool in_pulse = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const int a = s[i] < 0 ? -s[i] : s[i];
    if (a > level / 2) {
      if (!in_pulse && quiet >= rest) {
        out.push_back({i, 0});
        in_pulse = true;
      }
      last_loud = i;
      quiet = 0;
    } else if (a < level / 4) {
      if (++quiet == rest && in_pulse) {
        out.back().length = last_loud + 1 - out.back().start;
        in_pulse = false;
      }
    }
  }
  if (in_pulse) out.pop_back();  // cut off by the end
  return out;
}
