// The one reader of the small key=value text files (settings, joystick,
// key mapping) and the writer that replaces such a file only once the new
// one is complete.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// Called once per "key=value" line with the text before the first '=' and
// the leading decimal integer after it.
using ConfigEntryFn = void (*)(void* context, std::string_view key, int32_t value);

// Reads path line by line: a UTF-8 byte-order mark at the start of the
// file is skipped, at most 511 characters of each line are looked at (the
// rest of a longer line is skipped), the line is cut at its first '\n' and
// first '\r', lines starting with '#' and lines without '=' are skipped.
// Returns false when the file cannot be opened, and when path is a
// directory (which is said on standard error).
bool read_config_file(const char* path, ConfigEntryFn on_entry, void* context);

// The leading decimal integer of text as the C library reads it (spaces and
// a sign allowed, trailing text ignored, 0 without digits), clamped to the
// 32-bit range.
int32_t config_value(std::string_view text);

// Case-insensitive comparison of a whole key with prefix + name.
bool config_key_equals(std::string_view key, std::string_view prefix, std::string_view name);

// Writes a replacement of path into path + ".tmp" and renames it over path
// only when everything was written; a writer destroyed without a successful
// finish() removes its temporary file and leaves path as it was.
class ConfigWriter {
 public:
  explicit ConfigWriter(const char* path);
  ~ConfigWriter();
  ConfigWriter(const ConfigWriter&) = delete;
  ConfigWriter& operator=(const ConfigWriter&) = delete;

  bool is_open() const { return file_ != nullptr; }
  void line(std::string_view key, int32_t value);  // "key=value\n"
  void text(std::string_view text);                // text as it is
  // 0 when the new file is in place, 1 on any failure.
  int finish();

 private:
  std::string path_;
  std::string temp_path_;
  FILE* file_ = nullptr;
  bool failed_ = false;
};

// Formats "%s/<dir>/%s.<ext>" from the home directory and the current game
// into out (kPathSize bytes). False when the name does not fit.
bool game_file_path(char* out, const char* dir, const char* ext);
bool file_exists(const char* path);
