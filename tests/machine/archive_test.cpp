// Cartridges from ".zip" archives: which entry is chosen, long names,
// sizes, the ".zip" retry, damaged and oversized entries. The archives are
// made here.
#include <string>

#include "machine/cartridge.h"
#include "machine/file_fixture.h"
#include "machine/machine_fixture.h"

namespace {

std::string hook_trace;

class ArchiveTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    hook_trace.clear();
    machine_hooks.set_game = [](const char*) { hook_trace += "game;"; };
    machine_hooks.load_game_files = [] { hook_trace += "files;"; };
  }
  TempDir dir;
};

struct FindCase {
  const char* what;
  std::vector<std::string> names;
  const char* expect;  // nullptr: none
};

TEST_F(ArchiveTest, EntrySearch) {
  const FindCase cases[] = {
      {"readme then GAME.COL", {"readme.txt", "GAME.COL"}, "GAME.COL"},
      {"game.rom", {"game.rom"}, "game.rom"},
      {"in a folder", {"docs/", "docs/a.txt", "carts/Game.Col"}, "carts/Game.Col"},
      // An extension wins over a name that merely contains a fragment.
      {"Promo.txt before GAME.COL", {"readme.txt", "Promo.txt", "GAME.COL"}, "GAME.COL"},
      {"Colors.txt before game.col", {"Colors.txt", "game.col"}, "game.col"},
      {"promo.png before game.rom", {"promo.png", "game.rom"}, "game.rom"},
      {"only at the very end", {"game.col.txt", "x.rom"}, "x.rom"},
      {"the first extension", {"a.ROM", "b.col"}, "a.ROM"},
      // Folder entries are never taken.
      {"roms/ before its cartridge", {"roms/", "roms/game.col"}, "roms/game.col"},
      {"folders only", {"roms/", "colour\\"}, nullptr},
      // Without an extension, the first name holding a fragment, as before.
      {"fragment anywhere, any case", {"x.bin", "CoLeCo.bin"}, "CoLeCo.bin"},
      {"first of two holding one", {"Colors.txt", "promo.png"}, "Colors.txt"},
      {"nothing fits", {"readme.txt", "game.bin"}, nullptr},
  };
  for (const auto& c : cases) {
    std::vector<ZipEntry> entries;
    for (const auto& n : c.names) entries.push_back({n, {1, 2, 3}});
    std::string p = dir.file("search.zip");
    std::remove(p.c_str());
    write_zip(p, entries);
    const char* got = find_archive_entry(p.c_str(), "rom.col");
    if (c.expect)
      EXPECT_STREQ(got, c.expect) << c.what;
    else
      EXPECT_EQ(got, nullptr) << c.what;
  }
}

TEST_F(ArchiveTest, MissingOrNotAnArchive) {
  EXPECT_EQ(find_archive_entry(dir.file("nothing").c_str(), "rom.col"), nullptr);
  write_file(dir.file("junk.zip"), cart_image(5000));
  EXPECT_EQ(find_archive_entry(dir.file("junk.zip").c_str(), "rom.col"), nullptr);
  EXPECT_EQ(load_cartridge(dir.file("junk.zip").c_str(), 1), 1);
  EXPECT_EQ(hook_trace, "");  // nothing changed
}

TEST_F(ArchiveTest, RetriesWithZipAppended) {
  write_zip(dir.file("Game.zip"), {{"game.col", cart_image(8192)}});
  std::string bare = dir.file("Game");
  EXPECT_STREQ(find_archive_entry(bare.c_str(), "rom.col"), "game.col");
  EXPECT_EQ(bare, dir.file("Game"));  // the caller's path is left as it was
  EXPECT_EQ(load_cartridge(bare.c_str(), 1), 0);
}

struct LoadCase {
  const char* what;
  std::vector<uint8_t> image;
  int result;
};

TEST_F(ArchiveTest, SizesAndSignatures) {
  const LoadCase cases[] = {
      {"4096 bytes, as from a file", cart_image(4096), 0},
      {"4097 bytes", cart_image(4097), 0},
      {"AA 55", cart_image(8192, 0xAA, 0x55), 0},
      {"bad signature", cart_image(8192, 0x00, 0x00), 1},
      {"32 KB", cart_image(32768), 0},
  };
  for (const auto& c : cases) {
    std::string p = dir.file("load.zip");
    std::remove(p.c_str());
    write_zip(p, {{"readme.txt", {'h', 'i'}}, {"game.col", c.image}});
    hook_trace.clear();
    EXPECT_EQ(load_cartridge(p.c_str(), 1), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(std::memcmp(machine_memory + 0x8000, c.image.data(), c.image.size()), 0) << c.what;
      EXPECT_EQ(hook_trace, "game;files;") << c.what;
    } else {
      EXPECT_EQ(hook_trace, "") << c.what;  // the running game keeps its name
    }
  }
}

TEST_F(ArchiveTest, WhatAFailedEntryLeavesInTheCartridgeArea) {
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    uint8_t at0, at1;  // 0x8000, 0x8001 afterwards (0xFF: untouched)
  };
  const Case cases[] = {
      {"bad signature: the two bytes are copied", cart_image(8192, 0x12, 0x34), 0x12, 0x34},
      {"40 000 bytes, no cartridge size: nothing is copied", cart_image(40000, 0x12, 0x34), 0xFF,
       0xFF},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(alloc_machine());
    std::string p = dir.file("fail.zip");
    std::remove(p.c_str());
    write_zip(p, {{"game.col", c.image}});
    EXPECT_EQ(load_cartridge(p.c_str(), 1), 1) << c.what;
    EXPECT_EQ(machine_memory[0x8000], c.at0) << c.what;
    EXPECT_EQ(machine_memory[0x8001], c.at1) << c.what;
    EXPECT_EQ(machine_memory[0x8002], 0xFF) << c.what;
  }
}

TEST_F(ArchiveTest, OversizedEntryIsReadOnlyUpToTheLimit) {
  // 4 MB that compress to almost nothing: the reader must not take it all,
  // and the load refuses it as larger than any cartridge.
  auto image = cart_image(4 << 20);
  std::string p = dir.file("huge.zip");
  write_zip(p, {{"huge.rom", image}});
  size_t size = 0;
  uint8_t* data = read_archive_entry(p.c_str(), "huge.rom", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, kArchiveReadLimit);
  EXPECT_EQ(size, (1u << 20) + 1);
  EXPECT_EQ(std::memcmp(data, image.data(), size), 0);
  std::free(data);
  EXPECT_EQ(load_cartridge(p.c_str(), 1), 1);
  EXPECT_EQ(cartridge_last_error(), CartError::kTooLarge);
  EXPECT_EQ(machine_memory[0x8000], 0xFF) << "nothing copied";
}

TEST_F(ArchiveTest, DamagedEntryIsAFailedLoad) {
  auto image = cart_image(8192);
  std::string p = dir.file("damaged.zip");
  write_zip(p, {{"game.col", image, true}});
  auto bytes = read_file(p);
  // The entry is stored as is: find its data and change one byte of it.
  auto at = std::search(bytes.begin(), bytes.end(), image.begin() + 100, image.begin() + 140);
  ASSERT_NE(at, bytes.end());
  *at ^= 0x01;
  write_file(p, bytes);
  size_t size = 0;
  EXPECT_EQ(read_archive_entry(p.c_str(), "game.col", &size), nullptr);
  reg(1, 0xE0);
  EXPECT_EQ(load_cartridge(p.c_str(), 1), 1);
  EXPECT_EQ(vdp.regs[1], 0xE0);  // no reset
  EXPECT_EQ(hook_trace, "");     // and no new name
}

TEST_F(ArchiveTest, DirectoryEntryAndMissingEntry) {
  std::string p = dir.file("dir.zip");
  write_zip(p, {{"roms/", {}}, {"roms/game.col", cart_image(8192)}});
  size_t size = 0;
  EXPECT_EQ(read_archive_entry(p.c_str(), "roms/", &size), nullptr);
  EXPECT_EQ(read_archive_entry(p.c_str(), "other.col", &size), nullptr);
  EXPECT_EQ(read_archive_entry(p.c_str(), "ROMS/GAME.COL", &size), nullptr);  // names are exact
  EXPECT_STREQ(find_archive_entry(p.c_str(), "rom.col"), "roms/game.col");
  EXPECT_EQ(load_cartridge(p.c_str(), 1), 0);
}

TEST_F(ArchiveTest, LongNamesAreTakenWhole) {
  // Two names alike in their first 300 bytes: cut to 255 bytes they would
  // be one name holding no fragment at all.
  const std::string common = "carts/" + std::string(300, 'x');
  const std::string backup = common + "a.col.bak", game = common + "b.col";
  auto image = cart_image(8192, 0x55, 0xAA, 3);
  std::string p = dir.file("long.zip");
  write_zip(p, {{backup, cart_image(8192, 0xAA, 0x55, 9)}, {game, image}});
  ASSERT_STREQ(find_archive_entry(p.c_str(), "rom.col"), game.c_str());
  size_t size = 0;
  uint8_t* data = read_archive_entry(p.c_str(), game.c_str(), &size);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(size, image.size());
  EXPECT_EQ(std::memcmp(data, image.data(), size), 0);
  std::free(data);
  ASSERT_EQ(load_cartridge(p.c_str(), 1), 0);
  EXPECT_EQ(std::memcmp(machine_memory + 0x8000, image.data(), image.size()), 0);
}

// Writes v little-endian at bytes[at].
void put_le32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST_F(ArchiveTest, EntryOfAnotherSizeThanDeclaredIsAFailedLoad) {
  // The size is recorded twice, in the entry's own header and in the
  // archive's directory; both are changed, as a damaged archive may have.
  constexpr size_t kLocalSizeField = 22, kDirectorySizeField = 24;
  const uint8_t kDirectorySignature[] = {'P', 'K', 1, 2};
  struct Case {
    const char* what;
    uint32_t declared;
  };
  const Case cases[] = {
      // The data ends first: minizip never reaches its checksum test.
      {"declared larger than the data", 16384},
      {"declared smaller than the data", 5000},
  };
  for (const Case& c : cases) {
    std::string p = dir.file("resized.zip");
    std::remove(p.c_str());
    write_zip(p, {{"game.col", cart_image(8192)}});
    auto bytes = read_file(p);
    auto directory = std::search(bytes.begin(), bytes.end(), std::begin(kDirectorySignature),
                                 std::end(kDirectorySignature));
    ASSERT_NE(directory, bytes.end());
    put_le32(bytes, kLocalSizeField, c.declared);
    put_le32(bytes, static_cast<size_t>(directory - bytes.begin()) + kDirectorySizeField,
             c.declared);
    write_file(p, bytes);
    size_t size = 0;
    EXPECT_EQ(read_archive_entry(p.c_str(), "game.col", &size), nullptr) << c.what;
    reg(1, 0xE0);
    hook_trace.clear();
    EXPECT_EQ(load_cartridge(p.c_str(), 1), 1) << c.what;
    EXPECT_EQ(vdp.regs[1], 0xE0) << c.what;  // no reset
    EXPECT_EQ(hook_trace, "") << c.what;
  }
}

}  // namespace
