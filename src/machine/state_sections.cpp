// State-file sections: the records after the fixed stream.
//
// A state file is the 82 068-byte stream (state_file.h), whose meaning never
// changes, optionally followed by a trailer; a file without one (every file
// written before sections existed) loads as it always did. All numbers are
// little-endian:
//
//   offset  size  content
//   0       8     magic 89 'C' 'V' 'S' 0D 0A 1A 0A
//   8       4     section count, at most 32
//   12      ...   the sections, one after another, each:
//                   0   4  tag, four ASCII letters ("BANK")
//                   4   2  version of the payload's layout, from 1
//                   6   2  reserved, written 0, ignored
//                   8   4  payload length in bytes
//                   12  4  CRC-32 (zlib's) of the payload
//                   16  .. payload
//
// The trailer ends with its last section; it is at most 128 KB. A loader
// refuses, before anything in the machine changes: bytes after the stream
// that do not start with the magic, a header or payload cut short, a length
// beyond 128 KB or beyond the kind's largest payload, a tag it does not
// know, a version above the one it writes (or 0), a checksum mismatch, a
// tag seen twice, a section its kind's check turns down, and bytes after
// the last section. An unknown tag is refused rather than skipped: a state
// missing what a newer program saved (extra RAM, a second sound chip)
// would run on wrong.
//
// Adding a kind: write its five functions (length, write, check, apply,
// absent; see StateSectionKind) beside the chip or memory they save, and
// add its address to kLiveKinds below. Give it a new tag; when its payload
// layout changes, raise its version and keep reading the older ones.
// Sections are written in the table's order and may be read in any order.
#include "machine/state_sections.h"

#include <zlib.h>

#include <cstring>

#include "machine/memory.h"
#include "machine/sgm.h"
#include "z80/bytes.h"

namespace {

// The sections the machine has (one line per kind).
const StateSectionKind* const kLiveKinds[] = {
    &kCartridgePageSection,
    &kPsgPlaySection,
    &kAySection,
    &kSgmMemorySection,
};
static_assert(sizeof kLiveKinds / sizeof kLiveKinds[0] <= 64, "one bit per kind when reading");

struct SectionHeader {
  uint32_t tag;
  uint16_t version;
  uint32_t length;
  uint32_t checksum;
};

SectionHeader read_header(const uint8_t* p) {
  return {get_le32(p), get_le16(p + 4), get_le32(p + 8), get_le32(p + 12)};
}

uint32_t checksum_of(const uint8_t* data, size_t size) {
  return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}

int find_kind(const StateSectionTable& table, uint32_t tag) {
  for (int i = 0; i < table.count; ++i)
    if (table.kinds[i]->tag == tag) return i;
  return -1;
}

}  // namespace

StateSectionTable state_section_kinds() {
  return {kLiveKinds, static_cast<int>(sizeof kLiveKinds / sizeof kLiveKinds[0])};
}

const char* state_error_text(StateError error) {
  switch (error) {
    case StateError::kNone:
      return "no error";
    case StateError::kUnreadable:
      return "missing, unreadable or damaged compressed data";
    case StateError::kShort:
      return "shorter than the 82068-byte state";
    case StateError::kTooLong:
      return "longer than any state";
    case StateError::kOutOfRange:
      return "a value the machine cannot run from";
    case StateError::kBadMagic:
      return "unrecognised bytes after the 82068-byte state";
    case StateError::kTooManySections:
      return "more sections than any state has";
    case StateError::kTruncatedSection:
      return "a section cut short";
    case StateError::kAbsurdLength:
      return "a section longer than any section can be";
    case StateError::kUnknownSection:
      return "a section this program does not know";
    case StateError::kUnknownVersion:
      return "a section version this program cannot read";
    case StateError::kDamagedSection:
      return "a damaged section (checksum mismatch)";
    case StateError::kDuplicateSection:
      return "a section given twice";
    case StateError::kSectionRefused:
      return "saved with another cartridge or machine setup";
    case StateError::kTrailingBytes:
      return "bytes after the last section";
  }
  return "unknown error";
}

size_t write_state_sections(const StateSectionTable& table, uint8_t* out, size_t cap,
                            bool checksums) {
  if (cap < static_cast<size_t>(kStateTrailerHeaderSize)) return 0;
  size_t at = kStateTrailerHeaderSize;
  uint32_t count = 0;
  for (int i = 0; i < table.count; ++i) {
    const StateSectionKind& kind = *table.kinds[i];
    const size_t length = kind.length();
    if (length == 0) continue;
    if (length > kind.max_length || cap - at < kStateSectionHeaderSize + length) return 0;
    uint8_t* header = out + at;
    uint8_t* payload = header + kStateSectionHeaderSize;
    kind.write(payload);
    put_le32(header, kind.tag);
    put_le16(header + 4, kind.version);
    put_le16(header + 6, 0);
    put_le32(header + 8, static_cast<uint32_t>(length));
    put_le32(header + 12, checksums ? checksum_of(payload, length) : 0);
    at += kStateSectionHeaderSize + length;
    ++count;
  }
  if (count == 0) return 0;
  std::memcpy(out, kStateMagic, kStateMagicSize);
  put_le32(out + kStateMagicSize, count);
  return at;
}

void seal_state_sections(uint8_t* in, size_t size) {
  if (size < static_cast<size_t>(kStateTrailerHeaderSize)) return;
  const uint32_t count = get_le32(in + kStateMagicSize);
  size_t at = kStateTrailerHeaderSize;
  for (uint32_t n = 0; n < count && n < static_cast<uint32_t>(kStateSectionCountMax); ++n) {
    if (size - at < static_cast<size_t>(kStateSectionHeaderSize)) return;
    const SectionHeader h = read_header(in + at);
    if (h.length > size - at - kStateSectionHeaderSize) return;
    put_le32(in + at + 12, checksum_of(in + at + kStateSectionHeaderSize, h.length));
    at += kStateSectionHeaderSize + h.length;
  }
}

StateError check_state_sections(const StateSectionTable& table, const uint8_t* in, size_t size) {
  if (size == 0) return StateError::kNone;
  if (size > kStateSectionsMax) return StateError::kTooLong;
  if (size < static_cast<size_t>(kStateMagicSize) ||
      std::memcmp(in, kStateMagic, kStateMagicSize) != 0)
    return StateError::kBadMagic;
  if (size < static_cast<size_t>(kStateTrailerHeaderSize)) return StateError::kTruncatedSection;
  const uint32_t count = get_le32(in + kStateMagicSize);
  if (count > static_cast<uint32_t>(kStateSectionCountMax)) return StateError::kTooManySections;
  uint64_t seen = 0;  // bit i: kind i read
  static_assert(kStateSectionCountMax <= 64, "one bit per kind");
  size_t at = kStateTrailerHeaderSize;
  for (uint32_t n = 0; n < count; ++n) {
    if (size - at < static_cast<size_t>(kStateSectionHeaderSize))
      return StateError::kTruncatedSection;
    const SectionHeader h = read_header(in + at);
    at += kStateSectionHeaderSize;
    if (h.length > kStateSectionsMax) return StateError::kAbsurdLength;
    if (h.length > size - at) return StateError::kTruncatedSection;
    const int k = find_kind(table, h.tag);
    if (k < 0) return StateError::kUnknownSection;
    const StateSectionKind& kind = *table.kinds[k];
    if (h.version == 0 || h.version > kind.version) return StateError::kUnknownVersion;
    if (h.length > kind.max_length) return StateError::kAbsurdLength;
    if (checksum_of(in + at, h.length) != h.checksum) return StateError::kDamagedSection;
    if (seen & (uint64_t{1} << k)) return StateError::kDuplicateSection;
    seen |= uint64_t{1} << k;
    if (!kind.check(h.version, in + at, h.length)) return StateError::kSectionRefused;
    at += h.length;
  }
  return at == size ? StateError::kNone : StateError::kTrailingBytes;
}

void apply_state_sections(const StateSectionTable& table, const uint8_t* in, size_t size) {
  uint64_t seen = 0;
  if (size >= static_cast<size_t>(kStateTrailerHeaderSize)) {
    const uint32_t count = get_le32(in + kStateMagicSize);
    size_t at = kStateTrailerHeaderSize;
    for (uint32_t n = 0; n < count; ++n) {
      const SectionHeader h = read_header(in + at);
      at += kStateSectionHeaderSize;
      const int k = find_kind(table, h.tag);
      table.kinds[k]->apply(h.version, in + at, h.length);
      seen |= uint64_t{1} << k;
      at += h.length;
    }
  }
  for (int k = 0; k < table.count; ++k)
    if (!(seen & (uint64_t{1} << k)) && table.kinds[k]->absent) table.kinds[k]->absent();
}
