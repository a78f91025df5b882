// PNG files made at test time, chunk by chunk, with correct checksums
// unless a test damages them on purpose; among them the 59-byte file on
// which the picture decoder used to spin for ever.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void put_be32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline Bytes png_signature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

// Appends one chunk. The length field is the data's size unless `length`
// gives another one (the data stays as given); the checksum is correct.
inline void add_chunk(Bytes& out, const char* type, const Bytes& data, int64_t length = -1) {
  put_be32(out, length < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(length));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  put_be32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// IHDR data of an 8-bit truecolour picture.
inline Bytes ihdr_data(uint32_t width, uint32_t height) {
  Bytes d;
  put_be32(d, width);
  put_be32(d, height);
  d.insert(d.end(), {8, 2, 0, 0, 0});  // depth, colour type RGB, compression, filter, interlace
  return d;
}

// Signature, IHDR, an empty IDAT and IEND: the structure of a picture
// without its pixels.
inline Bytes png_skeleton(uint32_t width, uint32_t height) {
  Bytes b = png_signature();
  add_chunk(b, "IHDR", ihdr_data(width, height));
  add_chunk(b, "IDAT", {});
  add_chunk(b, "IEND", {});
  return b;
}

// A complete picture the decoder reads: width x height pixels, all of
// colour (r, g, b).
inline Bytes truecolour_png(uint32_t width, uint32_t height, uint8_t r = 0, uint8_t g = 0,
                            uint8_t b = 0) {
  Bytes raw;
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // filter type none
    for (uint32_t x = 0; x < width; ++x) raw.insert(raw.end(), {r, g, b});
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packed_size);
  compress(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(packed_size);
  Bytes png = png_signature();
  add_chunk(png, "IHDR", ihdr_data(width, height));
  add_chunk(png, "IDAT", packed);
  add_chunk(png, "IEND", {});
  return png;
}

// 59 bytes: a 1x1 picture whose text chunk claims 1000 bytes where 18
// follow. The decoder retries the chunk for ever.
inline Bytes hanging_png() {
  Bytes b = png_signature();
  add_chunk(b, "IHDR", ihdr_data(1, 1));
  put_be32(b, 1000);
  const char rest[] = "tEXtComment\0damaged...";
  b.insert(b.end(), rest, rest + sizeof rest - 1);
  return b;
}

inline void write_bytes(const std::string& path, const Bytes& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  if (!data.empty()) {
    ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), f), data.size()) << path;
  }
  std::fclose(f);
}
