// Test machine for the Z80 core: a flat 64 KB memory read through either
// callback (each counted), 256 input ports with fixed values, a log of port
// accesses and a scriptable slice end.
//
// This header defines the five callbacks the core needs, so include it from
// exactly one source file per test program.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "z80/z80.h"
#include "z80/z80_tables.h"

struct PortAccess {
  uint16_t port;
  uint8_t value;
};

struct FlatMachine {
  std::array<uint8_t, 65536> memory{};
  std::array<uint8_t, 256> port_values{};
  std::vector<PortAccess> inputs;
  std::vector<PortAccess> outputs;
  // Slice end: answers[n] is the answer of the n-th call (0xFFFF past the
  // end of the list); after stop_after calls the answer is 0xFFFE.
  std::vector<uint16_t> answers;
  int stop_after = 1;
  int slice_ends = 0;
  std::vector<int32_t> budgets_at_end;  // budget seen by each call
  std::vector<uint16_t> pcs_at_end;
  void (*on_slice_end)() = nullptr;
  long watched_reads = 0;  // through z80_read
  long plain_reads = 0;    // through z80_read_plain
};

FlatMachine flat;

uint8_t z80_read(uint16_t address) {
  ++flat.watched_reads;
  return flat.memory[address];
}
uint8_t z80_read_plain(uint16_t address) {
  ++flat.plain_reads;
  return flat.memory[address];
}
void z80_write(uint16_t address, uint8_t value) { flat.memory[address] = value; }
uint8_t z80_in(uint16_t port) {
  const uint8_t v = flat.port_values[port & 0xFF];
  flat.inputs.push_back({port, v});
  return v;
}
void z80_out(uint16_t port, uint8_t value) { flat.outputs.push_back({port, value}); }
uint16_t z80_slice_end() {
  flat.budgets_at_end.push_back(z80.budget);
  flat.pcs_at_end.push_back(z80.pc);
  const int n = flat.slice_ends++;
  if (flat.on_slice_end) flat.on_slice_end();
  if (n + 1 >= flat.stop_after) return 0xFFFE;
  if (n < static_cast<int>(flat.answers.size())) return flat.answers[n];
  return 0xFFFF;
}

// Clears the machine and the processor (memory 0, i.e. NOPs).
inline void flat_reset() {
  flat = FlatMachine{};
  z80 = Z80State{};
  z80_plain_reads = false;
  z80.period = 1000;
  z80_reset();
}

inline void flat_load(uint16_t at, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) flat.memory[(at + i) & 0xFFFF] = bytes[i];
}

// Runs the instruction at PC once; returns the T-states it charged.
inline int flat_step() {
  const int32_t before = z80.budget;
  z80_step();
  return before - z80.budget;
}

// ---- register settings written as text: "A=7F B=01 (4000)=81 IFF=01" ----

inline uint16_t* flat_pair(const std::string& name) {
  static const struct {
    const char* n;
    uint16_t Z80State::*f;
  } pairs[] = {{"AF", &Z80State::af},   {"BC", &Z80State::bc},   {"DE", &Z80State::de},
               {"HL", &Z80State::hl},   {"IX", &Z80State::ix},   {"IY", &Z80State::iy},
               {"PC", &Z80State::pc},   {"SP", &Z80State::sp},   {"AF'", &Z80State::af2},
               {"BC'", &Z80State::bc2}, {"DE'", &Z80State::de2}, {"HL'", &Z80State::hl2}};
  for (const auto& p : pairs)
    if (name == p.n) return &(z80.*p.f);
  return nullptr;
}

// Byte registers: high or low half of a pair, or one of the single bytes.
struct FlatByte {
  uint16_t* pair = nullptr;
  bool high = false;
  uint8_t* single = nullptr;
  uint8_t get() const { return single ? *single : static_cast<uint8_t>(high ? *pair >> 8 : *pair); }
  void set(uint8_t v) const {
    if (single)
      *single = v;
    else if (high)
      *pair = static_cast<uint16_t>((*pair & 0xFF) | (v << 8));
    else
      *pair = static_cast<uint16_t>((*pair & 0xFF00) | v);
  }
};

inline bool flat_byte(const std::string& name, FlatByte& out) {
  static const struct {
    const char* n;
    const char* pair;
    bool high;
  } halves[] = {{"A", "AF", true},    {"F", "AF", false},  {"B", "BC", true},
                {"C", "BC", false},   {"D", "DE", true},   {"E", "DE", false},
                {"H", "HL", true},    {"L", "HL", false},  {"IXH", "IX", true},
                {"IXL", "IX", false}, {"IYH", "IY", true}, {"IYL", "IY", false}};
  for (const auto& h : halves)
    if (name == h.n) {
      out = FlatByte{flat_pair(h.pair), h.high, nullptr};
      return true;
    }
  if (name == "I")
    out = FlatByte{nullptr, false, &z80.i};
  else if (name == "R")
    out = FlatByte{nullptr, false, &z80.r};
  else if (name == "IFF")
    out = FlatByte{nullptr, false, &z80.iff};
  else
    return false;
  return true;
}

// Applies (set = true) or checks each "NAME=HEX" item of the text.
inline void flat_regs(const char* text, bool set, const std::string& context) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s", text);
  for (char* item = std::strtok(buf, " "); item; item = std::strtok(nullptr, " ")) {
    char* eq = std::strchr(item, '=');
    ASSERT_NE(eq, nullptr) << context << ": bad item " << item;
    *eq = 0;
    const std::string name = item;
    const unsigned long v = std::strtoul(eq + 1, nullptr, 16);
    if (name[0] == '(') {
      const uint16_t a = static_cast<uint16_t>(std::strtoul(name.c_str() + 1, nullptr, 16));
      if (set)
        flat.memory[a] = static_cast<uint8_t>(v);
      else
        EXPECT_EQ(flat.memory[a], v) << context << ": memory " << name;
    } else if (uint16_t* p = flat_pair(name)) {
      if (set)
        *p = static_cast<uint16_t>(v);
      else
        EXPECT_EQ(*p, v) << context << ": " << name;
    } else if (FlatByte b; flat_byte(name, b)) {
      if (set)
        b.set(static_cast<uint8_t>(v));
      else
        EXPECT_EQ(b.get(), v) << context << ": " << name;
    } else if (name == "BUDGET") {
      if (set)
        z80.budget = static_cast<int32_t>(v);
      else
        EXPECT_EQ(z80.budget, static_cast<int32_t>(v)) << context << ": budget";
    } else {
      ADD_FAILURE() << context << ": unknown register " << name;
    }
  }
}

// One instruction case: code placed at 0x1000, registers set, one step, then
// the expected registers, the cost and the PC after (default: past the code).
struct InstrCase {
  const char* name;
  std::vector<uint8_t> code;
  const char* before;
  const char* after;
  int cycles;
  int pc_after = -1;
};

inline void flat_run_case(const InstrCase& c) {
  flat_reset();
  z80.budget = 1000;
  z80.sp = 0x8000;
  z80.pc = 0x1000;
  flat_load(0x1000, c.code);
  flat_regs(c.before, true, c.name);
  const int cost = flat_step();
  EXPECT_EQ(cost, c.cycles) << c.name << ": T-states";
  const int pc = c.pc_after >= 0 ? c.pc_after : 0x1000 + static_cast<int>(c.code.size());
  EXPECT_EQ(z80.pc, pc) << c.name << ": PC";
  flat_regs(c.after, false, c.name);
}
