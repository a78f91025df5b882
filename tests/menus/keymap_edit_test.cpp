// The key-mapping menu's editing rules: entry names, the key cycle with
// its wrap, the layer order and the propagation of layer shifts.
#include "menus/keymap_edit.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

TEST(KeymapEdit, ValueNames) {
  struct Case {
    int32_t value;
    const char* text;
  };
  // The rows sit on both sides of each boundary: 32 is the last value with a name of its own and
  // 33 falls back to "KEY" plus the number, as does -4 just below the named -3.
  const Case cases[] = {
      {-1, "UNASSIGNED"},
      {-2, "L MAPPING"},
      {-3, "R MAPPING"},
      {0, "0"},
      {10, "*"},
      {11, "POUND"},
      {12, "FIRE1"},
      {30, "C_SCREEN"},
      {31, "C_REWIND"},
      {32, "C_RECORD"},
      {33, "KEY 33"},
      {-4, "KEY -4"},
      {INT_MIN, "KEY -2147483648"},
  };
  for (const Case& c : cases) {
    // The longest text here, "KEY -2147483648", takes 15 characters plus the terminator, so 32
    // bytes leave room.
    char out[32];
    key_value_text(c.value, out, sizeof out);
    EXPECT_STREQ(out, c.text) << c.value;
  }
}

TEST(KeymapEdit, KeyCycleWrapsAtBothEnds) {
  struct Case {
    int32_t from;
    int direction;
    int32_t to;
  };
  // A step wraps only past the end it moves towards. 100 going down gives 99 and -100 going up
  // gives -99, while INT_MIN and INT_MAX must wrap without overflowing the signed value.
  const Case cases[] = {
      {-3, -1, 32},      {32, 1, -3},      {-1, 1, 0},    {0, -1, -1},
      {INT_MIN, -1, 32}, {INT_MAX, 1, -3}, {100, -1, 99}, {-100, 1, -99},
  };
  for (const Case& c : cases)
    EXPECT_EQ(step_key_value(c.from, c.direction), c.to) << c.from << " " << c.direction;
}

TEST(KeymapEdit, KeyCycleVisitsEveryValueOnce) {
  for (int direction : {-1, 1}) {
    std::set<int32_t> seen;
    int32_t v = kKeyCycleFirst;
    // From -3 to 32 there are 36 values, so 36 steps must end back at the start.
    for (int i = 0; i < 36; ++i) {
      seen.insert(v);
      v = step_key_value(v, direction);
    }
    EXPECT_EQ(v, kKeyCycleFirst);
    // With no repeats among 36 values, a smallest of -3 and a largest of 32 leave no room for a
    // gap.
    EXPECT_EQ(seen.size(), 36u);
    EXPECT_EQ(*seen.begin(), -3);
    EXPECT_EQ(*seen.rbegin(), 32);
  }
}

TEST(KeymapEdit, LayerOrder) {
  // Down: standard -> right -> left; up: standard -> left -> right.
  EXPECT_EQ(step_key_layer(kLayerStandard, -1), kLayerR);
  EXPECT_EQ(step_key_layer(kLayerR, -1), kLayerL);
  EXPECT_EQ(step_key_layer(kLayerL, -1), kLayerStandard);
  // Each upward step undoes a downward one.
  EXPECT_EQ(step_key_layer(kLayerStandard, 1), kLayerL);
  EXPECT_EQ(step_key_layer(kLayerL, 1), kLayerR);
  EXPECT_EQ(step_key_layer(kLayerR, 1), kLayerStandard);
  EXPECT_STREQ(key_layer_name(kLayerStandard), "standard");
  EXPECT_STREQ(key_layer_name(kLayerL), "left");
  EXPECT_STREQ(key_layer_name(kLayerR), "right");
}

TEST(KeymapEdit, ShiftButtonsKeepTheirRoleInEveryLayer) {
  KeyMap m = kDefaultKeyMap;
  m.layer[kLayerStandard][kButtonY] = kLayerShiftR;
  m.layer[kLayerStandard][kButtonLTrigger] = kLayerShiftR;
  m.layer[kLayerStandard][kButtonRTrigger] = 5;  // no longer a shift
  // Copied after the edits, so the checks below see only what the propagation changes.
  const KeyMap before = m;
  propagate_layer_shifts(m);
  for (int layer : {kLayerL, kLayerR}) {
    EXPECT_EQ(m.layer[layer][kButtonY], kLayerShiftR);
    EXPECT_EQ(m.layer[layer][kButtonLTrigger], kLayerShiftR);
    // A plain key such as 5 is not propagated; the side layers keep their own entry.
    EXPECT_EQ(m.layer[layer][kButtonRTrigger], before.layer[layer][kButtonRTrigger]);
    EXPECT_EQ(m.layer[layer][kButtonA], before.layer[layer][kButtonA]);
  }
  // The standard layer is only the source and must come out unchanged.
  for (int b = 0; b < kButtonCount; ++b)
    EXPECT_EQ(m.layer[kLayerStandard][b], before.layer[kLayerStandard][b]);
}

}  // namespace
