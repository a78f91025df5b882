// Loading and saving the editor's text, and opening and leaving the editor
// on a file.
#include "menus/editor/editor_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "controls/app_state.h"
#include "menus/editor/editor_context.h"
#include "menus/editor/editor_store.h"
#include "menus/editor/editor_text.h"

namespace {

// A line longer than this is loaded as several pieces.
constexpr int kPieceBytes = 2047;
constexpr int kFirstTextByte = 32;
constexpr int kNoByte = -1;

void set_file_name(EditorContext& ed, const char* path) {
  std::snprintf(ed.text.file_name, sizeof ed.text.file_name, "%s", path);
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
int add_piece(EditorContext& ed, const char* piece, int length, int index, bool ends_line) {
  if (length == 0) {
    // The empty line the reset left at the end serves the first empty line.
    if (index < ed.text.line_count) return index + 1;
    return store_insert_line(ed, index, "", 0, 0) ? index + 1 : index;
  }
  int next = wrap_into_lines(ed, piece, length, index, -1);
  // A piece of a longer line goes on in the next piece without a space, so
  // the line is saved back whole.
  if (!ends_line && next > index) store_set_flags(ed, next - 1, kLineContinues | kLineCutInWord);
  return next;
}

bool text_is_empty(const EditorContext& ed) {
  return ed.text.line_count == 1 && editor_line_length(ed, 0) == 0;
}

bool write_text(const EditorContext& ed, std::FILE* f) {
  for (int i = 0; i < ed.text.line_count; ++i) {
    int len = editor_line_length(ed, i);
    if (len > 0 && std::fwrite(editor_line_text(ed, i), 1, len, f) != static_cast<size_t>(len))
      return false;
    uint8_t flags = editor_line_flags(ed, i);
    if (!(flags & kLineContinues)) {
      if (std::fputs("\r\n", f) == EOF) return false;
    } else if (!(flags & kLineCutInWord)) {
      if (std::fputc(' ', f) == EOF) return false;
    }
  }
  return true;
}

}  // namespace

int load_text(EditorContext& ed, const char* path) {
  editor_reset(ed);
  set_file_name(ed, path);
  ed.text.modified = false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return 1;
  ed.store_failed = false;
  TextReader reader{f};
  char piece[kPieceBytes];
  int length = 0;
  int index = 0;
  while (ed.text.line_count < kEditorMaxLines && !ed.store_failed) {
    int c = reader.next();
    if (c == EOF) {
      if (length > 0) add_piece(ed, piece, length, index, true);
      break;
    }
    if (c == '\n') {
      index = add_piece(ed, piece, length, index, true);
      length = 0;
      continue;
    }
    piece[length++] = static_cast<char>(c);
    if (length == kPieceBytes) {
      index = add_piece(ed, piece, length, index, reader.line_ends());
      length = 0;
    }
  }
  std::fclose(f);
  ed.text.modified = false;
  if (ed.store_failed) {
    ed.store_failed = false;
    editor_reset(ed);
    ed.text.file_name[0] = '\0';
    ed.text.load_failed = true;
    return 2;
  }
  // A text that fills every line slot may hold only the start of its file,
  // and must never replace the file.
  ed.text.load_failed = ed.text.line_count >= kEditorMaxLines;
  return 0;
}

int save_text(EditorContext& ed, const char* path) {
  if (ed.text.load_failed) return 1;
  if (text_is_empty(ed)) {
    if (std::remove(path) != 0 && errno != ENOENT) return 1;
    ed.text.modified = false;
    return 0;
  }
  char temp[kPathSize + 8];
  int n = std::snprintf(temp, sizeof temp, "%s.tmp", path);
  if (n < 0 || n >= static_cast<int>(sizeof temp)) return 1;
  std::FILE* f = std::fopen(temp, "wb");
  if (!f) return 1;
  // The data reaches storage before the new name does, so a power cut
  // leaves either the old file or the whole new one.
  bool ok = write_text(ed, f) && std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp, path) != 0) {
    std::remove(temp);
    return 1;
  }
  ed.text.modified = false;
  return 0;
}

void editor_open(EditorContext& ed, const char* path) {
  if (!ed.opened) {
    editor_reset(ed);
    clipboard_clear(ed);
    ed.opened = true;
  }
  if (std::strncmp(path, ed.text.file_name, sizeof ed.text.file_name) == 0) return;
  if (load_text(ed, path) == 1) {
    editor_reset(ed);
    set_file_name(ed, path);
    ed.text.modified = false;
  }
}

void editor_close(EditorContext& ed, const char* path, int32_t* exists_flag) {
  if (!ed.text.modified || save_text(ed, path) != 0) return;
  if (exists_flag) *exists_flag = text_is_empty(ed) ? 0 : 1;
}
