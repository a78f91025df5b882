// A real program: the workload of programs/workload.asm runs to completion
// under slices and interrupts, and every result matches the host's own
// computation, on either bus (z80_plain_reads).
#include <algorithm>

#include "z80/flat_machine.h"
#include "z80/workload.h"

namespace {

uint16_t word_at(uint16_t a) {
  return static_cast<uint16_t>(flat.memory[a] | (flat.memory[a + 1] << 8));
}

class Program : public ::testing::TestWithParam<bool> {};

TEST_P(Program, WorkloadMatchesHost) {
  const auto code = workload::load(Z80_PROGRAM_DIR "/workload.bin");
  ASSERT_FALSE(code.empty());
  flat_reset();
  z80_plain_reads = GetParam();
  flat_load(0, code);
  z80.period = 228;
  z80_reset();
  // A mode 1 request every 60 slices, as a video frame would.
  flat.answers.assign(200000, 0xFFFF);
  for (size_t i = 59; i < flat.answers.size(); i += 60) flat.answers[i] = 0x38;
  flat.stop_after = 200000;
  flat.on_slice_end = [] {
    if (flat.memory[workload::kDone]) flat.stop_after = 0;
  };
  z80_run();
  ASSERT_EQ(flat.memory[workload::kDone], 1)
      << "program did not finish, PC " << std::hex << z80.pc << " rounds "
      << word_at(workload::kRounds) << " irq " << int(flat.memory[workload::kIrqCount]) << " sp "
      << z80.sp << " iff " << int(z80.iff);

  const auto block = workload::block();
  for (int i = 0; i < 256; ++i) ASSERT_EQ(flat.memory[workload::kBlock + i], block[i]) << i;
  auto sorted = block;
  std::sort(sorted.begin(), sorted.begin() + 64);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(flat.memory[workload::kSorted + i], sorted[i]) << i;
  EXPECT_EQ(word_at(workload::kCrc), workload::crc16(block));
  for (int v = 0; v < 256; ++v) ASSERT_EQ(word_at(workload::kTable + 2 * v), v * (255 - v)) << v;
  const auto sum = workload::bcd(999 * 1000 / 2, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(flat.memory[workload::kBcdSum + i], sum[i]) << i;
  const auto diff = workload::bcd(9999 - 10 * 123, 2);
  EXPECT_EQ(flat.memory[workload::kBcdDiff], diff[0]);
  EXPECT_EQ(flat.memory[workload::kBcdDiff + 1], diff[1]);
  const auto at = std::find(block.begin(), block.end(), 0x42) - block.begin();
  EXPECT_EQ(word_at(workload::kFound), workload::kBlock + at);
  EXPECT_GE(flat.memory[workload::kIrqCount], 3);
  EXPECT_EQ(word_at(workload::kRounds), 1);
  // Finished on the final HALT with interrupts off.
  EXPECT_EQ(z80.iff & 0x81, 0x80);
  // Every read went through the bus asked for; the interrupts' pushes read
  // nothing.
  EXPECT_GT(GetParam() ? flat.plain_reads : flat.watched_reads, 100000);
  EXPECT_EQ(GetParam() ? flat.watched_reads : flat.plain_reads, 0);
}

INSTANTIATE_TEST_SUITE_P(Buses, Program, ::testing::Bool());

}  // namespace
