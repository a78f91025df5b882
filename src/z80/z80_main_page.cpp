// Z80 core: the unprefixed page's dispatch table. The bodies live in
// z80_ops.h; the prefix bytes CB, DD, ED and FD enter their pages. Each
// entry charges its own cost, a constant of its body.
#include "z80/z80_ops.h"

namespace z80core {
namespace {

template <unsigned OP>
struct MainOp {
  static void run() {
    charge<cycles_main[OP]>();
    if constexpr (OP == 0xCB)
      enter_cb();
    else if constexpr (OP == 0xDD)
      enter_ix();
    else if constexpr (OP == 0xED)
      enter_ed();
    else if constexpr (OP == 0xFD)
      enter_iy();
    else
      Op<OP, 0>::run();
  }
};

}  // namespace

const std::array<Handler, 256> main_page =
    page_table<MainOp, Handler>(std::make_integer_sequence<unsigned, 256>{});

}  // namespace z80core
