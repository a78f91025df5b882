// Structure check of a PNG file made before the file is handed to the
// picture decoder, which can hang on a damaged file or allocate without
// bound for a huge one.
#pragma once

#include <cstdint>

// Largest width and height of a picture we decode.
constexpr uint32_t kMaxPictureSide = 2048;

// True when path is a regular file that starts with the PNG signature,
// whose chunks all lie inside the file, whose first chunk is a 13-byte
// IHDR giving a width and height of 1 to kMaxPictureSide, and whose chunk
// walk ends at an IEND chunk. Chunk checksums and the image data are left
// to the decoder, which reports those faults itself.
bool png_file_is_sane(const char* path);
