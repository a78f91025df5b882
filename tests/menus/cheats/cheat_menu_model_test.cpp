// The cheat menu's model: its start state and what survives leaving it,
// the action of each button reading, the repeat filter and the row texts.
#include "menus/cheats/cheat_fixture.h"

// Steps compare and print for the expectations.
bool operator==(const CheatMenuStep& a, const CheatMenuStep& b) {
  return a.action == b.action && a.message == b.message;
}
// Defined outside the unnamed namespace below so that GoogleTest's printer can find it through the
// type of its argument. The casts are there because scoped enumerators have no stream output of
// their own.
std::ostream& operator<<(std::ostream& os, const CheatMenuStep& s) {
  return os << "{action " << static_cast<int>(s.action) << ", message "
            << static_cast<int>(s.message) << "}";
}

namespace {

// One mask for each button, so a chord in the tests is the OR of its buttons, such as kStart | kL
// | kR.
constexpr uint32_t kUp = button_bit(kButtonUp);
constexpr uint32_t kDown = button_bit(kButtonDown);
constexpr uint32_t kLeft = button_bit(kButtonLeft);
constexpr uint32_t kRight = button_bit(kButtonRight);
constexpr uint32_t kB = button_bit(kButtonB);
constexpr uint32_t kX = button_bit(kButtonX);
constexpr uint32_t kA = button_bit(kButtonA);
constexpr uint32_t kSelect = button_bit(kButtonSelect);
constexpr uint32_t kStart = button_bit(kButtonStart);
constexpr uint32_t kL = button_bit(kButtonLTrigger);
constexpr uint32_t kR = button_bit(kButtonRTrigger);

// Calls the model directly, with no loop, clock or screen: a test sets the state, passes one
// button reading and checks the returned step and what changed.
class CheatMenuTest : public CheatTest {
 protected:
  // Puts the highlight on item without walking there, then passes one reading. The returned step
  // is not carried out, so an action such as reset_cheats is seen here as a request.
  CheatMenuStep press_on(int item, uint32_t buttons) {
    menu_.item = item;
    return cheat_menu_press(ctx_, buttons);
  }
  std::string slot_row(int slot) {
    char row[kCheatSlotRowChars + 1];
    cheat_slot_row(ctx_, slot, row, sizeof row);
    return row;
  }
};

constexpr CheatMenuStep kNone{CheatMenuAction::none, CheatMessage::none};
CheatMenuStep message(CheatMessage m) { return {CheatMenuAction::message, m}; }
// A reset is the one action expected to bring a message with it; the others are compared with
// CheatMessage::none.
CheatMenuStep action(CheatMenuAction a) {
  return {a, a == CheatMenuAction::reset_cheats ? CheatMessage::reset_cheat : CheatMessage::none};
}

TEST_F(CheatMenuTest, StateSurvivesLeavingAndReopening) {
  EXPECT_EQ(menu_.item, kCheatItemLoad);
  EXPECT_EQ(menu_.slot, 0);
  EXPECT_FALSE(search_.has_snapshot);
  EXPECT_EQ(search_.scan_old, 3);
  EXPECT_EQ(search_.scan_new, 3);
  EXPECT_EQ(search_.poke_value, 3);

  // The search starts as 3 -> 3, so a byte holding 3 both in the snapshot and now is a match. The
  // rest of memory is 0xFF, which makes this the single one.
  machine_memory[0x7010] = 3;
  cheat_menu_enter(ctx_);  // first opening: the snapshot
  EXPECT_TRUE(search_.has_snapshot);
  EXPECT_EQ(search_.match_count, 1);
  // These two presses leave traces to look for after reopening: scan new goes from 3 to 4, and the
  // slot wraps from 0 back to 9.
  press_on(kCheatItemScanNew, kRight);
  press_on(kCheatItemEnable, kLeft);
  EXPECT_EQ(press_on(kCheatItemBack, kB), action(CheatMenuAction::leave));

  // The game runs on and another one is loaded; the search still compares
  // with the first opening's memory.
  machine_memory[0x7010] = 4;
  // This byte was 0xFF at the first opening. If reopening took a new snapshot, it would show 3
  // there instead.
  machine_memory[0x7011] = 3;
  cheat_menu_enter(ctx_);
  EXPECT_EQ(menu_.item, kCheatItemBack);
  EXPECT_EQ(menu_.slot, 9);
  EXPECT_EQ(search_.scan_new, 4);
  EXPECT_EQ(search_.snapshot[0x7010], 3);
  EXPECT_EQ(search_.snapshot[0x7011], 0xFF);
  // Opening searches again with the kept values 3 -> 4: 0x7010 fits, while 0x7011 went 0xFF -> 3
  // and does not.
  EXPECT_EQ(search_.match_count, 1);
  EXPECT_EQ(search_.matches[0], 0x7010);
  // "Save RAM" takes a new one.
  EXPECT_EQ(press_on(kCheatItemSaveRam, kX), message(CheatMessage::ram_saved));
  EXPECT_EQ(search_.snapshot[0x7010], 4);
  // Saving also repeats the search. With 4 as the old byte at 0x7010, nothing goes 3 -> 4 any
  // more.
  EXPECT_EQ(search_.match_count, 0);
}

// The items run from 0 to 14 and wrap at both ends. Moving changes menu_.item in place and returns
// an empty step, so both are checked.
TEST_F(CheatMenuTest, Moving) {
  struct Case {
    int item;
    uint32_t buttons;
    int want;
  };
  const Case cases[] = {
      {0, kUp, 14},           {14, kDown, 0},   {5, kUp, 4},
      {5, kDown, 6},          {5, kUp | kB, 4},  // B is not alone: UP counts
      {5, kB | kX, 5},                           // two action buttons: nothing
      {5, kLeft | kRight, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(press_on(c.item, c.buttons), kNone);
    EXPECT_EQ(menu_.item, c.want) << c.item << " " << c.buttons;
  }
}

// Whole-menu buttons win over the item's own action and over moving: LTRIGGER with B still opens
// the keyboard menu, and RTRIGGER with UP resets without moving the highlight. START counts
// together with both triggers; alone it does nothing.
TEST_F(CheatMenuTest, WholeMenuButtons) {
  // A filled slot shows that RTRIGGER merely asks for the reset: the cheat must still be there at
  // the end.
  set_cheat(app.cheats[2], 1, 0x7000, 1, "x");
  EXPECT_EQ(press_on(kCheatItemEnable, kStart | kL | kR), action(CheatMenuAction::quit));
  EXPECT_EQ(press_on(kCheatItemEnable, kL), action(CheatMenuAction::keyboard_menu));
  EXPECT_EQ(press_on(kCheatItemEnable, kL | kB), action(CheatMenuAction::keyboard_menu));
  EXPECT_EQ(press_on(kCheatItemEnable, kR | kUp), action(CheatMenuAction::reset_cheats));
  EXPECT_EQ(press_on(kCheatItemEnable, kA), action(CheatMenuAction::leave));
  EXPECT_EQ(press_on(kCheatItemEnable, kSelect | kB), action(CheatMenuAction::leave));
  EXPECT_EQ(press_on(kCheatItemEnable, kStart), kNone);
  // The table is emptied by the loop once the message was shown.
  EXPECT_EQ(app.cheats[2].status, 1);
  EXPECT_EQ(menu_.item, kCheatItemEnable);
}

TEST_F(CheatMenuTest, SearchValues) {
  machine_memory[0x7010] = 0xFF;
  cheat_menu_enter(ctx_);
  ASSERT_EQ(search_.match_count, 0);
  // Wrapping steps, each followed by a search.
  EXPECT_EQ(press_on(kCheatItemScanOld, kRight), kNone);
  EXPECT_EQ(search_.scan_old, 4);
  // Five steps down from 4: 3, 2, 1, 0, then round to 0xFF.
  for (int i = 0; i < 5; ++i) press_on(kCheatItemScanOld, kLeft);
  EXPECT_EQ(search_.scan_old, 0xFF);
  EXPECT_EQ(search_.match_count, 0);  // new is still 3
  press_on(kCheatItemScanNew, kLeft);
  press_on(kCheatItemScanNew, kLeft);
  press_on(kCheatItemScanNew, kLeft);
  press_on(kCheatItemScanNew, kLeft);
  EXPECT_EQ(search_.scan_new, 0xFF);
  // The search is now 0xFF -> 0xFF, so the large untouched part of memory matches.
  EXPECT_GT(search_.match_count, 0x1000);
  // B and X only search again.
  machine_memory[0x7010] = 0;
  int before = search_.match_count;
  EXPECT_EQ(press_on(kCheatItemPokeValue, kB), kNone);
  EXPECT_EQ(search_.poke_value, 3);
  // The write went straight into the array and changed one address, so exactly one match drops out
  // once B repeats the search.
  EXPECT_EQ(search_.match_count, before - 1);
  char text[8];
  cheat_menu_value_text(ctx_, kCheatItemScanOld, text, sizeof text);
  EXPECT_STREQ(text, "FF");
  cheat_menu_value_text(ctx_, kCheatItemPokeValue, text, sizeof text);
  EXPECT_STREQ(text, "03");
  // An item without a value gives an empty text.
  cheat_menu_value_text(ctx_, kCheatItemAddCheat, text, sizeof text);
  EXPECT_STREQ(text, "");
}

TEST_F(CheatMenuTest, AddCheatItem) {
  cheat_menu_enter(ctx_);
  search_.scan_old = 0x42;
  // Setting the fields directly does not search, unlike a press on the value items, so the match
  // list has to be refreshed by hand.
  ram_search_run(search_);
  EXPECT_EQ(press_on(kCheatItemAddCheat, kLeft), message(CheatMessage::no_address));
  EXPECT_EQ(table(), "");
  machine_memory[0x7005] = 0x43;
  search_.scan_new = 0x43;
  search_.scan_old = 0xFF;
  ram_search_run(search_);
  EXPECT_EQ(press_on(kCheatItemAddCheat, kX), kNone);
  // A row of table() reads slot:status,address,value,name. The new cheat takes the first match,
  // the poke value 3 and status 1, enabled.
  EXPECT_EQ(table(), "0:1,7005,03,Cheat 7005\n");
}

TEST_F(CheatMenuTest, SlotItems) {
  const CheatMenuStep empty = message(CheatMessage::cheat_empty);
  // Selection on Enable, Value, Import and Delete, wrapping.
  for (int item : {kCheatItemEnable, kCheatItemValue, kCheatItemImport, kCheatItemDelete}) {
    menu_.slot = 9;
    EXPECT_EQ(press_on(item, kRight), kNone);
    EXPECT_EQ(menu_.slot, 0);
    EXPECT_EQ(press_on(item, kLeft), kNone);
    EXPECT_EQ(menu_.slot, 9);
  }
  // Slot 1 is still empty, so B and X get the message instead of a change.
  menu_.slot = 1;
  EXPECT_EQ(press_on(kCheatItemEnable, kB), empty);
  EXPECT_EQ(press_on(kCheatItemValue, kB), empty);
  EXPECT_EQ(press_on(kCheatItemDelete, kX), empty);

  set_cheat(app.cheats[1], 1, 0x7000, 0xFF, "x");
  press_on(kCheatItemEnable, kB);
  EXPECT_EQ(app.cheats[1].status, 2);
  press_on(kCheatItemEnable, kX);
  EXPECT_EQ(app.cheats[1].status, 1);
  // The toggle turns 1 into 2 and other filled statuses into 1, so an odd 7 becomes enabled rather
  // than staying odd.
  app.cheats[1].status = 7;  // from a file
  press_on(kCheatItemEnable, kB);
  EXPECT_EQ(app.cheats[1].status, 1);

  // B takes 0xFF + 1 round to 0x00; two X presses then go back through 0xFF to 0xFE.
  press_on(kCheatItemValue, kB);  // B up, X down, wrapping
  EXPECT_EQ(app.cheats[1].value, 0x00);
  press_on(kCheatItemValue, kX);
  press_on(kCheatItemValue, kX);
  EXPECT_EQ(app.cheats[1].value, 0xFE);

  EXPECT_EQ(press_on(kCheatItemImport, kB), action(CheatMenuAction::import_viewer));
  // Delete empties the slot at once and returns no step, while Import leaves its viewer to the
  // caller.
  EXPECT_EQ(press_on(kCheatItemDelete, kB), kNone);
  EXPECT_EQ(table(), "");
}

TEST_F(CheatMenuTest, AllTakesTheFirstCheatsNewStatus) {
  EXPECT_EQ(press_on(kCheatItemAll, kRight), message(CheatMessage::cheats_empty));
  set_cheat(app.cheats[3], 1, 0x7003, 0, "");
  set_cheat(app.cheats[5], 2, 0x7005, 0, "");
  set_cheat(app.cheats[8], 1, 0x7008, 0, "");
  // The first filled slot, 3, goes from 1 to 2 and the others copy that. Slot 5 was already 2 and
  // stays so, which toggling each cheat separately would not give.
  EXPECT_EQ(press_on(kCheatItemAll, kB), kNone);
  EXPECT_EQ(table(), "3:2,7003,00,\n5:2,7005,00,\n8:2,7008,00,\n");
  press_on(kCheatItemAll, kLeft);
  EXPECT_EQ(table(), "3:1,7003,00,\n5:1,7005,00,\n8:1,7008,00,\n");
}

TEST_F(CheatMenuTest, FileItems) {
  set_cheat(app.cheats[0], 1, 0x7012, 5, "Lives");
  EXPECT_EQ(press_on(kCheatItemSave, kB), message(CheatMessage::file_saved));
  EXPECT_EQ(read_file(path("cht/default.cht")), "1,7012,5,Lives\n");
  // This directory does not exist, so the file cannot be created and saving fails.
  std::snprintf(app.home_dir, sizeof app.home_dir, "%s/missing", dir_.c_str());
  EXPECT_EQ(press_on(kCheatItemSave, kRight), message(CheatMessage::cant_save));
  // On these items LEFT, RIGHT, B and X all mean the same: the model returns the request and the
  // caller does the work.
  for (uint32_t b : {kLeft, kRight, kB, kX}) {
    EXPECT_EQ(press_on(kCheatItemLoad, b), action(CheatMenuAction::load_file));
    EXPECT_EQ(press_on(kCheatItemEdit, b), action(CheatMenuAction::edit_list));
    EXPECT_EQ(press_on(kCheatItemReset, b), action(CheatMenuAction::reset_cheats));
    EXPECT_EQ(press_on(kCheatItemBack, b), action(CheatMenuAction::leave));
  }
  // Maps the result of loading: 1 is success, -1 failure, and 0 shows no message.
  EXPECT_EQ(cheat_load_message(1), CheatMessage::file_loaded);
  EXPECT_EQ(cheat_load_message(-1), CheatMessage::cant_load);
  EXPECT_EQ(cheat_load_message(0), CheatMessage::none);
  const CheatMessageText& loaded = cheat_message_text(CheatMessage::cant_load);
  EXPECT_STREQ(loaded.text, "Can't load file !");
  EXPECT_EQ(loaded.x, 190);
  const CheatMessageText& reset = cheat_message_text(CheatMessage::reset_cheat);
  EXPECT_STREQ(reset.text, "Reset cheat !");
  EXPECT_EQ(reset.x, 150);
}

TEST_F(CheatMenuTest, RowTexts) {
  set_cheat(app.cheats[0], 1, 0x7012, 5, "Lives");
  set_cheat(app.cheats[1], 2, 0x0100, 0xAB, std::string(24, 'c').c_str());
  // A row has a fixed 36 characters: 12 for the box, address and value, then 24 for the name.
  // Shorter names are filled up with spaces.
  auto padded = [](const std::string& s) { return s + std::string(36 - s.size(), ' '); };
  EXPECT_EQ(slot_row(0), padded("[X] 7012-05 Lives"));
  EXPECT_EQ(slot_row(1), "[ ] 0100-AB " + std::string(24, 'c'));
  EXPECT_EQ(slot_row(2), padded("[ ]     -   Empty"));

  menu_.item = kCheatItemAll;
  menu_.slot = 1;
  EXPECT_EQ(cheat_menu_item_colour(ctx_, kCheatItemAll).g, 255);  // cyan
  EXPECT_EQ(cheat_menu_item_colour(ctx_, kCheatItemAll).r, 0);
  EXPECT_EQ(cheat_menu_item_colour(ctx_, kCheatItemDelete).b, 0);  // yellow
  EXPECT_EQ(cheat_menu_item_colour(ctx_, kCheatItemEdit).r, 128);  // grey
  // Selection wins over Delete's own yellow: its red falls to 0, as in cyan.
  menu_.item = kCheatItemDelete;
  EXPECT_EQ(cheat_menu_item_colour(ctx_, kCheatItemDelete).r, 0);
  EXPECT_EQ(cheat_slot_colour(ctx_, 1).b, 128);  // pink
  // Pink and grey share a blue of 128; the red of 128 is what marks the unselected slot as grey.
  EXPECT_EQ(cheat_slot_colour(ctx_, 0).b, 128);
  EXPECT_EQ(cheat_slot_colour(ctx_, 0).r, 128);
}

}  // namespace
