// Cartridges of every size: which images load (from a file and from an
// archive entry alike) and why the others are refused; page selection by
// data read and by instruction fetch; and our assembled bank-switched
// cartridges run with the BIOS: a byte from every page of 128 KB and of
// 1 MB, pages switched inside the frame interrupt, a state saved on page 5
// running on identically, a program under 1 KB, and one image from a file
// and from an archive giving the same frames.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine/cartridge.h"
#include "machine/file_fixture.h"
#include "machine/machine_fixture.h"
#include "machine/state_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// pages * 16 KB: page k filled with 0x40 + k, the last page starting with
// the header 0x55 0xAA (unless header_page says another, or -1 for none).
Bytes banked_image(size_t size, long header_page = -2) {
  Bytes v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(0x40 + (i >> 14));
  const size_t pages = size / kPageSize;
  if (header_page == -2) header_page = static_cast<long>(pages) - 1;
  if (header_page >= 0) {
    v[header_page * kPageSize] = 0x55;
    v[header_page * kPageSize + 1] = 0xAA;
  }
  return v;
}

// A small program: the header with its start address at 0x800C, then
// `size` - 12 bytes of code (NOPs).
Bytes small_image(size_t size, uint16_t start = 0x800C) {
  Bytes v(size, 0x00);
  v[0] = 0x55;
  v[1] = 0xAA;
  if (size >= 12) {
    v[10] = static_cast<uint8_t>(start);
    v[11] = static_cast<uint8_t>(start >> 8);
  }
  return v;
}

Bytes plus_one(Bytes b) {
  b.push_back(0);
  return b;
}

Bytes address_space() {
  Bytes v(kMemorySize);
  copy_address_space(v.data());
  return v;
}

class CartridgeBanksTest : public MachineTest {
 protected:
  TempDir dir;
};

TEST_F(CartridgeBanksTest, ImagesOfEverySizeFromFileAndArchiveAlike) {
  struct Case {
    const char* what;
    Bytes image;
    CartError error;  // kNone: loads
    int pages;
  };
  const Case cases[] = {
      {"1 KB program with its header whole", small_image(1024), CartError::kNone, 0},
      {"12 bytes: the header through the start address", small_image(12, 0x8000), CartError::kNone,
       0},
      {"11 bytes: cut before the start address's high byte", small_image(11), CartError::kTooShort,
       0},
      {"2 KB whose start address lies past its end", small_image(2048, 0x8800),
       CartError::kTooShort, 0},
      {"40 000 bytes: over 32 KB and no page multiple", cart_image(40000), CartError::kNotPages, 0},
      {"48 KB: three pages, no power of two", banked_image(48 << 10), CartError::kNotPages, 0},
      {"64 KB", banked_image(64 << 10), CartError::kNone, 4},
      {"128 KB", banked_image(128 << 10), CartError::kNone, 8},
      {"1 MB", banked_image(1 << 20), CartError::kNone, 64},
      {"1 MB with the header only at its start", banked_image(1 << 20, 0),
       CartError::kNoBankedHeader, 0},
      {"1 MB with no header anywhere", banked_image(1 << 20, -1), CartError::kNoBankedHeader, 0},
      {"1 MB + 1", plus_one(banked_image(1 << 20)), CartError::kTooLarge, 0},
      {"2 MB", banked_image(2 << 20), CartError::kTooLarge, 0},
  };
  for (const Case& c : cases) {
    for (int archive = 0; archive <= 1; ++archive) {
      SCOPED_TRACE(std::string(c.what) + (archive ? " (archive)" : " (file)"));
      ASSERT_TRUE(alloc_machine());
      std::memset(machine_memory + 0x8000, 0x11, 0x8000);  // a previous cartridge
      std::string path = dir.file(archive ? "game.zip" : "game.rom");
      std::remove(path.c_str());
      if (archive)
        write_zip(path, {{"game.rom", c.image}});
      else
        write_file(path, c.image);
      const Bytes before = address_space();
      const int result = load_cartridge(path.c_str(), archive);
      if (c.error != CartError::kNone) {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(cartridge_last_error(), c.error) << cartridge_error_text(cartridge_last_error());
        if (c.image.size() > static_cast<size_t>(kCartridgeMax)) {
          EXPECT_TRUE(address_space() == before) << "a refused large image changes nothing";
        }
        continue;
      }
      ASSERT_EQ(result, 0) << cartridge_error_text(cartridge_last_error());
      EXPECT_EQ(cart_banks.pages, c.pages);
      EXPECT_EQ(z80_plain_reads, c.pages == 0) << "plain reads only where no read selects";
      if (c.pages == 0) {
        EXPECT_EQ(std::memcmp(machine_memory + 0x8000, c.image.data(), c.image.size()), 0);
        EXPECT_EQ(machine_memory[0x8000 + c.image.size()], 0xFF) << "filled above its end";
        EXPECT_EQ(z80_read(0xFFFF), 0xFF);
      } else {
        const size_t last = c.image.size() - kPageSize;
        EXPECT_EQ(std::memcmp(machine_memory + 0x8000, c.image.data() + last, kPageSize), 0);
        EXPECT_EQ(z80_read(0xC000), 0x40) << "page 0 at power-on";
      }
    }
  }
}

TEST_F(CartridgeBanksTest, RefusedLargeImageChangesNothing) {
  const std::string path = dir.file("bad.rom");
  write_file(path, banked_image(256 << 10));
  ASSERT_EQ(load_cartridge(path.c_str(), 0), 0);
  select_cartridge_page(3);
  reg(1, 0xE0);
  const Bytes before = address_space();
  for (const Bytes& bad : {banked_image(256 << 10, -1), cart_image(40000), banked_image(2 << 20)}) {
    write_file(path, bad);
    EXPECT_EQ(load_cartridge(path.c_str(), 0), 1);
    EXPECT_EQ(address_space(), before);
    EXPECT_EQ(cartridge_page(), 3);
    EXPECT_FALSE(z80_plain_reads) << "reads still select";
    EXPECT_EQ(vdp.regs[1], 0xE0) << "no reset";
  }
}

TEST_F(CartridgeBanksTest, PagesSelectedByReadsOfTheLast64Addresses) {
  // 8 pages; page 0's byte at 0xFFC5 is a NOP, so the processor can run it.
  Bytes image = banked_image(128 << 10);
  image[0x3FC5] = 0x00;
  const std::string path = dir.file("pages.rom");
  write_file(path, image);
  ASSERT_EQ(load_cartridge(path.c_str(), 0), 0);
  EXPECT_EQ(cartridge_page(), 0);

  // Reads elsewhere and writes anywhere select nothing.
  for (uint16_t a : {0x0000, 0x7FFF, 0x8000, 0xBFFF, 0xC000, 0xFFBF}) z80_read(a);
  for (uint16_t a : {0xFFC3, 0xFFFF}) z80_write(a, 0);
  EXPECT_EQ(cartridge_page(), 0);

  struct Select {
    uint16_t address;
    int page;
  };
  for (const Select& s : {Select{0xFFC5, 5}, {0xFFC9, 1}, {0xFFFF, 7}, {0xFFC0, 0}}) {
    const int before = cartridge_page();
    const uint8_t got = z80_read(s.address);
    EXPECT_EQ(got, image[before * kPageSize + (s.address - 0xC000)])
        << "the byte of the page shown";
    EXPECT_EQ(cartridge_page(), s.page) << std::hex << s.address;
    EXPECT_EQ(z80_read(0xC001), image[s.page * kPageSize + 1]);
  }

  // An instruction fetched from 0xFFC5 selects page 5 too.
  z80.pc = 0xFFC5;
  z80_step();
  EXPECT_EQ(z80.pc, 0xFFC6);
  EXPECT_EQ(cartridge_page(), 5);

  // A reset shows page 0 again.
  machine_reset();
  EXPECT_EQ(cartridge_page(), 0);
  EXPECT_EQ(z80_read(0xC000), 0x40);
}

// Our cartridges run with the BIOS, frame by frame through the hooks.
struct FrameRun {
  int frame = 0;
  int stop_after = 0;
  std::vector<uint64_t> hashes;
  // At the frame-end input step: save when the page is 5 (from this frame
  // on), or load at this frame.
  int save_from = -1, load_at = -1;
  int saved_at = -1;
  std::string state;
  int result = -1;
};
FrameRun run;

int run_input() {
  if (run.save_from >= 0 && run.saved_at < 0 && run.frame >= run.save_from &&
      cartridge_page() == 5) {
    run.result = save_state_file(run.state.c_str(), 1);
    run.saved_at = run.frame;
  }
  if (run.frame == run.load_at) run.result = load_state_file(run.state.c_str(), 1);
  return 0;
}
void run_present() {
  run.hashes.push_back(frame_hash(frame_buffer));
  if (++run.frame == run.stop_after) machine_stop = true;
}

class BankedCartsTest : public MachineTest {
 protected:
  static std::string cart(const char* name) { return std::string(CV_CART_DIR) + "/" + name; }
  // Power-on with the BIOS and the cartridge, then `frames` frames.
  static void boot_and_run(const std::string& path, int archive, int frames,
                           FrameRun r = FrameRun{}) {
    std::memset(machine_memory, 0xFF, kMemorySize);
    ASSERT_EQ(load_bios((std::string(CV_DATA_DIR) + "/coleco.rom").c_str()), 1);
    ASSERT_EQ(load_cartridge(path.c_str(), archive), 0)
        << path << ": " << cartridge_error_text(cartridge_last_error());
    std::memset(frame_buffer, 0, kFrameWidth * kFrameHeight);
    z80.period = line_period;
    machine_reset();
    machine_stop = false;
    run = r;
    run.stop_after = frames;
    machine_hooks.frame_input = run_input;
    machine_hooks.frame_present = run_present;
    z80_run();
  }
  TempDir dir;
};

TEST_F(BankedCartsTest, AByteFromEveryPageOf128KAnd1M) {
  struct Case {
    const char* rom;
    int pages;
  };
  for (const Case& c : {Case{"bank128.rom", 8}, Case{"bank1m.rom", 64}}) {
    SCOPED_TRACE(c.rom);
    boot_and_run(cart(c.rom), 0, 30);
    EXPECT_EQ(cart_banks.pages, c.pages);
    for (int p = 0; p < c.pages; ++p) {
      const int expected =
          p == c.pages - 1 ? 0x55 : 0x40 + p;  // the last page is the code (0x55 0xAA)
      EXPECT_EQ(vdp.vram[0x3C00 + p], expected) << "page " << p;
    }
    // Shown as hexadecimal digits from row 4.
    EXPECT_EQ(vdp.vram[0x1800 + 4 * 32], '4');
    EXPECT_EQ(vdp.vram[0x1800 + 4 * 32 + 2 * c.pages - 1], '5');  // the low digit of 0x55
  }
}

TEST_F(BankedCartsTest, PagesSwitchedInsideTheFrameInterrupt) {
  boot_and_run(cart("banknmi.rom"), 0, 120);
  EXPECT_EQ(machine_memory[0x7012] | machine_memory[0x7013] << 8, 0) << "reads of a wrong page";
  EXPECT_EQ(machine_memory[0x7011], 0x42) << "page 2 read inside the interrupt";
  EXPECT_GE(machine_memory[0x7000], 100) << "frames counted by the interrupt";
}

TEST_F(BankedCartsTest, StateSavedOnPage5RunsOnIdentically) {
  constexpr int kMore = 60;
  FrameRun save_run;
  save_run.state = dir.file("page5.stz");
  save_run.save_from = 20;
  boot_and_run(cart("banknmi.rom"), 0, 100, save_run);
  ASSERT_EQ(run.result, 0);
  ASSERT_GE(run.saved_at, 20);
  ASSERT_LT(run.saved_at + 1 + kMore, 100);
  // The frame of the save step was drawn before it; the next ones after.
  const std::vector<uint64_t> straight(run.hashes.begin() + run.saved_at + 1,
                                       run.hashes.begin() + run.saved_at + 1 + kMore);

  // A fresh start, a few frames in (on another page), then the state.
  FrameRun load_run;
  load_run.state = save_run.state;
  load_run.load_at = 7;
  boot_and_run(cart("banknmi.rom"), 0, 7 + 1 + kMore, load_run);
  ASSERT_EQ(run.result, 0) << state_error_text(state_last_error());
  EXPECT_EQ(cart_banks.pages, 8);
  const std::vector<uint64_t> resumed(run.hashes.begin() + 7 + 1, run.hashes.end());
  EXPECT_EQ(resumed, straight);
}

TEST_F(BankedCartsTest, ProgramUnder1KRuns) {
  ASSERT_LT(read_file(cart("small.rom")).size(), 1024u);
  boot_and_run(cart("small.rom"), 0, 20);
  const char* text = "A PROGRAM UNDER 1 KB";
  EXPECT_EQ(std::memcmp(vdp.vram + 0x1800 + 11 * 32 + 6, text, std::strlen(text)), 0);
}

TEST_F(BankedCartsTest, SameImageFromAFileAndAnArchiveGivesTheSameFrames) {
  for (const char* rom : {"bank128.rom", "small.rom"}) {
    SCOPED_TRACE(rom);
    const std::string zip = dir.file("cart.zip");
    std::remove(zip.c_str());
    write_zip(zip, {{"readme.txt", {'h', 'i'}}, {rom, read_file(cart(rom))}});
    boot_and_run(cart(rom), 0, 40);
    const std::vector<uint64_t> from_file = run.hashes;
    boot_and_run(zip, 1, 40);
    EXPECT_EQ(run.hashes, from_file);
  }
}

}  // namespace
