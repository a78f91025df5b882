// The current game's name: the base name of the file without directory and
// extension, "default" when that is empty.
#include "app/app_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SetCurrentGame, BaseNameWithoutDirectoryAndExtension) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"", "default"},
      {nullptr, "default"},
      {"./roms/Space Game.col", "Space Game"},
      {"/a/b.c/game.rom", "game"},
      {"game", "game"},
      {"roms/archive.v2.zip", "archive.v2"},
      {"roms/", "default"},
      {"./save/.col", "default"},
  };
  for (const Case& c : cases) {
    set_current_game(c.path);
    EXPECT_STREQ(app.game_name, c.name) << (c.path ? c.path : "(null)");
  }
}

TEST(SetCurrentGame, LongNamesAreCutToTheBuffer) {
  std::string long_name(400, 'x');
  set_current_game((long_name + ".col").c_str());
  EXPECT_EQ(std::string(app.game_name), std::string(kPathSize - 1, 'x'));
}

}  // namespace
