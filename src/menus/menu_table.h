// The menu framework: a menu is a table of entries run by one loop.
//
// Each entry has a label, a row, a colour when not highlighted, an optional
// value text in a padded field, a step (LEFT -1, RIGHT +1) and an action (B
// or X). A menu-wide table of rules (menu_rules.h) turns a button mask into
// a choice; UP and DOWN move the highlight with wrap-around, LEFT, RIGHT
// and a press go to the highlighted entry, and every other choice goes to
// the menu's own handler. Whatever acts answers with one outcome:
//   stay   the next reading: an unchanged mask only after the repeat time;
//   fresh  the next reading is taken as new (after another screen, a file
//          operation or a message);
//   leave  the menu ends (the handler has applied or dropped its edits).
// Ctx is the record the menu works on, handed to every entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/draw.h"
#include "menus/menu_loop.h"
#include "menus/menu_reader.h"
#include "menus/menu_rules.h"

// The options menus (settings, joystick): entries stepped with LEFT and
// RIGHT, pressed with B or X; RTRIGGER resets, A leaves without the edits,
// SELECT applies them. First match wins; LTRIGGER, START and Y alone do
// nothing.
constexpr MenuRule kOptionsMenuRules[] = {
    {kMaskRTrigger, MaskMatch::has, MenuChoice::reset},
    {kMaskLeft, MaskMatch::exactly, MenuChoice::left},
    {kMaskRight, MaskMatch::exactly, MenuChoice::right},
    {kMaskB, MaskMatch::exactly, MenuChoice::press},
    {kMaskX, MaskMatch::exactly, MenuChoice::press},
    {kMaskUp, MaskMatch::has, MenuChoice::up},
    {kMaskDown, MaskMatch::has, MenuChoice::down},
    {kMaskA, MaskMatch::has, MenuChoice::back},
    {kMaskSelect, MaskMatch::has, MenuChoice::apply},
};

enum class MenuOutcome : uint8_t { stay, fresh, leave };

enum class MenuColour : uint8_t { grey, green, red };

template <class Ctx>
struct MenuEntry {
  const char* label;
  int y;
  MenuColour colour;                                  // when not highlighted
  int value_chars;                                    // padded field; 0: not padded
  void (*value)(const Ctx&, char* out, size_t size);  // null: no value
  MenuOutcome (*step)(Ctx&, int direction);           // null: nothing
  MenuOutcome (*action)(Ctx&);                        // null: nothing
};

template <class Ctx>
struct MenuTable {
  const MenuEntry<Ctx>* entries;
  int count;
  const MenuRule* rules;
  size_t rule_count;
  int label_x, value_x;
  // The whole screen: background, entries (draw_menu_entries) and whatever
  // else the menu shows; not presented.
  void (*draw)(const Ctx&);
  // The choices that are not about the highlighted entry.
  MenuOutcome (*choice)(Ctx&, MenuChoice);
  // Takes a reading before the rules when it returns true (a keypad over
  // the menu); null for none.
  bool (*intercept)(Ctx&, uint32_t mask);
  // The label drawn for an entry when it is not the table's; null for none.
  const char* (*label_text)(const Ctx&, int entry);
};

uint16_t menu_colour(MenuColour c);

template <class Ctx>
void draw_menu_entries(const MenuTable<Ctx>& t, const Ctx& ctx, int selection) {
  for (int i = 0; i < t.count; ++i) {
    const MenuEntry<Ctx>& e = t.entries[i];
    const uint16_t colour = i == selection ? menu_cyan() : menu_colour(e.colour);
    const char* label = t.label_text ? t.label_text(ctx, i) : nullptr;
    draw_text(t.label_x, e.y, label ? label : e.label, colour);
    if (e.value == nullptr) continue;
    char text[48];
    e.value(ctx, text, sizeof text);
    if (e.value_chars > 0) pad_text(text, e.value_chars);
    draw_text(t.value_x, e.y, text, colour);
  }
}

// What one chosen mask does; the loop's step, apart for the tests.
template <class Ctx>
MenuOutcome menu_act(const MenuTable<Ctx>& t, Ctx& ctx, int& selection, MenuChoice c) {
  const MenuEntry<Ctx>& e = t.entries[selection];
  switch (c) {
    case MenuChoice::up:
      selection = wrap_step(selection, -1, t.count);
      return MenuOutcome::stay;
    case MenuChoice::down:
      selection = wrap_step(selection, +1, t.count);
      return MenuOutcome::stay;
    case MenuChoice::left:
      return e.step ? e.step(ctx, -1) : MenuOutcome::stay;
    case MenuChoice::right:
      return e.step ? e.step(ctx, +1) : MenuOutcome::stay;
    case MenuChoice::press:
      return e.action ? e.action(ctx) : MenuOutcome::stay;
    case MenuChoice::none:
      return MenuOutcome::stay;
    default:
      return t.choice ? t.choice(ctx, c) : MenuOutcome::stay;
  }
}

// Draws, presents, reads and acts until an outcome says leave. selection is
// the highlighted entry, kept by the caller between openings.
template <class Ctx>
void run_menu(const MenuTable<Ctx>& t, Ctx& ctx, int& selection, MenuReader& reader) {
  if (selection < 0 || selection >= t.count) selection = 0;
  for (;;) {
    t.draw(ctx);
    present_screen();
    const uint32_t m = menu_next_reading(reader).buttons;
    if (t.intercept && t.intercept(ctx, m)) continue;
    const MenuOutcome o = menu_act(t, ctx, selection, choose_menu_action(t.rules, t.rule_count, m));
    if (o == MenuOutcome::leave) return;
    if (o == MenuOutcome::fresh) menu_forget(reader);
  }
}
