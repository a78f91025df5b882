// The bundled roms/ directory: our cartridges as plain images, and the one
// inside the build-made ".zip", which the archive reader must load.
#include <cstdlib>
#include <string>

#include "machine/cartridge.h"
#include "machine/file_fixture.h"
#include "machine/machine_fixture.h"

namespace {

// Checks that each plain image read from roms/ equals the cartridge of that name under the build
// directory, then takes the zipped one through entry lookup, extraction and a full load, comparing
// it with the build's copy each time.
const std::string kRoms = std::string(CV_DATA_DIR) + "/roms/";
const std::string kCarts = std::string(CV_BINARY_DIR) + "/assets/carts/";

class BundledRomsTest : public MachineTest {};

TEST_F(BundledRomsTest, PlainImagesAreOurCartridges) {
  for (const char* c : {"demo", "text", "gfx1", "gfx2", "multicolour", "midframe", "sprites16",
                        "controller", "counter"}) {
    std::vector<uint8_t> image = read_file(kRoms + c + ".rom");
    ASSERT_EQ(image.size(), 8192u) << c;
    EXPECT_EQ(image, read_file(kCarts + c + ".rom")) << c;
  }
}

TEST_F(BundledRomsTest, ArchiveHoldsTheSpritesCartridge) {
  const std::string zip = kRoms + "sprites.zip";
  // Asking for rom.col yields sprites.col, the name the read below uses.
  ASSERT_STREQ(find_archive_entry(zip.c_str(), "rom.col"), "sprites.col");
  size_t size = 0;
  uint8_t* data = read_archive_entry(zip.c_str(), "sprites.col", &size);
  ASSERT_NE(data, nullptr);
  std::vector<uint8_t> entry(data, data + size);
  // The caller owns the returned buffer; the vector already holds a copy.
  std::free(data);
  EXPECT_EQ(entry, read_file(kCarts + "sprites.rom"));
  // A successful load calls both hooks, so each gets an empty body.
  machine_hooks.set_game = [](const char*) {};
  machine_hooks.load_game_files = [] {};
  EXPECT_EQ(load_cartridge(zip.c_str(), 1), 0);
  // 0xA000 - 0x8000 is 8192 bytes, so equality also fixes the entry's length.
  EXPECT_EQ(std::vector<uint8_t>(machine_memory + 0x8000, machine_memory + 0xA000), entry);
}

}  // namespace
