// Save slots: saving and loading a slot with its thumbnail, states from the
// browser switching the game, the deletion rules, saves that fail without
// harming the old slot, and the browser's thumbnail index.
#include "menus/save_slots.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <vector>

#include "draw/png_io.h"
#include "machine/state_file.h"
#include "menus/current_game.h"
#include "menus/slots_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The live machine as one block of kStateSize bytes. Comparing two of them shows that a load
// restored the machine, or that a refused one left it alone.
Bytes stream() {
  Bytes s(kStateSize);
  state_capture(s.data());
  return s;
}

// A file that cannot be opened gives an empty vector, so comparing with earlier, non-empty content
// also catches a file that vanished.
Bytes file_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so the text is on file before the
// next call reads it.
void put_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class SaveSlotsTest : public SlotsTest {
 protected:
  // The game's name becomes "Frogger", without directory and extension; tests that need another
  // game switch after this.
  void SetUp() override {
    SlotsTest::SetUp();
    set_current_game("roms/Frogger.col");
  }
  // Marks the processor, the RAM and the video RAM, so that a state missing one of them is
  // noticed: 0x8123 puts 0x23 into RAM and 0x81 into video RAM.
  static void change_machine(uint16_t pc) {
    z80.pc = pc;
    machine_memory[0x6000] = static_cast<uint8_t>(pc);
    vdp.vram[0x1000] = static_cast<uint8_t>(pc >> 8);
  }
};

TEST_F(SaveSlotsTest, SaveThenLoadRestoresTheMachineAndShowsTheThumbnail) {
  change_machine(0x8123);
  const Bytes saved = stream();
  ASSERT_EQ(save_state(2), 0);
  const SaveSlot& s = app.slots[2];
  EXPECT_EQ(s.exists, 1);
  EXPECT_EQ(s.thumbnail_loaded, 1);
  EXPECT_NE(s.date, 0u);
  EXPECT_TRUE(exists(slot_file(2, "stz")));
  EXPECT_FALSE(exists(slot_file(2, "stz") + ".tmp"));
  EXPECT_FALSE(exists(slot_file(2, "png") + ".tmp"));

  // The thumbnail is every second pixel of every second row of the frame.
  convert_frame();
  // Coarse steps are enough here; WriteThumbnailSamplesEverySecondPixel compares every pixel.
  for (int r = 0; r < kThumbHeight; r += 13)
    for (int c = 0; c < kThumbWidth; c += 7)
      ASSERT_EQ(px(s.thumbnail, c, r), px(frame_surface, 2 * c, 2 * r)) << c << "," << r;
  SDL_Surface* back = make_565(kThumbWidth, kThumbHeight);
  ASSERT_EQ(read_png_into(back, slot_file(2, "png").c_str()), 1);
  EXPECT_EQ(0, std::memcmp(back->pixels, s.thumbnail->pixels, back->pitch * kThumbHeight));
  SDL_FreeSurface(back);

  // Without this change a load that did nothing would pass.
  change_machine(0x1111);
  ASSERT_EQ(load_slot(2), 0);
  EXPECT_EQ(stream(), saved);
  // Slot 3 was never saved, while 5 and -1 lie outside the slots; all are reported as 1, not as a
  // crash.
  EXPECT_EQ(load_slot(3), 1);
  EXPECT_EQ(load_slot(5), 1);
  EXPECT_EQ(save_state(5), 1);
  EXPECT_EQ(save_state(-1), 1);
}

TEST_F(SaveSlotsTest, WriteThumbnailSamplesEverySecondPixel) {
  const std::string path = dir.file("save/thumb.png");
  // The picture functions return 1 for success, the slot functions 0.
  ASSERT_EQ(write_thumbnail(preview_thumbnail, path.c_str()), 1);
  convert_frame();
  for (int r = 0; r < kThumbHeight; ++r)
    for (int c = 0; c < kThumbWidth; ++c)
      ASSERT_EQ(px(preview_thumbnail, c, r), px(frame_surface, 2 * c, 2 * r)) << c << "," << r;
  SDL_Surface* back = make_565(kThumbWidth, kThumbHeight);
  ASSERT_EQ(read_png_into(back, path.c_str()), 1);
  EXPECT_EQ(0, std::memcmp(back->pixels, preview_thumbnail->pixels, back->pitch * kThumbHeight));
  SDL_FreeSurface(back);
}

TEST_F(SaveSlotsTest, BrowserStateSwitchesTheGameAndLoadsItsSettings) {
  change_machine(0x9000);
  const Bytes saved = stream();
  set_current_game("Pitfall.col");
  ASSERT_EQ(save_state(4), 0);
  // Written after the switch to Pitfall, so the 37 checked below has to come from the settings
  // being read during load_state().
  put_text(dir.file("set/Pitfall.set"), "cv_speed_limiter=37\n");
  // The same stream, plain, under a name the browser shows too.
  std::ofstream(dir.file("save/copy.sta"), std::ios::binary)
      .write(reinterpret_cast<const char*>(saved.data()), saved.size());
  // Another game and another machine, so that both the switch of the name and the restored state
  // can be seen.
  set_current_game("Frogger.col");
  change_machine(0x1234);

  ASSERT_EQ(load_state(dir.file("save/sav_Pitfall_4.stz").c_str()), 0);
  EXPECT_STREQ(app.game_name, "Pitfall");
  EXPECT_EQ(app.settings.speed_limiter, 37);
  EXPECT_EQ(app.slots[4].exists, 1);
  EXPECT_EQ(stream(), saved);

  change_machine(0x1234);
  ASSERT_EQ(load_state(dir.file("save/copy.sta").c_str()), 0);
  // "sav_Pitfall_4" gave the game name between prefix and slot number; a name without that pattern
  // is taken whole.
  EXPECT_STREQ(app.game_name, "copy");
  EXPECT_EQ(stream(), saved);
}

TEST_F(SaveSlotsTest, RefusedBrowserStateKeepsTheGameRunningAndItsName) {
  put_text(dir.file("save/sav_Other_1.stz"), "not a state");
  change_machine(0x4321);
  const Bytes before = stream();
  // The refusal must leave both the name and the machine as they were, so a bad file cannot leave
  // the user with half a switch.
  EXPECT_NE(load_state(dir.file("save/sav_Other_1.stz").c_str()), 0);
  EXPECT_STREQ(app.game_name, "Frogger");
  EXPECT_EQ(stream(), before);
  // A name of over 300 characters is more than Linux file systems commonly accept (255 bytes).
  const std::string long_path = dir.path() + "/" + std::string(300, 'x') + ".stz";
  EXPECT_NE(load_state(long_path.c_str()), 0);
  EXPECT_NE(load_state(nullptr), 0);
  EXPECT_STREQ(app.game_name, "Frogger");
}

TEST_F(SaveSlotsTest, DeletionRules) {
  for (int slot : {0, 3}) ASSERT_EQ(save_state(slot), 0);
  ASSERT_EQ(delete_slot(0), 0);
  EXPECT_FALSE(exists(slot_file(0, "stz")));
  EXPECT_TRUE(exists(slot_file(0, "png")));  // slot 0 keeps its picture
  EXPECT_EQ(app.slots[0].exists, 0);
  // The record is cleared even though the picture file of slot 0 stays.
  EXPECT_EQ(app.slots[0].thumbnail_loaded, 0);
  EXPECT_EQ(app.slots[0].date, 0u);

  ASSERT_EQ(delete_slot(3), 0);
  EXPECT_FALSE(exists(slot_file(3, "stz")));
  EXPECT_FALSE(exists(slot_file(3, "png")));

  // An empty slot: nothing to delete, nothing changes.
  ASSERT_EQ(save_state(1), 0);
  // A neighbour of the empty slot 2: the refused deletions must touch neither its record nor its
  // file.
  const SaveSlot kept = app.slots[1];
  EXPECT_NE(delete_slot(2), 0);
  EXPECT_NE(delete_slot(5), 0);
  EXPECT_EQ(app.slots[1].exists, kept.exists);
  EXPECT_EQ(app.slots[1].date, kept.date);
  EXPECT_TRUE(exists(slot_file(1, "stz")));
}

TEST_F(SaveSlotsTest, NoSaveDirectoryFailsCleanly) {
  // rmdir() needs an empty directory, so this comes before any save.
  ASSERT_EQ(rmdir(dir.file("save").c_str()), 0);
  EXPECT_EQ(save_state(1), 1);
  EXPECT_EQ(app.slots[1].exists, 0);
  EXPECT_EQ(app.slots[1].thumbnail_loaded, 0);
  // A failed save does not create the missing directory either.
  EXPECT_FALSE(exists(dir.file("save")));
}

TEST_F(SaveSlotsTest, SaveCutShortKeepsTheOldSlot) {
  change_machine(0x7777);
  ASSERT_EQ(save_state(1), 0);
  const Bytes old_state = file_bytes(slot_file(1, "stz"));
  const Bytes old_png = file_bytes(slot_file(1, "png"));
  const SaveSlot old_slot = app.slots[1];
  // The copied SaveSlot shares its surface pointer with the live slot, so the pixels need a copy
  // of their own to compare with later.
  Bytes old_picture(static_cast<const uint8_t*>(old_slot.thumbnail->pixels),
                    static_cast<const uint8_t*>(old_slot.thumbnail->pixels) +
                        old_slot.thumbnail->pitch * kThumbHeight);

  // Both a limit inside the state and one that lets the state through but
  // not the picture.
  ASSERT_GT(old_png.size(), old_state.size() + 512);
  // If the old state had 3000 bytes, the second limit would be 3256, while the old picture has
  // more than 3512. The 256 bytes leave room for the new state to come out slightly larger.
  for (rlim_t limit : {rlim_t{100}, static_cast<rlim_t>(old_state.size() + 256)}) {
    // New machine content and a new picture, so that a slot replaced by mistake would differ from
    // the old one.
    change_machine(0x2222);
    draw_picture(5);
    rlimit saved_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default; once ignored, the
    // write fails with an error that save_state() can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_limit;
    // Only the soft limit is lowered. An unprivileged process could not raise the hard one again.
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = save_state(1);
    // Lifted before the checks, because the limit applies to every file the process writes, a test
    // report included.
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(result, 1) << limit;
    EXPECT_EQ(file_bytes(slot_file(1, "stz")), old_state) << limit;
    EXPECT_EQ(file_bytes(slot_file(1, "png")), old_png) << limit;
    EXPECT_FALSE(exists(slot_file(1, "stz") + ".tmp"));
    EXPECT_FALSE(exists(slot_file(1, "png") + ".tmp"));
    EXPECT_EQ(app.slots[1].exists, 1);
    EXPECT_EQ(app.slots[1].thumbnail_loaded, 1);
    // The record in memory must survive as well: the old date here, the old pixels below.
    EXPECT_EQ(app.slots[1].date, old_slot.date);
    EXPECT_EQ(0,
              std::memcmp(app.slots[1].thumbnail->pixels, old_picture.data(), old_picture.size()));
  }
}

TEST_F(SaveSlotsTest, ThumbnailIndexByGame) {
  SDL_Surface* pic = make_565(kThumbWidth, kThumbHeight);
  fill_surface(pic, 0x07E0);
  // Mixed case shows that prefix, game name and extension match in any case. "Two_Words" holds an
  // underscore itself, so the slot number is split off at the last one.
  for (const char* name : {"sav_Pitfall_4.png", "SAV_frogger_2.PNG", "sav_Two_Words_1.png"})
    ASSERT_EQ(write_png_from(pic, dir.file(std::string("save/") + name).c_str()), 1);
  // Entries that must not yield a picture: no slot number, unreadable content, a hidden file and a
  // directory.
  put_text(dir.file("save/sav_nounderscore.png"), "x");
  put_text(dir.file("save/sav_Broken_1.png"), "not a png");
  put_text(dir.file("save/.sav_Hidden_1.png"), "x");
  ASSERT_EQ(mkdir(dir.file("save/sav_Dir_1.png").c_str(), 0700), 0);
  SDL_FreeSurface(pic);
  scan_save_thumbnails();

  struct Case {
    const char* path;
    int found;
  };
  // Only the base name counts: "FROGGER.zip" finds SAV_frogger_2.PNG whatever the directory and
  // extension, and "roms/.col" has no name left to look up.
  const Case cases[] = {
      {"roms/pitfall.col", 1},
      {"FROGGER.zip", 1},
      {"./roms/Two_Words.rom", 1},
      {"roms/Unknown.col", 0},
      {"roms/Broken.col", 0},
      {"roms/Dir.col", 0},
      {"roms/.col", 0},
      {"", 0},
      {"roms/Hidden.col", 0},
  };
  for (const Case& c : cases) {
    // Blanked each time, so that the green of an earlier hit cannot pass for this one.
    fill_surface(preview_thumbnail, 0);
    EXPECT_EQ(find_game_thumbnail(c.path), c.found) << c.path;
    if (c.found) {
      EXPECT_EQ(px(preview_thumbnail, 5, 5), 0x07E0) << c.path;
    }
  }

  // A directory that cannot be opened leaves the index empty.
  ASSERT_EQ(rename(dir.file("save").c_str(), dir.file("gone").c_str()), 0);
  scan_save_thumbnails();
  ASSERT_EQ(rename(dir.file("gone").c_str(), dir.file("save").c_str()), 0);
  // The picture is back in place, but lookups use the index of the last scan, which found no
  // directory.
  EXPECT_EQ(find_game_thumbnail("roms/Pitfall.col"), 0);
}

}  // namespace
