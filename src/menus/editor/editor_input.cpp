// The editor's reading loop with its three repeat rules.
#include "menus/editor/editor_input.h"

// Polls the buttons in a tight loop and returns the first reading that is due, judged against the
// mask and time of the last one returned.
EditorInput editor_input;

ButtonState editor_next_reading(EditorInput& in) {
  ButtonState s;
  for (;;) {
    read_buttons(s);
    s.buttons &= kEditorMaskBits;
    const uint32_t since = s.time - in.last_time;
    if (in.last_mask == 0) {
      in.fast_repeat = false;
      if (s.buttons != 0 || since >= kEditorRepeatUs) break;
    } else if (!in.fast_repeat) {
      // Tested before the mask is compared, so a late reading starts the fast repeat even when the
      // buttons have changed.
      if (since > kEditorFastAfterUs) {
        in.fast_repeat = true;
        break;
      }
      if (s.buttons != in.last_mask || since >= kEditorRepeatUs) break;
    } else {
      if (s.buttons != in.last_mask) {
        in.fast_repeat = false;
        break;
      }
      if (since > kEditorFastRepeatUs) break;
    }
  }
  in.last_time = s.time;
  in.last_mask = s.buttons;
  return s;
}
