// The cheat menu's model: state, texts and the action of each reading.
#include "menus/cheats/cheat_menu_model.h"

#include <cstdio>

#include "controls/app_state.h"
#include "controls/buttons.h"
#include "controls/cheats.h"
#include "menus/cheats/cheat_import.h"
#include "menus/cheats/ram_search.h"

namespace {

// The first opening's item, where an item out of range goes back to.
constexpr int kStartItem = kCheatItemLoad;

constexpr int kMessageX = 150;
constexpr int kFileMessageX = 190;
constexpr int kMessageY = 180;

// Indexed by the value of CheatMessage, so the rows must keep the order of that enum; the
// assertion below checks only their number. Row 0 is the empty text of "none".
constexpr CheatMessageText kMessages[] = {
    {"", kMessageX, kMessageY, kTextYellow},
    {"File loaded !", kFileMessageX, kMessageY, kTextYellow},
    {"Can't load file !", kFileMessageX, kMessageY, kTextRed},
    {"File saved !", kMessageX, kMessageY, kTextYellow},
    {"Can't save file !", kMessageX, kMessageY, kTextRed},
    {"Ram saved !", kMessageX, kMessageY, kTextYellow},
    {"Cheat is empty !", kMessageX, kMessageY, kTextYellow},
    {"Cheats are empty !", kMessageX, kMessageY, kTextYellow},
    {"No address to add !", kMessageX, kMessageY, kTextYellow},
    {"Reset cheat !", kMessageX, kMessageY, kTextYellow},
};
static_assert(sizeof kMessages / sizeof kMessages[0] ==
                  static_cast<size_t>(CheatMessage::reset_cheat) + 1,
              "one text per message");

// The buttons that act on the selected item. The others move between items or leave, and
// cheat_menu_press handles them itself.
enum class Press : uint8_t { left, right, b, x };

constexpr CheatMenuStep kNothing{CheatMenuAction::none, CheatMessage::none};

CheatMenuStep show(CheatMessage message) { return {CheatMenuAction::message, message}; }
CheatMenuStep reset_step() { return {CheatMenuAction::reset_cheats, CheatMessage::reset_cheat}; }

// The remainder of a negative number is negative in C++, so count is added before the second one:
// -1 with 15 items gives -1 + 15 = 14.
int wrap(int value, int count) { return ((value % count) + count) % count; }

bool is_direction(Press p) { return p == Press::left || p == Press::right; }
int direction(Press p) { return p == Press::left ? -1 : 1; }

CheatMenuStep step_slot(CheatMenuState& menu, Press p) {
  menu.slot = wrap(menu.slot + direction(p), kCheatCount);
  return kNothing;
}

CheatMenuStep step_search_value(RamSearch& search, uint8_t& value, Press p) {
  // The byte wraps round, so RIGHT on FF gives 00. B and X leave the value alone and only run the
  // search again.
  if (is_direction(p)) value = static_cast<uint8_t>(value + direction(p));
  ram_search_run(search);
  return kNothing;
}

// Indexes the table without a check; cheat_menu_press has brought the slot into range before any
// action gets here.
CheatEntry& selected_cheat(CheatContext& c) { return c.cheats[c.memory.menu.slot]; }

CheatMenuStep toggle_selected(CheatContext& ctx) {
  CheatEntry& c = selected_cheat(ctx);
  if (c.status == kCheatEmpty) return show(CheatMessage::cheat_empty);
  c.status = c.status == kCheatEnabled ? kCheatDisabled : kCheatEnabled;
  return kNothing;
}

// The first slot in use decides for the whole table: if it is enabled, every used slot becomes
// disabled, otherwise every used slot becomes enabled. Mixed states are therefore made equal by
// one press. Empty slots keep their status, since giving them another would turn them into cheats.
CheatMenuStep toggle_all(CheatEntry* cheats) {
  const CheatEntry* first = nullptr;
  for (int i = 0; i < kCheatCount && !first; ++i)
    if (cheats[i].status != kCheatEmpty) first = &cheats[i];
  if (!first) return show(CheatMessage::cheats_empty);
  // Worked out before the loop below, which overwrites the very slot that first points to.
  uint8_t status = first->status == kCheatEnabled ? kCheatDisabled : kCheatEnabled;
  for (int i = 0; i < kCheatCount; ++i)
    if (cheats[i].status != kCheatEmpty) cheats[i].status = status;
  return kNothing;
}

CheatMenuStep change_value(CheatContext& ctx, Press p) {
  CheatEntry& c = selected_cheat(ctx);
  if (c.status == kCheatEmpty) return show(CheatMessage::cheat_empty);
  // B adds one and X takes one away, wrapping between FF and 00. LEFT and RIGHT do not get here,
  // because act uses them to choose the slot.
  c.value = static_cast<uint8_t>(c.value + (p == Press::b ? 1 : -1));
  return kNothing;
}

CheatMenuStep delete_selected(CheatContext& ctx) {
  CheatEntry& c = selected_cheat(ctx);
  if (c.status == kCheatEmpty) return show(CheatMessage::cheat_empty);
  clear_cheat(c);
  return kNothing;
}

// On Enable, Value, Import and Delete, LEFT and RIGHT choose the slot while B and X do the work.
// The two scan values and the poke value change with LEFT and RIGHT. The remaining items ignore
// which of the four buttons it was, so LEFT on "Save cheat" saves just as B does.
CheatMenuStep act(CheatContext& c, Press p) {
  CheatMenuState& menu = c.memory.menu;
  RamSearch& search = c.memory.search;
  switch (menu.item) {
    case kCheatItemScanOld:
      return step_search_value(search, search.scan_old, p);
    case kCheatItemScanNew:
      return step_search_value(search, search.scan_new, p);
    case kCheatItemPokeValue:
      return step_search_value(search, search.poke_value, p);
    case kCheatItemAddCheat:
      return add_cheats_from_matches(search, c.cheats, menu.slot) ? kNothing
                                                                  : show(CheatMessage::no_address);
    case kCheatItemSaveRam:
      // The snapshot comes first, so that the search after it works with the new one.
      ram_search_snapshot(search);
      ram_search_run(search);
      return show(CheatMessage::ram_saved);
    case kCheatItemEnable:
      return is_direction(p) ? step_slot(menu, p) : toggle_selected(c);
    case kCheatItemAll:
      return toggle_all(c.cheats);
    case kCheatItemValue:
      return is_direction(p) ? step_slot(menu, p) : change_value(c, p);
    case kCheatItemImport:
      return is_direction(p) ? step_slot(menu, p)
                             : CheatMenuStep{CheatMenuAction::import_viewer, CheatMessage::none};
    case kCheatItemEdit:
      return {CheatMenuAction::edit_list, CheatMessage::none};
    case kCheatItemDelete:
      return is_direction(p) ? step_slot(menu, p) : delete_selected(c);
    case kCheatItemLoad:
      return {CheatMenuAction::load_file, CheatMessage::none};
    case kCheatItemSave:
      // Saving needs no other screen and is done here; loading needs the file browser, so it is
      // returned as a step for the screen code to carry out.
      return show(save_game_cheats() == 0 ? CheatMessage::file_saved : CheatMessage::cant_save);
    case kCheatItemReset:
      return reset_step();
    case kCheatItemBack:
      return {CheatMenuAction::leave, CheatMessage::none};
    default:
      return kNothing;
  }
}

bool has(uint32_t buttons, int button) { return (buttons & button_bit(button)) != 0; }

}  // namespace

const CheatMessageText& cheat_message_text(CheatMessage message) {
  size_t i = static_cast<size_t>(message);
  // A value outside the table falls back to row 0, the empty text.
  if (i >= sizeof kMessages / sizeof kMessages[0]) i = 0;
  return kMessages[i];
}

void cheat_menu_enter(CheatContext& c) {
  c.memory.menu.reader = MenuReader{};
  // A snapshot from an earlier opening is kept, but the search runs on every opening, so the match
  // list is renewed before the first drawing.
  if (!c.memory.search.has_snapshot) ram_search_snapshot(c.memory.search);
  ram_search_run(c.memory.search);
}

bool is_quit_chord(uint32_t buttons) {
  return has(buttons, kButtonStart) && has(buttons, kButtonLTrigger) &&
         has(buttons, kButtonRTrigger);
}

CheatMenuStep cheat_menu_press(CheatContext& c, uint32_t buttons) {
  CheatMenuState& menu = c.memory.menu;
  // The selections outlive the menu, so they are checked on each press, before act and
  // selected_cheat use them.
  if (menu.item < 0 || menu.item >= kCheatMenuItemCount) menu.item = kStartItem;
  if (menu.slot < 0 || menu.slot >= kCheatCount) menu.slot = 0;
  // Must come before the single triggers: the chord contains both, and either test below would
  // otherwise take it.
  if (is_quit_chord(buttons)) return {CheatMenuAction::quit, CheatMessage::none};
  if (has(buttons, kButtonLTrigger)) return {CheatMenuAction::keyboard_menu, CheatMessage::none};
  if (has(buttons, kButtonRTrigger)) return reset_step();
  // These four compare the whole mask, so they act only when pressed alone. LEFT together with UP
  // fails here and moves the selection up instead.
  if (buttons == button_bit(kButtonLeft)) return act(c, Press::left);
  if (buttons == button_bit(kButtonRight)) return act(c, Press::right);
  if (buttons == button_bit(kButtonB)) return act(c, Press::b);
  if (buttons == button_bit(kButtonX)) return act(c, Press::x);
  if (has(buttons, kButtonUp)) {
    // UP on the first item goes to "Back to Menu", and DOWN on that item returns to the first.
    menu.item = wrap(menu.item - 1, kCheatMenuItemCount);
  } else if (has(buttons, kButtonDown)) {
    menu.item = wrap(menu.item + 1, kCheatMenuItemCount);
  } else if (has(buttons, kButtonA) || has(buttons, kButtonSelect)) {
    return {CheatMenuAction::leave, CheatMessage::none};
  }
  return kNothing;
}

CheatMessage cheat_load_message(int browser_result) {
  if (browser_result == 1) return CheatMessage::file_loaded;
  if (browser_result < 0) return CheatMessage::cant_load;
  return CheatMessage::none;
}

void cheat_menu_value_text(const CheatContext& c, int item, char* out, size_t size) {
  const RamSearch& search = c.memory.search;
  // Null stands for an item without a value, which then gets an empty text if out has room for the
  // terminator.
  const uint8_t* value = item == kCheatItemScanOld     ? &search.scan_old
                         : item == kCheatItemScanNew   ? &search.scan_new
                         : item == kCheatItemPokeValue ? &search.poke_value
                                                       : nullptr;
  if (value)
    std::snprintf(out, size, "%02X", *value);
  else if (size > 0)
    out[0] = '\0';
}

void cheat_slot_row(const CheatContext& ctx, int slot, char* out, size_t size) {
  char text[64];
  // A slot number outside the table is shown like an empty slot instead of being read.
  const CheatEntry* c = slot >= 0 && slot < kCheatCount ? &ctx.cheats[slot] : nullptr;
  if (!c || c->status == kCheatEmpty)
    std::snprintf(text, sizeof text, "[ ]     -   Empty");
  else
    std::snprintf(text, sizeof text, "[%c] %04X-%02X %.*s", c->status == kCheatEnabled ? 'X' : ' ',
                  c->address, c->value, kCheatCommentChars, c->comment);
  // Width and precision are both 36: short rows are padded and long ones cut. "[X] 7012-05 Lives"
  // has 17 characters and gets 19 spaces.
  std::snprintf(out, size, "%-*.*s", kCheatSlotRowChars, kCheatSlotRowChars, text);
}

TextColour cheat_menu_item_colour(const CheatContext& c, int item) {
  // Tested before the Delete rule, so "Delete" is yellow only while another item is selected.
  if (item == c.memory.menu.item) return kTextCyan;
  if (item == kCheatItemDelete) return kTextYellow;
  return kTextGrey;
}

TextColour cheat_slot_colour(const CheatContext& c, int slot) {
  // Does not depend on the selected item, so the slot that an action would use stays marked while
  // the user moves through the menu.
  return slot == c.memory.menu.slot ? kTextPink : kTextGrey;
}
