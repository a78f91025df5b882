// Reading and parsing the cv-headless input script. The parser works on
// the whole text, so no line length or field width limits what it sees,
// and it accepts nothing but plain hexadecimal numbers that fit their
// fields: a sign, a "0x" prefix or an overflowing number is an error that
// names its line, never a value that silently differs from the text.
#include "input_script.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr uint64_t kMaxFrame = 0xFFFFFFFF;
constexpr uint64_t kMaxWord = 0xFFFF;
constexpr size_t kFields = 3;
constexpr size_t kReadPiece = 4096;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_plain_hex(std::string_view field) {
  for (char c : field)
    if (hex_digit(c) < 0) return false;
  return !field.empty();
}

// The value of a field of hexadecimal digits; false when it is above max
// (at most 32 bits, so the sum cannot wrap before the test).
bool hex_value(std::string_view field, uint64_t max, uint64_t& value) {
  value = 0;
  for (char c : field) {
    value = value * 16 + static_cast<uint64_t>(hex_digit(c));
    if (value > max) return false;
  }
  return true;
}

// Splits a line (comment removed) into fields; false when it holds more
// than kFields of them.
bool split_fields(std::string_view line, std::string_view (&fields)[kFields], size_t& count) {
  count = 0;
  size_t i = 0;
  while (true) {
    while (i < line.size() && is_space(line[i])) ++i;
    if (i == line.size()) return true;
    size_t start = i;
    while (i < line.size() && !is_space(line[i])) ++i;
    if (count == kFields) return false;
    fields[count++] = line.substr(start, i - start);
  }
}

ScriptError parse_line(std::string_view line, InputStep& step, bool& blank) {
  size_t hash = line.find('#');
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  std::string_view fields[kFields];
  size_t count = 0;
  if (!split_fields(line, fields, count)) return ScriptError::kFieldCount;
  blank = count == 0;
  if (blank) return ScriptError::kNone;
  if (count != kFields) return ScriptError::kFieldCount;
  // Every field's syntax is checked before any range, so that "-1" reads
  // as what it is, not as a number too large.
  for (std::string_view f : fields)
    if (!is_plain_hex(f)) return ScriptError::kNotHex;
  uint64_t frame = 0, word0 = 0, word1 = 0;
  if (!hex_value(fields[0], kMaxFrame, frame)) return ScriptError::kFrameTooLarge;
  if (!hex_value(fields[1], kMaxWord, word0) || !hex_value(fields[2], kMaxWord, word1))
    return ScriptError::kWordTooLarge;
  step.frame = static_cast<uint32_t>(frame);
  step.word0 = static_cast<uint16_t>(word0);
  step.word1 = static_cast<uint16_t>(word1);
  return ScriptError::kNone;
}

}  // namespace

ScriptResult parse_input_script(std::string_view text, std::vector<InputStep>& steps) {
  steps.clear();
  size_t number = 0;
  while (!text.empty()) {
    ++number;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    InputStep step{};
    bool blank = false;
    ScriptError error = parse_line(line, step, blank);
    if (error == ScriptError::kNone && !blank && !steps.empty() && step.frame < steps.back().frame)
      error = ScriptError::kFrameOrder;
    if (error != ScriptError::kNone) return {error, number};
    if (!blank) steps.push_back(step);
  }
  return {ScriptError::kNone, 0};
}

ScriptResult read_input_script(const char* path, std::vector<InputStep>& steps) {
  steps.clear();
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) return {ScriptError::kCannotOpen, 0};
  // A directory opens like a file on Linux and then reads as nothing.
  struct stat st;
  if (::fstat(::fileno(file.get()), &st) == 0 && S_ISDIR(st.st_mode))
    return {ScriptError::kIsDirectory, 0};
  std::string text;
  char piece[kReadPiece];
  size_t got;
  while ((got = std::fread(piece, 1, sizeof piece, file.get())) > 0) text.append(piece, got);
  if (std::ferror(file.get())) return {ScriptError::kCannotRead, 0};
  return parse_input_script(text, steps);
}

const char* input_script_error_text(ScriptError error) {
  switch (error) {
    case ScriptError::kNone:
      return "no error";
    case ScriptError::kCannotOpen:
      return "cannot open it";
    case ScriptError::kIsDirectory:
      return "it is a directory";
    case ScriptError::kCannotRead:
      return "cannot read it";
    case ScriptError::kFieldCount:
      return "expected three fields, \"FRAME WORD0 WORD1\"";
    case ScriptError::kNotHex:
      return "a field is not a plain hexadecimal number (digits 0-9 and A-F only, no sign or "
             "prefix)";
    case ScriptError::kFrameTooLarge:
      return "FRAME is above FFFFFFFF";
    case ScriptError::kWordTooLarge:
      return "WORD0 or WORD1 is above FFFF";
    case ScriptError::kFrameOrder:
      return "FRAME is below the frame of the line before (frames in rising order)";
  }
  return "unknown error";
}
