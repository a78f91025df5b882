// Sprite collisions on one line: the spans of the sprites drawn on it (at
// most four, already clipped to the picture) are compared pair by pair. A
// span is 32 pixels wide, so two spans further apart than that never meet
// and are passed over before any bits are compared.
#include "machine/sprites.h"

namespace {

constexpr int kSpanWidth = 32;

// Whether a span and one starting d pixels to its right (0 <= d) meet.
bool meet(uint32_t left, uint32_t right, int d) { return d < kSpanWidth && (left & (right >> d)); }

}  // namespace

bool spans_collide(const SpriteSpan* spans, int n) {
  for (int i = 0; i < n; ++i) {
    for (int k = i + 1; k < n; ++k) {
      const int d = spans[k].x - spans[i].x;
      if (d >= 0 ? meet(spans[i].bits, spans[k].bits, d) : meet(spans[k].bits, spans[i].bits, -d))
        return true;
    }
  }
  return false;
}
