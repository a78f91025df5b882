// Key-mapping menu on the virtual clock with scripted buttons: the entries
// and value names as drawn, the key cycle's wrap, layer cycling and shift
// propagation, A keeping the active map, picking a key with the on-screen
// keypad, skins, hotkeys, reset, and the ".kbd" file.
#include "menus/keyboard_menu.h"

#include <climits>
#include <cstring>
#include <string>

#include "death_style.h"
#include "menus/mapping_menu_fixture.h"

namespace {

// The tests script the buttons, run the key-mapping menu from a chosen line and check the active
// key_map, the drawn lines or the saved file. The menu works on a copy, keyboard_menu.edit, which
// SELECT, "Back to Menu" and a save write to key_map; load, hotkeys and reset change key_map at
// once, and the skin choice is not part of the edits. Line, layer and skin are kept between
// openings, so tests that depend on them set them first. The numbers are positions on the screen,
// with the button lines from 2 to 16, and the UP and DOWN counts in the scripts follow from them.
enum : int {
  kSkin = 0,
  kMapping = 1,
  kUpLine = 2,
  kLTriggerLine = 10,
  kLoad = 17,
  kSave = 18,
  kHotkeys = 19,
  kReset = 20,
  kBack = 21,
};

// Comparing the bytes of the whole map also catches a change in a layer or button that a test did
// not mean to touch.
bool same_map(const KeyMap& a, const KeyMap& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class KeyboardMenuTest : public MappingMenuTest {
 protected:
  void SetUp() override {
    MappingMenuTest::SetUp();
    make_skin("default");
    load_skins();
  }
  // A negative selection keeps the menu's current line. The script must end with a press that
  // leaves the menu.
  static void run(int selection = -1) {
    if (selection >= 0) keyboard_menu.selection = selection;
    Watchdog dog(10, "run_keyboard_menu");
    EXPECT_EQ(run_keyboard_menu(), 1);
  }
  // The screen as it is while the menu waits, taken by a quit handler.
  static inline std::vector<uint16_t> waiting_screen;
  // Being static, it can be handed over as a plain function, and so the screen it takes is kept in
  // a static member.
  static void take_waiting_screen() { waiting_screen = grab(0, 0, 400, 240); }
  // The name comes with its trailing '/', as in "default/". An index outside the list gives an
  // empty string, so a comparison fails instead of reading past the names.
  static std::string current_skin() {
    const KeypadSkins& k = keypad_skins;
    return k.current >= 0 && k.current < k.count ? k.names[k.current] : "";
  }
};

TEST_F(KeyboardMenuTest, FirstOpeningDrawsLoadKeyboardAndTheStandardLayer) {
  script({kCodeA});
  run();
  draw_keyboard_menu();
  EXPECT_TRUE(shows(50, 185, "Load Keyboard", menu_cyan()));
  EXPECT_TRUE(shows(50, 5, "Skin     :", menu_grey()));
  EXPECT_TRUE(shows(120, 5, "default", menu_grey())) << "the skin name up to its '/'";
  EXPECT_TRUE(shows(50, 15, "Mapping  :", menu_green()));
  EXPECT_TRUE(shows(120, 15, "standard            ", menu_green()));
  EXPECT_TRUE(shows(50, 125, "JoyFire  :", menu_grey()));
  EXPECT_TRUE(shows(120, 125, "FIRE1       ", menu_grey()));
  EXPECT_TRUE(shows(50, 225, "Back to Menu", menu_grey()));
}

TEST_F(KeyboardMenuTest, ValueNamesAreDrawnPaddedTo12) {
  KeyMap& m = key_map;
  // The values cover each kind of name: no key, the two layer shifts, a code without a name, a
  // named key, a command and an extreme code. The screen lists X, A and Y in that order, which is
  // not the order of the map's rows.
  m.layer[kLayerStandard][kButtonUp] = kUnassigned;
  m.layer[kLayerStandard][kButtonDown] = kLayerShiftL;
  m.layer[kLayerStandard][kButtonLeft] = kLayerShiftR;
  m.layer[kLayerStandard][kButtonRight] = 33;
  m.layer[kLayerStandard][kButtonX] = kKeyPound;
  m.layer[kLayerStandard][kButtonA] = kCommandScreen;
  m.layer[kLayerStandard][kButtonY] = INT_MIN;
  script({kCodeA});
  run();
  draw_keyboard_menu();
  const uint16_t grey = menu_grey();
  EXPECT_TRUE(shows(120, 25, "UNASSIGNED  ", grey));
  EXPECT_TRUE(shows(120, 35, "L MAPPING   ", grey));
  EXPECT_TRUE(shows(120, 45, "R MAPPING   ", grey));
  EXPECT_TRUE(shows(120, 55, "KEY 33      ", grey));
  EXPECT_TRUE(shows(120, 65, "POUND       ", grey));
  EXPECT_TRUE(shows(120, 75, "C_SCREEN    ", grey));
  EXPECT_TRUE(shows(120, 85, "KEY -2147483", grey)) << "cut to 12 characters";
}

TEST_F(KeyboardMenuTest, KeyCycleWrapsOnAButtonLine) {
  struct Case {
    int32_t start;
    uint16_t key;
    int32_t result;
  };
  // The cycle runs from kLayerShiftR up to kCommandRecord, and a step past either end comes out at
  // the other. One step right of kUnassigned is key 0.
  const Case cases[] = {
      {kLayerShiftR, kCodeLeft, kCommandRecord},
      {kCommandRecord, kCodeRight, kLayerShiftR},
      {kUnassigned, kCodeRight, 0},
      {5, kCodeB, 5},  // a press changes nothing on a button line
  };
  for (const Case& c : cases) {
    key_map.layer[kLayerStandard][kButtonUp] = c.start;
    script({c.key, kCodeSelect});
    run(kUpLine);
    EXPECT_EQ(key_map.layer[kLayerStandard][kButtonUp], c.result) << c.start;
  }
}

TEST_F(KeyboardMenuTest, AKeepsTheActiveMapAndSelectOrBackToMenuApply) {
  struct Case {
    std::initializer_list<uint16_t> keys;
    bool applied;
  };
  const Case cases[] = {
      {{kCodeRight, kCodeDown, kCodeLeft, kCodeL, kCodeLeft, kCodeA}, false},
      {{kCodeRight, kCodeDown, kCodeLeft, kCodeL, kCodeLeft, kCodeSelect}, true},
      {{kCodeRight, kCodeUp, kCodeUp, kCodeUp, kCodeB}, true},  // Back to Menu
  };
  for (const Case& c : cases) {
    reset_key_map();
    // The scripts with LTRIGGER leave another layer showing, and the next case would start its
    // edits there.
    keyboard_menu.layer = kLayerStandard;
    script(c.keys);
    run(kUpLine);
    EXPECT_EQ(same_map(key_map, kDefaultKeyMap), !c.applied);
    EXPECT_EQ(key_map.layer[kLayerStandard][kButtonUp], c.applied ? 1 : 0);
  }
  // A leaves the menu on the screen: the main menu redraws over it.
  EXPECT_NE(pixel(50, 225), kSentinel);
}

TEST_F(KeyboardMenuTest, LayerCycling) {
  struct Case {
    int selection;
    uint16_t key;
    int presses;
    int layer;
  };
  // LTRIGGER goes standard, right, left and back to standard; RTRIGGER goes the other way. On the
  // mapping line LEFT and B follow LTRIGGER, and RIGHT follows RTRIGGER. Three presses of X come
  // full circle.
  const Case cases[] = {
      {kLoad, kCodeL, 1, kLayerR},           {kLoad, kCodeL, 2, kLayerL},
      {kLoad, kCodeL, 3, kLayerStandard},    {kLoad, kCodeR, 1, kLayerL},
      {kLoad, kCodeR, 2, kLayerR},           {kLoad, kCodeR, 3, kLayerStandard},
      {kMapping, kCodeLeft, 1, kLayerR},     {kMapping, kCodeB, 2, kLayerL},
      {kMapping, kCodeRight, 1, kLayerL},    {kMapping, kCodeRight, 2, kLayerR},
      {kMapping, kCodeX, 3, kLayerStandard},
  };
  for (const Case& c : cases) {
    keyboard_menu.layer = kLayerStandard;
    script({});
    press_times(c.key, c.presses);
    press(kCodeA);
    run(c.selection);
    EXPECT_EQ(keyboard_menu.layer, c.layer) << c.selection << " key " << c.key << " x" << c.presses;
  }
  // The last case ended on the mapping line, so it is drawn in the highlight colour and not in its
  // usual green.
  draw_keyboard_menu();
  EXPECT_TRUE(shows(120, 15, "standard            ", menu_cyan()));
}

TEST_F(KeyboardMenuTest, ShiftSetInTheStandardLayerShowsInTheOtherLayers) {
  // LTrigger is "L MAPPING" by default: one LEFT makes it "R MAPPING".
  script({kCodeLeft, kCodeR, kCodeSelect});
  // LEFT changes the line in the standard layer, and RTRIGGER then turns to the left layer, where
  // the same line must already show the new shift.
  run(kLTriggerLine);
  EXPECT_EQ(keyboard_menu.layer, kLayerL);
  draw_keyboard_menu();
  EXPECT_TRUE(shows(120, 15, "left                ", menu_green()));
  EXPECT_TRUE(shows(120, 105, "R MAPPING   ", menu_cyan()));
  for (int layer : {kLayerStandard, kLayerL, kLayerR})
    EXPECT_EQ(key_map.layer[layer][kButtonLTrigger], kLayerShiftR) << layer;
}

TEST_F(KeyboardMenuTest, KeypadPicksAKeyForTheHighlightedButton) {
  struct Case {
    uint16_t closer;
    int layer;
  };
  // START and SELECT both close the keypad without leaving the menu, so the script needs one more
  // SELECT after the closer to apply the pick.
  const Case cases[] = {
      {kCodeStart, kLayerStandard}, {kCodeSelect, kLayerStandard}, {kCodeStart, kLayerR}};
  for (const Case& c : cases) {
    reset_key_map();
    // LTRIGGER turned the keypad to the numbers in the case before; each case has to start from
    // the same page for the script to pick '5'.
    reset_keypad_state();
    keyboard_menu.layer = c.layer;
    // START on "Save Keyboard" jumps to "Up"; LTRIGGER turns the keypad to
    // the numbers, whose centre cell gives '5' on B.
    script({kCodeStart, kCodeL, kCodeB, c.closer, kCodeSelect});
    run(kSave);
    EXPECT_EQ(keyboard_menu.selection, kUpLine);
    EXPECT_FALSE(keyboard_menu.keypad_pick);
    // Unlike a layer shift, a picked key goes into the layer on show alone, and the other two keep
    // their defaults.
    for (int layer : {kLayerStandard, kLayerL, kLayerR})
      EXPECT_EQ(key_map.layer[layer][kButtonUp],
                layer == c.layer ? 5 : kDefaultKeyMap.layer[layer][kButtonUp])
          << "closer " << c.closer << " layer " << layer;
  }
}

TEST_F(KeyboardMenuTest, KeypadIsDrawnOverTheMenuWhilePicking) {
  // The help picture under the menu, so every drawing paints the whole screen.
  fs::copy_file(fs::path(CV_DATA_DIR) / "help.png", "help.png");
  // The menu does not return while the keypad is open, so the picture is taken from inside its
  // loop: the queued quit event calls the handler between the START that opens the keypad and the
  // one that closes it.
  host_set_quit_handler(take_waiting_screen);
  script({kCodeStart});
  host_virtual_push_quit();  // read while the keypad is shown
  press(kCodeStart);
  press(kCodeSelect);
  run(kUpLine);
  host_set_quit_handler(nullptr);
  // The size shows that the handler ran; without it the vector would be empty.
  ASSERT_EQ(waiting_screen.size(), 400u * 240u);
  // The expected screen is built in the same order, menu first and keypad on top, with the line
  // and keypad state unchanged since the picture was taken.
  draw_keyboard_menu();
  const std::vector<uint16_t> menu_only = grab(0, 0, 400, 240);
  // The box's top-left at (400 - 10 - 150, 240 - 50 - 150) = (240, 40).
  draw_keypad_overlay(-10, -50);
  EXPECT_EQ(waiting_screen, grab(0, 0, 400, 240));
  // Makes sure the keypad altered the screen, so that the match above is not one of two plain
  // menus.
  EXPECT_NE(waiting_screen, menu_only);
}

TEST_F(KeyboardMenuTest, KeypadCharactersWithoutAKeyChangeNothing) {
  // Letters page, centre cell: B gives 'n', which is no ColecoVision key.
  script({kCodeStart, kCodeB, kCodeStart, kCodeSelect});
  // SELECT applies the edits, so an unchanged map proves that the pick wrote nothing into them.
  run(kUpLine);
  EXPECT_TRUE(same_map(key_map, kDefaultKeyMap));
}

TEST_F(KeyboardMenuTest, SaveAppliesAndWritesTheKbdFile) {
  // RIGHT makes "Up" 1, then six UPs go 1, 0, 21, 20, 19, 18 to "Save Keyboard". The closing A
  // cannot undo what the save applied.
  script({kCodeRight, kCodeUp, kCodeUp, kCodeUp, kCodeUp, kCodeUp, kCodeUp, kCodeB, kCodeA});
  run(kUpLine);
  const std::string text = read_file(path("kbd/default.kbd"));
  // Standard-layer lines carry the bare button name; those of the other layers start with "L_" or
  // "R_".
  EXPECT_EQ(text.rfind("UP=1\nRIGHT=2\nDOWN=1\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nR_JOY_LEFT=29\n"), std::string::npos);
  EXPECT_EQ(key_map.layer[kLayerStandard][kButtonUp], 1) << "saving applied the edit";
}

TEST_F(KeyboardMenuTest, SaveFailureIsReportedAndTheMenuStays) {
  // The save has to fail for want of the directory, show its message for a second and not create
  // the directory.
  fs::remove_all(path("kbd"));
  const uint32_t before = host_virtual_total_delay();
  script({kCodeB, kCodeA});
  run(kSave);
  EXPECT_GE(host_virtual_total_delay() - before, 1000u);
  EXPECT_FALSE(fs::exists(path("kbd")));
}

TEST_F(KeyboardMenuTest, LoadRefillsTheEditsAndShowsTheStandardLayer) {
  write_file(path("kbd/game.kbd"), "UP=7\nL_UP=9\n");
  struct Case {
    int result;
    bool with_file;
    bool message;
    int32_t up;
  };
  // Result 1 loads the file and reports it, -1 reports a failure and 0 is silent. In the last two
  // "Up" keeps its default of 0.
  const Case cases[] = {{1, true, true, 7}, {-1, false, true, 0}, {0, false, false, 0}};
  for (const Case& c : cases) {
    reset_key_map();
    // Starting on the right layer shows that the menu returns to the standard one after each of
    // the three results, even when nothing was loaded.
    keyboard_menu.layer = kLayerR;
    browser_result = c.result;
    browser_file = c.with_file ? path("kbd/game.kbd") : "";
    const uint32_t before = host_virtual_total_delay();
    script({kCodeB, kCodeA});
    run(kLoad);
    EXPECT_EQ(browser_kind, 3);
    EXPECT_EQ(keyboard_menu.layer, kLayerStandard);
    EXPECT_EQ(key_map.layer[kLayerStandard][kButtonUp], c.up) << "a load is active at once";
    EXPECT_EQ(keyboard_menu.edit.layer[kLayerStandard][kButtonUp], c.up);
    EXPECT_EQ(host_virtual_total_delay() - before >= 1000u, c.message);
  }
  // Loading only reads: the file keeps its two lines and is not filled up with the other buttons.
  EXPECT_EQ(read_file(path("kbd/game.kbd")), "UP=7\nL_UP=9\n");
}

TEST_F(KeyboardMenuTest, SetHotkeysPutsBackTheCommandsOnly) {
  key_map.layer[kLayerL][kButtonY] = 5;            // C_LOAD by default
  key_map.layer[kLayerR][kButtonX] = kUnassigned;  // C_AUTOFIRE by default
  key_map.layer[kLayerStandard][kButtonUp] = 9;
  const uint32_t before = host_virtual_total_delay();
  // Leaving with A keeps the result, because the commands are put straight into the active map.
  script({kCodeB, kCodeA});
  run(kHotkeys);
  EXPECT_EQ(key_map.layer[kLayerL][kButtonY], kCommandLoad);
  EXPECT_EQ(key_map.layer[kLayerR][kButtonX], kCommandAutofire);
  EXPECT_EQ(key_map.layer[kLayerStandard][kButtonUp], 9);
  EXPECT_GE(host_virtual_total_delay() - before, 1000u);
}

TEST_F(KeyboardMenuTest, ResetKeyboardRestoresTheDefaults) {
  // Two layers are altered, so restoring just the standard one would not pass.
  key_map.layer[kLayerStandard][kButtonUp] = 9;
  key_map.layer[kLayerR][kButtonA] = kUnassigned;
  script({kCodeB, kCodeA});
  run(kReset);
  EXPECT_TRUE(same_map(key_map, kDefaultKeyMap));
}

TEST_F(KeyboardMenuTest, SkinChoiceWrapsAndLoadsAtOnce) {
  // The list was already read in SetUp; it is forgotten so that the next load finds the two new
  // skins.
  forget_keypad_skins();
  make_skin("alpha");
  make_skin("zeta");
  load_skins();
  ASSERT_EQ(current_skin(), "default/");
  struct Case {
    uint16_t key;
    int presses;
    const char* skin;
  };
  // The list is alpha, default, zeta and each case starts at index 1. RIGHT goes to 2 and then
  // wraps to 0, LEFT goes to 0 and then wraps to 2, and B steps like LEFT. Leaving with A does not
  // bring back the earlier skin.
  const Case cases[] = {
      {kCodeRight, 1, "zeta/"}, {kCodeRight, 2, "alpha/"}, {kCodeLeft, 1, "alpha/"},
      {kCodeLeft, 2, "zeta/"},  {kCodeB, 1, "alpha/"},
  };
  for (const Case& c : cases) {
    keypad_skins.current = 1;
    script({});
    press_times(c.key, c.presses);
    press(kCodeA);
    run(kSkin);
    EXPECT_EQ(current_skin(), c.skin);
    EXPECT_TRUE(keypad_skins.loaded);
  }
  draw_keyboard_menu();
  EXPECT_TRUE(shows(120, 5, "alpha", menu_cyan()));
}

TEST_F(KeyboardMenuTest, LongSkinNameShowsAtMost29Characters) {
  forget_keypad_skins();
  // Removes "default" as well, so the long name is the only skin to show.
  fs::remove_all("graphics");
  const std::string name(35, 's');
  make_skin(name);
  load_skins();
  std::snprintf(app.game_name, sizeof app.game_name, "%s", "");
  script({kCodeA});
  run();
  draw_keyboard_menu();
  // Of the 35 letters exactly 29 appear: the first check needs at least that many, the second
  // rules out a thirtieth.
  EXPECT_TRUE(shows(120, 5, name.substr(0, 29).c_str(), menu_grey()));
  EXPECT_FALSE(shows(120, 5, name.substr(0, 30).c_str(), menu_grey()));
}

TEST_F(KeyboardMenuTest, SkinThatCannotBeLoadedEndsTheProgramWithStatus1) {
  use_separate_death_test_process();
  forget_keypad_skins();
  make_skin("broken", false);  // listed before "default/", no images
  load_skins();
  // The block runs in a child process, so the exit does not end the test program. With "broken/"
  // at 0 and "default/" at 1, RIGHT wraps from 1 to 0, and the failed load ends the child before
  // any leaving press is needed.
  EXPECT_EXIT(
      {
        script({kCodeRight});
        keyboard_menu.selection = kSkin;
        run_keyboard_menu();
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
