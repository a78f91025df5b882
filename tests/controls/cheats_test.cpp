// The cheat table: the ".cht" file's lines, the ten-slot limit, the write
// that replaces the file, and the per-frame application without mirrors.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "controls/config_file.h"
#include "menus/cheats/cheat_fixture.h"
#include "z80/z80.h"

namespace {

class CheatsTest : public CheatTest {
 protected:
  std::string load(const std::string& text) {
    write_file(path("cht/default.cht"), text);
    EXPECT_EQ(load_game_cheats(), 0);
    return table();
  }
};

TEST_F(CheatsTest, FileLines) {
  const std::string tail(30, 'd');
  struct Case {
    std::string text;
    std::string table;
  };
  const Case cases[] = {
      {"1,7012,5,Lives\n", "0:1,7012,05,Lives\n"},
      {"2,7012,5,Off\n", "0:2,7012,05,Off\n"},  // disabled
      {"0,7012,5,gone\n1,7013,6,kept\n", "0:1,7013,06,kept\n"},
      {"#1,7012,5,comment\n", ""},
      {"1,7012,5\n", ""},                       // two commas
      {"x,7012,5,c\n", ""},                     // status not decimal
      {"1,zz,5,c\n", ""},                       // address not hexadecimal
      {"1,7012,,c\n", ""},                      // no value
      {"1, 7012,0x5,c\n", "0:1,7012,05,c\n"},   // read as the C library reads numbers
      {"1,ffff,1ff,c\n", "0:1,7FFF,FF,c\n"},    // address masked, value's low byte
      {"257,7012,5,c\n", "0:1,7012,05,c\n"},    // status's low byte
      {"1,7012,5,a,b\n", "0:1,7012,05,a,b\n"},  // the comment is the rest
      {"1,7012,5," + tail + "\n", "0:1,7012,05," + tail.substr(0, 24) + "\n"},
      {"1,7012,5,\r\n", "0:1,7012,05,\n"},
      {"1,7012,5,c\r1,7013,6,d\n", "0:1,7012,05,c\n"},  // cut at the first CR
      {"1,7012,5,last", "0:1,7012,05,last\n"},          // no line end
  };
  for (const Case& c : cases) EXPECT_EQ(load(c.text), c.table) << c.text;
}

TEST_F(CheatsTest, TailOfAnOverLongLineIsNoLine) {
  // The first 511 characters end just before a text that reads as a cheat.
  std::string first = "1,7012,5,";
  first += std::string(511 - first.size(), 'a');
  EXPECT_EQ(load(first + "1,7013,6,tail\n2,7014,7,next\n"),
            "0:1,7012,05," + std::string(24, 'a') + "\n1:2,7014,07,next\n");
}

TEST_F(CheatsTest, EleventhCheatIsIgnored) {
  std::string text = "0,7000,0,not a slot\n";
  for (int i = 0; i < 11; ++i) text += "1,70" + std::to_string(10 + i) + ",1,c\n";
  load(text);
  EXPECT_EQ(app.cheats[0].address, 0x7010);
  EXPECT_EQ(app.cheats[9].address, 0x7019);
  EXPECT_EQ(empty_cheat_count(), 0);
}

TEST_F(CheatsTest, MissingFileEmptiesTheTable) {
  load("1,7012,5,a\n1,7013,6,b\n");
  ASSERT_EQ(std::remove(path("cht/default.cht").c_str()), 0);
  EXPECT_EQ(load_game_cheats(), 0);
  EXPECT_EQ(table(), "");
  // The game's own file on a cartridge or state load; none empties it.
  load("1,7012,5,a\n");
  std::snprintf(app.game_name, sizeof app.game_name, "other");
  load_game_files();
  EXPECT_EQ(table(), "");
  write_file(path("cht/other.cht"), "2,6000,1,o\n");
  load_game_files();
  EXPECT_EQ(table(), "0:2,6000,01,o\n");
}

TEST_F(CheatsTest, SaveWritesUsedSlotsInOrder) {
  set_cheat(app.cheats[0], 1, 0x7012, 5, "Lives");
  set_cheat(app.cheats[3], 2, 0x0ABC, 0xFF, "Off, for now");
  set_cheat(app.cheats[9], 7, 0x6000, 0, "");
  EXPECT_EQ(save_game_cheats(), 0);
  EXPECT_EQ(read_file(path("cht/default.cht")),
            "1,7012,5,Lives\n2,abc,ff,Off, for now\n7,6000,0,\n");
  EXPECT_FALSE(file_exists(path("cht/default.cht.tmp").c_str()));
  EXPECT_EQ(load_game_cheats(), 0);
  // Read back in slot order without gaps.
  EXPECT_EQ(table(), "0:1,7012,05,Lives\n1:2,0ABC,FF,Off, for now\n2:7,6000,00,\n");
}

TEST_F(CheatsTest, FailedSaveLeavesTheOldFile) {
  write_file(path("cht/default.cht"), "1,7012,5,old\n");
  for (int i = 0; i < kCheatCount; ++i)
    set_cheat(app.cheats[i], 1, 0x7000 + i, 1, "a long comment text");
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 40;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int result = save_game_cheats();
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(read_file(path("cht/default.cht")), "1,7012,5,old\n");
  EXPECT_FALSE(file_exists(path("cht/default.cht.tmp").c_str()));
  // No cheat directory: nothing is created.
  std::snprintf(app.home_dir, sizeof app.home_dir, "%s/missing", dir_.c_str());
  EXPECT_EQ(save_game_cheats(), 1);
}

TEST_F(CheatsTest, ApplyWritesOnlyTheEnabledBytes) {
  z80_write(0x7012, 0x40);  // the game's own write reaches every mirror
  set_cheat(app.cheats[0], kCheatEnabled, 0x7012, 0x99, "");
  set_cheat(app.cheats[1], kCheatDisabled, 0x7013, 0x99, "");
  set_cheat(app.cheats[2], 3, 0x7014, 0x99, "");  // other statuses are disabled too
  set_cheat(app.cheats[4], kCheatEnabled, 0x1000, 0x77, "");
  apply_cheats();
  EXPECT_EQ(machine_memory[0x7012], 0x99);
  for (uint16_t mirror = 0x6012; mirror < 0x8000; mirror += 0x400)
    EXPECT_EQ(machine_memory[mirror], mirror == 0x7012 ? 0x99 : 0x40) << std::hex << mirror;
  EXPECT_EQ(machine_memory[0x7013], 0xFF);
  EXPECT_EQ(machine_memory[0x7014], 0xFF);
  EXPECT_EQ(machine_memory[0x1000], 0x77);  // direct, past the bus's read-only areas
  // Until the game writes the cell itself its mirrors keep the old byte.
  z80_write(0x6412, 0x41);
  EXPECT_EQ(machine_memory[0x7012], 0x41);
  apply_cheats();
  EXPECT_EQ(machine_memory[0x7012], 0x99);
  EXPECT_EQ(machine_memory[0x6412], 0x41);
}

TEST_F(CheatsTest, InputStepAppliesThem) {
  set_cheat(app.cheats[0], kCheatEnabled, 0x7020, 0x12, "");
  frame();
  EXPECT_EQ(machine_memory[0x7020], 0x12);
}

}  // namespace
