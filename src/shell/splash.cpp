// The start-up screen: the picture, then the input that piled up while the
// display came up is drained so it does not reach the game.
#include "shell/splash.h"

#include "controls/buttons.h"
#include "draw/images.h"

namespace {

constexpr int kDrainReadings = 50;

}  // namespace

void show_splash() {
  draw_splash();
  ButtonState state;
  for (int i = 0; i < kDrainReadings; ++i) {
    read_buttons(state);
    if (state.buttons & (button_bit(kButtonStart) | button_bit(kButtonX))) break;
  }
}
