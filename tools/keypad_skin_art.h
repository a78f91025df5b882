// The bundled on-screen keypad skin, drawn for picture_gen.
#pragma once

#include <cstdint>
#include <vector>

struct RgbaImage {
  int w, h;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, straight (not premultiplied) alpha
};

// The skin's twelve images in the order of kKeypadImageNames: for each
// character set its idle board, its direction-held board and its sheet of
// highlights.
std::vector<RgbaImage> keypad_skin_images();
