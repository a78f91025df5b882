// Z80 core: the CB page (rotates and shifts including SLL, BIT, RES, SET on
// B C D E H L (HL) A), for each bus.
#include "z80/z80_internal.h"

namespace z80core {
namespace {

template <class B>
struct CbPage {
  template <unsigned OP>
  struct Entry {
    static constexpr int x = OP >> 6;
    static constexpr int y = (OP >> 3) & 7;
    static constexpr int z = OP & 7;

    static void run() {
      charge<cycles_cb[OP]>();
      if constexpr (x == 1) {
        if constexpr (z == 6)
          bit_test(y, B::read(z80.hl));
        else
          bit_test(y, get8<z, 0>());
      } else if constexpr (z == 6) {
        const uint16_t a = z80.hl;
        z80_write(a, cb_apply<x, y>(B::read(a)));
      } else {
        set8<z, 0>(cb_apply<x, y>(get8<z, 0>()));
      }
    }
  };
};

template <class B>
constexpr std::array<Handler, 256> cb_page =
    page_table<CbPage<B>::template Entry, Handler>(std::make_integer_sequence<unsigned, 256>{});

}  // namespace

template <class B>
void enter_cb() {
  const uint8_t op = fetch<B>();
  cb_page<B>[op]();
}

template void enter_cb<WatchedBus>();
template void enter_cb<PlainBus>();

}  // namespace z80core
