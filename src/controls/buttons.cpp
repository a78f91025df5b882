#include "controls/buttons.h"

uint32_t button_bit_for_key(uint16_t) { return 0; }
bool read_buttons(ButtonState& state) { state = ButtonState{}; return false; }
void wait_button_press(ButtonState& state) { state = ButtonState{}; }
void wait_buttons_released() {}
int poll_frame_input() { return 0; }
void reset_input_state() {}
void init_input() {}
