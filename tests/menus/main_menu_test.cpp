// The main menu driven by scripted buttons on the virtual clock: the
// highlight, the repeat of a held button, the decision order, the slot
// entries and their messages, reset, the screenshot, the exit confirmation,
// and what draw_main_menu shows.
#include "menus/main_menu.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "controls/device.h"
#include "death_style.h"
#include "draw/images.h"
#include "menus/main_menu_entries.h"
#include "menus/menu_fixture.h"
#include "menus/save_slots.h"
#include "menus/settings_menu.h"
#include "shell/present.h"
#include "z80/z80.h"

namespace {

const std::vector<std::string> kMessages = {
    "Slot is empty !",     "File loaded !",     "Can't load file !",
    "File saved !",        "Can't save file !", "File deleted !",
    "Can't delete file !", "Reset Coleco !",    "press B to confirm !"};

class MainMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    selected_slot = 0;
    menu_selection = kMainMenuFirstEntry;
    read_shown_screen = [] {
      Shown s;
      std::vector<int> rows;
      for (const MainMenuEntry& e : kMainMenuEntries) rows.push_back(e.y);
      s.highlight = cyan_row(rows, kMainLabelX, kMainValueX - kMainLabelX);
      find_message(s, kStatusX, kStatusY, kMessages);
      return s;
    };
    idle(1);  // the menu's first wait for released buttons
  }

  // Runs the menu over the queued buttons; it must use them all up.
  void run(int leftover = 0) {
    EXPECT_EQ(run_returning(run_main_menu, "run_main_menu"), 1);
    EXPECT_EQ(host_virtual_pending(), leftover) << "buttons left unread";
  }
};

TEST_F(MainMenuTest, UpAndDownMoveTheHighlightWithWrapAround) {
  struct Case {
    int from;
    uint16_t key;
    int to;
  };
  const Case cases[] = {{0, kKeyUp, 15}, {15, kKeyDown, 0}, {7, kKeyDown, 8}, {7, kKeyUp, 6}};
  for (const Case& c : cases) {
    shown_screens.clear();
    menu_selection = c.from;
    tap(c.key);
    idle(2);
    tap(kKeyA);
    run();
    EXPECT_EQ(highlights_seen(), (std::vector<int>{c.from, c.to})) << c.from;
    EXPECT_EQ(menu_selection, c.to) << "kept for the next opening";
    idle(1);
  }
}

TEST_F(MainMenuTest, HeldDownMovesAtOnceThenOnlyAfterMoreThan150Ms) {
  // Every reading takes 10 ms; DOWN is read at 0, 10, ... 450 ms.
  host_virtual_set_tick_step(10);
  menu_selection = 0;
  host_virtual_push_key(kKeyDown, true);
  idle(45);
  host_virtual_push_key(kKeyDown, false);
  idle(2);
  tap(kKeyA);
  run();
  // Moves at 0, 160 and 320 ms: at exactly 150 ms the mask is not new yet.
  EXPECT_EQ(highlights_seen(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(MainMenuTest, HeldRightOnVolumeStepsOnEveryPassUpTo100) {
  for (int i = 0; i < 50; ++i) volume_down();
  ASSERT_EQ(get_volume(), 0);
  menu_selection = 1;
  host_virtual_push_key(kKeyRight, true);  // no time passes between readings
  idle(9);
  host_virtual_push_key(kKeyRight, false);
  idle(1);
  tap(kKeyA);
  run();
  EXPECT_EQ(get_volume(), 20) << "ten readings, ten steps of 2";
  draw_main_menu();
  EXPECT_TRUE(shows_text(kMainValueX, 25, "20  ", menu_cyan()));

  idle(1);
  host_virtual_push_key(kKeyRight, true);
  idle(60);
  host_virtual_push_key(kKeyRight, false);
  idle(1);
  tap(kKeyA);
  run();
  EXPECT_EQ(get_volume(), 100);
}

TEST_F(MainMenuTest, DecisionOrder) {
  struct Case {
    uint32_t mask;
    MenuChoice choice;
  };
  const Case cases[] = {
      {kMaskB | kMaskX, MenuChoice::none},
      {kMaskLeft | kMaskRight, MenuChoice::none},
      {kMaskLeft | kMaskB, MenuChoice::none},
      {kMaskY, MenuChoice::none},
      {kMaskStart, MenuChoice::none},
      {kMaskB, MenuChoice::press},
      {kMaskX, MenuChoice::press},
      {kMaskLeft, MenuChoice::left},
      {kMaskRight, MenuChoice::right},
      {kMaskA | kMaskB, MenuChoice::back},
      {kMaskA | kMaskY | kMaskStart, MenuChoice::back},
      {kMaskSelect | kMaskX, MenuChoice::back},
      {kMaskA | kMaskUp, MenuChoice::up},
      {kMaskUp | kMaskDown, MenuChoice::up},
      {kMaskDown | kMaskB, MenuChoice::down},
      {kMaskA | kMaskLTrigger, MenuChoice::settings},
      {kMaskLTrigger | kMaskRTrigger, MenuChoice::settings},
      {kMaskRTrigger | kMaskA, MenuChoice::reset},
  };
  for (const Case& c : cases) EXPECT_EQ(main_menu_choice(c.mask), c.choice) << std::hex << c.mask;
}

TEST_F(MainMenuTest, AWithAnotherButtonLeaves) {
  host_virtual_push_key(kKeyY, true);  // Y alone does nothing
  host_virtual_push_key(kKeyA, true);
  host_virtual_push_key(kKeyY, false);
  host_virtual_push_key(kKeyA, false);
  run();
  EXPECT_EQ(highlights_seen(), (std::vector<int>{kMainMenuFirstEntry}));
}

TEST_F(MainMenuTest, BWithAnotherButtonHeldDoesNothing) {
  menu_selection = 4;  // "Delete Slot" on an empty slot would say so
  host_virtual_push_key(kKeyStart, true);
  host_virtual_push_key(kKeyB, true);
  host_virtual_push_key(kKeyX, true);
  idle(3);
  host_virtual_push_key(kKeyX, false);
  host_virtual_push_key(kKeyB, false);
  host_virtual_push_key(kKeyStart, false);
  idle(1);
  tap(kKeyA);
  run();
  EXPECT_TRUE(messages_seen().empty());
}

TEST_F(MainMenuTest, LeftAndRightOnASlotEntryStepTheSlotWithWrapAround) {
  menu_selection = 3;  // "Save Slot"
  tap(kKeyLeft);
  idle(2);
  tap(kKeyA);
  run();
  EXPECT_EQ(selected_slot, 4);
  draw_main_menu();
  EXPECT_TRUE(shows_text(kSlotLineX, kSlotLineY + 40, "- empty", menu_pink()));
  EXPECT_TRUE(shows_text(kSlotLineX, kSlotLineY, "- empty", menu_grey()));

  idle(1);
  tap(kKeyRight);
  idle(2);
  tap(kKeyA);
  run();
  EXPECT_EQ(selected_slot, 0);
  EXPECT_TRUE(messages_seen().empty()) << "stepping the slot touches no file";
}

TEST_F(MainMenuTest, SlotEntriesSayWhatHappened) {
  // Slot 2 throughout: empty, saved, loaded, deleted.
  selected_slot = 2;
  auto press = [this](uint16_t key) {
    tap(key);
    idle(2);
  };
  menu_selection = 2;  // "Load Slot"
  press(kKeyB);
  press(kKeyDown);
  press(kKeyDown);  // "Delete Slot"
  press(kKeyB);
  press(kKeyUp);  // "Save Slot"
  press(kKeyB);
  tap(kKeyA);
  run();
  EXPECT_EQ(messages_seen(),
            (std::vector<std::string>{"Slot is empty !", "Slot is empty !", "File saved !"}));
  EXPECT_TRUE(exists(slot_file(2, "stz")));
  draw_main_menu();
  EXPECT_TRUE(shows_text(kSlotLineX, kSlotLineY + 20, "- used ", menu_pink()));

  // A load that works goes back to the game at once: the rest stays unread.
  shown_screens.clear();
  idle(1);
  menu_selection = 2;
  press(kKeyB);
  tap(kKeyA);
  run(4);  // two pauses and A
  EXPECT_EQ(messages_seen(), (std::vector<std::string>{"File loaded !"}));

  shown_screens.clear();
  host_virtual_reset(20000);  // drops the unread readings
  idle(1);
  menu_selection = 4;
  press(kKeyB);
  press(kKeyB);  // confirmed
  tap(kKeyA);
  run();
  EXPECT_EQ(messages_seen(), (std::vector<std::string>{"press B to confirm !", "File deleted !"}));
  EXPECT_FALSE(exists(slot_file(2, "stz")));
}

// Delete Slot asks first, as Exit does: B or X deletes, any other button
// keeps the slot and says nothing.
TEST_F(MainMenuTest, DeleteSlotAsksFirst) {
  struct Case {
    uint16_t answer;
    bool deleted;
  };
  const Case cases[] = {{kKeyB, true}, {kKeyX, true}, {kKeyA, false}, {kKeyY, false}};
  for (const Case& c : cases) {
    selected_slot = 2;
    ASSERT_EQ(save_state(2), 0);
    shown_screens.clear();
    menu_selection = 4;  // "Delete Slot"
    idle(1);             // the menu's first wait for released buttons
    tap(kKeyB);
    idle(1);
    tap(c.answer);
    idle(1);
    tap(kKeyA);
    run();
    EXPECT_EQ(exists(slot_file(2, "stz")), !c.deleted) << c.answer;
    std::vector<std::string> expected{"press B to confirm !"};
    if (c.deleted) expected.push_back("File deleted !");
    EXPECT_EQ(messages_seen(), expected) << c.answer;
  }
}

TEST_F(MainMenuTest, SlotFailuresAreShownInRed) {
  selected_slot = 1;
  struct Case {
    int entry;
    const char* message;
    void (*prepare)(const std::string& dir);
  };
  const Case cases[] = {
      // The file went away behind the menu's back.
      {4, "Can't delete file !", [](const std::string&) { app.slots[1].exists = 1; }},
      // The slot says it holds a state, but the file is no state.
      {2, "Can't load file !",
       [](const std::string&) {
         FILE* f = std::fopen(slot_file(1, "stz").c_str(), "wb");
         std::fputs("no state", f);
         std::fclose(f);
         app.slots[1].exists = 1;
       }},
      // No save/ directory to write into.
      {3, "Can't save file !",
       [](const std::string& dir) { std::filesystem::remove_all(dir + "/save"); }},
  };
  for (const Case& c : cases) {
    shown_screens.clear();
    c.prepare(dir.path());
    menu_selection = c.entry;
    tap(kKeyX);
    if (c.entry == 4) tap(kKeyX);  // the delete confirmed
    idle(2);
    tap(kKeyA);
    run();
    std::vector<std::string> expected{c.message};
    if (c.entry == 4) expected.insert(expected.begin(), "press B to confirm !");
    ASSERT_EQ(messages_seen(), expected);
    const Shown* with_message = nullptr;
    for (const Shown& s : shown_screens)
      if (!s.message.empty()) with_message = &s;
    EXPECT_EQ(with_message->colour, menu_red()) << c.message;
    idle(1);
  }
}

TEST_F(MainMenuTest, MessagesStayOneSecond) {
  selected_slot = 3;
  menu_selection = 2;  // load an empty slot
  tap(kKeyB);
  idle(2);
  tap(kKeyA);
  const uint32_t before = host_virtual_total_delay();
  run();
  // One second for the message; the readings that each took an event (B
  // released, two pauses, A) do not sleep.
  EXPECT_EQ(host_virtual_total_delay() - before, 1000u);
}

TEST_F(MainMenuTest, RTriggerResetsTheMachineAndReturns) {
  z80.pc = 0x1234;
  menu_selection = 9;
  tap(kKeyR);
  run();
  EXPECT_EQ(messages_seen(), (std::vector<std::string>{"Reset Coleco !"}));
  EXPECT_EQ(z80.pc, 0);
}

TEST_F(MainMenuTest, ScreenshotEntryAsksForOneAndReturns) {
  screenshot_countdown = 0;
  menu_selection = 0;
  tap(kKeyRight);  // LEFT and RIGHT act as a press here
  run();
  EXPECT_EQ(screenshot_countdown, kScreenshotDelayFrames);
}

TEST_F(MainMenuTest, BackedOutOfTheBrowserSaysNothing) {
  tap(kKeyB);  // "Load Rom"
  idle(2);
  tap(kKeyA);  // out of the browser
  idle(2);
  tap(kKeyA);  // out of the menu
  run();
  EXPECT_TRUE(messages_seen().empty());
}

TEST_F(MainMenuTest, LTriggerAnywhereAndTheSettingsEntryOpenTheSettingsMenu) {
  struct Case {
    int entry;
    uint16_t key;
  };
  for (const Case& c : {Case{3, kKeyL}, Case{15, kKeyL}, Case{12, kKeyB}}) {
    reset_settings();
    menu_selection = c.entry;
    settings_selection = 2;  // the speed limiter
    tap(c.key);
    idle(2);
    tap(kKeyRight);  // in the settings menu: 51
    idle(2);
    tap(kKeySelect);  // applied, back to the main menu
    idle(2);
    tap(kKeyA);
    run();
    EXPECT_EQ(app.settings.speed_limiter, 51) << c.entry;
    EXPECT_EQ(menu_selection, c.entry);
    idle(1);
  }
}

TEST_F(MainMenuTest, DeclinedExitKeepsTheMenuOpen) {
  menu_selection = 15;
  tap(kKeyX);
  tap(kKeyY);  // anything but X declines
  idle(2);
  tap(kKeyDown);
  idle(2);
  tap(kKeyA);
  run();
  EXPECT_EQ(messages_seen(), (std::vector<std::string>{"press B to confirm !"}));
  EXPECT_EQ(menu_selection, 0) << "the menu went on after the confirmation";
}

TEST_F(MainMenuTest, ConfirmedExitEndsTheProgramWithStatus0ThroughTheAtExitPath) {
  use_separate_death_test_process();
  menu_selection = 15;
  tap(kKeyX);
  tap(kKeyX);  // the confirming button
  EXPECT_EXIT(
      {
        std::atexit([] { std::fputs("at-exit handlers ran\n", stderr); });
        Watchdog watchdog(10, "the confirmed exit");
        run_main_menu();
        std::fputs("the menu returned\n", stderr);
      },
      ::testing::ExitedWithCode(0), "at-exit handlers ran");
}

TEST_F(MainMenuTest, DrawingColoursAndLabels) {
  menu_selection = 0;
  selected_slot = 2;
  app.comment_exists = 1;
  draw_main_menu();
  struct Case {
    int x, y;
    const char* text;
    uint16_t colour;
  };
  const Case cases[] = {
      {kMainLabelX, 15, "Save Screenshot :", menu_cyan()},
      {kMainValueX, 15, "0   ", menu_cyan()},
      {kMainLabelX, 25, "Volume          :", menu_grey()},
      {kMainLabelX, 85, "Help", menu_green()},
      {kMainLabelX, 135, "View comment", menu_grey()},
      {kMainLabelX, 225, "Exit", menu_red()},
      {kSlotLineX, kSlotLineY + 20, "- empty", menu_pink()},
      {kSlotLineX, kSlotLineY + 10, "- empty", menu_grey()},
  };
  for (const Case& c : cases) EXPECT_TRUE(shows_text(c.x, c.y, c.text, c.colour)) << c.text;
  app.comment_exists = 0;
  draw_main_menu();
  EXPECT_TRUE(shows_text(kMainLabelX, 135, "New comment", menu_grey()));
}

TEST_F(MainMenuTest, TheSelectedSlotsPictureOrTheEmptySlotPicture) {
  // The bundled pictures, from the bundled data directory.
  const std::string here = std::filesystem::current_path();
  std::filesystem::current_path(CV_DATA_DIR);
  load_menu_images();
  std::filesystem::current_path(here);
  ASSERT_NE(empty_slot_image, nullptr) << "thumb.png is not built";

  fill_surface(app.slots[1].thumbnail, 0x07E0);
  app.slots[1].thumbnail_loaded = 1;
  selected_slot = 1;
  draw_main_menu();
  EXPECT_EQ(count(kSlotThumbX, kSlotThumbY, kThumbWidth, kThumbHeight, 0x07E0),
            kThumbWidth * kThumbHeight);

  selected_slot = 0;
  draw_main_menu();
  SDL_Surface* expected = make_565(kThumbWidth, kThumbHeight);
  SDL_BlitSurface(empty_slot_image, nullptr, expected, nullptr);
  int same = 0;
  for (int y = 0; y < kThumbHeight; ++y)
    for (int x = 0; x < kThumbWidth; ++x)
      same += pixel(kSlotThumbX + x, kSlotThumbY + y) == px(expected, x, y);
  SDL_FreeSurface(expected);
  EXPECT_EQ(same, kThumbWidth * kThumbHeight);
}

}  // namespace
