// Drawing of the main menu: labels in their colours with the highlighted
// one in cyan, the screenshot number and volume, the five slot lines with
// the selected one in pink, the selected slot's picture and the header.
#include <cstdio>

#include "controls/app_state.h"
#include "controls/device.h"
#include "draw/draw.h"
#include "draw/images.h"
#include "menus/main_menu.h"
#include "menus/main_menu_entries.h"
#include "menus/menu_loop.h"

namespace {

uint16_t label_colour(LabelColour c) {
  switch (c) {
    case LabelColour::green:
      return menu_green();
    case LabelColour::red:
      return menu_red();
    case LabelColour::grey:
      break;
  }
  return menu_grey();
}

const char* entry_label(const MainMenuEntry& e) {
  if (e.action != MainAction::comment) return e.label;
  return app.comment_exists ? kCommentLabelExisting : kCommentLabelNew;
}

void draw_entry_value(const MainMenuEntry& e, uint16_t colour) {
  if (e.value == EntryValue::none) return;
  const int value = e.value == EntryValue::volume ? get_volume()
                                                  : static_cast<int>(app.settings.screenshot_index);
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  pad_text(text, kMainValueChars);
  draw_text(kMainValueX, e.y, text, colour);
}

void draw_slot_lines() {
  for (int k = 0; k < kSlotCount; ++k) {
    char line[kSlotLineChars + 1];
    std::snprintf(line, sizeof line, "%s", app.slots[k].exists ? "- used" : "- empty");
    pad_text(line, kSlotLineChars);
    draw_text(kSlotLineX, kSlotLineY + kSlotLineStep * k, line,
              k == selected_slot ? menu_pink() : menu_grey());
  }
}

}  // namespace

void draw_main_menu() {
  draw_menu_background();
  for (int i = 0; i < kMainMenuEntryCount; ++i) {
    const MainMenuEntry& e = kMainMenuEntries[i];
    const uint16_t colour = i == menu_selection ? menu_cyan() : label_colour(e.colour);
    draw_text(kMainLabelX, e.y, entry_label(e), colour);
    draw_entry_value(e, colour);
  }
  draw_slot_lines();
  const SaveSlot& slot = app.slots[selected_slot];
  blit_image(kSlotThumbX, kSlotThumbY, slot.thumbnail_loaded ? slot.thumbnail : empty_slot_image);
  draw_game_header();
}
