// Z80 core: the DD (IX) and FD (IY) pages and their CB pages, for each bus.
//
// Each index page defines all 256 opcodes: the bodies of z80_ops.h with IX
// or IY in place of HL. A further DD or FD restarts decoding from that byte
// (a run of prefixes acts as its last one); DD ED or FD ED consumes the ED
// byte and does nothing more. DD CB d op and FD CB d op work on (IX+d): BIT
// for op 40-7F whatever bits 2..0 hold, the rotates, RES and SET when bits
// 2..0 are 6, and nothing at no cost otherwise.
#include "z80/z80_ops.h"

namespace z80core {
namespace {

template <class B>
struct IndexCbPage {
  template <unsigned OP>
  struct Entry {
    static constexpr int x = OP >> 6;
    static constexpr int y = (OP >> 3) & 7;
    static constexpr int z = OP & 7;

    static void run(uint16_t address) {
      charge<cycles_index_cb[OP]>();
      if constexpr (x == 1) {
        bit_test(y, B::read(address));
      } else if constexpr (z == 6) {
        z80_write(address, cb_apply<x, y>(B::read(address)));
      }
      // Other encodings: nothing.
    }
  };
};

template <class B>
constexpr std::array<IndexCbHandler, 256> index_cb_page =
    page_table<IndexCbPage<B>::template Entry, IndexCbHandler>(
        std::make_integer_sequence<unsigned, 256>{});

template <int M, class B>
struct IndexPage {
  template <unsigned OP>
  struct Entry {
    static void run() {
      charge<cycles_index[OP]>();
      if constexpr (OP == 0xCB) {
        const int8_t d = static_cast<int8_t>(fetch<B>());
        const uint8_t op = fetch<B>();
        index_cb_page<B>[op](static_cast<uint16_t>(hl_of<M>() + d));
      } else if constexpr (OP == 0xDD || OP == 0xFD) {
        --z80.pc;
      } else if constexpr (OP == 0xED) {
        // consumed with the prefix
      } else {
        Op<OP, M, B>::run();
      }
    }
  };
};

template <int M, class B>
constexpr std::array<Handler, 256> index_page =
    page_table<IndexPage<M, B>::template Entry, Handler>(
        std::make_integer_sequence<unsigned, 256>{});

}  // namespace

template <class B>
void enter_ix() {
  const uint8_t op = fetch<B>();
  index_page<1, B>[op]();
}

template <class B>
void enter_iy() {
  const uint8_t op = fetch<B>();
  index_page<2, B>[op]();
}

template void enter_ix<WatchedBus>();
template void enter_ix<PlainBus>();
template void enter_iy<WatchedBus>();
template void enter_iy<PlainBus>();

}  // namespace z80core
