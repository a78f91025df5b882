// Z80 core: the DD (IX) and FD (IY) pages and their CB pages.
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

template <int M>
struct IndexPage {
  template <unsigned OP>
  struct Entry {
    static void run() {
      charge<cycles_index[OP]>();
      if constexpr (OP == 0xCB) {
        const int8_t d = static_cast<int8_t>(fetch());
        const uint8_t op = fetch();
        index_cb_page[op](static_cast<uint16_t>(hl_of<M>() + d));
      } else if constexpr (OP == 0xDD || OP == 0xFD) {
        --z80.pc;
      } else if constexpr (OP == 0xED) {
        // consumed with the prefix
      } else {
        Op<OP, M>::run();
      }
    }
  };
};

template <unsigned OP>
struct IndexCbOp {
  static constexpr int x = OP >> 6;
  static constexpr int y = (OP >> 3) & 7;
  static constexpr int z = OP & 7;

  static void run(uint16_t address) {
    charge<cycles_index_cb[OP]>();
    if constexpr (x == 1) {
      bit_test(y, z80_read(address));
    } else if constexpr (z == 6) {
      z80_write(address, cb_apply<x, y>(z80_read(address)));
    }
    // Other encodings: nothing.
  }
};

}  // namespace

const std::array<Handler, 256> ix_page =
    page_table<IndexPage<1>::Entry, Handler>(std::make_integer_sequence<unsigned, 256>{});
const std::array<Handler, 256> iy_page =
    page_table<IndexPage<2>::Entry, Handler>(std::make_integer_sequence<unsigned, 256>{});
const std::array<IndexCbHandler, 256> index_cb_page =
    page_table<IndexCbOp, IndexCbHandler>(std::make_integer_sequence<unsigned, 256>{});

void enter_ix() {
  const uint8_t op = fetch();
  ix_page[op]();
}

void enter_iy() {
  const uint8_t op = fetch();
  iy_page[op]();
}

}  // namespace z80core
