// PNG files to and from 16-bit surfaces in the screen's pixel format
// (thumbnails, screenshots).
#pragma once

struct SDL_Surface;

// Widest surface the writer takes (its row buffer).
constexpr int kPngMaxRowPixels = 512;

// Decodes the PNG at path into the top-left corner of target. 1 on
// success; 0 when the file is missing, not a PNG, larger than the target
// or damaged, and then the target is unchanged.
int read_png_into(SDL_Surface* target, const char* path);
// Writes the whole source as an 8-bit RGB PNG, replacing path only once
// the new file is complete. 1 on success, 0 on failure (path untouched).
int write_png_from(SDL_Surface* source, const char* path);
// The same encoding written to path itself and flushed to storage, for
// callers that commit several files together. 1 on success.
int write_png_file(SDL_Surface* source, const char* path);
