// The PNG structure check that every picture passes before it is decoded:
// damaged chunk structures, sizes at and past the limit, files that are
// not pictures at all. The files are made here.
#include "draw/picture_check.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "draw/picture_files.h"

namespace {

// Each case writes a list of bytes to one path in a private directory and asks png_file_is_sane()
// for a verdict. The small helpers start from a well-formed file and spoil a single thing, so that
// a wrong verdict points at one rule. The fixture makes a new directory for every test and removes
// it afterwards.
class PictureCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/cv_picture_check_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // The entries go before the directory, because rmdir fails on one that isn't empty. A test makes
  // only some of them, so failures are ignored.
  void TearDown() override {
    unlink(path().c_str());
    rmdir((dir_ + "/folder.png").c_str());
    rmdir(dir_.c_str());
  }
  std::string path() const { return dir_ + "/picture.png"; }
  std::string dir_;
};

// A skeleton with a text chunk before IHDR.
Bytes text_before_ihdr() {
  // Everything but the order is valid here: lengths and checksums are right, but IHDR isn't the
  // first chunk.
  Bytes b = png_signature();
  add_chunk(b, "tEXt", {'a', 0, 'b'});
  add_chunk(b, "IHDR", ihdr_data(16, 16));
  add_chunk(b, "IDAT", {});
  add_chunk(b, "IEND", {});
  return b;
}

// Signature, IHDR and one last chunk whose length field says `length`.
Bytes ending_in_chunk(const char* type, const Bytes& data, int64_t length) {
  Bytes b = png_signature();
  add_chunk(b, "IHDR", ihdr_data(16, 16));
  add_chunk(b, type, data, length);
  return b;
}

// The helpers take their bytes by value, so the skeleton they are given can be used again. n must
// not exceed the size, or the subtraction wraps.
Bytes without_last(Bytes b, size_t n) {
  b.resize(b.size() - n);
  return b;
}

Bytes appended(Bytes b, const Bytes& tail) {
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

// The index isn't checked; it must lie inside the file.
Bytes with_byte(Bytes b, size_t at, uint8_t value) {
  b[at] = value;
  return b;
}

struct Case {
  const char* what;
  Bytes file;
  bool sane;
};

TEST_F(PictureCheckTest, ChunkStructureAndSize) {
  const Bytes skeleton = png_skeleton(16, 16);
  Bytes short_ihdr = png_signature();
  // The length field says 12 and the checksum matches, so only the size of the IHDR data is wrong.
  add_chunk(short_ihdr, "IHDR", without_last(ihdr_data(16, 16), 1));
  add_chunk(short_ihdr, "IEND", {});
  Bytes no_iend = png_signature();
  add_chunk(no_iend, "IHDR", ihdr_data(16, 16));
  add_chunk(no_iend, "IDAT", {});
  // Byte 29 is the first of IHDR's checksum: 8 of signature, 4 of length, 4 of type and 13 of data
  // come before it. Byte 1 is the P of the signature. With the length 0xFFFFFFFF, adding the
  // chunk's other fields in 32 bits would wrap round to a small offset that seems to lie inside
  // the file.
  const Case cases[] = {
      {"complete picture", truecolour_png(4, 3), true},
      {"skeleton", skeleton, true},
      {"2048 x 2048", png_skeleton(2048, 2048), true},
      {"bytes after IEND are never read", appended(skeleton, {1, 2, 3}), true},
      {"a checksum is the decoder's to test", with_byte(skeleton, 29, 0), true},
      {"the 59-byte file that hung the decoder", hanging_png(), false},
      {"a chunk one byte longer than the file", ending_in_chunk("tEXt", {'a', 0, 'b'}, 4), false},
      {"a length of 4 GB - 1 does not wrap", ending_in_chunk("tEXt", {}, 0xFFFFFFFFLL), false},
      {"IEND cut short", without_last(skeleton, 1), false},
      {"no IEND", no_iend, false},
      {"a chunk before IHDR", text_before_ihdr(), false},
      {"IHDR of 12 bytes", short_ihdr, false},
      {"wrong signature", with_byte(skeleton, 1, 'Q'), false},
      {"signature only", png_signature(), false},
      {"empty file", {}, false},
      {"width 0", png_skeleton(0, 16), false},
      {"height 0", png_skeleton(16, 0), false},
      {"2049 wide", png_skeleton(2049, 1), false},
      {"2049 high", png_skeleton(1, 2049), false},
      {"16000 x 16000", png_skeleton(16000, 16000), false},
  };
  // Signature 8, IHDR chunk 25, length field 4 and 22 bytes of text chunk.
  EXPECT_EQ(hanging_png().size(), 59u);
  for (const Case& c : cases) {
    write_bytes(path(), c.file);
    EXPECT_EQ(png_file_is_sane(path().c_str()), c.sane) << c.what;
  }
}

// A directory is a case of its own, because on Linux it can be opened for reading and only the
// read fails.
TEST_F(PictureCheckTest, MissingFileAndDirectory) {
  EXPECT_FALSE(png_file_is_sane(path().c_str()));
  std::string folder = dir_ + "/folder.png";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  EXPECT_FALSE(png_file_is_sane(folder.c_str()));
}

}  // namespace
