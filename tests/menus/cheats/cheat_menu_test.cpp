// The cheat menu's screen and loop, driven by scripted buttons on the
// virtual clock: the RAM search and "Add Cheat" through the menu, cheats
// enabled there acting on the next frame, what survives leaving, the reset,
// the ways out, and what is drawn where.
#include "death_style.h"
#include "menus/cheats/cheat_screen_fixture.h"

namespace {

class CheatMenuScreenTest : public CheatScreenTest {};

TEST_F(CheatMenuScreenTest, SearchFindsTheChangedByteAndAddCheatHoldsIt) {
  machine_memory[0x6010] = 3;
  machine_memory[0x6011] = 3;  // stays 3: a match of 3 -> 3, not of 3 -> 7
  press({kCodeA});
  EXPECT_EQ(run_menu(), 1);  // the first opening takes the snapshot
  ASSERT_TRUE(search_.has_snapshot);

  machine_memory[0x6010] = 7;  // the game changed it meanwhile
  move_down(kCheatItemLoad, kCheatItemScanNew);
  press_times(kCodeRight, 4);  // scan new 3 -> 7
  press({kCodeDown});
  press_times(kCodeRight, 2);  // poke value 3 -> 5
  press({kCodeDown, kCodeB});  // "Add Cheat"
  press({kCodeA});
  EXPECT_EQ(run_menu(), 1);

  EXPECT_EQ(search_.scan_new, 7);
  EXPECT_EQ(search_.match_count, 1);
  EXPECT_EQ(table(), "0:1,6010,05,Cheat 6010\n");
  EXPECT_EQ(host_virtual_total_delay(), 0u) << "no message";

  frame();
  EXPECT_EQ(machine_memory[0x6010], 5);
}

TEST_F(CheatMenuScreenTest, CheatEnabledInTheMenuActsOnTheNextFrame) {
  load_table("2,6020,42,Lives\n2,6030,9,Time\n");
  frame();
  ASSERT_EQ(machine_memory[0x6030], 0xFF) << "disabled cheats are not applied";

  move_down(kCheatItemLoad, kCheatItemEnable);
  press({kCodeRight, kCodeB});  // slot 1, enabled
  press({kCodeA});
  EXPECT_EQ(run_menu(), 1);
  EXPECT_EQ(menu_.slot, 1);
  EXPECT_EQ(table(), "0:2,6020,42,Lives\n1:1,6030,09,Time\n");

  frame();
  EXPECT_EQ(machine_memory[0x6030], 9);
  EXPECT_EQ(machine_memory[0x6020], 0xFF);
  EXPECT_EQ(machine_memory[0x6430], 0xFF) << "not into the mirror";
}

TEST_F(CheatMenuScreenTest, SnapshotSearchValuesAndSelectionsSurviveLeaving) {
  machine_memory[0x6100] = 3;
  move_down(kCheatItemLoad, kCheatItemPokeValue);
  press({kCodeLeft});                                // poke value 2
  move_down(kCheatItemPokeValue, kCheatItemDelete);  // Delete
  press({kCodeLeft, kCodeLeft});                     // slot 8
  press({kCodeSelect});                              // SELECT leaves too
  EXPECT_EQ(run_menu(), 1);

  // The game writes on, another game is loaded: the snapshot stays.
  machine_memory[0x6100] = 4;
  press({kCodeA});
  EXPECT_EQ(run_menu(), 1);
  EXPECT_EQ(menu_.item, kCheatItemDelete);
  EXPECT_EQ(menu_.slot, 8);
  EXPECT_EQ(search_.poke_value, 2);
  EXPECT_EQ(search_.snapshot[0x6100], 3);
  EXPECT_EQ(search_.match_count, 0) << "searched again on opening: 3 -> 3 is gone";

  // "Save RAM" takes a new snapshot and says so for a second.
  move_down(kCheatItemDelete, kCheatItemSaveRam);
  press({kCodeB, kCodeA});
  EXPECT_EQ(run_menu(), 1);
  EXPECT_EQ(search_.snapshot[0x6100], 4);
  EXPECT_EQ(host_virtual_total_delay(), 1000u);
}

TEST_F(CheatMenuScreenTest, HeldButtonRepeatsEvery150Ms) {
  host_virtual_set_tick_step(10);
  begin_script();
  host_virtual_push_key(kCodeDown, true);
  for (int i = 0; i < 40; ++i) host_virtual_push_other();  // 400 ms held
  host_virtual_push_key(kCodeDown, false);
  press({kCodeA});
  EXPECT_EQ(run_menu(), 1);
  // At once, then after 160 ms and 320 ms of readings 10 ms apart.
  EXPECT_EQ(menu_.item, kCheatItemLoad + 3);
}

TEST_F(CheatMenuScreenTest, RTriggerShowsTheMessageOverTheTableThenEmptiesIt) {
  load_table("1,6020,42,Lives\n2,7000,1,x\n");
  char row0[kCheatSlotRowChars + 1];
  cheat_slot_row(ctx_, 0, row0, sizeof row0);

  EXPECT_FALSE(carry_out_cheat_step(ctx_, cheat_menu_press(ctx_, button_bit(kButtonRTrigger))));
  EXPECT_EQ(table(), "");
  EXPECT_EQ(host_virtual_total_delay(), 1000u);
  EXPECT_TRUE(shows_text(150, 180, "Reset cheat !", kTextYellow));
  EXPECT_TRUE(shows_text(130, 65, row0, kTextPink)) << "drawn before the table was emptied";

  // The same through the loop, and the "Reset cheat" item.
  load_table("1,6020,42,Lives\n");
  press({kCodeR, kCodeA});
  EXPECT_EQ(run_menu(), 1);
  EXPECT_EQ(table(), "");
  load_table("1,6020,42,Lives\n");
  move_down(kCheatItemLoad, kCheatItemReset);
  press({kCodeX, kCodeA});
  EXPECT_EQ(run_menu(), 1);
  EXPECT_EQ(table(), "");
  EXPECT_EQ(host_virtual_total_delay(), 3000u);
}

TEST_F(CheatMenuScreenTest, WaysOutBlankTheScreen) {
  struct Case {
    const char* what;
    int start_item;
    void (*script)();
    int end_item;
  };
  const Case cases[] = {
      {"A", kCheatItemLoad, [] { press({kCodeA}); }, kCheatItemLoad},
      {"SELECT", kCheatItemLoad, [] { press({kCodeSelect}); }, kCheatItemLoad},
      {"A with others", kCheatItemLoad,
       [] {
         chord({kCodeY, kCodeA});
       },
       kCheatItemLoad},
      {"Back to Menu", kCheatItemScanOld,
       [] {
         press({kCodeUp, kCodeB});
       },
       kCheatItemBack},
      // The keyboard menu opens; A leaves it, and the cheat menu with it.
      {"LTRIGGER: keyboard menu", kCheatItemLoad,
       [] {
         press({kCodeL, kCodeA});
       },
       kCheatItemLoad},
      {"Y, then LTRIGGER", kCheatItemEnable,
       [] {
         chord({kCodeY, kCodeL});
         press({kCodeA});
       },
       kCheatItemEnable},
  };
  for (const Case& c : cases) {
    menu_.item = c.start_item;
    clear_screen(0x1234);
    c.script();
    EXPECT_EQ(run_menu(), 1) << c.what;
    EXPECT_EQ(menu_.item, c.end_item) << c.what;
    EXPECT_EQ(lit(0, 0, kScreenWidth, kScreenHeight), 0) << c.what;
  }
  EXPECT_EQ(table(), "");
  EXPECT_EQ(host_virtual_total_delay(), 0u);
}

TEST_F(CheatMenuScreenTest, MessagesAtTheirPlaces) {
  struct Case {
    CheatMessage message;
    int x;
    const char* text;
    TextColour colour;
  };
  const Case cases[] = {
      {CheatMessage::ram_saved, 150, "Ram saved !", kTextYellow},
      {CheatMessage::cheat_empty, 150, "Cheat is empty !", kTextYellow},
      {CheatMessage::file_saved, 150, "File saved !", kTextYellow},
      {CheatMessage::cant_save, 150, "Can't save file !", kTextRed},
      {CheatMessage::file_loaded, 190, "File loaded !", kTextYellow},
      {CheatMessage::cant_load, 190, "Can't load file !", kTextRed},
  };
  uint32_t delay = 0;
  for (const Case& c : cases) {
    show_cheat_message(ctx_, c.message);
    delay += 1000;
    EXPECT_TRUE(shows_text(c.x, 180, c.text, c.colour)) << c.text;
    EXPECT_TRUE(shows_text(50, 15, "Scan Old   :", kTextGrey)) << "over the redrawn menu";
    EXPECT_EQ(host_virtual_total_delay(), delay) << c.text;
  }
  show_cheat_message(ctx_, CheatMessage::none);
  EXPECT_EQ(host_virtual_total_delay(), delay);
}

TEST_F(CheatMenuScreenTest, ActionsOnEmptySlotsOnlyTellSo) {
  // Enable, Value and Delete on the empty slot 0, All with no cheat at all,
  // Add Cheat without a match: five messages, nothing changed.
  move_down(kCheatItemLoad, kCheatItemEnable);
  press({kCodeB, kCodeDown, kCodeX, kCodeDown, kCodeB});  // Enable, All, Value
  move_down(kCheatItemValue, kCheatItemDelete);
  press({kCodeB});
  move_down(kCheatItemDelete, kCheatItemAddCheat);
  press({kCodeB, kCodeA});
  search_.scan_new = 0x42;  // nothing went 3 -> 0x42
  EXPECT_EQ(run_menu(), 1);
  EXPECT_EQ(table(), "");
  EXPECT_EQ(host_virtual_total_delay(), 5000u);
}

TEST_F(CheatMenuScreenTest, MenuDrawing) {
  std::snprintf(app.game_name, sizeof app.game_name, "demo");
  load_table("1,6020,42,Lives\n2,7000,1,x\n");
  cheat_menu_enter(ctx_);  // the snapshot: 0xFF everywhere
  search_.scan_old = 0xA5;
  menu_.item = kCheatItemScanOld;
  menu_.slot = 1;
  draw_cheat_menu(ctx_);

  // Labels at x = 50: the selected one cyan, "Delete : " yellow, others grey.
  EXPECT_TRUE(shows_text(50, 15, "Scan Old   :", kTextCyan));
  EXPECT_TRUE(shows_text(50, 25, "Scan New   :", kTextGrey));
  EXPECT_TRUE(shows_text(50, 55, "Save RAM", kTextGrey));
  EXPECT_TRUE(shows_text(50, 135, "Delete : ", kTextYellow));
  EXPECT_TRUE(shows_text(50, 225, "Back to Menu", kTextGrey));
  // Values at x = 130 in their label's colour.
  EXPECT_TRUE(shows_text(130, 15, "A5  ", kTextCyan));
  EXPECT_TRUE(shows_text(130, 35, "03  ", kTextGrey));
  // The match list on the "Add Cheat" row and the one below.
  EXPECT_TRUE(shows_text(130, 45, padded("No match", kMatchRowChars), kTextGrey));
  for (uint16_t a : {0x6001, 0x6002, 0x6003, 0x6004, 0x6005, 0x6006, 0x6007}) machine_memory[a] = 3;
  search_.scan_old = 0xFF;  // 0xFF -> 3: the seven bytes set after the snapshot
  ram_search_run(search_);
  menu_.item = kCheatItemDelete;
  draw_cheat_menu(ctx_);
  EXPECT_TRUE(shows_text(130, 45, padded("6001,6002,6003,6004,6005", kMatchRowChars), kTextGrey));
  EXPECT_TRUE(shows_text(130, 55, padded("6006,6007", kMatchRowChars), kTextGrey));
  EXPECT_TRUE(shows_text(50, 135, "Delete : ", kTextCyan));
  EXPECT_TRUE(shows_text(50, 15, "Scan Old   :", kTextGrey));
  // Slot rows from y = 65, the selected one pink.
  EXPECT_TRUE(shows_text(130, 65, padded("[X] 6020-42 Lives", kCheatSlotRowChars), kTextGrey));
  EXPECT_TRUE(shows_text(130, 75, padded("[ ] 7000-01 x", kCheatSlotRowChars), kTextPink));
  EXPECT_TRUE(shows_text(130, 155, padded("[ ]     -   Empty", kCheatSlotRowChars), kTextGrey));
  // The header ends at x = 340.
  EXPECT_TRUE(shows_text(340 - 6 * 10, 5, "Game: demo", TextColour{255, 255, 255}));
}

TEST_F(CheatMenuScreenTest, EditForgetsTheListSoTheViewerReadsItAgain) {
  write_list("6000-01 first\n");
  move_down(kCheatItemLoad, kCheatItemImport);
  press({kCodeB, kCodeSelect});  // the viewer reads the list; leave it
  press({kCodeDown, kCodeB});    // "Edit"
  press({kCodeSelect});          // leaves the editor, the text unchanged
  press({kCodeA});
  EXPECT_EQ(run_menu(), 1);
  EXPECT_FALSE(list_.held);
  EXPECT_EQ(table(), "");

  write_list("6000-02 edited\n");
  press({kCodeUp, kCodeB, kCodeB, kCodeA});  // Import, import the first line
  EXPECT_EQ(run_menu(), 1);
  EXPECT_EQ(table(), "0:1,6000,02,edited\n");
}

TEST_F(CheatMenuScreenTest, LoadWithNothingChosenShowsNothing) {
  // "Load cheat" is the first item selected; A backs out of the browser,
  // then leaves the menu.
  press({kCodeB, kCodeA, kCodeA});
  EXPECT_EQ(run_menu(), 1);
  EXPECT_EQ(host_virtual_total_delay(), 0u);
}

using CheatMenuQuitTest = CheatScreenTest;

TEST_F(CheatMenuQuitTest, StartAndBothTriggersEndTheProgram) {
  use_separate_death_test_process();
  EXPECT_EXIT(
      {
        // START first: START with RTRIGGER alone resets the table on the way.
        chord({kCodeStart, kCodeR, kCodeL});
        run_cheat_menu(ctx_);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        move_down(kCheatItemLoad, kCheatItemImport);
        press({kCodeB});
        chord({kCodeL, kCodeStart, kCodeR});
        run_cheat_menu(ctx_);
      },
      ::testing::ExitedWithCode(0), "")
      << "from the list viewer";
}

}  // namespace
