// State-file sections: a trailer of test kinds written and read back, every
// way a trailer can be wrong refused, and the machine's own page section
// through whole files (saved, loaded, refused with the machine untouched).
#include "machine/state_sections.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "machine/file_fixture.h"
#include "machine/machine_fixture.h"
#include "machine/state_file.h"
#include "z80/bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Two test kinds: "ALFA" (version 2, reads 1 and 2, 3 bytes) and "BETA"
// (version 1, up to 100 bytes, refused by its check when it starts 0xEE).
struct Record {
  // The write callbacks read from live and the apply callbacks store into applied, so a round trip
  // can be checked by comparing the two. The version and the count of absent calls record what the
  // callbacks were told.
  Bytes alfa, beta;
  uint16_t alfa_version = 0;
  int absent_calls = 0;
};
// These are globals because the callbacks in the kinds below capture nothing. They keep their
// contents between tests, so each use starts by assigning a fresh Record.
Record live, applied;

// In order: tag, version written, largest payload, then the functions for size, writing, checking,
// applying and absence. A size of 0 leaves the section out, as the empty trailer in
// WrittenTrailerReadsBack shows.
const StateSectionKind kAlfa = {
    state_tag("ALFA"),
    2,
    3,
    [] { return live.alfa.size(); },
    [](uint8_t* out) { std::memcpy(out, live.alfa.data(), live.alfa.size()); },
    [](uint16_t, const uint8_t*, size_t length) { return length == 3; },
    [](uint16_t version, const uint8_t* in, size_t length) {
      applied.alfa.assign(in, in + length);
      applied.alfa_version = version;
    },
    [] { ++applied.absent_calls; },
};
// The check looks at the length before the first byte, so an empty payload is never read. BETA has
// no absent function, so a trailer without it must be applied without calling one.
const StateSectionKind kBeta = {
    state_tag("BETA"),
    1,
    100,
    [] { return live.beta.size(); },
    [](uint8_t* out) { std::memcpy(out, live.beta.data(), live.beta.size()); },
    [](uint16_t, const uint8_t* in, size_t length) { return length == 0 || in[0] != 0xEE; },
    [](uint16_t, const uint8_t* in, size_t length) { applied.beta.assign(in, in + length); },
    nullptr,
};
const StateSectionKind* const kKinds[] = {&kAlfa, &kBeta};
const StateSectionTable kTable = {kKinds, 2};

Bytes trailer_of_live() {
  // Writing needs room up front, so the buffer starts at the largest size and is cut to the length
  // returned, which is 0 when no kind has anything to store.
  Bytes out(kStateSectionsMax);
  out.resize(write_state_sections(kTable, out.data(), out.size()));
  return out;
}

// A hand-made trailer: count, then (tag, version, payload) with the right
// checksum unless spoiled later.
struct Part {
  const char* tag;
  uint16_t version;
  Bytes payload;
};
Bytes trailer(const std::vector<Part>& parts) {
  Bytes out(kStateMagic, kStateMagic + kStateMagicSize);
  // The magic takes 8 bytes and the count 4, so the header is 12 bytes long. Growing the vector
  // makes the room the count is written into.
  out.resize(kStateTrailerHeaderSize);
  put_le32(out.data() + kStateMagicSize, static_cast<uint32_t>(parts.size()));
  for (const Part& p : parts) {
    // Cleared first, because bytes 6 and 7 are not set below. The layout is tag at 0, version at
    // 4, payload length at 8 and checksum at 12, and the checksum covers the payload alone.
    uint8_t h[kStateSectionHeaderSize] = {};
    std::memcpy(h, p.tag, 4);  // the tag's letters are its little-endian bytes
    put_le16(h + 4, p.version);
    put_le32(h + 8, static_cast<uint32_t>(p.payload.size()));
    put_le32(h + 12, static_cast<uint32_t>(
                         crc32(0, p.payload.data(), static_cast<uInt>(p.payload.size()))));
    out.insert(out.end(), h, h + sizeof h);
    out.insert(out.end(), p.payload.begin(), p.payload.end());
  }
  return out;
}

TEST(StateSections, WrittenTrailerReadsBack) {
  live = Record{};
  EXPECT_TRUE(trailer_of_live().empty()) << "nothing to write: a bare stream";

  live.alfa = {1, 2, 3};
  live.beta = Bytes(100, 0x42);
  const Bytes t = trailer_of_live();
  // 12 bytes of trailer header, two section headers of 16 and payloads of 3 + 100 make 147. The
  // first section therefore starts at 12, with its version at 16 and its length at 20.
  ASSERT_EQ(t.size(), size_t{kStateTrailerHeaderSize + 2 * kStateSectionHeaderSize + 103});
  EXPECT_EQ(std::memcmp(t.data(), kStateMagic, kStateMagicSize), 0);
  EXPECT_EQ(get_le32(t.data() + 8), 2u);
  EXPECT_EQ(get_le32(t.data() + 12), state_tag("ALFA"));
  EXPECT_EQ(get_le16(t.data() + 16), 2);
  EXPECT_EQ(get_le32(t.data() + 20), 3u);
  ASSERT_EQ(check_state_sections(kTable, t.data(), t.size()), StateError::kNone);
  applied = Record{};
  apply_state_sections(kTable, t.data(), t.size());
  EXPECT_EQ(applied.alfa, live.alfa);
  EXPECT_EQ(applied.alfa_version, 2);
  EXPECT_EQ(applied.beta, live.beta);
  EXPECT_EQ(applied.absent_calls, 0);

  // Any order, an older version, and a kind left out (its absent runs).
  const Bytes old = trailer({{"BETA", 1, {9}}, {"ALFA", 1, {7, 8, 9}}});
  ASSERT_EQ(check_state_sections(kTable, old.data(), old.size()), StateError::kNone);
  applied = Record{};
  apply_state_sections(kTable, old.data(), old.size());
  EXPECT_EQ(applied.alfa_version, 1);
  EXPECT_EQ(applied.beta, Bytes{9});
  const Bytes beta_only = trailer({{"BETA", 1, {9}}});
  applied = Record{};
  apply_state_sections(kTable, beta_only.data(), beta_only.size());
  EXPECT_EQ(applied.absent_calls, 1);
  applied = Record{};
  // A null pointer with length 0 is a valid call and means that every kind is absent.
  apply_state_sections(kTable, nullptr, 0);  // a bare stream
  EXPECT_EQ(applied.absent_calls, 1);
}

// A trailer kept in memory is written without checksums (refused as it
// is) and sealed when it is to be read: then it is the one written with
// them. Sealing a trailer cut short stops at the cut.
TEST(StateSections, TrailerWrittenWithoutChecksumsReadsBackOnceSealed) {
  live = Record{};
  live.alfa = {1, 2, 3};
  live.beta = Bytes(100, 0x42);
  const Bytes sealed = trailer_of_live();
  Bytes t(kStateSectionsMax);
  t.resize(write_state_sections(kTable, t.data(), t.size(), false));
  ASSERT_EQ(t.size(), sealed.size());
  // The length and layout are already right, so the missing checksums are what gets the trailer
  // refused.
  EXPECT_EQ(check_state_sections(kTable, t.data(), t.size()), StateError::kDamagedSection);
  seal_state_sections(t.data(), t.size());
  EXPECT_EQ(t, sealed);
  Bytes cut(kStateSectionsMax);
  cut.resize(write_state_sections(kTable, cut.data(), cut.size(), false));
  // Dropping one byte leaves ALFA whole and BETA's payload one short. Sealing must still fill in
  // ALFA's checksum, which the comparison of the first 12 + 16 + 3 = 31 bytes shows, and the check
  // then gets past ALFA and reports the cut.
  cut.resize(cut.size() - 1);
  seal_state_sections(cut.data(), cut.size());
  EXPECT_EQ(
      Bytes(cut.begin(), cut.begin() + kStateTrailerHeaderSize + kStateSectionHeaderSize + 3),
      Bytes(sealed.begin(), sealed.begin() + kStateTrailerHeaderSize + kStateSectionHeaderSize + 3))
      << "the whole first section sealed";
  EXPECT_EQ(check_state_sections(kTable, cut.data(), cut.size()), StateError::kTruncatedSection);
}

TEST(StateSections, EveryDamageIsRefused) {
  const Bytes good = trailer({{"ALFA", 2, {1, 2, 3}}, {"BETA", 1, {4, 5}}});
  ASSERT_EQ(check_state_sections(kTable, good.data(), good.size()), StateError::kNone);
  // BETA's header starts at 12 + 16 + 3 = 31 and its length field lies 8 bytes further, at 39.
  const size_t beta_length_at = kStateTrailerHeaderSize + kStateSectionHeaderSize + 3 + 8;
  struct Case {
    const char* what;
    std::function<Bytes()> make;
    StateError expected;
  };
  // The expected error also fixes the order of the checks where a trailer is wrong in more than
  // one way. A length of 0xFFFFFFFF runs past the end too, but must be reported as absurd and not
  // as truncated.
  const Case cases[] = {
      {"one stray byte", [] { return Bytes{0}; }, StateError::kBadMagic},
      {"magic damaged",
       [&] {
         Bytes t = good;
         t[1] ^= 1;
         return t;
       },
       StateError::kBadMagic},
      {"cut inside the count", [&] { return Bytes(good.begin(), good.begin() + 10); },
       StateError::kTruncatedSection},
      {"cut inside a header", [&] { return Bytes(good.begin(), good.begin() + 20); },
       StateError::kTruncatedSection},
      {"cut inside a payload", [&] { return Bytes(good.begin(), good.end() - 1); },
       StateError::kTruncatedSection},
      {"cut at a section boundary (count says 2)",
       [&] { return Bytes(good.begin(), good.begin() + kStateTrailerHeaderSize + 16 + 3); },
       StateError::kTruncatedSection},
      {"length claiming 4 GB",
       [&] {
         Bytes t = good;
         put_le32(t.data() + beta_length_at, 0xFFFFFFFFu);
         return t;
       },
       StateError::kAbsurdLength},
      {"length above the kind's largest payload",
       [] {
         return trailer({{"ALFA", 2, {1, 2, 3, 4}}});
       },
       StateError::kAbsurdLength},
      {"unknown tag",
       [] {
         return trailer({{"ZZZZ", 1, {1}}});
       },
       StateError::kUnknownSection},
      {"version above the one written",
       [] {
         return trailer({{"ALFA", 3, {1, 2, 3}}});
       },
       StateError::kUnknownVersion},
      {"version 0",
       [] {
         return trailer({{"BETA", 0, {1}}});
       },
       StateError::kUnknownVersion},
      {"payload byte flipped",
       [&] {
         Bytes t = good;
         // The last byte is BETA's payload byte 5, which becomes 0x85 while the stored checksum
         // stays that of the old payload.
         t.back() ^= 0x80;
         return t;
       },
       StateError::kDamagedSection},
      {"same tag twice",
       [] {
         return trailer({{"BETA", 1, {1}}, {"BETA", 1, {2}}});
       },
       StateError::kDuplicateSection},
      {"refused by its kind's check",
       [] {
         // The checksum matches here, so the refusal comes from BETA's own check of the first
         // byte.
         return trailer({{"BETA", 1, {0xEE}}});
       },
       StateError::kSectionRefused},
      {"a byte after the last section",
       [&] {
         Bytes t = good;
         t.push_back(0);
         return t;
       },
       StateError::kTrailingBytes},
      {"33 sections",
       [] {
         Bytes t = trailer({});
         // No sections follow, so the count has to be refused before the walk starts, or the
         // result would be a truncated section. In the same way the overlong block of zeros below
         // must be refused for its length before its magic is looked at.
         put_le32(t.data() + kStateMagicSize, 33);
         return t;
       },
       StateError::kTooManySections},
      {"longer than any trailer", [] { return Bytes(kStateSectionsMax + 1, 0); },
       StateError::kTooLong},
  };
  for (const Case& c : cases) {
    const Bytes t = c.make();
    EXPECT_EQ(check_state_sections(kTable, t.data(), t.size()), c.expected) << c.what;
  }
}

// The machine's page section in whole files.
class PageSectionTest : public MachineTest {
 protected:
  void SetUp() override {
    // The base set-up runs first so that the values assigned here are the ones that stay. A period
    // of 0 or a budget above the period would make every saved state unloadable.
    MachineTest::SetUp();
    z80.period = z80.budget = line_period;  // a slice a state may hold
  }
  static constexpr int kPages = 8;
  // A 128 KB image: every byte of page p holds p + seed.
  static uint8_t* image(int seed) {
    auto* rom = static_cast<uint8_t*>(std::malloc(kPages * kPageSize));
    // A page is 16 KB, so i >> 14 is the page number: offset 0x14000 lies in page 5 and holds 5 +
    // seed. One byte read from the page window thus tells both the page and the image.
    for (int i = 0; i < kPages * kPageSize; ++i) rom[i] = static_cast<uint8_t>((i >> 14) + seed);
    return rom;
  }
  static Bytes capture() {
    Bytes s(kStateSize);
    state_capture(s.data());
    // The page number and the page count are not in the stream, so they are appended here. Without
    // them a refused load that still switched the page registers could go unnoticed.
    s.push_back(static_cast<uint8_t>(cartridge_page()));
    s.push_back(static_cast<uint8_t>(cart_banks.pages));
    return s;
  }
  TempDir dir;
};

TEST_F(PageSectionTest, SavedPageComesBackAndOnlyWithItsImage) {
  set_banked_cartridge(image(0), kPages);
  select_cartridge_page(5);
  const std::string path = dir.file("page.stz");
  ASSERT_EQ(save_state_file(path.c_str(), 1), 0);
  const Bytes saved = capture();
  EXPECT_EQ(saved[kStateMemoryOffset + 0xC000], 5) << "the stream holds the page shown";

  select_cartridge_page(1);
  ASSERT_EQ(load_state_file(path.c_str(), 1), 0) << state_error_text(state_last_error());
  EXPECT_EQ(cartridge_page(), 5);
  // The page number alone could be right while the window still showed the old page, so a byte is
  // also read the way the processor reads it.
  EXPECT_EQ(z80_read(0xC000), 5);
  EXPECT_EQ(capture(), saved);

  // Another image of the same size: refused, nothing changes.
  set_banked_cartridge(image(0x40), kPages);
  select_cartridge_page(2);
  const Bytes other = capture();
  EXPECT_EQ(load_state_file(path.c_str(), 1), 1);
  EXPECT_EQ(state_last_error(), StateError::kSectionRefused);
  EXPECT_EQ(capture(), other);

  // With a plain cartridge loaded, too.
  set_plain_cartridge();
  const Bytes plain = capture();
  EXPECT_EQ(load_state_file(path.c_str(), 1), 1);
  EXPECT_EQ(capture(), plain);
}

TEST_F(PageSectionTest, BareStreamBringsBackItsPlainCartridge) {
  // Fills the upper 32 KB, the cartridge area, with a pattern that the stream has to carry, since
  // a plain cartridge has no section of its own for it.
  for (int i = 0; i < 0x8000; ++i) machine_memory[0x8000 + i] = static_cast<uint8_t>(i * 3);
  const std::string path = dir.file("plain.sta");
  ASSERT_EQ(save_state_file(path.c_str(), 0), 0);
  const Bytes file = read_file(path);
  const std::string trailer(file.begin() + kStateSize, file.end());
  EXPECT_EQ(trailer.find("BANK"), std::string::npos) << "a plain cartridge: no page section";

  set_banked_cartridge(image(0), kPages);
  ASSERT_EQ(load_state_file(path.c_str(), 0), 0);
  // A file without a page section means a plain cartridge, so loading it has to end the banking
  // set up just before.
  EXPECT_EQ(cart_banks.pages, 0);
  // 0xC001 is 0x4001 bytes into the filled area, and 0x4001 * 3 = 0xC003, so the byte read must be
  // 3.
  EXPECT_EQ(z80_read(0xC001), static_cast<uint8_t>(0x4001 * 3));
}

}  // namespace
