// Z80 core: the CB page (rotates and shifts including SLL, BIT, RES, SET on
// B C D E H L (HL) A).
#include "z80/z80_internal.h"

namespace z80core {
namespace {

template <unsigned OP>
struct CbOp {
  static constexpr int x = OP >> 6;
  static constexpr int y = (OP >> 3) & 7;
  static constexpr int z = OP & 7;

  static void run() {
    charge<cycles_cb[OP]>();
    if constexpr (x == 1) {
      if constexpr (z == 6)
        bit_test(y, z80_read(z80.hl));
      else
        bit_test(y, get8<z, 0>());
    } else if constexpr (z == 6) {
      const uint16_t a = z80.hl;
      z80_write(a, cb_apply<x, y>(z80_read(a)));
    } else {
      set8<z, 0>(cb_apply<x, y>(get8<z, 0>()));
    }
  }
};

}  // namespace

const std::array<Handler, 256> cb_page =
    page_table<CbOp, Handler>(std::make_integer_sequence<unsigned, 256>{});

void enter_cb() {
  const uint8_t op = fetch();
  cb_page[op]();
}

}  // namespace z80core
