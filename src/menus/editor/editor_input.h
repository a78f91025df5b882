// The text editor's reading of the buttons: readings back to back, without
// sleeping, until the mask changes or its repeat time has come. A held
// combination repeats every 150 ms; once readings come more than 300 ms
// after the last one acted on, it repeats every 10 ms until the mask
// changes. With nothing held a reading still comes every 150 ms, so the
// screen is redrawn for the cursor's blink.
#pragma once

#include <cstdint>

#include "controls/buttons.h"

constexpr uint32_t kEditorRepeatUs = 150001;     // at least this long: repeat
constexpr uint32_t kEditorFastAfterUs = 300000;  // more than this: fast repeat
constexpr uint32_t kEditorFastRepeatUs = 10000;  // more than this: fast repeat step
constexpr uint32_t kEditorMaskBits = 0xFFFF;

// Fresh at each opening of the editor.
struct EditorInput {
  uint32_t last_mask;  // low 16 bits of the mask last acted on
  uint32_t last_time;  // its time, microseconds
  bool fast_repeat;
};

extern EditorInput editor_input;

// Takes readings until one is to be acted on; returns it with the mask cut
// to its low 16 bits, and records it as acted on.
ButtonState editor_next_reading(EditorInput& input);
