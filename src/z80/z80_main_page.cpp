// Z80 core: the unprefixed page's dispatch table, for each bus. The bodies
// live in z80_ops.h; the prefix bytes CB, DD, ED and FD enter their pages.
// Each entry charges its own cost, a constant of its body.
#include "z80/z80_ops.h"

namespace z80core {
namespace {

template <class B>
struct MainOps {
  template <unsigned OP>
  struct Entry {
    static void run() {
      charge<cycles_main[OP]>();
      if constexpr (OP == 0xCB)
        enter_cb<B>();
      else if constexpr (OP == 0xDD)
        enter_ix<B>();
      else if constexpr (OP == 0xED)
        enter_ed<B>();
      else if constexpr (OP == 0xFD)
        enter_iy<B>();
      else
        Op<OP, 0, B>::run();
    }
  };
};

}  // namespace

template <class B>
const std::array<Handler, 256> MainPage<B>::handlers =
    page_table<MainOps<B>::template Entry, Handler>(std::make_integer_sequence<unsigned, 256>{});

template struct MainPage<WatchedBus>;
template struct MainPage<PlainBus>;

}  // namespace z80core
