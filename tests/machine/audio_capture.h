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

// The longest stretch of samples that take only the two values of a square
// tone (high and low), with the number of changes between them.
struct ToneRun {
  size_t start = 0, length = 0;
  int edges = 0;
  bool saw_high = false, saw_low = false;
  double hz(int rate) const {
    return length ? edges * 0.5 * rate / static_cast<double>(length) : 0;
  }
};

inline ToneRun find_tone(const std::vector<int16_t>& s, int16_t high, int16_t low) {
  ToneRun best, cur;
  for (size_t i = 0; i <= s.size(); ++i) {
    const bool in = i < s.size() && (s[i] == high || s[i] == low);
    if (in) {
      if (cur.length == 0) cur = ToneRun{i, 0, 0, false, false};
      if (cur.length > 0 && s[i] != s[i - 1]) ++cur.edges;
      (s[i] == high ? cur.saw_high : cur.saw_low) = true;
      ++cur.length;
    } else {
      if (cur.length > best.length) best = cur;
      cur = ToneRun{};
    }
  }
  return best;
}
