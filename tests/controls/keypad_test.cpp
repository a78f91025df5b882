// On-screen keypad: the character sets, the selection rules and the
// in-game handler on the virtual clock with scripted buttons.
#include "controls/keypad.h"

#include <initializer_list>

#include "controls/controls_fixture.h"

namespace {

constexpr uint16_t kKeypadField = 0x0F;
constexpr uint16_t kNoKey = 0x0F;

// The four sets as the user sees them: [set][row][column] = the entries for
// Y, A, X, B.
struct Cell {
  int y, a, x, b;
};
const Cell kSets[4][3][3] = {
    {{{',', 'a', 'b', 'c'}, {'.', 'd', 'e', 'f'}, {'!', 'g', 'h', 'i'}},
     {{'-', 'j', 'k', 'l'}, {9, 'm', ' ', 'n'}, {'|', 'o', 'p', 'q'}},
     {{'(', 'r', 's', 't'}, {':', 'u', 'v', 'w'}, {')', 'x', 'y', 'z'}}},
    {{{'^', 'A', 'B', 'C'}, {'\\', 'D', 'E', 'F'}, {'*', 'G', 'H', 'I'}},
     {{'_', 'J', 'K', 'L'}, {9, 'M', ' ', 'N'}, {'"', 'O', 'P', 'Q'}},
     {{'=', 'R', 'S', 'T'}, {';', 'U', 'V', 'W'}, {'/', 'X', 'Y', 'Z'}}},
    {{{3, 0, 12, '1'}, {11, 0, 16, '2'}, {4, 0, 12, '3'}},
     {{14, 0, 0, '4'}, {9, 17, ' ', '5'}, {10, 0, 18, '6'}},
     {{0, 0, 0, '7'}, {0, 0, 0, '8'}, {15, 0, '0', '9'}}},
    {{{',', '(', '.', ')'}, {'"', '<', '\'', '>'}, {'-', '[', '_', ']'}},
     {{'!', '{', '?', '}'}, {9, 0, ' ', 0}, {'+', '\\', '=', '/'}},
     {{':', '@', ';', '#'}, {'~', '$', '`', '%'}, {'*', '^', '|', '&'}}},
};

uint32_t bit(int b) { return button_bit(b); }

uint32_t cell_mask(int row, int col) {
  uint32_t m = 0;
  if (col == 0) m |= bit(kButtonLeft);
  if (col == 2) m |= bit(kButtonRight);
  if (row == 0) m |= bit(kButtonUp);
  if (row == 2) m |= bit(kButtonDown);
  return m;
}

class KeypadTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    reset_keypad_state();
  }
  void TearDown() override {
    reset_keypad_state();
    ControlsTest::TearDown();
  }

  static uint16_t key_field() { return controllers.word[0] & kKeypadField; }

  // The buttons held from now on: the events are pushed and taken at once,
  // so the keypad's own readings see this mask with nothing queued.
  static void hold(std::initializer_list<uint16_t> down, std::initializer_list<uint16_t> up = {}) {
    for (uint16_t c : up) host_virtual_push_key(c, false);
    for (uint16_t c : down) host_virtual_push_key(c, true);
    ButtonState s;
    while (host_virtual_pending() > 0) read_buttons(s);
  }
  // One keypad step after ms milliseconds.
  static int step(uint32_t ms = 200) {
    host_virtual_advance(ms);
    return keypad_step();
  }
  // START pressed and released before the step: the step takes the press
  // and the release.
  static int step_with_start_pressed(uint32_t ms = 200) {
    host_virtual_push_key(kCodeStart, true);
    host_virtual_push_other();
    host_virtual_push_other();
    host_virtual_push_key(kCodeStart, false);
    return step(ms);
  }
  // The keypad shown with nothing held and its last reading cleared, as it
  // is after the run's first START press and its release.
  static void show_keypad() {
    step_with_start_pressed();
    ASSERT_TRUE(is_keypad_shown());
    ASSERT_EQ(keypad_selection.last_reading, 0u);
  }
};

TEST_F(KeypadTest, CharacterSetsCellByCell) {
  const uint32_t faces[4] = {bit(kButtonY), bit(kButtonA), bit(kButtonX), bit(kButtonB)};
  for (int set = 0; set < 4; ++set) {
    reset_keypad_state();
    if (set >= 2) {
      keypad_select(bit(kButtonLTrigger));
      keypad_select(0);
    }
    uint32_t shift = (set % 2) ? bit(kButtonRTrigger) : 0;
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        const Cell& c = kSets[set][row][col];
        const int expect[4] = {c.y, c.a, c.x, c.b};
        for (int f = 0; f < 4; ++f) {
          EXPECT_EQ(keypad_select(cell_mask(row, col) | shift | faces[f]), expect[f])
              << "set " << set << " row " << row << " column " << col << " face " << f;
          keypad_select(0);
        }
      }
    }
  }
}

TEST_F(KeypadTest, FirstHeldFaceInOrderYAXBAndOneActionPerPress) {
  // Y before A before X before B; then nothing until all are released.
  EXPECT_EQ(keypad_select(bit(kButtonB) | bit(kButtonX)), ' ');
  EXPECT_EQ(keypad_select(bit(kButtonB) | bit(kButtonX)), 0);
  EXPECT_EQ(keypad_select(bit(kButtonB)), 0);
  keypad_select(0);
  EXPECT_EQ(keypad_select(bit(kButtonA) | bit(kButtonY)), 9);
  keypad_select(0);
  // Directions and RTRIGGER are followed while a face button stays down.
  EXPECT_EQ(keypad_select(bit(kButtonA)), 'm');
  EXPECT_EQ(keypad_select(bit(kButtonA) | bit(kButtonUp) | bit(kButtonRTrigger)), 0);
  EXPECT_EQ(keypad_selection.row, 0);
  EXPECT_TRUE(keypad_selection.shift);
  // SELECT and START when no face button is held.
  keypad_select(0);
  EXPECT_EQ(keypad_select(bit(kButtonSelect) | bit(kButtonStart)), 1);
  keypad_select(0);
  EXPECT_EQ(keypad_select(bit(kButtonStart)), 2);
}

TEST_F(KeypadTest, LTriggerTwiceReturnsToTheLetters) {
  const uint32_t l = bit(kButtonLTrigger);
  EXPECT_EQ(keypad_select(l), 0);
  EXPECT_EQ(keypad_select(l), 0);  // still held: no second turn
  keypad_select(0);
  EXPECT_EQ(keypad_select(bit(kButtonA)), 17);  // numbers: centre A
  keypad_select(0);
  keypad_select(l);
  keypad_select(0);
  EXPECT_EQ(keypad_selection.page, 0);
  EXPECT_EQ(keypad_select(bit(kButtonA)), 'm');
}

TEST_F(KeypadTest, DownLeftThenBInNumbersHoldsKeySevenFor300ms) {
  show_keypad();
  hold({kCodeL});
  step();
  hold({}, {kCodeL});
  step();
  ASSERT_EQ(keypad_selection.page, 1);
  hold({kCodeDown, kCodeLeft});
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(key_field(), kNoKey);
  hold({kCodeB});
  EXPECT_EQ(step(), 1);
  EXPECT_EQ(key_field(), 7);
  uint32_t pressed_at = host_ticks();
  // The key stays down for more than 300 ms, one frame at a time.
  uint32_t released_at = 0;
  for (int i = 0; i < 40 && released_at == 0; ++i) {
    EXPECT_EQ(step(16), 0);
    if (key_field() == kNoKey) released_at = host_ticks();
  }
  ASSERT_NE(released_at, 0u);
  EXPECT_GT(released_at - pressed_at, 300u);
  EXPECT_LE(released_at - pressed_at, 316u);
}

TEST_F(KeypadTest, PoundSignDoesNothingDollarTypesPound) {
  show_keypad();
  hold({kCodeL});
  step();
  hold({kCodeR, kCodeDown, kCodeLeft}, {kCodeL});
  step();  // the turn to the numbers released; shifted: punctuation
  hold({kCodeB});
  EXPECT_EQ(step(), 1);  // '#'
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  hold({kCodeRight}, {kCodeB, kCodeLeft});
  step();
  hold({kCodeA}, {kCodeRight});  // bottom centre
  EXPECT_EQ(step(), 1);
  EXPECT_EQ(key_field(), kKeyPound);
}

TEST_F(KeypadTest, HeldButtonDoesNotRepeat) {
  show_keypad();
  hold({kCodeL});
  step();
  // B pressed in the same reading that releases LTRIGGER is a press.
  hold({kCodeUp, kCodeLeft, kCodeB}, {kCodeL});  // '1', top left
  EXPECT_EQ(step(), 1);
  EXPECT_EQ(key_field(), 1);
  int chosen = 0;
  for (int i = 0; i < 60; ++i) chosen += step(16);
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(key_field(), kNoKey);
  hold({}, {kCodeB});
  step();
  hold({kCodeB});
  EXPECT_EQ(step(), 1);
  EXPECT_EQ(key_field(), 1);
}

// A press acts at once; what is only held is looked at every 150 ms.
TEST_F(KeypadTest, PressesActAtOnceHeldButtonsEvery150Ms) {
  show_keypad();
  hold({kCodeA});
  EXPECT_EQ(step(1), 1);  // 'm', no controller key
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  hold({kCodeDown}, {kCodeA});
  step(150);  // exactly 150 ms: too soon for the held direction
  EXPECT_EQ(keypad_selection.row, 1);
  step(1);
  EXPECT_EQ(keypad_selection.row, 2);
}

TEST_F(KeypadTest, TheRunsFirstStartShowsTheKeypadAndTheNextPressHidesIt) {
  // The START that shows the keypad counts as seen, held or released.
  hold({kCodeStart});
  step();
  EXPECT_TRUE(is_keypad_shown());
  step();
  EXPECT_TRUE(is_keypad_shown());  // still held: not a new press
  hold({}, {kCodeStart});
  step();
  EXPECT_TRUE(is_keypad_shown());
  step_with_start_pressed();
  EXPECT_FALSE(is_keypad_shown());
  EXPECT_FALSE(keypad_shown());
  // Shown again by a tap that is over before the step.
  EXPECT_EQ(step_with_start_pressed(), 0);
  EXPECT_TRUE(is_keypad_shown());
}

// Taps pressed and released between two frames, 16 ms after the last
// step: every one is taken.
TEST_F(KeypadTest, ShortTapsBetweenFramesAllCount) {
  show_keypad();
  int typed = 0;
  for (int n = 0; n < 8; ++n) {
    host_virtual_push_key(kCodeB, true);
    host_virtual_push_key(kCodeB, false);
    typed += step(16);  // 'n', the centre cell's B
    step(16);
  }
  EXPECT_EQ(typed, 8);
  for (int n = 0; n < 9; ++n) {
    ASSERT_TRUE(is_keypad_shown()) << n;
    step_with_start_pressed(16);
    EXPECT_FALSE(is_keypad_shown()) << n;
    step_with_start_pressed(16);  // hidden: this shows it again
  }
}

// A digit held for its 300 ms does not swallow a tap made meanwhile: the
// tap is typed once the digit is let go.
TEST_F(KeypadTest, ATapDuringTheDigitsHoldIsTypedAfterIt) {
  show_keypad();
  hold({kCodeL});
  step();
  hold({}, {kCodeL});
  step();  // numbers
  host_virtual_push_key(kCodeB, true);
  host_virtual_push_key(kCodeB, false);
  EXPECT_EQ(step(16), 1);  // '5'
  EXPECT_EQ(key_field(), 5);
  host_virtual_push_key(kCodeB, true);
  host_virtual_push_key(kCodeB, false);
  int typed = 0;
  for (int i = 0; i < 30; ++i) typed += step(16);
  EXPECT_EQ(typed, 1) << "the second '5'";
}

TEST_F(KeypadTest, ShowingReleasesTheControllers) {
  controllers.word[0] = 0x1234;
  controllers.word[1] = 0x5678;
  hold({kCodeStart});
  keypad_selection.last_reading = bit(kButtonStart);  // not the run's first step
  step();
  EXPECT_TRUE(is_keypad_shown());
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  EXPECT_EQ(controllers.word[1], 0xFFFF);
}

TEST_F(KeypadTest, SelectHidesTheKeypadThroughTheMenu) {
  show_keypad();
  host_virtual_push_key(kCodeSelect, true);
  host_virtual_push_other();
  host_virtual_push_other();
  host_virtual_push_key(kCodeSelect, false);
  EXPECT_EQ(step(), 0);
  EXPECT_FALSE(is_keypad_shown());
}

TEST_F(KeypadTest, ThroughTheFrameStepADigitReachesTheController) {
  // Frames of 16 ms, as the emulation runs them.
  auto frames = [this](int n) {
    for (int i = 0; i < n; ++i) frame();
  };
  host_virtual_push_key(kCodeStart, true);
  host_virtual_push_other();
  host_virtual_push_other();
  host_virtual_push_key(kCodeStart, false);
  frame();
  EXPECT_TRUE(keypad_shown());  // the run's first START
  frames(12);
  EXPECT_TRUE(keypad_shown());
  host_virtual_push_key(kCodeL, true);
  frames(12);
  host_virtual_push_key(kCodeL, false);
  frames(12);
  host_virtual_push_key(kCodeB, true);  // centre cell of the numbers: '5'
  bool seen = false;
  for (int i = 0; i < 12 && !seen; ++i) seen = frame() == 1;
  EXPECT_TRUE(seen);
  EXPECT_EQ(key_field(), 5);
  host_virtual_push_key(kCodeB, false);
  frames(30);
  EXPECT_EQ(key_field(), kNoKey);
  EXPECT_TRUE(keypad_shown());
}

}  // namespace
