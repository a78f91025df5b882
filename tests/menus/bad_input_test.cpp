// Bad inputs through the program's own loaders, in one table: cartridges of
// every awkward size, damaged and huge archives, broken state files, long
// paths, junk configuration files, a help file and a text too long for
// their readers, a picture claiming an enormous size. Each case has its
// outcome; none may crash, overrun (the sanitizer build runs this too) or
// change any other file of the data directory, and the process's peak
// memory is printed and held under a generous bound.
#include <dirent.h>
#include <minizip/zip.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/app_state.h"
#include "controls/cheats.h"
#include "controls/game_files.h"
#include "controls/joystick.h"
#include "controls/keymap.h"
#include "controls/settings.h"
#include "draw/images.h"
#include "draw/picture_check.h"
#include "draw/png_io.h"
#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/state_file.h"
#include "menus/current_game.h"
#include "menus/editor/editor_context.h"
#include "menus/editor/editor_file.h"
#include "menus/editor/editor_text.h"
#include "menus/help_text.h"
#include "menus/save_slots.h"
#include "menus/slots_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 768L * 1024 is 786432, in the kilobytes that ru_maxrss counts on Linux, so the bound is 768 MB.
constexpr long kPeakRssBoundKb = 768L * 1024;  // generous: the sanitizer build included
constexpr uint32_t kHundredMb = 100u * 1024 * 1024;
// Both tests write their inputs here, and snapshot() leaves out a directory of this name, so the
// inputs don't count as changes to the user's files.
constexpr const char* kInputDir = "in";  // the bad inputs, inside the data directory

// Returns void because ASSERT needs it. A failed ASSERT leaves just this function, so the caller
// runs on until the test loop looks at HasFatalFailure().
void put(const std::string& path, const Bytes& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  // An empty vector may have a null data(), so fwrite is skipped. The file is still created, with
  // 0 bytes.
  if (!data.empty()) {
    ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), f), data.size());
  }
  // Buffered bytes may reach the disk only at fclose, so a full disk can first show itself here.
  ASSERT_EQ(std::fclose(f), 0);
}

// Gives an empty result for a file that can't be opened, the same as for a file of 0 bytes.
Bytes get(const std::string& path) {
  Bytes v;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return v;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) v.insert(v.end(), buf, buf + n);
  std::fclose(f);
  return v;
}

// Goes by the string's length and not by a terminator, so NUL bytes inside the text are kept.
Bytes text_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A cartridge image: the signature, then a counting pattern.
Bytes cart(size_t size) {
  Bytes v(size);
  // The i >> 8 term makes neighbouring 256-byte blocks differ: byte 0 would be 0 and byte 256 is
  // 1, where i * 7 alone would give 0 for both. Data copied to a wrong offset therefore shows in a
  // memcmp. The pattern repeats after 64 KB.
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  // The two size checks allow images of 0 bytes and 1 byte, the second holding half a signature.
  if (size > 0) v[0] = 0x55;
  if (size > 1) v[1] = 0xAA;
  return v;
}

// A linear congruential generator, so the same seed gives the same bytes on every run. The top
// byte is used because the low bits of such a generator repeat after short periods.
Bytes junk(size_t size, uint32_t seed) {
  Bytes v(size);
  for (uint8_t& b : v) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return v;
}

// Entries written in turn; `fill` produces an entry's data piece by piece
// so that a huge entry never sits in memory whole.
struct ZipPiece {
  std::string name;
  // Called while the entry is open for writing. An empty function leaves an entry of 0 bytes.
  std::function<void(zipFile)> fill;
};

// Entries go into the archive in vector order, which the case with the cartridge behind 9999 other
// entries relies on.
void make_zip(const std::string& path, const std::vector<ZipPiece>& entries) {
  zipFile z = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(z, nullptr);
  for (const ZipPiece& e : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(z, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_BEST_SPEED),
              ZIP_OK);
    if (e.fill) e.fill(z);
    ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
  }
  ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

std::function<void(zipFile)> data_of(Bytes data) {
  // The closure holds its own copy of the data, because make_zip calls it after the argument of
  // data_of is gone.
  return [data](zipFile z) {
    ASSERT_EQ(zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
  };
}

// An entry whose headers claim `claimed` bytes of data while it holds only
// the compressed form of `data` (written raw, with its true checksum).
void make_zip_claiming(const std::string& path, const Bytes& data, uint32_t claimed) {
  // compressBound is large enough for the whole result, so the single deflate call below can
  // finish with Z_STREAM_END.
  uLongf packed_size = compressBound(static_cast<uLong>(data.size()));
  Bytes packed(packed_size);
  z_stream s{};
  // Negative window bits give raw deflate data without zlib's header and trailer, which is the
  // form a zip entry stores.
  ASSERT_EQ(deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
            Z_OK);
  s.next_in = const_cast<Bytef*>(data.data());
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = packed.data();
  s.avail_out = static_cast<uInt>(packed.size());
  ASSERT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
  // Cuts the buffer from the upper bound down to the bytes deflate really wrote. Otherwise unused
  // bytes would go into the entry.
  packed.resize(s.total_out);
  deflateEnd(&s);
  // Taken over the unpacked data, as the zip format wants, so the claimed size is the one false
  // value in the headers.
  const uLong crc = crc32(0, data.data(), static_cast<uInt>(data.size()));

  zipFile z = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(z, nullptr);
  zip_fileinfo info{};
  // The final argument 1 opens the entry in raw mode: minizip stores the bytes as they come and
  // leaves size and checksum to the closing call.
  ASSERT_EQ(zipOpenNewFileInZip2(z, "big.col", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION, 1),
            ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(z, packed.data(), static_cast<unsigned>(packed.size())), ZIP_OK);
  // In raw mode the caller supplies the unpacked size and the checksum. Here `claimed` goes in as
  // the size, for example 104857600 for data that unpacks to 8192 bytes.
  ASSERT_EQ(zipCloseFileInZipRaw(z, claimed, crc), ZIP_OK);
  ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

// Flips a bit of the stored checksum in the local and the central header of
// the archive's only entry.
void damage_crc(const std::string& path) {
  Bytes z = get(path);
  // The fixed part of a local header is 30 bytes long, so a file above that size surely has the
  // byte at offset 14.
  ASSERT_GT(z.size(), 30u);
  z[14] ^= 0x01;  // local header: checksum at offset 14
  // Looks for the central header by its signature, P K 1 2, whose checksum is at offset 16. The
  // same bit is flipped in both headers, so they still agree with each other but not with the
  // data. The limit i + 20 keeps z[i + 16] inside the file.
  for (size_t i = 0; i + 20 < z.size(); ++i)
    if (z[i] == 'P' && z[i + 1] == 'K' && z[i + 2] == 1 && z[i + 3] == 2) z[i + 16] ^= 0x01;
  put(path, z);
}

// Every regular file under root with its content, the inputs' directory
// left out.
void snapshot(const std::string& root, std::map<std::string, Bytes>& out) {
  // Adds to `out` without clearing it, since the recursive calls share one map. Keys are full
  // paths, so a created, deleted or altered file makes two snapshots unequal. Empty directories
  // leave no trace.
  DIR* d = opendir(root.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    std::string p = root + "/" + e->d_name;
    struct stat st;
    // lstat doesn't follow symbolic links, so a link counts as neither directory nor regular file
    // and is passed over, and a link to a parent can't cause endless recursion.
    if (::lstat(p.c_str(), &st) != 0) continue;
    // A directory named kInputDir fails this test and the one for regular files, so it is skipped,
    // at whatever depth it lies.
    if (S_ISDIR(st.st_mode) && std::strcmp(e->d_name, kInputDir) != 0)
      snapshot(p, out);
    else if (S_ISREG(st.st_mode))
      out[p] = get(p);
  }
  closedir(d);
}

// The value is the high-water mark of the whole process and doesn't fall when memory is freed, so
// tests run earlier in the same process count too.
long peak_rss_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Copies the raw bytes of the whole struct, so a change in a field that no test names is still
// noticed.
Bytes settings_record() {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&app.settings);
  return Bytes(p, p + sizeof app.settings);
}

Bytes key_map_record() {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&key_map);
  return Bytes(p, p + sizeof key_map);
}

Bytes cheat_record() {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(app.cheats);
  // sizeof covers the whole cheat table because app.cheats is an array. With a pointer it would
  // give the pointer's size.
  return Bytes(p, p + sizeof app.cheats);
}

// A path of exactly `length` characters under base, made of directories of
// at most 200 characters; the directories are created.
std::string long_path(const std::string& base, size_t length, const char* ext) {
  std::string p = base;
  // Each pass adds 201 characters. With a base of 40 and a length of 300, 260 remain, so one
  // directory is made and 59 remain. At least 20 are left after a pass, enough for slash, name and
  // extension. The base must be shorter than `length`, since the subtraction is unsigned. Cases
  // that share a directory meet one that already exists, so mkdir's result is ignored.
  while (length - p.size() > 220) {
    p += "/" + std::string(200, 'd');
    ::mkdir(p.c_str(), 0700);
  }
  // Takes off the slash and the extension: 59 - 1 - 4 leaves a name of 54, and 241 + 1 + 54 + 4 is
  // 300. Name and extension together stay at or below 219 characters, under the usual limit of 255
  // for one path component.
  const size_t name = length - p.size() - 1 - std::strlen(ext);
  return p + "/" + std::string(name, 'n') + ext;
}

// Surrounds the bad inputs with one set of files for a game called "user", so that a loader
// writing to the current game's files would show up in the snapshots.
class BadInputTest : public SlotsTest {
 protected:
  void SetUp() override {
    SlotsTest::SetUp();
    // Matches the names of the files written below, so code that builds a path from the current
    // game's name arrives at them.
    std::strcpy(app.game_name, "user");
    // The program's real functions go into the hooks, so whatever calls them during a load acts on
    // the user's files as it would in the program.
    machine_hooks.set_game = set_current_game;
    machine_hooks.load_game_files = load_game_files;
    reset_controls_defaults();
    clear_cheats();
    // The user's files, which no bad input may touch.
    put(dir.file("set/user.set"), text_bytes("cv_speed_limiter=60\ncv_ntsc=1\n"));
    put(dir.file("kbd/user.kbd"), text_bytes("UP=14\n"));
    put(dir.file("joy/user.joy"), text_bytes("cv_auto_fire_period=5\n"));
    put(dir.file("cht/user.cht"), text_bytes("1,7012,5,Lives\n"));
    put(dir.file("txt/user.txt"), text_bytes("my notes\r\n"));
    // The content needn't be a real state or picture, because these files are just compared byte
    // by byte. Different seeds keep them distinct.
    put(dir.file("save/sav_user_1.stz"), junk(300, 1));
    put(dir.file("save/sav_user_1.png"), junk(200, 2));
    ASSERT_EQ(::mkdir(dir.file("roms").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir.file(kInputDir).c_str(), 0700), 0);
  }
  void TearDown() override {
    // The hooks and the help text are global, so they are put back before the base class cleans up
    // and don't reach the next test.
    machine_hooks = MachineHooks{};
    help_text_forget();
    SlotsTest::TearDown();
  }

  // A valid stream of the running machine, in a screen mode that reads
  // every VRAM table.
  static Bytes live_stream() {
    Bytes s(kStateSize);
    state_capture(s.data());
    s[kStateMode] = kModeGraphics1;
    return s;
  }
};

// One row of a test table. The loop calls make, takes a snapshot, calls check and takes another,
// so what make writes can't be mistaken for a change caused by the loader.
struct BadInput {
  const char* what;
  // Makes the input under dir (returns its path; files it makes there are
  // the input's, not the user's).
  std::function<std::string(const std::string& dir)> make;
  // Hands it to the program and checks the outcome.
  std::function<void(const std::string& path)> check;
};

// `archive` is 0 for a plain image and 1 for a zip file. A result of 0 means loaded and 1 means
// refused, the reverse of load_cartridge_file, where video_cart.cpp expects 1 for success.
void expect_cart(const std::string& path, int archive, int result) {
  EXPECT_EQ(load_cartridge(path.c_str(), archive), result);
}

// A state file: refused, and the machine exactly as before.
void expect_state_refused(const std::string& path) {
  // The captures on both sides of the call are compared whole, so a state applied in part before
  // its refusal is noticed as well.
  Bytes before(kStateSize), after(kStateSize);
  state_capture(before.data());
  EXPECT_EQ(load_state(path.c_str()), 1);
  state_capture(after.data());
  EXPECT_TRUE(before == after) << "the machine changed";
}

// The stream followed by a trailer of one section: tag, version, the length
// its header claims, and the payload bytes actually there (checksum right
// for them).
Bytes with_section(const Bytes& stream, const char* tag, uint16_t version, uint32_t claimed,
                   const Bytes& payload) {
  Bytes s = stream;
  s.insert(s.end(), kStateMagic, kStateMagic + kStateMagicSize);
  // Layout of h: section count in bytes 0 to 3, tag in 4 to 7, version from 8, length in 12 to 15,
  // checksum in 16 to 19. Numbers are little-endian and bytes not set below stay 0.
  uint8_t h[4 + kStateSectionHeaderSize] = {1, 0, 0, 0};  // one section
  std::memcpy(h + 4, tag, 4);
  // Stores the low byte alone, so `version` must be below 256. The callers pass 1.
  h[8] = static_cast<uint8_t>(version);
  for (int i = 0; i < 4; ++i) h[12 + i] = static_cast<uint8_t>(claimed >> (8 * i));
  // Computed over the bytes really present, so a refusal can't be put down to a wrong checksum.
  const uint32_t crc =
      static_cast<uint32_t>(crc32(0, payload.data(), static_cast<uInt>(payload.size())));
  for (int i = 0; i < 4; ++i) h[16 + i] = static_cast<uint8_t>(crc >> (8 * i));
  s.insert(s.end(), h, h + sizeof h);
  s.insert(s.end(), payload.begin(), payload.end());
  return s;
}

// One value to patch into a valid stream: `width` bytes at `offset`, low byte first.
struct Field {
  const char* what;
  int offset;
  int width;  // 1, 2 or 4 bytes, little-endian
  uint32_t value;
};

// Each row spoils one value, often just past its limit: colour 16 when colours have four bits,
// address 0x4000 when VRAM ends at 0x3FFF. Some table bases lie inside VRAM while their tables run
// out of it: sprite attributes take 128 bytes, so from 0x3FC0 they end at 0x4040. 0xFFFFFF00 is
// -256 as a signed 32-bit value.
const Field kBadFields[] = {
    {"processor slice 0", kStateZ80 + 28, 4, 0},
    {"processor slice negative", kStateZ80 + 28, 4, 0xFFFFFF00u},
    {"processor budget above slice", kStateZ80 + 32, 4, 100000},
    {"tone frequency negative", kStatePsg + 4, 4, 0xFFFFFFFFu},
    {"noise frequency too high", kStatePsg + 16, 4, 0x7FFFFFFF},
    {"volume too high", kStatePsg + 20, 4, 241},
    {"collecting flag 2", kStatePsg + 36, 4, 2},
    {"noise mode 4", kStatePsg + 40, 1, 4},
    {"latch byte not a tone latch", kStatePsg + 41, 1, 0x93},
    {"changed bits beyond channel 3", kStatePsg + 42, 1, 0x10},
    {"controller mode 2", kStateControllerMode, 1, 2},
    {"pattern table outside VRAM", kStatePatternBase, 4, 0x3FFF},
    {"name table outside VRAM", kStateNameBase, 4, 0xFFFFFF00u},
    {"colour table outside VRAM", kStateColourBase, 4, 0x3FFF},
    {"sprite patterns outside VRAM", kStateSpritePatternBase, 4, 0x3900},
    {"sprite attributes outside VRAM", kStateSpriteAttrBase, 4, 0x3FC0},
    {"write address 16 KB", kStateWriteAddress, 2, 0x4000},
    {"read address 64 KB - 1", kStateReadAddress, 2, 0xFFFF},
    {"latch 2", kStateLatch, 1, 2},
    {"text colour 16", kStateTextColour, 1, 16},
    {"backdrop 255", kStateBackdrop, 1, 255},
    {"screen mode 4", kStateMode, 1, 4},
    {"line counter 193", kStateLineCounter, 1, 193},
};

TEST_F(BadInputTest, EachGivesItsOutcomeAndNoOtherFileChanges) {
  const Bytes stream = live_stream();
  // The state cases below start from this stream. If it were invalid itself, their refusals would
  // prove nothing.
  ASSERT_TRUE(state_is_valid(stream.data()));
  std::vector<BadInput> cases = {
      {"cartridge of 0 bytes",
       [](const std::string& d) {
         put(d + "/empty.col", {});
         return d + "/empty.col";
       },
       [](const std::string& p) { expect_cart(p, 0, 1); }},
      {"cartridge of 1 byte",
       [](const std::string& d) {
         put(d + "/one.col", cart(1));
         return d + "/one.col";
       },
       [](const std::string& p) { expect_cart(p, 0, 1); }},
      {"cartridge of 4095 bytes",
       [](const std::string& d) {
         // One byte below the smallest size accepted in this table, 4096.
         put(d + "/short.col", cart(4095));
         return d + "/short.col";
       },
       [](const std::string& p) { expect_cart(p, 0, 1); }},
      {"cartridge of 4096 bytes",
       [](const std::string& d) {
         put(d + "/small.col", cart(4096));
         return d + "/small.col";
       },
       [](const std::string& p) {
         expect_cart(p, 0, 0);
         // The image is expected at 0x8000, where the processor sees the cartridge.
         EXPECT_EQ(std::memcmp(machine_memory + 0x8000, cart(4096).data(), 4096), 0);
       }},
      {"cartridge of 32 768 bytes",
       [](const std::string& d) {
         put(d + "/full.col", cart(32768));
         return d + "/full.col";
       },
       [](const std::string& p) {
         expect_cart(p, 0, 0);
         // 32768 bytes fill the range from 0x8000 to 0xFFFF completely, so this also checks the
         // last byte of the address space.
         EXPECT_EQ(std::memcmp(machine_memory + 0x8000, cart(32768).data(), 32768), 0);
       }},
      {"cartridge of 1 MB with its header at the start, not in its last page",
       [](const std::string& d) {
         // The last 16 KB page starts at 0xFC000, where the pattern gives 0xC0 and 0xC7 instead of
         // 0x55 and 0xAA. The signature at offset 0 must not be enough for this size.
         put(d + "/huge.col", cart(1 << 20));
         return d + "/huge.col";
       },
       [](const std::string& p) {
         expect_cart(p, 0, 1);
         EXPECT_EQ(cartridge_last_error(), CartError::kNoBankedHeader);
       }},
      {"cartridge of 1 MB with no header anywhere",
       [](const std::string& d) {
         put(d + "/noheader.rom", Bytes(1 << 20, 0x00));
         return d + "/noheader.rom";
       },
       [](const std::string& p) {
         expect_cart(p, 0, 1);
         EXPECT_EQ(cartridge_last_error(), CartError::kNoBankedHeader);
       }},
      {"cartridge of 48 KB: three pages, no bank-switched size",
       [](const std::string& d) {
         Bytes b = cart(48 << 10);
         // With a signature in the last page, the number of pages is the remaining ground for
         // refusal, which the error code confirms.
         b[32 << 10] = 0x55;  // a header where the last page starts
         b[(32 << 10) + 1] = 0xAA;
         put(d + "/three.rom", b);
         return d + "/three.rom";
       },
       [](const std::string& p) {
         expect_cart(p, 0, 1);
         EXPECT_EQ(cartridge_last_error(), CartError::kNotPages);
       }},
      {"cartridge of 2 MB",
       [](const std::string& d) {
         Bytes b = cart(2 << 20);
         // The last 16 KB page gets a valid signature, so the image is refused for its size and
         // not for a missing header.
         b[(2 << 20) - 16384] = 0x55;
         b[(2 << 20) - 16383] = 0xAA;
         put(d + "/two.rom", b);
         return d + "/two.rom";
       },
       [](const std::string& p) {
         expect_cart(p, 0, 1);
         EXPECT_EQ(cartridge_last_error(), CartError::kTooLarge);
       }},
      {"archive entry of 1 MB + 1",
       [](const std::string& d) {
         // 1048577 bytes, one over the limit. Images of exactly 1 MB above get as far as the
         // header check.
         Bytes b = cart((1 << 20) + 1);
         make_zip(d + "/plus_one.zip", {{"game.rom", data_of(b)}});
         return d + "/plus_one.zip";
       },
       [](const std::string& p) {
         expect_cart(p, 1, 1);
         EXPECT_EQ(cartridge_last_error(), CartError::kTooLarge);
       }},
      {"cartridge of garbage",
       [](const std::string& d) {
         Bytes g = junk(8192, 7);
         // Forces a wrong first byte, so the random data can't begin with the signature by chance.
         g[0] = 0x12;
         put(d + "/garbage.col", g);
         return d + "/garbage.col";
       },
       [](const std::string& p) { expect_cart(p, 0, 1); }},
      {"a directory given as a cartridge",
       [](const std::string& d) {
         ::mkdir((d + "/folder.col").c_str(), 0700);
         return d + "/folder.col";
       },
       [](const std::string& p) {
         expect_cart(p, 0, 1);
         // Tried as a plain image and as an archive, since each way opens the path with its own
         // code.
         expect_cart(p, 1, 1);
       }},
      {"archive entry claiming 100 MB",
       [](const std::string& d) {
         make_zip_claiming(d + "/claims.zip", cart(8192), kHundredMb);
         return d + "/claims.zip";
       },
       [](const std::string& p) { expect_cart(p, 1, 1); }},
      {"archive entry of 100 MB of zeros after the signature: larger than 1 MB",
       [](const std::string& d) {
         make_zip(d + "/zeros.zip",
                  {{"zeros.col", [](zipFile z) {
                      // One chunk of 1 MB is written 100 times, so building the entry takes little
                      // memory and the peak measured at the end reflects the loader.
                      Bytes chunk(1 << 20, 0);
                      chunk[0] = 0x55;
                      chunk[1] = 0xAA;
                      for (uint32_t n = 0; n < 100; ++n) {
                        ASSERT_EQ(zipWriteInFileInZip(z, chunk.data(), chunk.size()), ZIP_OK);
                        // The signature belongs to the first chunk alone. From the second on the
                        // chunk is all zeros.
                        chunk[0] = chunk[1] = 0;
                      }
                    }}});
         return d + "/zeros.zip";
       },
       [](const std::string& p) {
         expect_cart(p, 1, 1);
         EXPECT_EQ(cartridge_last_error(), CartError::kTooLarge);
       }},
      {"archive with a damaged checksum",
       [](const std::string& d) {
         make_zip(d + "/crc.zip", {{"game.col", data_of(cart(8192))}});
         damage_crc(d + "/crc.zip");
         return d + "/crc.zip";
       },
       [](const std::string& p) { expect_cart(p, 1, 1); }},
      {"archive of 10 000 entries, the cartridge last",
       [](const std::string& d) {
         std::vector<ZipPiece> entries;
         for (int i = 0; i < 9999; ++i)
           entries.push_back({"note" + std::to_string(i) + ".txt", data_of(text_bytes("x"))});
         // The loader has to pass 9999 text entries to reach this one. At 4097 bytes it is one
         // byte over a round 4 KB, so a copy in whole blocks would fail the comparison.
         entries.push_back({"game.col", data_of(cart(4097))});
         make_zip(d + "/many.zip", entries);
         return d + "/many.zip";
       },
       [](const std::string& p) {
         expect_cart(p, 1, 0);
         EXPECT_EQ(std::memcmp(machine_memory + 0x8000, cart(4097).data(), 4097), 0);
       }},
      {".sta one byte short",
       [&](const std::string& d) {
         put(d + "/short.sta", Bytes(stream.begin(), stream.end() - 1));
         return d + "/short.sta";
       },
       expect_state_refused},
      {".sta one byte long",
       [&](const std::string& d) {
         // The extra byte is neither part of the stream nor the start of a trailer, which would
         // have to begin with kStateMagic.
         Bytes s = stream;
         s.push_back(0);
         put(d + "/long.sta", s);
         return d + "/long.sta";
       },
       expect_state_refused},
      {".sta of 1 MB",
       [&](const std::string& d) {
         Bytes s = stream;
         s.resize(1 << 20, 0);
         put(d + "/big.sta", s);
         return d + "/big.sta";
       },
       expect_state_refused},
      {".stz cut short",
       [&](const std::string& d) {
         EXPECT_EQ(write_state_stream((d + "/cut.stz").c_str(), 1, stream.data()), 0);
         Bytes z = get(d + "/cut.stz");
         // The file comes from the program's own writer and is then halved, so its beginning is
         // genuine and the data just stops early.
         z.resize(z.size() / 2);
         put(d + "/cut.stz", z);
         return d + "/cut.stz";
       },
       expect_state_refused},
      {".stz holding one byte too many",
       [&](const std::string& d) {
         Bytes s = stream;
         s.push_back(0);
         // Written through zlib directly, because write_state_stream takes a pointer without a
         // length and couldn't store the extra byte. The gzip file itself is intact, so the fault
         // lies in the unpacked length.
         gzFile gz = gzopen((d + "/over.stz").c_str(), "wb");
         EXPECT_EQ(gzwrite(gz, s.data(), static_cast<unsigned>(s.size())),
                   static_cast<int>(s.size()));
         gzclose(gz);
         return d + "/over.stz";
       },
       expect_state_refused},
      {".stz of 100 MB unpacked",
       [&](const std::string& d) {
         // Level 1 packs quickly, and 100 MB of zeros shrink to a small file. The unpacked size
         // shows itself only while reading, so a loader that unpacked everything first would raise
         // the peak memory.
         gzFile gz = gzopen((d + "/bomb.stz").c_str(), "wb1");
         Bytes chunk(1 << 20, 0);
         for (int n = 0; n < 100; ++n)
           EXPECT_EQ(gzwrite(gz, chunk.data(), static_cast<unsigned>(chunk.size())),
                     static_cast<int>(chunk.size()));
         gzclose(gz);
         return d + "/bomb.stz";
       },
       expect_state_refused},
      {"state with an unknown section",
       [&](const std::string& d) {
         // The claimed length of 4 and the checksum are right, which leaves the tag as the one
         // thing wrong.
         put(d + "/unknown.sta", with_section(stream, "ZZZZ", 1, 4, {1, 2, 3, 4}));
         return d + "/unknown.sta";
       },
       expect_state_refused},
      {"state with a truncated section",
       [&](const std::string& d) {
         // The header claims 8 bytes and the file ends after 4.
         put(d + "/cut.sta", with_section(stream, "BANK", 1, 8, {0, 8, 0, 0}));
         return d + "/cut.sta";
       },
       expect_state_refused},
      {"state with a section claiming 4 GB",
       [&](const std::string& d) {
         // The claim is 4294967295 bytes with 8 present. Added to an offset in 32 bits it would
         // wrap round to a small number, and used as an allocation size it would break the memory
         // bound.
         put(d + "/huge.sta", with_section(stream, "BANK", 1, 0xFFFFFFFFu, Bytes(8, 0)));
         return d + "/huge.sta";
       },
       expect_state_refused},
      {"cartridge path of 255 characters",
       [](const std::string& d) {
         // 255 characters and a terminator exactly fill a buffer of 256. The case of 300
         // characters goes beyond it.
         std::string p = long_path(d, 255, ".col");
         EXPECT_EQ(p.size(), 255u);
         put(p, cart(4096));
         return p;
       },
       [](const std::string& p) { expect_cart(p, 0, 0); }},
      {"cartridge path of 300 characters",
       [](const std::string& d) {
         std::string p = long_path(d, 300, ".col");
         EXPECT_EQ(p.size(), 300u);
         put(p, cart(4096));
         return p;
       },
       [](const std::string& p) { expect_cart(p, 0, 0); }},
      {"state path of 300 characters",
       [&](const std::string& d) {
         std::string p = long_path(d, 300, ".sta");
         // The stream lacks its last byte, so refusal is the right outcome whatever the path. What
         // matters here is that the long path is handled and the machine stays as it was.
         put(p, Bytes(stream.begin(), stream.end() - 1));
         return p;
       },
       expect_state_refused},
      {"a missing file of 300 characters",
       [](const std::string& d) { return d + "/" + std::string(299 - d.size(), 'm'); },
       [](const std::string& p) {
         expect_cart(p, 0, 1);
         expect_cart(p, 1, 1);
         expect_state_refused(p);
       }},
  };
  for (const Field& f : kBadFields) {
    cases.push_back({f.what,
                     [&stream, f](const std::string& d) {
                       // A fresh copy for each case, so one bad value isn't carried over into the
                       // next.
                       Bytes s = stream;
                       // Writes the low byte first: 100000 is 0x000186A0 and becomes A0 86 01 00.
                       for (int i = 0; i < f.width; ++i)
                         s[f.offset + i] = static_cast<uint8_t>(f.value >> (8 * i));
                       put(d + "/field.sta", s);
                       return d + "/field.sta";
                     },
                     expect_state_refused});
  }
  // The stream every field case starts from is one the program loads.
  cases.push_back({"the unchanged stream loads",
                   [&stream](const std::string& d) {
                     put(d + "/good.sta", stream);
                     return d + "/good.sta";
                   },
                   [](const std::string& p) { EXPECT_EQ(load_state(p.c_str()), 0); }});

  const std::string in = dir.file(kInputDir);
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.make(in);
    // A cartridge that loads may change the current name through the set_game hook, so it is set
    // back before each check.
    std::strcpy(app.game_name, "user");
    std::map<std::string, Bytes> before, after;
    // Taken after make and right before check, so a difference can come only from the loader.
    snapshot(dir.path(), before);
    c.check(path);
    snapshot(dir.path(), after);
    EXPECT_TRUE(before == after) << "a file of the data directory changed";
    // An ASSERT that fails in a helper or lambda ends just that function. This stops the test
    // there, while a failed EXPECT lets the next case run.
    if (HasFatalFailure()) return;
  }
  const long peak = peak_rss_kb();
  std::printf("peak RSS after %zu machine inputs: %ld KB (bound %ld KB)\n", cases.size(), peak,
              kPeakRssBoundKb);
  EXPECT_LT(peak, kPeakRssBoundKb);
}

// Loads settings, key mapping, joystick options and cheats from path, the
// way a game's files are loaded.
struct Records {
  Bytes settings, keys, cheats;
};

// Gives the same file to all four loaders, which are expected to return 0 even for junk: lines
// they don't recognise are no error. The reset comes first, so the records hold the defaults plus
// what this file set.
Records load_all_config(const std::string& path) {
  reset_controls_defaults();
  clear_cheats();
  EXPECT_EQ(load_settings(path.c_str()), 0);
  EXPECT_EQ(load_key_map(path.c_str()), 0);
  EXPECT_EQ(load_joystick(path.c_str()), 0);
  EXPECT_EQ(load_cheats(path.c_str()), 0);
  return {settings_record(), key_map_record(), cheat_record()};
}

// Resets the live settings as a side effect. Comparing with load_all_config works in either order
// of evaluation, since each function resets first and returns copies.
Records default_records() {
  reset_controls_defaults();
  clear_cheats();
  return {settings_record(), key_map_record(), cheat_record()};
}

bool operator==(const Records& a, const Records& b) {
  return a.settings == b.settings && a.keys == b.keys && a.cheats == b.cheats;
}

// A PNG header claiming width x height, with an empty image and an end.
Bytes png_claiming(uint32_t width, uint32_t height) {
  // PNG stores numbers with the high byte first: 100000 becomes 00 01 86 A0.
  auto be32 = [](Bytes& v, uint32_t x) {
    for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  };
  auto chunk = [&](Bytes& v, const char* type, const Bytes& data) {
    // The length counts the data alone, while the checksum below covers type and data together.
    be32(v, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    v.insert(v.end(), body.begin(), body.end());
    be32(v, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  };
  Bytes v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  be32(ihdr, width);
  be32(ihdr, height);
  // Bit depth 8, colour type 2 (RGB), then the standard compression and filter methods and no
  // interlacing. Every field but the size is ordinary.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk(v, "IHDR", ihdr);
  // One filter byte and 64 RGB pixels, 193 bytes, far short of what the claimed size needs.
  Bytes row(1 + 3 * 64, 0);
  uLongf packed_size = compressBound(static_cast<uLong>(row.size()));
  Bytes packed(packed_size);
  // packed_size goes in as the room available and comes back as the bytes used, hence the resize
  // after it.
  compress(packed.data(), &packed_size, row.data(), static_cast<uLong>(row.size()));
  packed.resize(packed_size);
  chunk(v, "IDAT", packed);
  chunk(v, "IEND", {});
  return v;
}

TEST_F(BadInputTest, TextFilesAndPicturesGiveTheirOutcomesAndNoOtherFileChanges) {
  std::vector<BadInput> cases = {
      {"configuration file of binary junk: nothing changes",
       [](const std::string& d) {
         Bytes j = junk(64 * 1024, 11);
         put(d + "/junk.set", j);
         return d + "/junk.set";
       },
       [](const std::string& p) { EXPECT_TRUE(load_all_config(p) == default_records()); }},
      {"configuration file of NUL bytes: nothing changes",
       [](const std::string& d) {
         put(d + "/nul.set", Bytes(4096, 0));
         return d + "/nul.set";
       },
       [](const std::string& p) { EXPECT_TRUE(load_all_config(p) == default_records()); }},
      {"NUL bytes around lines: the lines after them still count",
       [](const std::string& d) {
         // The explicit length is needed because the text starts with NUL bytes, where a C string
         // would end. 46 is 4 + 20 + 2 + 6 + 14, which leaves out the last newline, so the cheat
         // line ends with the file.
         std::string t("\0\0\0\ncv_speed_limiter=30\n\0\nUP=15\n1,7012,5,Lives\n", 46);
         put(d + "/nuls.set", text_bytes(t));
         return d + "/nuls.set";
       },
       [](const std::string& p) {
         load_all_config(p);
         EXPECT_EQ(app.settings.speed_limiter, 30);
         EXPECT_EQ(key_map.layer[kLayerStandard][0], kKeyDown);
         // The address in a cheat line is read as hexadecimal.
         EXPECT_EQ(app.cheats[0].address, 0x7012);
       }},
      {"one line of 100 000 characters: its first 511 count, the next line is read",
       [](const std::string& d) {
         // The x characters and cv_view_fps=1 belong to the same first line, since the first
         // newline follows them.
         std::string t =
             "cv_speed_limiter=30" + std::string(100000, 'x') + "cv_view_fps=1\n" + "cv_ntsc=0\n";
         put(d + "/long.set", text_bytes(t));
         return d + "/long.set";
       },
       [](const std::string& p) {
         load_all_config(p);
         EXPECT_EQ(app.settings.speed_limiter, 30);
         // Stays 0 because the rest of an overlong line is thrown away and not taken up as a new
         // line.
         EXPECT_EQ(app.settings.view_fps, 0);
         EXPECT_EQ(app.settings.ntsc, 0);
       }},
      {"help file of 5000 lines: the first 4096 are kept",
       [](const std::string& d) {
         std::string t;
         for (int i = 0; i < 5000; ++i) t += "help line " + std::to_string(i) + "\n";
         put(d + "/help.txt", text_bytes(t));
         return d + "/help.txt";
       },
       [](const std::string& p) {
         char cwd[4096];
         ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
         const std::string dir_of = p.substr(0, p.rfind('/'));
         // load_help_text takes no path, so the working directory is moved to where help.txt lies.
         ASSERT_EQ(chdir(dir_of.c_str()), 0);
         // Drops any help text loaded before, so the lines checked below come from this file.
         help_text_forget();
         load_help_text();
         // Goes back before the lines are checked, so a failed ASSERT there can't leave later
         // cases in the wrong directory.
         ASSERT_EQ(chdir(cwd), 0);
         ASSERT_EQ(help_line_count, kHelpMaxLines);
         EXPECT_STREQ(help_lines[0], "help line 0");
         // The lines count from 0, so the last of the 4096 kept is number 4095.
         EXPECT_STREQ(help_lines[kHelpMaxLines - 1], "help line 4095");
         help_text_forget();
       }},
      {"text of 60 000 lines: the editor holds what fits and never saves over it",
       [](const std::string& d) {
         std::string t;
         for (int i = 0; i < 60000; ++i) t += "text line " + std::to_string(i) + "\r\n";
         put(d + "/big.txt", text_bytes(t));
         return d + "/big.txt";
       },
       [](const std::string& p) {
         const Bytes before = get(p);
         auto owned = std::make_unique<EditorContext>();
         EditorContext& ed = *owned;
         ASSERT_EQ(load_text(ed, p.c_str()), 0);
         EXPECT_EQ(ed.text.line_count, kEditorMaxLines);
         // The text comes with a separate length, and the line ending \r\n isn't part of it.
         EXPECT_EQ(std::string(editor_line_text(ed, 0), editor_line_length(ed, 0)), "text line 0");
         // The editor holds just the first kEditorMaxLines lines, so saving would cut off the rest
         // of the user's file. A result of 1 is the refusal.
         EXPECT_EQ(save_text(ed, p.c_str()), 1);
         EXPECT_TRUE(get(p) == before);
         editor_free(ed);
       }},
      {"PNG claiming 100 000 x 100 000 pixels: refused, the target unchanged",
       [](const std::string& d) {
         // 100000 x 100000 is ten thousand million pixels, more than 32 bits can count and about
         // 30 GB at three bytes each, so the header has to be judged before memory is taken.
         put(d + "/vast.png", png_claiming(100000, 100000));
         return d + "/vast.png";
       },
       [](const std::string& p) {
         EXPECT_FALSE(png_file_is_sane(p.c_str()));
         SDL_Surface* target = make_565(kThumbWidth, kThumbHeight);
         // A known value in every pixel makes a partial write visible in the loop below.
         fill_surface(target, 0x1234);
         // Here 0 means failure, unlike the loaders above, where 0 is success.
         EXPECT_EQ(read_png_into(target, p.c_str()), 0);
         for (int y = 0; y < kThumbHeight; ++y)
           for (int x = 0; x < kThumbWidth; ++x) ASSERT_EQ(px(target, x, y), 0x1234);
         SDL_FreeSurface(target);
         EXPECT_EQ(load_picture(p.c_str()), nullptr);
       }},
  };
  const std::string in = dir.file(kInputDir);
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.make(in);
    std::map<std::string, Bytes> before, after;
    snapshot(dir.path(), before);
    c.check(path);
    snapshot(dir.path(), after);
    EXPECT_TRUE(before == after) << "a file of the data directory changed";
    // Also catches an ASSERT that failed inside a check lambda, which by itself ends just the
    // lambda.
    if (HasFatalFailure()) return;
  }
  const long peak = peak_rss_kb();
  std::printf("peak RSS after %zu text and picture inputs: %ld KB (bound %ld KB)\n", cases.size(),
              peak, kPeakRssBoundKb);
  // If the machine inputs ran earlier in the same process, their peak is included in this figure.
  EXPECT_LT(peak, kPeakRssBoundKb);
}

}  // namespace
