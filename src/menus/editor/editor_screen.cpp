// Drawing the text editor: the help picture, the visible part of the text
// with the marked cells inverted, the blinking cursor and the keypad.
#include "menus/editor/editor_screen.h"

#include "controls/host.h"
#include "controls/keypad.h"
#include "draw/draw.h"
#include "draw/images.h"
#include "menus/editor/editor_context.h"
#include "menus/editor/editor_text.h"

namespace {

constexpr int kFirstTextByte = 32;
constexpr int kCursorHeight = kEditorCellHeight;  // fill_rect: 11 pixels high

uint8_t glyph_of(uint8_t byte) {
  if (byte == kEditorTab) return kEditorTabGlyph;
  if (byte < kFirstTextByte) return ' ';
  return byte;
}

void draw_background(EditorContext& ed) {
  draw_help_background();
  // Without the picture the text is painted over what the last drawing
  // left, so start from black instead.
  if (help_background_image == nullptr) clear_screen(ed.screen.palette[kColourBlack]);
}

void draw_text_rows(EditorContext& ed) {
  const EditorText& e = ed.text;
  const uint16_t fg = ed.screen.palette[kEditorTextColour];
  const uint16_t black = ed.screen.palette[kColourBlack];
  for (int r = 0; r < kEditorRows; ++r) {
    const int line = e.view_top + r;
    if (line >= e.line_count) break;
    const int length = editor_line_length(ed, line);
    const char* text = editor_line_text(ed, line);
    const int y = kEditorTextY + kEditorCellHeight * r;
    for (int c = e.view_left; c < length && c - e.view_left < kEditorCols; ++c) {
      const int x = kEditorTextX + kEditorCellWidth * (c - e.view_left);
      const uint8_t g = glyph_of(static_cast<uint8_t>(text[c]));
      // A marked cell is black where the glyph is not, so the glyph shows
      // in the background's colours.
      if (editor_cell_marked(ed, line, c))
        draw_glyph(x, y, fg, black, g, false, true);
      else
        draw_glyph(x, y, fg, black, g, true, false);
    }
  }
}

void draw_cursor(EditorContext& ed) {
  EditorScreen& s = ed.screen;
  const uint32_t now = host_ticks();
  if (now - s.cursor_changed_ms > kEditorBlinkMs) {
    s.cursor_visible = !s.cursor_visible;
    s.cursor_changed_ms = now;
  }
  const EditorText& e = ed.text;
  if (!s.cursor_visible && !e.moved) return;
  if (e.cursor_line < e.view_top || e.cursor_col < e.view_left) return;
  fill_rect(kEditorTextX + kEditorCellWidth * (e.cursor_col - e.view_left),
            kEditorTextY + kEditorCellHeight * (e.cursor_line - e.view_top), 0, kCursorHeight,
            s.palette[kEditorTextColour]);
}

}  // namespace

void build_editor_palette(EditorScreen& screen) {
  for (int i = 0; i < kEditorPaletteSize; ++i) {
    const EditorPaletteEntry& p = kEditorPalette[i];
    screen.palette[i] = screen_color(p.r, p.g, p.b);
  }
  screen.palette_ready = true;
}

void draw_editor(EditorContext& ed) {
  if (!ed.screen.palette_ready) build_editor_palette(ed.screen);
  draw_background(ed);
  draw_text_rows(ed);
  draw_cursor(ed);
  if (ed.screen.keypad_shown) {
    set_keypad_offset(0, 0);
    draw_keypad();
  }
}
