// Loading and saving the editor's text, and opening and leaving the editor
// on a file.
#include "menus/editor/editor_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "controls/app_state.h"
#include "menus/editor/editor_store.h"
#include "menus/editor/editor_text.h"

namespace {

// A line longer than this is loaded as several pieces.
constexpr int kPieceBytes = 2047;
constexpr int kFirstTextByte = 32;
constexpr int kNoByte = -1;

bool first_use = true;

void set_file_name(const char* path) {
  std::snprintf(editor.file_name, sizeof editor.file_name, "%s", path);
}

// Reads the file byte by byte: CR LF comes out as LF, any other control byte
// but the tab as a space. One byte can be given back.
struct TextReader {
  std::FILE* file;
  int held = kNoByte;

  int next() {
    int c = held;
    held = kNoByte;
    if (c != kNoByte) return c;
    c = std::getc(file);
    if (c == '\r') {
      int d = std::getc(file);
      if (d == '\n') return '\n';
      if (d != EOF) std::ungetc(d, file);
    }
    if (c != EOF && c != '\n' && c < kFirstTextByte && c != kEditorTab) return ' ';
    return c;
  }
  // Whether the line ends right here; consumes that line end.
  bool line_ends() {
    int c = next();
    if (c == EOF || c == '\n') return true;
    held = c;
    return false;
  }
};

// Adds one piece at line index; returns the next free index.
int add_piece(const char* piece, int length, int index, bool ends_line) {
  if (length == 0) {
    // The empty line the reset left at the end serves the first empty line.
    if (index < editor.line_count) return index + 1;
    return store_insert_line(index, "", 0, 0) ? index + 1 : index;
  }
  int next = wrap_into_lines(piece, length, index, -1);
  // A piece of a longer line goes on in the next piece without a space, so
  // the line is saved back whole.
  if (!ends_line && next > index) store_set_flags(next - 1, kLineContinues | kLineCutInWord);
  return next;
}

bool text_is_empty() { return editor.line_count == 1 && editor_line_length(0) == 0; }

bool write_text(std::FILE* f) {
  for (int i = 0; i < editor.line_count; ++i) {
    int len = editor_line_length(i);
    if (len > 0 && std::fwrite(editor_line_text(i), 1, len, f) != static_cast<size_t>(len))
      return false;
    uint8_t flags = editor_line_flags(i);
    if (!(flags & kLineContinues)) {
      if (std::fputs("\r\n", f) == EOF) return false;
    } else if (!(flags & kLineCutInWord)) {
      if (std::fputc(' ', f) == EOF) return false;
    }
  }
  return true;
}

}  // namespace

int load_text(const char* path) {
  editor_reset();
  set_file_name(path);
  editor.modified = false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return 1;
  store_failed = false;
  TextReader reader{f};
  char piece[kPieceBytes];
  int length = 0;
  int index = 0;
  while (editor.line_count < kEditorMaxLines && !store_failed) {
    int c = reader.next();
    if (c == EOF) {
      if (length > 0) add_piece(piece, length, index, true);
      break;
    }
    if (c == '\n') {
      index = add_piece(piece, length, index, true);
      length = 0;
      continue;
    }
    piece[length++] = static_cast<char>(c);
    if (length == kPieceBytes) {
      index = add_piece(piece, length, index, reader.line_ends());
      length = 0;
    }
  }
  std::fclose(f);
  editor.modified = false;
  if (store_failed) {
    store_failed = false;
    editor_reset();
    editor.file_name[0] = '\0';
    editor.load_failed = true;
    return 2;
  }
  // A text that fills every line slot may hold only the start of its file,
  // and must never replace the file.
  editor.load_failed = editor.line_count >= kEditorMaxLines;
  return 0;
}

int save_text(const char* path) {
  if (editor.load_failed) return 1;
  if (text_is_empty()) {
    if (std::remove(path) != 0 && errno != ENOENT) return 1;
    editor.modified = false;
    return 0;
  }
  char temp[kPathSize + 8];
  int n = std::snprintf(temp, sizeof temp, "%s.tmp", path);
  if (n < 0 || n >= static_cast<int>(sizeof temp)) return 1;
  std::FILE* f = std::fopen(temp, "wb");
  if (!f) return 1;
  // The data reaches storage before the new name does, so a power cut
  // leaves either the old file or the whole new one.
  bool ok = write_text(f) && std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp, path) != 0) {
    std::remove(temp);
    return 1;
  }
  editor.modified = false;
  return 0;
}

void editor_open(const char* path) {
  if (first_use) {
    editor_reset();
    clipboard_clear();
    first_use = false;
  }
  if (std::strncmp(path, editor.file_name, sizeof editor.file_name) == 0) return;
  if (load_text(path) == 1) {
    editor_reset();
    set_file_name(path);
    editor.modified = false;
  }
}

void editor_close(const char* path, int32_t* exists_flag) {
  if (!editor.modified || save_text(path) != 0) return;
  if (exists_flag) *exists_flag = text_is_empty() ? 0 : 1;
}
