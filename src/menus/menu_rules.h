// Which of a menu's choices a button mask stands for: each menu lists its
// rules in the order they are tried, and the first that matches wins. A
// rule either needs its buttons among those held ("has") or needs exactly
// them and nothing else ("exactly"), so that LEFT or B held together with
// another button changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

enum class MenuChoice : uint8_t {
  none,
  settings,        // open the settings menu
  reset,           // the menu's reset
  left,            // change the highlighted entry, direction -1
  right,           // direction +1
  press,           // activate the highlighted entry, direction 0
  up,              // highlight the previous entry
  down,            // highlight the next entry
  back,            // leave without applying
  apply,           // apply and leave
  previous_layer,  // the keyboard menu's layers
  next_layer,
  keypad,  // show the on-screen keypad
};

enum class MaskMatch : uint8_t { has, exactly };

struct MenuRule {
  uint32_t mask;
  MaskMatch match;
  MenuChoice choice;
};

constexpr MenuChoice choose_menu_action(const MenuRule* rules, size_t count, uint32_t mask) {
  for (size_t i = 0; i < count; ++i) {
    const MenuRule& r = rules[i];
    const bool hit = r.match == MaskMatch::exactly ? mask == r.mask : (mask & r.mask) != 0;
    if (hit) return r.choice;
  }
  return MenuChoice::none;
}

template <size_t N>
constexpr MenuChoice choose_menu_action(const MenuRule (&rules)[N], uint32_t mask) {
  return choose_menu_action(rules, N, mask);
}
