// The key mapping: layers, remembered keys, the controller words.
#include "controls/controls_fixture.h"

namespace {

// Drives the key mapping through button_event and key_event and reads the result back from
// controllers.word, one word per player. A word is 0xFFFF with nothing pressed; a press clears a
// bit or puts a key's value in the low four bits, and the matching release has to bring 0xFFFF
// back. The tests work on the global key_map, controllers and app.settings, so the order of events
// inside a test is part of what it checks: a trigger press changes the layer for later presses,
// while a key already down stays tied to its press.
class KeyMapTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // With 0 here the d-pad and the stick trade rows, and a test that maps kButtonDown and then
    // presses it would get another button's entry.
    app.settings.reverse_analog = 1;  // buttons use their own rows
  }
  // Overwrites the button's entry in all three layers, so a layer left out loses its default too.
  // It gets -1, a code that key_event ignores.
  static void map(int button, int32_t standard, int32_t l = -1, int32_t r = -1) {
    key_map.layer[kLayerStandard][button] = standard;
    key_map.layer[kLayerL][button] = l;
    key_map.layer[kLayerR][button] = r;
  }
  // Reads 15 when no keypad key is down. 0 is the key "0", so a zero result doesn't mean an empty
  // field.
  static uint16_t keypad_field(int player = 0) { return controllers.word[player] & 0x0F; }
};

TEST_F(KeyMapTest, DefaultTableAsDocumented) {
  // A few landmarks of each layer.
  EXPECT_EQ(kDefaultKeyMap.layer[kLayerStandard][kButtonY], kKeyPound);
  EXPECT_EQ(kDefaultKeyMap.layer[kLayerL][kButtonY], kCommandLoad);
  EXPECT_EQ(kDefaultKeyMap.layer[kLayerR][kButtonX], kCommandAutofire);
  EXPECT_EQ(kDefaultKeyMap.layer[kLayerR][kButtonJoyRight], kCommandIncFire);
  EXPECT_EQ(kDefaultKeyMap.layer[kLayerR][kButtonJoyLeft], kCommandDecFire);
  EXPECT_EQ(kDefaultKeyMap.layer[kLayerR][kButtonJoyUp], kCommandRecord);
  EXPECT_EQ(kDefaultKeyMap.layer[kLayerR][kButtonJoyDown], kCommandRewind);
  for (int layer = 0; layer < kLayerCount; ++layer) {
    EXPECT_EQ(kDefaultKeyMap.layer[layer][kButtonSelect], kUnassigned);
    EXPECT_EQ(kDefaultKeyMap.layer[layer][kButtonStart], kUnassigned);
    // The triggers keep their meaning in every layer, so one can be pressed while the other's
    // layer is in force. The stick's fire likewise stays FIRE1 whichever trigger is held.
    EXPECT_EQ(kDefaultKeyMap.layer[layer][kButtonLTrigger], kLayerShiftL);
    EXPECT_EQ(kDefaultKeyMap.layer[layer][kButtonRTrigger], kLayerShiftR);
    EXPECT_EQ(kDefaultKeyMap.layer[layer][kButtonJoyFire], kKeyFire1);
  }
}

TEST_F(KeyMapTest, CodeTables) {
  EXPECT_EQ(key_code_name(11), "POUND");
  EXPECT_EQ(key_code_name(30), "C_SCREEN");
  EXPECT_EQ(key_code_name(31), "C_REWIND");
  EXPECT_EQ(key_code_name(32), "C_RECORD");
  EXPECT_EQ(key_code_name(33), "");
  EXPECT_EQ(key_code_name(-1), "");
  EXPECT_EQ(key_code_for_char('7'), 7);
  EXPECT_EQ(key_code_for_char('*'), 10);
  // The pound key, code 11, is written '$'. The '#' character has no key and gives -1, so a caller
  // has to check for a negative code.
  EXPECT_EQ(key_code_for_char('$'), 11);
  EXPECT_EQ(key_code_for_char('#'), -1);
  EXPECT_EQ(key_code_for_char(-1), -1);
}

TEST_F(KeyMapTest, ControllerKeysOnTheWord) {
  struct Case {
    int32_t code;
    uint16_t pressed;  // word after the press, from 0xFFFF
  };
  // Two kinds of key: keypad keys replace the low four bits, so 9 turns 0xFFFF into 0xFFF9, while
  // fires and directions clear a bit of their own.
  const Case cases[] = {
      {0, 0xFFF0},
      {9, 0xFFF9},
      {kKeyStar, 0xFFFA},
      {kKeyPound, 0xFFFB},
      {kKeyUser1, 0xFFFC},
      {kKeyUser2, 0xFFFD},
      {kKeyFire1, static_cast<uint16_t>(~kBitFire1)},
      {kKeyFire2, static_cast<uint16_t>(~kBitFire2)},
      {kKeyUp, static_cast<uint16_t>(~kBitUp)},
      {kKeyDown, static_cast<uint16_t>(~kBitDown)},
      {kKeyLeft, static_cast<uint16_t>(~kBitLeft)},
      {kKeyRight, static_cast<uint16_t>(~kBitRight)},
  };
  for (const Case& c : cases) {
    controllers.word[0] = 0xFFFF;
    key_event(c.code, true);
    EXPECT_EQ(controllers.word[0], c.pressed) << c.code;
    key_event(c.code, false);
    EXPECT_EQ(controllers.word[0], 0xFFFF) << c.code;
  }
  // 31 is the command C_REWIND, which has no place on the word. The others lie outside the code
  // table on both sides, so a lookup needs a lower bound check as well as an upper one.
  for (int32_t ignored : {-3, -2, -1, 31, 99, INT32_MIN}) {
    key_event(ignored, true);
    EXPECT_EQ(controllers.word[0], 0xFFFF) << ignored;
  }
}

TEST_F(KeyMapTest, HeldKeypadKeysLastPressWins) {
  map(kButtonDown, 1);
  map(kButtonRight, 2);
  button_event(kButtonDown, true);
  EXPECT_EQ(keypad_field(), 1);
  button_event(kButtonRight, true);
  EXPECT_EQ(keypad_field(), 2);
  // The four-bit field holds one key at a time, so 2 has already replaced 1. Letting go of 1 must
  // leave the 2 alone; the field returns to 15 when the key it shows is released.
  button_event(kButtonDown, false);
  EXPECT_EQ(keypad_field(), 2);
  button_event(kButtonRight, false);
  EXPECT_EQ(keypad_field(), 15);
}

TEST_F(KeyMapTest, ReleaseGoesToTheKeySentAtThePress) {
  // X is FIRE1 in the standard layer and C_SAVE in the L layer.
  button_event(kButtonX, true);
  EXPECT_EQ(controllers.word[0] & kBitFire1, 0);
  button_event(kButtonLTrigger, true);
  EXPECT_TRUE(key_layer_l());
  // The L layer is in force by now. Looking X up again would release C_SAVE and leave FIRE1 stuck
  // down, so the release uses the code remembered from the press.
  button_event(kButtonX, false);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  // Pressed again with L held it sends the L-layer key, a command.
  host_virtual_advance(5000);
  button_event(kButtonA, true);  // A in the L layer: C_FPS
  EXPECT_EQ(app.settings.view_fps, 1);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  // L goes up first, so the standard layer is back when A is released and the remembered code
  // alone ties that release to the command.
  button_event(kButtonLTrigger, false);
  button_event(kButtonA, false);  // the remembered command: nothing on release
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  EXPECT_EQ(app.settings.view_fps, 1);
}

TEST_F(KeyMapTest, BothTriggersLatestWinsAndEitherReleaseEndsBoth) {
  button_event(kButtonLTrigger, true);
  button_event(kButtonRTrigger, true);
  EXPECT_FALSE(key_layer_l());
  EXPECT_TRUE(key_layer_r());
  // The layer doesn't fall back to L although L is still down: it follows the last trigger event,
  // not the set of triggers held.
  button_event(kButtonRTrigger, false);
  EXPECT_FALSE(key_layer_l());
  EXPECT_FALSE(key_layer_r());
  // L is still held but no layer is in force: Y sends its standard "POUND".
  button_event(kButtonY, true);
  EXPECT_EQ(keypad_field(), kKeyPound);
}

TEST_F(KeyMapTest, LayerDecidedByTheStandardEntryOnly) {
  // Y's L entry would clear the FIRE1 bit, but an unassigned standard entry takes the button out
  // of the mapping in the other layers as well.
  map(kButtonY, kUnassigned, kKeyFire1, kKeyFire1);
  button_event(kButtonLTrigger, true);
  button_event(kButtonY, true);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  // A foreign standard value from a file does nothing alone, but still
  // makes a key button whose layer entries are sent.
  map(kButtonA, 99, 5, 6);
  button_event(kButtonLTrigger, false);
  button_event(kButtonA, true);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  button_event(kButtonA, false);
  button_event(kButtonLTrigger, true);
  button_event(kButtonA, true);
  EXPECT_EQ(keypad_field(), 5);
  button_event(kButtonA, false);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  map(kButtonB, kLayerShiftR, kKeyFire1, kKeyFire1);  // a second R trigger
  // L is still down from above, yet B's L entry FIRE1 isn't sent: the standard entry makes it a
  // trigger, and its press moves the layer from L to R.
  button_event(kButtonB, true);
  EXPECT_TRUE(key_layer_r());
  EXPECT_EQ(controllers.word[0], 0xFFFF);
}

TEST_F(KeyMapTest, SameDirectionTwiceReleasedByEither) {
  map(kButtonA, kKeyUp);
  map(kButtonY, kKeyUp);
  button_event(kButtonA, true);
  button_event(kButtonY, true);
  // Direction bits keep no count of the buttons holding them, so A's release sets the bit again
  // while Y is still down.
  button_event(kButtonA, false);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
}

TEST_F(KeyMapTest, ResetKeyClearsTheWordOnPressAndRelease) {
  map(kButtonX, kKeyReset);
  key_event(kKeyUp, true);
  key_event(3, true);
  button_event(kButtonX, true);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  // FIRE2 goes down while the reset key is held, so that the release has something to clear too.
  key_event(kKeyFire2, true);
  button_event(kButtonX, false);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
}

TEST_F(KeyMapTest, PlayerTwoGetsEveryKey) {
  button_event(kButtonX, true);  // FIRE1 on player 1, still held
  app.settings.active_joystick = 1;
  button_event(kButtonA, true);  // "*"
  button_event(kButtonB, true);  // FIRE2
  // "*" puts 0xA in the low four bits and FIRE2 clears 0x4000, which makes 0xFFFF into 0xBFFA.
  EXPECT_EQ(controllers.word[1], 0xBFFA);
  EXPECT_EQ(controllers.word[0], static_cast<uint16_t>(~kBitFire1));
  // What is remembered is the key, not the player. Changing active_joystick with a key held
  // therefore leaves it pressed on the old word.
  button_event(kButtonX, false);  // the release goes to the active word now
  EXPECT_EQ(controllers.word[0], static_cast<uint16_t>(~kBitFire1));
}

TEST_F(KeyMapTest, DirectionSwap) {
  app.settings.reverse_analog = 0;
  button_event(kButtonUp, true);  // the d-pad uses the stick's rows
  EXPECT_EQ(controllers.word[0], static_cast<uint16_t>(~kBitUp));
  button_event(kButtonUp, false);
  button_event(kButtonJoyUp, true);  // and the stick the d-pad's
  EXPECT_EQ(keypad_field(), 0);
  button_event(kButtonJoyUp, false);
  app.settings.reverse_analog = 1;
  button_event(kButtonUp, true);
  EXPECT_EQ(keypad_field(), 0);
  // Filling in the low four bits must give 0xFFFF, which shows that the d-pad sent a keypad key
  // and no direction.
  EXPECT_EQ(controllers.word[0] | 0x0F, 0xFFFF);
}

TEST_F(KeyMapTest, SelectReturnsFromTheMenuWithEverythingReleased) {
  button_event(kButtonX, true);
  button_event(kButtonRTrigger, true);
  // Puts UP on the second word, so both players have something for SELECT to release.
  app.settings.active_joystick = 1;
  key_event(kKeyUp, true);
  button_event(kButtonSelect, true);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  EXPECT_EQ(controllers.word[1], 0xFFFF);
  EXPECT_FALSE(key_layer_r());
  button_event(kButtonSelect, false);
  button_event(kButtonStart, false);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
}

TEST_F(KeyMapTest, RestoreHotkeysPutsBackOnlyCommands) {
  // 7 is a plain keypad key, so an entry that still holds it afterwards was left alone.
  for (auto& layer : key_map.layer)
    for (int32_t& e : layer) e = 7;
  restore_hotkeys();
  for (int layer = 0; layer < kLayerCount; ++layer)
    for (int b = 0; b < kButtonCount; ++b) {
      // The default entry decides, not the one being replaced: Y in the L layer becomes C_LOAD
      // again, while standard Y stays 7 and doesn't return to POUND.
      int32_t d = kDefaultKeyMap.layer[layer][b];
      EXPECT_EQ(key_map.layer[layer][b], d >= kFirstCommand ? d : 7) << layer << " " << b;
    }
  reset_key_map();
  EXPECT_EQ(std::memcmp(&key_map, &kDefaultKeyMap, sizeof key_map), 0);
}

TEST_F(KeyMapTest, CommandsOnlyOnPress) {
  host_virtual_advance(5000);
  // A release with no press before it must not run the command either.
  key_event(kCommandFps, false);
  EXPECT_EQ(app.settings.view_fps, 0);
  key_event(kCommandFps, true);
  EXPECT_EQ(app.settings.view_fps, 1);
}

}  // namespace
