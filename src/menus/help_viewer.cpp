// Help viewer: UP and DOWN scroll by a line, LEFT and RIGHT alone by a
// page, SELECT leaves. The reading position is kept between openings.
#include "menus/help_viewer.h"

#include <cstring>

#include "controls/buttons.h"
#include "draw/draw.h"
#include "draw/images.h"
#include "menus/help_text.h"
#include "menus/menu_loop.h"

void draw_help_page() {
  draw_help_background();
  const uint16_t cyan = menu_cyan();
  char row[kHelpColumns + 1];
  for (int i = 0; i < kHelpRows; ++i) {
    const int line = help_top + i;
    const char* text = line >= 0 && line < help_line_count ? help_lines[line] : "";
    const size_t length = text ? std::strlen(text) : 0;
    const size_t shown = length < kHelpColumns ? length : kHelpColumns;
    if (shown > 0) std::memcpy(row, text, shown);
    row[shown] = '\0';
    // Rows past the end are spaces, which repaint the background there.
    pad_text(row, kHelpColumns);
    draw_text(kHelpTextX, kHelpRowHeight * i, row, cyan);
  }
}

int run_help_viewer() {
  wait_buttons_released();
  load_help_text();
  MenuReader reader{ReadMode::press};
  for (;;) {
    draw_help_page();
    present_screen();
    const uint32_t m = menu_next_reading(reader).buttons;
    if (m & kMaskSelect) {
      wait_buttons_released();
      return 1;
    }
    if (m & kMaskUp) {
      if (help_top > 0) --help_top;
    } else if (m & kMaskDown) {
      if (help_top + 1 < help_line_count) ++help_top;
    } else if (m == kMaskLeft) {
      help_top = help_top < kHelpPageLines + 1 ? 0 : help_top - kHelpPageLines;
    } else if (m == kMaskRight) {
      if (help_top + kHelpPageLines + 1 < help_line_count) help_top += kHelpPageLines;
    }
  }
}
