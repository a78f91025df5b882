// The file browser's screen loop driven by scripted buttons on the virtual
// clock over a scratch data directory: choosing and loading by kind, backing
// out, the directory moves, LEFT and RIGHT, delete, the empty list, paths
// too long, the selection between openings, the letter jump through the
// keypad, and what the screen shows.
#include "menus/browser/file_browser.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/startup.h"
#include "controls/app_state.h"
#include "controls/buttons.h"
#include "controls/host.h"
#include "controls/keymap.h"
#include "controls/keypad.h"
#include "draw/png_fixture.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "menus/browser/browser_comment.h"
#include "menus/browser/browser_list.h"
#include "menus/browser/browser_screen.h"
#include "menus/browser/browser_state.h"
#include "menus/browser/comments.h"
#include "menus/browser/file_kinds.h"
#include "menus/menu_loop.h"
#include "menus/screen_fixture.h"
#include "menus/watchdog.h"
#include "z80/z80.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBundledRoms = fs::path(CV_DATA_DIR) / "roms";

// Linux key codes of the handheld's buttons.
enum : uint16_t {
  kUp = 103,
  kRight = 106,
  kDown = 108,
  kLeft = 105,
  kY = 57,
  kB = 29,
  kX = 56,
  kA = 42,
  kSelect = 1,
  kStart = 28,
  kL = 15,
  kR = 14,
};

constexpr int kWatchSeconds = 20;

std::vector<uint8_t> file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_text(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

class FileBrowserTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    host_use_virtual();
    host_virtual_reset(10000);
    // Every clock reading moves on 1 ms, so the browser's polling loop
    // sees time pass and a held button repeats after 150 readings.
    host_virtual_set_tick_step(1);
    init_input();
    reset_keypad_state();
    old_cwd_ = fs::current_path();
    char tmpl[] = "/tmp/cv_file_browser_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::current_path(dir_);
    std::memset(&app, 0, sizeof app);
    std::snprintf(app.home_dir, sizeof app.home_dir, ".");
    std::snprintf(app.game_name, sizeof app.game_name, "default");
    for (const char* sub : {"roms", "save", "set", "kbd", "joy", "cht", "txt"})
      fs::create_directory(sub);
    preview_thumbnail = make_565(kThumbWidth, kThumbHeight);
    for (SaveSlot& s : app.slots) s.thumbnail = make_565(kThumbWidth, kThumbHeight);
    ASSERT_TRUE(alloc_machine());
    ASSERT_TRUE(init_renderer());
    set_video_timing(1);
    z80.period = line_period;
    install_hooks();
    machine_reset();
    reset_key_map();
    std::srand(1);
  }
  void TearDown() override {
    EXPECT_EQ(host_virtual_pending(), 0) << "the script was not used up";
    free_renderer();
    free_machine();
    SDL_FreeSurface(preview_thumbnail);
    preview_thumbnail = nullptr;
    for (SaveSlot& s : app.slots) SDL_FreeSurface(s.thumbnail);
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }

  static void tap(uint16_t code) {
    host_virtual_push_key(code, true);
    host_virtual_push_key(code, false);
  }
  static void taps(uint16_t code, int n) {
    for (int i = 0; i < n; ++i) tap(code);
  }
  // The buttons pressed in this order and released in the reverse order.
  static void chord(std::initializer_list<uint16_t> codes) {
    for (uint16_t c : codes) host_virtual_push_key(c, true);
    for (auto it = std::rbegin(codes); it != std::rend(codes); ++it)
      host_virtual_push_key(*it, false);
  }
  // Starts a script for run_file_browser, which waits for the buttons to be
  // released before it opens: its first reading takes an event, here one
  // that is no button, so the script's first press reaches the browser.
  static void opening() { host_virtual_push_other(); }
  // Readings that change nothing: a button held for about ms.
  static void hold_for(int ms) {
    for (int i = 0; i < ms; ++i) host_virtual_push_other();
  }

  int run(int kind) {
    Watchdog w(kWatchSeconds, "run_file_browser");
    return run_file_browser_on(memory_, table_, kind);
  }
  // browse_files in the start directory of kind; the chosen path or "".
  std::string browse(int kind) {
    Watchdog w(kWatchSeconds, "browse_files");
    memory_.browser_kind = kind;
    char chosen[kPathSize] = "";
    const int result = browse_files(memory_, table_, chosen, browser_start_dir(memory_, kind));
    wait_buttons_released();  // the last press's release
    return result ? chosen : "";
  }

  // Whether list row i shows text (cut or padded to 28 characters) in
  // colour on black.
  static bool row_shows(int i, const std::string& text, uint16_t colour) {
    std::string cell = text.substr(0, 28);
    cell.resize(28, ' ');
    for (int k = 0; k < 28; ++k)
      if (!cell_is_glyph(6 * k, 15 + 10 * i, static_cast<uint8_t>(cell[k]), colour, 0))
        return false;
    return true;
  }

  static void copy_rom(const char* name, const fs::path& to) {
    fs::copy_file(kBundledRoms / name, to / name);
  }

  fs::path old_cwd_;
  BrowserMemory memory_ = kFreshBrowserMemory;  // what the browser remembers
  DirTable table_{};                            // the list it shows
  fs::path dir_;
};

TEST_F(FileBrowserTest, LoadRomChoosesByKindAndReportsTheOutcome) {
  copy_rom("demo.rom", "roms");
  copy_rom("sprites.zip", "roms");
  // A signature and too little after it.
  write_text("roms/bad.rom", std::string("\x55\xAA", 2) + std::string(100, '\0'));
  fs::copy_file(kBundledRoms / "sprites.zip", "roms/cut.zip");
  fs::resize_file("roms/cut.zip", 300);
  // "..", bad.rom, cut.zip, demo.rom, sprites.zip
  struct Case {
    const char* what;
    int downs;
    uint16_t button;
    int result;
    const char* game;  // the current game afterwards
  };
  const Case cases[] = {
      {"a cartridge, B", 3, kB, 1, "demo"},
      {"a cartridge inside an archive, X", 4, kX, 1, "sprites"},
      {"a damaged cartridge", 1, kB, -1, nullptr},
      {"a damaged archive", 2, kB, -1, nullptr},
      {"A backs out", 3, kA, 0, nullptr},
      {"SELECT backs out", 3, kSelect, 0, nullptr},
  };
  for (const Case& c : cases) {
    memory_ = kFreshBrowserMemory;
    std::memset(machine_memory + 0x8000, 0xFF, 0x8000);
    std::snprintf(app.game_name, sizeof app.game_name, "default");
    opening();
    taps(kDown, c.downs);
    tap(c.button);
    EXPECT_EQ(run(kKindCartridge), c.result) << c.what;
    if (c.game != nullptr) {
      EXPECT_STREQ(app.game_name, c.game) << c.what;
    }
    if (c.result == 0) {
      EXPECT_STREQ(app.game_name, "default") << c.what;
    }
  }
  // The chosen cartridge is in the machine from 0x8000.
  memory_ = kFreshBrowserMemory;
  opening();
  taps(kDown, 3);
  tap(kB);
  ASSERT_EQ(run(kKindCartridge), 1);
  const std::vector<uint8_t> demo = file_bytes(kBundledRoms / "demo.rom");
  EXPECT_EQ(std::vector<uint8_t>(machine_memory + 0x8000, machine_memory + 0x8000 + demo.size()),
            demo);
  EXPECT_EQ(host_virtual_pending(), 0) << "buttons released before and after";
}

TEST_F(FileBrowserTest, ConfigurationKindsGoToTheirLoaders) {
  write_text("kbd/mine.kbd", "UP=7\n");
  write_text("set/mine.set", "cv_frame_skip=3\n");
  write_text("joy/mine.joy", "");
  write_text("cht/mine.cht", "1,7012,5,Lives\n");
  write_text("save/broken.sta", "not a state");
  struct Case {
    int kind;
    int result;
  };
  const Case cases[] = {
      {kKindKeyMap, 1}, {kKindSettings, 1}, {kKindJoystick, 1}, {kKindCheats, 1}, {kKindState, -1}};
  for (const Case& c : cases) {
    memory_ = kFreshBrowserMemory;
    opening();
    tap(kDown);  // past ".."
    tap(kB);
    EXPECT_EQ(run(c.kind), c.result) << c.kind;
  }
  EXPECT_EQ(key_map.layer[0][kButtonUp], 7);
}

TEST_F(FileBrowserTest, LeftAndRightMoveByTenOnlyAlone) {
  for (int i = 0; i < 30; ++i) write_text("roms/g" + std::to_string(10 + i) + ".rom", "");
  // "..", g10.rom .. g39.rom; each case starts on g10.rom.
  struct Case {
    const char* what;
    std::initializer_list<uint16_t> chord;
    const char* chosen;
  };
  const Case cases[] = {
      {"RIGHT alone", {kRight}, "./roms/g20.rom"},
      {"RIGHT with LTRIGGER", {kL, kRight}, "./roms/g10.rom"},
      {"LEFT with LTRIGGER", {kL, kLeft}, "./roms/g10.rom"},
      {"LEFT alone", {kLeft}, "./roms/.."},
      {"DOWN with LTRIGGER", {kL, kDown}, "./roms/g11.rom"},
  };
  for (const Case& c : cases) {
    memory_ = kFreshBrowserMemory;
    tap(kDown);
    chord(c.chord);
    tap(kX);
    if (std::strcmp(c.chosen, "./roms/..") == 0) {
      // LEFT from entry 1 stops on "..", where X goes up to "./"; A leaves.
      tap(kA);
      EXPECT_EQ(browse(kKindCartridge), "") << c.what;
      ASSERT_LT(memory_.browser_selection, table_.count);
      EXPECT_STREQ(table_.list[memory_.browser_selection]->name, "roms/")
          << "roms/ highlighted in ./";
    } else {
      EXPECT_EQ(browse(kKindCartridge), c.chosen) << c.what;
    }
  }
  // UP or DOWN held together with LEFT or RIGHT moves by one per change:
  // DOWN, DOWN+RIGHT, DOWN again.
  memory_ = kFreshBrowserMemory;
  tap(kDown);
  chord({kDown, kRight});
  tap(kB);
  EXPECT_EQ(browse(kKindCartridge), "./roms/g13.rom");
}

TEST_F(FileBrowserTest, EntersWithBChoosesAFileAndGoesUpToTheDirectoryLeft) {
  for (int i = 0; i < 10; ++i) fs::create_directory("roms/a" + std::to_string(i));
  fs::create_directory("roms/arcade");
  for (int i = 0; i < 30; ++i) write_text("roms/g" + std::to_string(10 + i) + ".rom", "");
  copy_rom("demo.rom", "roms/arcade");
  // "..", a0/ .. a9/, arcade/ (entry 11), files.
  opening();
  taps(kDown, 11);
  tap(kB);     // enters arcade/, highlight on its ".."
  tap(kDown);  // demo.rom
  tap(kB);
  EXPECT_EQ(run(kKindCartridge), 1);
  EXPECT_STREQ(app.game_name, "demo");
  EXPECT_STREQ(browser_start_dir(memory_, kKindCartridge), "./roms/arcade/");

  // The next opening starts in arcade/ on demo.rom; Y goes up.
  opening();
  tap(kY);
  tap(kA);
  EXPECT_EQ(run(kKindCartridge), 0);
  EXPECT_STREQ(browser_start_dir(memory_, kKindCartridge), "./roms/arcade/")
      << "backing out keeps it";
  // The last picture: ./roms/ with arcade/ as the fourth row, highlighted.
  EXPECT_TRUE(row_shows(3, "arcade/", menu_cyan()));
  EXPECT_TRUE(row_shows(0, "a7/", menu_grey()));
  EXPECT_TRUE(row_shows(19, "g25.rom", menu_grey()));
}

TEST_F(FileBrowserTest, DeleteAsksFirst) {
  struct Case {
    const char* what;
    uint16_t answer;
    bool deleted;
  };
  const Case cases[] = {
      {"X confirms", kX, true},
      {"B confirms, as the prompt says", kB, true},
      {"Y keeps the file", kY, false},
      {"A keeps the file", kA, false},
  };
  for (const Case& c : cases) {
    fs::create_directory("save/old");
    write_text("save/a.sta", "");
    write_text("save/b.sta", "");
    memory_ = kFreshBrowserMemory;
    // "..", old/, a.sta, b.sta
    tap(kR);  // on "..": nothing
    tap(kDown);
    tap(kR);  // on old/: nothing
    tap(kDown);
    tap(kR);
    tap(c.answer);
    tap(kA);
    EXPECT_EQ(browse(kKindState), "") << c.what;
    EXPECT_EQ(fs::exists("save/a.sta"), !c.deleted) << c.what;
    EXPECT_TRUE(fs::exists("save/b.sta")) << c.what;
    EXPECT_TRUE(fs::exists("save/old")) << c.what;
    // The row went with the file; the highlight stays on entry 2.
    EXPECT_TRUE(row_shows(2, c.deleted ? "b.sta" : "a.sta", menu_cyan())) << c.what;
    EXPECT_EQ(table_.count, c.deleted ? 3 : 4) << c.what;
  }
}

TEST_F(FileBrowserTest, DeleteMakesItsDirectoryTheStartEvenWhenDeclined) {
  fs::create_directory("save/old");
  write_text("save/old/a.sta", "");
  opening();
  tap(kDown);
  tap(kB);  // into old/
  tap(kDown);
  tap(kR);
  tap(kY);  // declined
  tap(kA);
  EXPECT_EQ(run(kKindState), 0);
  EXPECT_TRUE(fs::exists("save/old/a.sta"));
  EXPECT_STREQ(browser_start_dir(memory_, kKindState), "./save/old/");
}

TEST_F(FileBrowserTest, EmptyListIgnoresBXAndRTrigger) {
  // A data directory holding nothing to show; the browser opened on "./".
  for (const char* sub : {"roms", "save", "set", "kbd", "joy", "cht", "txt"}) fs::remove(sub);
  write_text("notes.txt", "");
  std::snprintf(browser_start_dir(memory_, kKindCartridge), kPathSize, "./");
  // Had RTRIGGER asked for a confirmation, the X after it would answer it
  // and the script would end before the browser did.
  opening();
  for (uint16_t c : {kB, kX, kR, kDown, kRight, kLeft, kUp, kY}) tap(c);
  tap(kX);
  tap(kA);
  EXPECT_EQ(run(kKindCartridge), 0);
  EXPECT_EQ(table_.count, 0);
  // No row is drawn: the list area is all black.
  for (int y = 15; y <= 215; ++y)
    for (int x = 0; x <= 170; ++x) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
}

TEST_F(FileBrowserTest, PathsPastTheBufferAreNeitherEnteredNorChosen) {
  // "./" + 200 + "/" is 203 characters; 52 more make exactly 255.
  const std::string deep = "./" + std::string(200, 'd') + "/";
  fs::create_directory(deep);
  const std::string fits_dir = std::string(51, 'e');
  const std::string long_dir = std::string(52, 'f');
  const std::string fits_file = std::string(48, 'g') + ".rom";
  const std::string long_file = std::string(49, 'h') + ".rom";
  fs::create_directory(deep + fits_dir);
  fs::create_directory(deep + long_dir);
  write_text(deep + fits_file, "");
  write_text(deep + long_file, "");
  std::snprintf(browser_start_dir(memory_, kKindCartridge), kPathSize, "%s", deep.c_str());
  // "..", fits_dir/, long_dir/, fits_file, long_file
  opening();
  taps(kDown, 2);
  tap(kB);  // long_dir/: refused, the list stays
  tap(kDown);
  tap(kB);  // fits_file: 255 characters, chosen (and empty, so not loaded)
  EXPECT_EQ(run(kKindCartridge), -1);
  EXPECT_EQ(std::string(browser_start_dir(memory_, kKindCartridge)), deep);

  opening();
  taps(kDown, 1);  // from fits_file (entry 3) to long_file
  tap(kB);         // refused
  tap(kA);
  EXPECT_EQ(run(kKindCartridge), 0);
  EXPECT_TRUE(row_shows(4, long_file, menu_cyan()));
}

TEST_F(FileBrowserTest, SelectionCarriesOverToTheNextOpening) {
  for (int i = 0; i < 9; ++i) write_text("roms/r" + std::to_string(i) + ".rom", "");
  for (int i = 0; i < 9; ++i) write_text("save/s" + std::to_string(i) + ".sta", "");
  opening();
  taps(kDown, 7);
  tap(kB);  // r6.rom, an empty file
  EXPECT_EQ(run(kKindCartridge), -1);
  tap(kB);
  EXPECT_EQ(browse(kKindState), "./save/s6.sta");
  // Seven entries in all: entry 7 is gone, the highlight starts on 0.
  for (int i = 6; i < 9; ++i) fs::remove("save/s" + std::to_string(i) + ".sta");
  opening();
  tap(kA);
  EXPECT_EQ(run(kKindState), 0);
  EXPECT_EQ(memory_.browser_selection, 0);
  EXPECT_TRUE(row_shows(0, "..", menu_cyan()));
}

TEST_F(FileBrowserTest, KeypadJumpsByLetterAndItsSpaceChooses) {
  for (const char* f : {"apple.rom", "demo.rom", "dig.rom", "zed.rom"})
    write_text(std::string("roms/") + f, "");
  // "..", apple.rom, demo.rom, dig.rom, zed.rom. START shows the keypad
  // and holding it longer does not hide it again.
  host_virtual_push_key(kStart, true);
  hold_for(400);
  host_virtual_push_key(kStart, false);
  // 'd' is UP with A on the letters; twice steps on to the next 'd'.
  chord({kUp, kA});
  chord({kUp, kA});
  tap(kA);  // the centre cell's 'm' finds nothing: the highlight stays
  tap(kB);  // keypad: the centre cell's 'n', nothing either
  tap(kX);  // the centre's space acts as X: chooses
  EXPECT_EQ(browse(kKindCartridge), "./roms/dig.rom");

  // START again hides it; B then works as B.
  memory_ = kFreshBrowserMemory;
  tap(kStart);
  chord({kDown, kRight, kA});  // 'x': no such entry
  chord({kRight, kA});         // 'o': none either
  chord({kDown, kRight, kB});  // 'z': zed.rom
  tap(kStart);
  tap(kUp);
  tap(kB);
  EXPECT_EQ(browse(kKindCartridge), "./roms/dig.rom");
}

TEST_F(FileBrowserTest, KeypadIsDrawnAtTheTopRightWhileShown) {
  const fs::path skin = fs::path(CV_DATA_DIR) / "graphics" / "default";
  fs::create_directories("graphics/default");
  for (const char* image : kKeypadImageNames)
    fs::copy_file(skin / (image + 1), fs::path("graphics/default") / (image + 1));
  forget_keypad_skins();
  testing::internal::CaptureStdout();
  ASSERT_EQ(load_keypad_skin(), 0);
  testing::internal::GetCapturedStdout();
  set_keypad_target(screen_surface);
  write_text("roms/game.rom", "");
  tap(kDown);
  tap(kStart);
  tap(kX);  // the keypad's space: chooses
  EXPECT_EQ(browse(kKindCartridge), "./roms/game.rom");
  // The last picture, drawn with the keypad shown: the 150 x 150 box at
  // (250, 0), the rows beside it untouched.
  int painted = 0;
  for (int y = 0; y < kKeypadBoxSize; ++y)
    for (int x = 250; x < 250 + kKeypadBoxSize; ++x) painted += pixel(x, y) != 0;
  EXPECT_GT(painted, kKeypadBoxSize * kKeypadBoxSize / 2);
  for (int x = 0; x < 400; ++x) EXPECT_EQ(pixel(x, 150), 0) << x;
  EXPECT_TRUE(row_shows(1, "game.rom", menu_cyan()));
  set_keypad_target(nullptr);
  forget_keypad_skins();
}

TEST_F(FileBrowserTest, ScreenShowsRowsHighlightThumbnailAndComment) {
  const std::string long_name = "a_cartridge_with_a_long_name_indeed.rom";
  write_text("roms/" + long_name, "");
  write_text("roms/game.rom", "");
  fs::create_directory("roms/sub");
  write_text("txt/game.txt", "Nice game\r\nsecond line\r\n");
  write_test_png("save/sav_game_1.png", kThumbWidth, kThumbHeight, PNG_COLOR_TYPE_RGB, 8,
                 [](int, int, int c) { return c == 0 ? 255 : 0; });
  // "..", sub/, a_cartridge..., game.rom
  struct Case {
    int downs;
    bool thumbnail;
    const char* comment;
  };
  const Case cases[] = {{3, true, " Nice game "}, {2, false, nullptr}, {1, false, nullptr}};
  for (const Case& c : cases) {
    memory_ = kFreshBrowserMemory;
    taps(kDown, c.downs);
    tap(kA);
    EXPECT_EQ(browse(kKindCartridge), "");
    const char* rows[] = {"..", "sub/", long_name.c_str(), "game.rom"};
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(row_shows(i, rows[i], i == c.downs ? menu_cyan() : menu_grey()))
          << c.downs << " row " << i;
    EXPECT_EQ(pixel(170, 125) == screen_color(255, 0, 0), c.thumbnail) << c.downs;
    EXPECT_EQ(pixel(305, 228) == screen_color(255, 0, 0), c.thumbnail) << c.downs;
    if (c.comment != nullptr) {
      for (size_t k = 0; k < std::strlen(c.comment); ++k)
        EXPECT_TRUE(cell_is_glyph(10 + 6 * static_cast<int>(k), 230,
                                  static_cast<uint8_t>(c.comment[k]), menu_yellow(), 0))
            << k;
    } else {
      for (int y = 225; y < 240; ++y)
        for (int x = 0; x < 400; ++x) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
    }
  }
}

TEST_F(FileBrowserTest, CommentIsTheFirstLineOfTheGamesTextFile) {
  write_text("txt/game.txt", "first\r\nsecond\r\n");
  write_text("txt/long.txt", std::string(80, 'c') + "\n");
  write_text("txt/empty.txt", "");
  write_text("txt/blank.txt", "\nnext\n");
  write_text("txt/Other.TXT", "other\n");
  CommentIndex index;
  browser_prepare_comments(index);
  struct Case {
    const char* name;
    const char* line;  // null for none
  };
  const Case cases[] = {
      {"game.rom", "first"},
      {"./roms/sub/game.col", "first"},
      {"game.tar.zip", nullptr},  // the game "game.tar"
      {"long.rom", "ccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc"},
      {"empty.rom", nullptr},
      {"blank.rom", ""},
      {"missing.rom", nullptr},
      {"other.col", "other"},  // the index finds it whatever the case
      {".rom", nullptr},
  };
  for (const Case& c : cases) {
    const char* line = browser_comment_for(index, c.name);
    if (c.line == nullptr) {
      EXPECT_EQ(line, nullptr) << c.name;
    } else {
      ASSERT_NE(line, nullptr) << c.name;
      EXPECT_STREQ(line, c.line) << c.name;
    }
  }
  EXPECT_EQ(std::strlen(browser_comment_for(index, "long.rom")), 59u);
  free_comment_index(index);
}

TEST_F(FileBrowserTest, HeldButtonRepeatsEvery150MsButBOnlyActsOnce) {
  for (int i = 0; i < 9; ++i) write_text("roms/r" + std::to_string(i) + ".rom", "");
  fs::create_directory("roms/sub");
  write_text("roms/sub/in.rom", "");
  // "..", sub/, r0.rom .. r8.rom. DOWN held for about 460 ms: the press
  // and three repeats.
  host_virtual_push_key(kDown, true);
  hold_for(460);
  host_virtual_push_key(kDown, false);
  tap(kB);
  EXPECT_EQ(browse(kKindCartridge), "./roms/r2.rom");
  // B held on sub/ enters it and stays there, on its "..".
  memory_ = kFreshBrowserMemory;
  tap(kDown);
  host_virtual_push_key(kB, true);
  hold_for(460);
  host_virtual_push_key(kB, false);
  tap(kDown);
  tap(kB);
  EXPECT_EQ(browse(kKindCartridge), "./roms/sub/in.rom");
}

}  // namespace
