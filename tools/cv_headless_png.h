// Frame-buffer pictures for the headless runner and the golden-frame
// tests: 272 x 208 palette PNGs in the video chip's 16 colours, so that the
// palette indices (0 and 1 are both black) survive a round trip.
#pragma once

#include <cstdint>
#include <vector>

// Writes width x height palette indices (one byte each, 0-15). True on success.
bool write_index_png(const char* path, const uint8_t* pixels, int width, int height);

// Reads a palette PNG back into one index per pixel. False when the file is
// missing, not a palette PNG, or not of the given size.
bool read_index_png(const char* path, int width, int height, std::vector<uint8_t>& pixels);
