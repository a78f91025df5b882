// Reading and writing the key=value configuration files.
#include "controls/config_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/app_state.h"

namespace {

constexpr int kLineChars = 511;
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// Reads the next line into buf (at most kLineChars characters kept, the rest
// of a longer line consumed and dropped). False at the end of the file.
bool read_line(FILE* f, char (&buf)[kLineChars + 1]) {
  // fgets writes the last byte only when it filled the buffer; the line
  // length cannot be taken from strlen, since a line may hold a NUL byte.
  buf[kLineChars] = 1;
  if (!std::fgets(buf, sizeof buf, f)) return false;
  if (buf[kLineChars] == '\0' && buf[kLineChars - 1] != '\n') {
    // Over-long line: skip to its end so that its tail is not taken for a
    // line of its own.
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
    }
  }
  return true;
}

// Some desktop editors start a UTF-8 file with a byte-order mark; left in
// place it would become part of the first key, which then matches nothing.
void skip_byte_order_mark(FILE* f) {
  unsigned char head[sizeof kByteOrderMark];
  if (std::fread(head, 1, sizeof head, f) == sizeof head &&
      std::memcmp(head, kByteOrderMark, sizeof head) == 0)
    return;
  std::rewind(f);
}

}  // namespace

bool read_config_file(const char* path, ConfigEntryFn on_entry, void* context) {
  FILE* raw = std::fopen(path, "r");
  if (!raw) return false;
  std::unique_ptr<FILE, FileCloser> file(raw);
  // A directory opens for reading but holds no lines: it is no file of
  // settings, and reading it as an empty one would hide the mistake.
  struct stat st;
  if (fstat(fileno(raw), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "cvemu: %s: is a directory, not a configuration file\n", path);
    return false;
  }
  skip_byte_order_mark(raw);
  char buf[kLineChars + 1];
  while (read_line(raw, buf)) {
    buf[std::strcspn(buf, "\n")] = '\0';
    buf[std::strcspn(buf, "\r")] = '\0';
    if (buf[0] == '#') continue;
    char* eq = std::strchr(buf, '=');
    if (!eq) continue;
    on_entry(context, std::string_view(buf, static_cast<size_t>(eq - buf)), config_value(eq + 1));
  }
  return true;
}

int32_t config_value(std::string_view text) {
  char buf[kLineChars + 1];
  size_t n = text.size() < kLineChars ? text.size() : kLineChars;
  if (n > 0) std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  long v = std::strtol(buf, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

bool config_key_equals(std::string_view key, std::string_view prefix, std::string_view name) {
  if (key.size() != prefix.size() + name.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    char want = i < prefix.size() ? prefix[i] : name[i - prefix.size()];
    if (std::tolower(static_cast<unsigned char>(key[i])) !=
        std::tolower(static_cast<unsigned char>(want)))
      return false;
  }
  return true;
}

ConfigWriter::ConfigWriter(const char* path) : path_(path), temp_path_(path_ + ".tmp") {
  file_ = std::fopen(temp_path_.c_str(), "w");
}

ConfigWriter::~ConfigWriter() {
  if (file_) {
    std::fclose(file_);
    std::remove(temp_path_.c_str());
  }
}

void ConfigWriter::line(std::string_view key, int32_t value) {
  if (!file_) return;
  if (std::fprintf(file_, "%.*s=%d\n", static_cast<int>(key.size()), key.data(),
                   static_cast<int>(value)) < 0)
    failed_ = true;
}

void ConfigWriter::text(std::string_view text) {
  if (!file_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
}

int ConfigWriter::finish() {
  if (!file_) return 1;
  // The data reaches storage before the name does, so that losing power
  // right after the rename cannot leave an empty file in the old one's place.
  bool ok =
      !failed_ && std::fflush(file_) == 0 && !std::ferror(file_) && ::fsync(::fileno(file_)) == 0;
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  if (ok && std::rename(temp_path_.c_str(), path_.c_str()) == 0) return 0;
  std::remove(temp_path_.c_str());
  return 1;
}

bool game_file_path(char* out, const char* dir, const char* ext) {
  int n = std::snprintf(out, kPathSize, "%s/%s/%s.%s", app.home_dir, dir, app.game_name, ext);
  return n >= 0 && n < kPathSize;
}

bool file_exists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}
