// Set-up of the editor screen tests: the screen, a scratch directory to
// run in, a virtual clock on which every reading of the time takes 1 ms,
// and button scripts of presses such as "B", "R+Y" or "L+R+START".
#pragma once

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "controls/app_state.h"
#include "controls/buttons.h"
#include "controls/host.h"
#include "controls/keypad.h"
#include "draw/images.h"
#include "menus/editor/editor_context.h"
#include "menus/editor/editor_screen.h"
#include "menus/editor/editor_text.h"
#include "menus/screen_fixture.h"
#include "menus/text_alloc.h"
#include "menus/text_files_fixture.h"

inline uint16_t button_code(const std::string& name) {
  struct Name {
    const char* name;
    uint16_t code;
  };
  static const Name names[] = {{"UP", 103},   {"RIGHT", 106}, {"DOWN", 108}, {"LEFT", 105},
                               {"Y", 57},     {"B", 29},      {"X", 56},     {"A", 42},
                               {"SELECT", 1}, {"START", 28},  {"L", 15},     {"R", 14}};
  for (const Name& n : names)
    if (name == n.name) return n.code;
  ADD_FAILURE() << "unknown button " << name;
  return 0;
}

// Each word of the script is one press: its buttons go down in the order
// written and come up the other way round.
inline void push_presses(const std::string& script) {
  std::istringstream in(script);
  std::string word;
  while (in >> word) {
    std::vector<uint16_t> codes;
    std::istringstream parts(word);
    std::string part;
    while (std::getline(parts, part, '+')) codes.push_back(button_code(part));
    for (uint16_t c : codes) host_virtual_push_key(c, true);
    for (auto c = codes.rbegin(); c != codes.rend(); ++c) host_virtual_push_key(*c, false);
  }
}

class EditorScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_NE(getcwd(old_dir_, sizeof old_dir_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    help_background_image = nullptr;
    host_use_virtual();
    host_virtual_reset(10000);
    host_virtual_set_tick_step(1);
    init_input();
    reset_keypad_state();
    text_alloc_budget = -1;
    editor_reset(ed);
    build_editor_palette(ed.screen);
    app.comment_exists = 0;
  }
  void TearDown() override {
    text_alloc_budget = -1;
    editor_free(ed);
    if (help_background_image) SDL_FreeSurface(help_background_image);
    help_background_image = nullptr;
    current_background = nullptr;
    EXPECT_EQ(chdir(old_dir_), 0);
  }
  uint16_t colour(int entry) const { return ed.screen.palette[entry]; }
  // A help picture of one colour.
  void use_picture(uint16_t c) {
    SDL_PixelFormat* f = screen_surface->format;
    help_background_image = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 16,
                                                 f->Rmask, f->Gmask, f->Bmask, 0);
    ASSERT_NE(help_background_image, nullptr);
    SDL_FillRect(help_background_image, nullptr, c);
  }
  // The test's own editor, fresh: no file opened yet.
  EditorContext ed;
  ScratchDir dir_;
  char old_dir_[4096];
};
