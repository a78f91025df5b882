// The key-mapping menu's editing rules: what a mapping entry is called on
// screen, the cycle the arrows step an entry through, the order the layers
// are shown in, and keeping layer-shift buttons in every layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "controls/keymap.h"

// Lowest and highest value the arrows step a mapping entry through; past
// either end the cycle wraps to the other.
constexpr int32_t kKeyCycleFirst = kLayerShiftR;  // -3
constexpr int32_t kKeyCycleLast = kLastCommand;   // 32

// The on-screen name of an entry value: the key or command name for 0..30,
// "UNASSIGNED", "L MAPPING", "R MAPPING", else "KEY <value>".
void key_value_text(int32_t value, char* out, size_t size);

// One step of the key cycle: direction -1 (below -3 gives 30) or +1 (above
// 30 gives -3). Works for any stored value without overflow.
int32_t step_key_value(int32_t value, int direction);

// The shown layer after one step: -1 standard -> right -> left -> standard,
// +1 standard -> left -> right -> standard.
int step_key_layer(int layer, int direction);
// "standard", "left" or "right".
const char* key_layer_name(int layer);

// Every button whose standard entry is a layer shift gets the same value in
// the L and R layers, so it still shifts (and can release the shift) there.
void propagate_layer_shifts(KeyMap& map);
