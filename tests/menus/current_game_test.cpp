// The current game's name: the base name of the file without directory and
// extension, a slot file's game without its decoration, "default" when
// empty; and the slot table and comment flag refreshed for it.
#include "menus/current_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "draw/png_io.h"
#include "menus/save_slots.h"
#include "menus/slots_fixture.h"

namespace {

TEST_F(SlotsTest, GameNameFromThePath) {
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
      {"save/sav_Pitfall_4.stz", "Pitfall"},
      {"SAV_Frogger_0.sta", "Frogger"},
      {"sav_Two_Words_5.stz", "Two_Words"},
      {"sav_X_9.stz", "sav_X_9"},  // 9 is not a slot digit
      {"sav_X_12.stz", "X"},       // only the digit after the last underscore counts
      {"sav_X.stz", "sav_X"},
      {"sav__3.stz", "default"},
      {"my_sav_X_1.col", "my_sav_X_1"},
  };
  for (const Case& c : cases) {
    set_current_game(c.path);
    EXPECT_STREQ(app.game_name, c.name) << (c.path ? c.path : "(null)");
  }
}

TEST_F(SlotsTest, LongNamesAreCutToTheBufferAndHaveNoSlots) {
  std::string long_name(400, 'x');
  set_current_game((long_name + ".col").c_str());
  EXPECT_EQ(std::string(app.game_name), std::string(kPathSize - 1, 'x'));
  EXPECT_EQ(save_state(0), 1);
  EXPECT_EQ(load_slot(0), 1);
  EXPECT_EQ(app.slots[0].exists, 0);
}

TEST_F(SlotsTest, RefreshFindsTheGamesSlotsAndComment) {
  set_current_game("Pitfall.col");
  ASSERT_EQ(save_state(1), 0);
  ASSERT_EQ(save_state(3), 0);
  std::remove(slot_file(3, "png").c_str());
  std::ofstream(dir.file("txt/Pitfall.txt")) << "notes\r\n";

  set_current_game("Other.col");
  for (const SaveSlot& s : app.slots) EXPECT_EQ(s.exists, 0);
  EXPECT_EQ(app.comment_exists, 0);

  for (int n = 0; n < kSlotCount; ++n) fill_surface(app.slots[n].thumbnail, 0);
  set_current_game("roms/Pitfall.zip");
  EXPECT_EQ(app.comment_exists, 1);
  const int exists[kSlotCount] = {0, 1, 0, 1, 0};
  const int loaded[kSlotCount] = {0, 1, 0, 0, 0};
  for (int n = 0; n < kSlotCount; ++n) {
    EXPECT_EQ(app.slots[n].exists, exists[n]) << n;
    EXPECT_EQ(app.slots[n].thumbnail_loaded, loaded[n]) << n;
    EXPECT_EQ(app.slots[n].date != 0, exists[n] == 1) << n;
  }
  convert_frame();
  EXPECT_EQ(px(app.slots[1].thumbnail, 10, 10), px(frame_surface, 20, 20));
}

}  // namespace
