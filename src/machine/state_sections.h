// Sections of a state file: what the machine holds beyond the fixed
// 82 068-byte stream (state_file.h), as tagged, versioned, length-prefixed
// records after it. The layout and how to add a kind are described at the
// top of state_sections.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

// Four ASCII letters as a little-endian tag: state_tag("BANK").
constexpr uint32_t state_tag(const char (&name)[5]) {
  return uint32_t{static_cast<uint8_t>(name[0])} | uint32_t{static_cast<uint8_t>(name[1])} << 8 |
         uint32_t{static_cast<uint8_t>(name[2])} << 16 |
         uint32_t{static_cast<uint8_t>(name[3])} << 24;
}

// Everything after the stream: the magic number, the section count, and the
// sections with their headers.
constexpr int kStateMagicSize = 8;
constexpr uint8_t kStateMagic[kStateMagicSize] = {0x89, 'C', 'V', 'S', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int kStateSectionHeaderSize = 16;  // tag, version, reserved, length, checksum
constexpr int kStateTrailerHeaderSize = kStateMagicSize + 4;
constexpr size_t kStateSectionsMax = 128 * 1024;  // bytes after the stream, headers included
constexpr int kStateSectionCountMax = 32;

// One kind of section. A kind is written when `length` gives more than 0
// and read back in any version from 1 up to `version`.
struct StateSectionKind {
  uint32_t tag;
  uint16_t version;     // the version this program writes
  uint32_t max_length;  // the longest payload of any version read
  // Payload length of the live machine's record; 0: nothing to write.
  size_t (*length)();
  // Writes length() bytes of payload.
  void (*write)(uint8_t* out);
  // Whether a payload can be applied to the machine as it now is (for
  // example: the cartridge it was saved with is the one loaded).
  bool (*check)(uint16_t version, const uint8_t* in, size_t length);
  // Applies a checked payload, after the stream has been restored.
  void (*apply)(uint16_t version, const uint8_t* in, size_t length);
  // Puts the machine's part as a file without this section has it; nullptr
  // when the stream's restore already does.
  void (*absent)();
};

// At most 64 kinds.
struct StateSectionTable {
  const StateSectionKind* const* kinds;
  int count;
};

// The sections the live machine writes and reads (state_sections.cpp).
StateSectionTable state_section_kinds();

enum class StateError {
  kNone,
  kUnreadable,  // missing, unreadable, or damaged compression
  kShort,       // shorter than the stream
  kTooLong,     // more than the stream and the largest trailer
  kOutOfRange,  // a field of the stream the machine cannot run from
  kBadMagic,    // bytes after the stream that are not sections
  kTooManySections,
  kTruncatedSection,  // a header or payload cut off by the end of the file
  kAbsurdLength,      // a length beyond what any section can hold
  kUnknownSection,    // a tag this program does not know
  kUnknownVersion,    // a known tag in a version this program cannot read
  kDamagedSection,    // payload checksum mismatch
  kDuplicateSection,
  kSectionRefused,  // a section that does not fit the machine (its check)
  kTrailingBytes,   // bytes after the last section
};

// Short English text for a refusal, for messages.
const char* state_error_text(StateError error);

// Writes the trailer (magic, count, sections) of the kinds that have
// something to write into out; returns its size, 0 when no kind has
// anything (the file is then the bare stream) or when cap is too small.
// Without checksums their fields are written 0, for a trailer that stays
// in memory until seal_state_sections.
size_t write_state_sections(const StateSectionTable& table, uint8_t* out, size_t cap,
                            bool checksums = true);
// Computes the checksum of every section of a trailer written without
// them; stops at the first header or payload cut short (which the check
// then refuses).
void seal_state_sections(uint8_t* in, size_t size);
// Checks a trailer (the bytes after the stream; size 0 is a bare stream):
// structure, checksums, tags, versions, lengths, and each kind's check.
StateError check_state_sections(const StateSectionTable& table, const uint8_t* in, size_t size);
// Applies a checked trailer: each present section's apply, each absent
// kind's absent.
void apply_state_sections(const StateSectionTable& table, const uint8_t* in, size_t size);
