// RAM search: matches against the snapshot, the match list's two rows and
// "Add Cheat" with its slot rules.
#include "menus/cheats/cheat_fixture.h"

namespace {

// Checks the way from a memory snapshot through the scan to display rows and cheat slots. The
// order in prepare() matters: old bytes are written, the snapshot is taken, new bytes are written,
// and the search then compares the two. It uses the scan bytes set at that moment, so a test sets
// search_.scan_old and scan_new before the call or runs the search again after it. rows() joins
// both display rows so that one comparison covers them.
class RamSearchTest : public CheatTest {
 protected:
  // Snapshot with old at the given addresses, memory now new there.
  void prepare(std::initializer_list<uint16_t> addresses, uint8_t old_value = 3,
               uint8_t new_value = 3) {
    for (uint16_t a : addresses) machine_memory[a] = old_value;
    ram_search_snapshot(search_);
    for (uint16_t a : addresses) machine_memory[a] = new_value;
    ram_search_run(search_);
  }
  std::string rows() const {
    char a[kMatchRowChars + 1], b[kMatchRowChars + 1];
    ram_search_match_row(search_, 0, a, sizeof a);
    ram_search_match_row(search_, 1, b, sizeof b);
    return std::string(a) + "|" + b;
  }
  // Rows are compared at full width, filled up with spaces. The text must not be longer than
  // kMatchRowChars, or the unsigned subtraction wraps and the string constructor throws.
  static std::string padded(const std::string& text) {
    return text + std::string(kMatchRowChars - text.size(), ' ');
  }
};

TEST_F(RamSearchTest, MatchesNeedBothBytes) {
  machine_memory[0x0100] = 3;  // unchanged 3: matches old 3 -> new 3
  machine_memory[0x7000] = 3;
  machine_memory[0x7001] = 3;
  ram_search_snapshot(search_);
  machine_memory[0x7000] = 9;  // left 3
  machine_memory[0x7002] = 3;  // was 0xFF
  ram_search_run(search_);
  EXPECT_EQ(search_.match_count, 2);
  EXPECT_EQ(search_.matches[0], 0x0100);
  EXPECT_EQ(search_.matches[1], 0x7001);
  // The snapshot is kept between runs, so a changed scan byte searches the same pair of states
  // again: 0x7000 went from 3 to 9.
  search_.scan_new = 9;
  ram_search_run(search_);
  EXPECT_EQ(search_.match_count, 1);
  EXPECT_EQ(search_.matches[0], 0x7000);
  // The cartridge area is not searched.
  search_.scan_old = search_.scan_new = 0xFF;
  ram_search_run(search_);
  // The four addresses written above are not 0xFF on both sides; the rest of the searched bytes
  // are.
  EXPECT_EQ(search_.match_count, 0x8000 - 4);
}

TEST_F(RamSearchTest, MatchRows) {
  struct Case {
    std::initializer_list<uint16_t> addresses;
    std::string row0, row1;
  };
  const Case cases[] = {
      {{}, "No match", ""},
      {{0x7001, 0x0002, 0x6ABC}, "0002,6ABC,7001", ""},
      {{1, 2, 3, 4, 5}, "0001,0002,0003,0004,0005", ""},
      {{1, 2, 3, 4, 5, 6, 7}, "0001,0002,0003,0004,0005", "0006,0007"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       "0001,0002,0003,0004,0005",
       "0006,0007,0008,0009,000A ... (10)"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x7FFF, 0x5000},
       "0001,0002,0003,0004,0005",
       "0006,0007,0008,0009,000A ... (12)"},
  };
  for (const Case& c : cases) {
    std::memset(machine_memory, 0xFF, kMemorySize);
    // This already searches, but with the scan bytes left from before; the run after they are set
    // gives the matches that count.
    prepare(c.addresses, 0x20, 0x21);
    search_.scan_old = 0x20;
    search_.scan_new = 0x21;
    ram_search_run(search_);
    EXPECT_EQ(rows(), padded(c.row0) + "|" + padded(c.row1));
  }
}

TEST_F(RamSearchTest, ManyMatchesCountAll) {
  std::memset(machine_memory, 0, kSearchSize);
  ram_search_snapshot(search_);
  search_.scan_old = search_.scan_new = 0;
  ram_search_run(search_);
  EXPECT_EQ(search_.match_count, 0x8000);
  // Addresses are in hex but the total is in decimal: 0x8000 matches read as 32768.
  EXPECT_EQ(rows(), padded("0000,0001,0002,0003,0004") + "|" +
                        padded("0005,0006,0007,0008,0009 ... (32768)"));
}

TEST_F(RamSearchTest, AddFillsTheEmptySlotsWithTheLowestMatches) {
  for (int i = 0; i < kCheatCount; ++i) set_cheat(app.cheats[i], 2, 0x100 + i, 0, "mine");
  for (int slot : {2, 5, 9}) clear_cheat(app.cheats[slot]);
  search_.scan_old = 0x10;
  search_.scan_new = 0x11;
  search_.poke_value = 0x63;
  // Seven matches meet three empty slots. In address order 6002, 6003 and 6004 go to slots 2, 5
  // and 9, the other four are dropped, and the selected slot 0 stays as it is.
  prepare({0x7300, 0x6004, 0x7100, 0x6002, 0x7FF0, 0x6003, 0x7200}, 0x10, 0x11);
  ASSERT_EQ(search_.match_count, 7);
  menu_.slot = 0;
  EXPECT_TRUE(add_cheats_from_matches(search_, app.cheats, menu_.slot));
  EXPECT_EQ(app.cheats[2].status, kCheatEnabled);
  EXPECT_EQ(table(),
            "0:2,0100,00,mine\n1:2,0101,00,mine\n2:1,6002,63,Cheat 6002\n"
            "3:2,0103,00,mine\n4:2,0104,00,mine\n5:1,6003,63,Cheat 6003\n"
            "6:2,0106,00,mine\n7:2,0107,00,mine\n8:2,0108,00,mine\n9:1,6004,63,Cheat 6004\n");
}

TEST_F(RamSearchTest, AddWithAFullTableReplacesTheSelectedSlot) {
  for (int i = 0; i < kCheatCount; ++i) set_cheat(app.cheats[i], 1, 0x100 + i, 0, "mine");
  std::string before = table();
  search_.scan_old = 0x10;
  search_.scan_new = 0x11;
  prepare({0x7001, 0x7002}, 0x10, 0x11);
  // With no empty slot only the lowest match, 0x7001, is stored, over slot 4; 0x7002 is left out.
  EXPECT_TRUE(add_cheats_from_matches(search_, app.cheats, 4));
  EXPECT_EQ(app.cheats[4].address, 0x7001);
  EXPECT_EQ(app.cheats[4].value, 3);  // the poke value's start
  EXPECT_STREQ(app.cheats[4].comment, "Cheat 7001");
  // Putting the old entry back lets one table comparison show that the other slots were not
  // touched.
  app.cheats[4] = CheatEntry{};
  set_cheat(app.cheats[4], 1, 0x104, 0, "mine");
  EXPECT_EQ(table(), before);
}

TEST_F(RamSearchTest, AddWithoutMatchesChangesNothing) {
  prepare({});
  set_cheat(app.cheats[3], 1, 0x7000, 1, "x");
  search_.scan_old = 0x42;
  ram_search_run(search_);
  ASSERT_EQ(search_.match_count, 0);
  std::string before = table();
  EXPECT_FALSE(add_cheats_from_matches(search_, app.cheats, 0));
  EXPECT_EQ(table(), before);
}

}  // namespace
