// Key-mapping menu: the loop, its twenty-two entries and their drawing,
// picking a key with the on-screen keypad, and the skin choice.
#include "menus/keyboard_menu.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "controls/host.h"
#include "controls/keypad.h"
#include "draw/draw.h"
#include "draw/images.h"
#include "menus/browser/file_kinds.h"
#include "menus/browser/mapping_browser.h"
#include "menus/keymap_edit.h"
#include "menus/menu_loop.h"
#include "menus/menu_table.h"
#include "shell/shutdown.h"

// Edits which key each button gives, layer by layer, on a copy of the active key map. Opening the
// menu fills the copy, the value and step handlers work on its current layer, and apply_edit
// copies the whole map back. While keypad_pick is set, pick_with_keypad takes the readings and
// writes the picked key into the selected line. The skin entry stands apart: it changes the shared
// skin list at once, so leaving without the edits does not undo it.
KeyboardMenu keyboard_menu{{}, kLayerStandard, kKeyboardFirstSelection, false};

namespace {

// Both members refer to state that outlives the menu run: a handler that changes c.menu changes
// the global keyboard_menu, while the active map changes only through apply_edit or the load,
// reset and hotkey calls.
struct KeyboardContext {
  KeyboardMenu& menu;
  KeyMap& active;
};
using Ctx = KeyboardContext;
using Out = MenuOutcome;

// Indices into kEntries and kEntryButton. Entries 2 to 16 are the button lines and need no names
// here, which is why the numbering resumes at 17; kEntryCount then comes out as 22.
enum KeyboardEntry : int {
  kEntrySkin = 0,
  kEntryMapping = 1,
  kEntryLoad = 17,
  kEntrySave,
  kEntryHotkeys,
  kEntryReset,
  kEntryBack,
  kEntryCount,
};

// The button each line edits, -1 for the other entries.
constexpr int kEntryButton[kEntryCount] = {-1,
                                           -1,
                                           kButtonUp,
                                           kButtonDown,
                                           kButtonLeft,
                                           kButtonRight,
                                           kButtonX,
                                           kButtonA,
                                           kButtonY,
                                           kButtonB,
                                           kButtonLTrigger,
                                           kButtonRTrigger,
                                           kButtonJoyFire,
                                           kButtonJoyUp,
                                           kButtonJoyDown,
                                           kButtonJoyLeft,
                                           kButtonJoyRight,
                                           -1,
                                           -1,
                                           -1,
                                           -1,
                                           -1};

constexpr int kLabelX = 50;
constexpr int kValueX = 120;
constexpr int kSkinChars = 29;
constexpr int kLayerChars = 20;
constexpr int kKeyChars = 12;
constexpr int kMessageX = 220, kMessageY = 80;
// Where the keypad box goes over this menu, from the screen's corner.
constexpr int kKeypadDx = -10, kKeypadDy = -50;

// The answers of keypad_select that are not characters.
constexpr int kKeypadAnswerSelect = 1;
constexpr int kKeypadAnswerStart = 2;
// Answers below 3 that are neither of the two above pick nothing and leave the keypad open.
constexpr int kKeypadFirstCharacter = 3;

// First match wins.
constexpr MenuRule kKeyboardMenuRules[] = {
    {kMaskLTrigger, MaskMatch::has, MenuChoice::previous_layer},
    {kMaskRTrigger, MaskMatch::has, MenuChoice::next_layer},
    {kMaskLeft, MaskMatch::exactly, MenuChoice::left},
    {kMaskRight, MaskMatch::exactly, MenuChoice::right},
    {kMaskB, MaskMatch::exactly, MenuChoice::press},
    {kMaskX, MaskMatch::exactly, MenuChoice::press},
    {kMaskUp, MaskMatch::has, MenuChoice::up},
    {kMaskDown, MaskMatch::has, MenuChoice::down},
    {kMaskA, MaskMatch::has, MenuChoice::back},
    {kMaskSelect, MaskMatch::has, MenuChoice::apply},
    {kMaskStart, MaskMatch::has, MenuChoice::keypad},
};

// Has to hold before selected_entry is used: on the other entries kEntryButton is -1, which must
// not become an array index.
bool is_button_line(int entry) {
  return entry >= kKeyboardFirstButtonLine && entry <= kKeyboardLastButtonLine;
}

// Copies every layer, so pending edits in layers that are not on screen are dropped as well.
void fill_edit(Ctx& c) { c.menu.edit = c.active; }

// The shifts are propagated in the copy first, so that the active map receives them too and both
// maps end up equal.
void apply_edit(Ctx& c) {
  propagate_layer_shifts(c.menu.edit);
  c.active = c.menu.edit;
}

// Returns a reference into the copy, so assigning to it edits the map. The selection must be a
// button line and the layer in range; selection 2, for instance, reaches the kButtonUp entry of
// the current layer.
int32_t& selected_entry(Ctx& c) {
  KeyboardMenu& k = c.menu;
  return k.edit.layer[k.layer][kEntryButton[k.selection]];
}

// The current skin's name up to its first '/', at most kSkinChars
// characters; empty while no skin is picked.
void skin_value(const Ctx&, char* out, size_t size) {
  const KeypadSkins& s = keypad_skins;
  out[0] = '\0';
  if (s.current < 0 || s.current >= s.count || s.names[s.current] == nullptr) return;
  const char* name = s.names[s.current];
  const char* slash = std::strchr(name, '/');
  // A name such as "blue/keys" gives "blue"; without a slash the whole name counts. The length
  // then serves as the precision of the print, which needs no terminator at the cut.
  int len = slash != nullptr ? static_cast<int>(slash - name) : static_cast<int>(std::strlen(name));
  if (len > kSkinChars) len = kSkinChars;
  std::snprintf(out, size, "%.*s", len, name);
}

void layer_value(const Ctx& c, char* out, size_t size) {
  std::snprintf(out, size, "%s", key_layer_name(c.menu.layer));
}

// Handlers receive only the context and not their line, so the button is fixed at compile time,
// with one instance for each button line.
template <int kButton>
void key_value(const Ctx& c, char* out, size_t size) {
  key_value_text(c.menu.edit.layer[c.menu.layer][kButton], out, size);
}

// Previous (-1) or next (+1) skin with wrap-around, loaded at once. A skin
// that cannot be loaded ends the program, as at start-up.
Out skin_step(Ctx&, int direction) {
  KeypadSkins& s = keypad_skins;
  // With no skins the modulo below would divide by zero.
  if (s.count <= 0) return Out::stay;
  const int from = s.current >= 0 && s.current < s.count ? s.current : 0;
  // A current index outside the list counts as 0. Adding the count before subtracting keeps the
  // left operand from going negative: with 3 skins, a step back from 0 gives (0 + 3 - 1) % 3 = 2.
  s.current = direction > 0 ? (from + 1) % s.count : (from + s.count - 1) % s.count;
  if (reload_keypad_skin() != 0) quit_program(1);
  return Out::stay;
}

// Propagating here, and not only in apply_edit, means the layer that comes up already shows the
// shifts it would be stored with.
Out layer_step(Ctx& c, int direction) {
  c.menu.layer = step_key_layer(c.menu.layer, direction);
  propagate_layer_shifts(c.menu.edit);
  return Out::stay;
}

// Fits a step handler into the press slot: pressing on the skin or the layer goes to the previous
// one.
template <Out (*kStep)(Ctx&, int)>
Out step_down(Ctx& c) {
  return kStep(c, -1);
}

template <int kButton>
Out key_step(Ctx& c, int direction) {
  int32_t& v = c.menu.edit.layer[c.menu.layer][kButton];
  v = step_key_value(v, direction);
  return Out::stay;
}

// Repaints the menu first, which covers what the file browser left on the screen after a load.
void message(const char* text, uint16_t colour) {
  draw_keyboard_menu();
  show_message_at(kMessageX, kMessageY, text, colour);
}

// A message in red over the menu for one second, with the action done
// while it shows.
void announce_and_do(const char* text, void (*action)()) {
  // The order matters: the text must be presented before the action starts, or it would appear
  // only once the work is done. The time the action takes comes on top of the delay.
  draw_keyboard_menu();
  draw_text(kMessageX, kMessageY, text, menu_red());
  present_screen();
  action();
  host_delay(kStatusMessageMs);
}

// The copy is refilled whatever the browser answers, so pending edits end here, and the view
// returns to the standard layer.
Out load_press(Ctx& c) {
  const int r = mapping_file_browser(kKindKeyMap);
  fill_edit(c);
  c.menu.layer = kLayerStandard;
  const StatusText t = load_result_text(r);
  if (t.text != nullptr) message(t.text, t.colour);
  return Out::fresh;
}

// The save call is not given the copy, so the edits are made active first; they remain so even
// when the file cannot be written.
Out save_press(Ctx& c) {
  apply_edit(c);
  const StatusText t = save_result_text(save_game_key_map());
  message(t.text, t.colour);
  return Out::fresh;
}

// The action works on the active map, not on the copy. Refilling afterwards shows its result and
// drops edits that were not applied.
Out hotkeys_press(Ctx& c) {
  announce_and_do("Set Hotkeys !", restore_hotkeys);
  fill_edit(c);
  return Out::stay;
}

Out reset_press(Ctx& c) {
  announce_and_do("Reset Keyboard !", reset_key_map);
  fill_edit(c);
  return Out::stay;
}

Out back_press(Ctx& c) {
  apply_edit(c);
  return Out::leave;
}

// The direction is ignored, so a step to either side on an action entry triggers it.
template <Out (*kPress)(Ctx&)>
Out as_step(Ctx& c, int) {
  return kPress(c);
}

Out menu_wide_choice(Ctx& c, MenuChoice choice) {
  switch (choice) {
    case MenuChoice::previous_layer:
    case MenuChoice::next_layer:
      layer_step(c, choice == MenuChoice::next_layer ? 1 : -1);
      // One pull of a trigger moves one layer, however long it is held.
      wait_buttons_released();
      return Out::stay;
    case MenuChoice::back:
      return Out::leave;  // the edits are dropped
    case MenuChoice::apply:
      apply_edit(c);
      return Out::leave;
    case MenuChoice::keypad:
      // A picked key needs a line to go to, so from an entry without a button the selection jumps
      // to the first button line.
      if (!is_button_line(c.menu.selection)) c.menu.selection = kKeyboardFirstButtonLine;
      c.menu.keypad_pick = true;
      return Out::stay;
    default:
      return Out::stay;
  }
}

// A reading while the keypad is shown: the keypad takes it.
bool pick_with_keypad(Ctx& c, uint32_t mask) {
  KeyboardMenu& k = c.menu;
  // False lets the menu handle the reading as usual. Once the keypad is open the result is true
  // even if nothing was picked, so the same press cannot also move the selection or leave the
  // menu.
  if (!k.keypad_pick) return false;
  const int answer = keypad_select(mask);
  if (answer == kKeypadAnswerSelect || answer == kKeypadAnswerStart) {
    // Without the wait, the press that closes the keypad could be read again by the menu, where
    // SELECT applies and leaves and START opens the keypad once more.
    wait_buttons_released();
    k.keypad_pick = false;
  } else if (answer >= kKeypadFirstCharacter) {
    // A negative code means that the character has no key, and the line keeps its old one.
    // keypad_pick stays set after a pick, so another character can follow.
    const int32_t code = key_code_for_char(answer);
    if (code >= 0 && is_button_line(k.selection)) selected_entry(c) = code;
  }
  return true;
}

// The button goes into both handlers as a template argument. Button lines have no press handler;
// their keys change by steps or through the keypad.
#define CV_KEY_LINE(label, y, button) \
  { label, y, MenuColour::grey, kKeyChars, key_value<button>, key_step<button>, nullptr }

// The order must match KeyboardEntry and kEntryButton. Drawing and stepping use the button named
// here, but a keypad pick finds it through kEntryButton, so a mismatch would change a different
// key from the one highlighted.
constexpr MenuEntry<Ctx> kEntries[kEntryCount] = {
    {"Skin     :", 5, MenuColour::grey, 0, skin_value, skin_step, step_down<skin_step>},
    {"Mapping  :", 15, MenuColour::green, kLayerChars, layer_value, layer_step,
     step_down<layer_step>},
    CV_KEY_LINE("Up       :", 25, kButtonUp),
    CV_KEY_LINE("Down     :", 35, kButtonDown),
    CV_KEY_LINE("Left     :", 45, kButtonLeft),
    CV_KEY_LINE("Right    :", 55, kButtonRight),
    CV_KEY_LINE("X        :", 65, kButtonX),
    CV_KEY_LINE("A        :", 75, kButtonA),
    CV_KEY_LINE("Y        :", 85, kButtonY),
    CV_KEY_LINE("B        :", 95, kButtonB),
    CV_KEY_LINE("LTrigger :", 105, kButtonLTrigger),
    CV_KEY_LINE("RTrigger :", 115, kButtonRTrigger),
    CV_KEY_LINE("JoyFire  :", 125, kButtonJoyFire),
    CV_KEY_LINE("JoyUp    :", 135, kButtonJoyUp),
    CV_KEY_LINE("JoyDown  :", 145, kButtonJoyDown),
    CV_KEY_LINE("JoyLeft  :", 155, kButtonJoyLeft),
    CV_KEY_LINE("JoyRight :", 165, kButtonJoyRight),
    {"Load Keyboard", 185, MenuColour::grey, 0, nullptr, as_step<load_press>, load_press},
    {"Save Keyboard", 195, MenuColour::grey, 0, nullptr, as_step<save_press>, save_press},
    {"Set Hotkeys", 205, MenuColour::grey, 0, nullptr, as_step<hotkeys_press>, hotkeys_press},
    {"Reset Keyboard", 215, MenuColour::grey, 0, nullptr, as_step<reset_press>, reset_press},
    {"Back to Menu", 225, MenuColour::grey, 0, nullptr, as_step<back_press>, back_press},
};
#undef CV_KEY_LINE

// The table below needs the address of draw, and draw needs the table.
void draw(const Ctx& c);

constexpr MenuTable<Ctx> kKeyboardMenu{kEntries,
                                       kEntryCount,
                                       kKeyboardMenuRules,
                                       std::size(kKeyboardMenuRules),
                                       kLabelX,
                                       kValueX,
                                       draw,
                                       menu_wide_choice,
                                       pick_with_keypad,
                                       nullptr};

void draw(const Ctx& c) {
  draw_help_background();
  draw_menu_entries(kKeyboardMenu, c, c.menu.selection);
  draw_game_header();
  // Drawn last so that the keypad lies on top of the menu.
  if (c.menu.keypad_pick) {
    set_keypad_offset(kKeypadDx, kKeypadDy);
    draw_keypad();
  }
}

}  // namespace

// Accepts any number: an index outside the table gives -1, just like an entry that edits no
// button.
int keyboard_line_button(int entry) {
  return entry >= 0 && entry < kEntryCount ? kEntryButton[entry] : -1;
}

// Unlike draw, this leaves the keypad out, and it needs no context from the caller, so the message
// helpers can use it.
void draw_keyboard_menu() {
  KeyboardContext c{keyboard_menu, key_map};
  draw_help_background();
  draw_menu_entries(kKeyboardMenu, static_cast<const KeyboardContext&>(c), keyboard_menu.selection);
  draw_game_header();
}

int run_keyboard_menu() {
  KeyboardMenu& k = keyboard_menu;
  wait_buttons_released();
  KeyboardContext ctx{k, key_map};
  fill_edit(ctx);
  // The layer is kept between openings and indexes the map directly, so a value out of range is
  // replaced before anything is drawn.
  if (k.layer < 0 || k.layer >= kLayerCount) k.layer = kLayerStandard;
  k.keypad_pick = false;
  MenuReader reader{ReadMode::poll};
  run_menu(kKeyboardMenu, ctx, k.selection, reader);
  wait_buttons_released();
  return 1;
}
