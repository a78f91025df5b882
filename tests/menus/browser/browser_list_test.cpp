// The file browser's list: kinds, what is listed, the order, the cap,
// directory moves, choosing, deleting, over-long paths and the letter jump.
#include <dirent.h>

#include <cstring>
#include <string>

#include "controls/buttons.h"
#include "menus/browser/browser_fixture.h"
#include "menus/browser/file_kinds.h"

namespace {

using Names = std::vector<std::string>;

// The table's near misses fix the rule: the text after the last dot must match a known extension
// in full. So "a.txt.rom" is a cartridge and "a.rom.txt" is nothing, "a.ro" and "a.roms" both
// miss, and "rom" has no dot and therefore no extension.
TEST(FileKinds, ByLastExtensionIgnoringCase) {
  struct Case {
    const char* name;
    int kind;
  };
  const Case cases[] = {
      {"game.rom", kKindCartridge},  {"GAME.ROM", kKindCartridge},
      {"b.Col", kKindCartridge},     {"s.sta", kKindState},
      {"s.STZ", kKindState},         {"m.kbd", kKindKeyMap},
      {"j.joy", kKindJoystick},      {"c.cht", kKindCheats},
      {"z.ZIP", kKindArchive},       {"x.set", kKindSettings},
      {"noext", kKindNone},          {"rom", kKindNone},
      {"a.txt", kKindNone},          {"a.rom.txt", kKindNone},
      {"a.txt.rom", kKindCartridge}, {"a.", kKindNone},
      {"a.roms", kKindNone},         {"a.ro", kKindNone},
  };
  for (const Case& c : cases) EXPECT_EQ(file_kind_of(c.name), c.kind) << c.name;
}

// One directory holds files of several kinds, so the lists can differ only through the kind passed
// to the scan. Cartridge lists take archives too, and B.COL between a.rom and c.zip shows that the
// order ignores case.
TEST_F(BrowserTest, EachKindListsItsOwnExtensionsOnly) {
  make_dir("d");
  // .hidden.rom carries a cartridge extension, so its absence from the list can only come from the
  // leading dot. The directory .hiddendir checks the same for directories.
  for (const char* f : {"a.rom", "B.COL", "c.zip", "d.sta", "e.stz", "f.kbd", "g.joy", "h.cht",
                        "i.set", "j.txt", "noext", ".hidden.rom", "k.cvr"})
    touch(std::string("d/") + f);
  make_dir("d/sub");
  make_dir("d/.hiddendir");
  struct Case {
    int kind;
    Names expect;
  };
  const Case cases[] = {
      {kKindCartridge, {"..", "sub/", "a.rom", "B.COL", "c.zip"}},
      {kKindState, {"..", "sub/", "d.sta", "e.stz", "k.cvr"}},  // replays with the states
      {kKindKeyMap, {"..", "sub/", "f.kbd"}},
      {kKindJoystick, {"..", "sub/", "g.joy"}},
      {kKindCheats, {"..", "sub/", "h.cht"}},
      {kKindSettings, {"..", "sub/", "i.set"}},
      {kKindReplay + 1, {"..", "sub/"}},  // no such kind: no file
      {-1, {"..", "sub/"}},
  };
  // table_ is not cleared between passes, so a scan has to replace the rows and the count left by
  // the one before it.
  for (const Case& c : cases) {
    memory_.browser_kind = c.kind;
    scan_browser_directory(table_, memory_.browser_kind, "./d/");
    EXPECT_EQ(names(), c.expect) << c.kind;
  }
}

// Builds an entry in memory, with no disk access, so that bytes such as 0x82 can be compared
// whatever the file system allows in names. It adds no slash to a directory: callers write it in
// the name, as in "abc/".
DirEntry entry(const char* name, bool dir) {
  DirEntry e{};
  e.type = dir ? DT_DIR : DT_REG;
  std::snprintf(e.name, sizeof e.name, "%s", name);
  return e;
}

// Only the sign of a comparison is part of its contract here, so results are reduced to -1, 0 or 1
// before they are checked.
int sign(int v) { return (v > 0) - (v < 0); }

// Letters fold to upper case: 'Z' (0x5A) sorts before '_' (0x5F), while a lower-case 'z' (0x7A)
// would sort after it. Bytes count as signed, so 0xE9 is -23 and comes before '1' (49). Code that
// folds to lower case or compares unsigned bytes fails these rows.
TEST(CompareEntries, DirectoriesFirstThenFoldedSignedBytes) {
  struct Case {
    const char* what;
    const char* a;
    bool a_dir;
    const char* b;
    bool b_dir;
    int expect;  // sign of compare_entries(a, b)
  };
  const Case cases[] = {
      {"directory before file", "zzz/", true, "aaa.rom", false, -1},
      {"abc/ before Zed/", "abc/", true, "Zed/", true, -1},
      {"zeta.rom before _x.rom", "zeta.rom", false, "_x.rom", false, -1},
      {"0xE9 before 123.rom", "\xE9t.rom", false, "123.rom", false, -1},
      {"0x80 before '!'", "\x80", false, "!", false, -1},
      {"folded equal", "A.ROM", false, "a.rom", false, 0},
      {"prefix first", "ab", false, "abc", false, -1},
      // A Shift JIS lead byte keeps its trail byte unfolded: 'B' (0x42)
      // before 'a' (0x61), where folded 'A' would come first.
      {"0x82 pair unfolded",
       "\x82"
       "B",
       false,
       "\x82"
       "a",
       false, -1},
      {"0xE0 pair unfolded",
       "\xE0"
       "B",
       false,
       "\xE0"
       "a",
       false, -1},
      {"0xEF pair unfolded",
       "\xEF"
       "B",
       false,
       "\xEF"
       "a",
       false, -1},
      {"0x9F pair unfolded",
       "\x9F"
       "a",
       false,
       "\x9F"
       "a",
       false, 0},
      // 0xA0 and 0xF0 lead nothing: the next letter is folded.
      {"0xA0 not a lead",
       "\xA0"
       "a",
       false,
       "\xA0"
       "A",
       false, 0},
      {"0xF0 not a lead",
       "\xF0"
       "a",
       false,
       "\xF0"
       "B",
       false, -1},
      // The trail byte is consumed: a second 0x82 is a trail, so the 'a'
      // after it is a plain letter again.
      {"trail of value 0x82",
       "\x82\x82"
       "a",
       false,
       "\x82\x82"
       "A",
       false, 0},
      {"lead byte last", "x\x82", false, "x\x82", false, 0},
  };
  // Both argument orders are tried because a sort needs a consistent comparison: if a comes before
  // b, then b must come after a, and equal names must give 0 both ways.
  for (const Case& c : cases) {
    DirEntry a = entry(c.a, c.a_dir);
    DirEntry b = entry(c.b, c.b_dir);
    EXPECT_EQ(sign(compare_entries(&a, &b)), c.expect) << c.what;
    EXPECT_EQ(sign(compare_entries(&b, &a)), -c.expect) << c.what;
  }
}

// The expected order combines the comparison rules in a real scan: directories come ahead of
// files, 0xE9 is negative and so heads the files, and '_' lands after the folded 'Z' of zeta.rom.
TEST_F(BrowserTest, ParentFirstThenDirectoriesThenFilesInFoldedOrder) {
  make_dir("roms");
  for (const char* d : {"Zed", "abc"}) make_dir(std::string("roms/") + d);
  for (const char* f : {"zeta.rom", "_x.rom", "123.rom", "\xE9t.rom", "Mid.col"})
    touch(std::string("roms/") + f);
  memory_.browser_kind = kKindCartridge;
  const Names expect = {"..",      "abc/",    "Zed/",     "\xE9t.rom",
                        "123.rom", "Mid.col", "zeta.rom", "_x.rom"};
  for (unsigned seed : {1u, 2u, 3u, 99u}) {  // whatever the shuffle did
    // Seeding just before the scan gives a known starting state, so a failure can be repeated from
    // the seed it prints.
    std::srand(seed);
    scan_browser_directory(table_, memory_.browser_kind, "./roms/");
    EXPECT_EQ(names(), expect) << seed;
  }
  // The data directory has no parent entry.
  scan_browser_directory(table_, memory_.browser_kind, "./");
  EXPECT_EQ(names(), Names{"roms/"});
}

// "./nothing/" is not created. The scan still has to give the ".." row, or the user would have no
// entry to leave by.
TEST_F(BrowserTest, MissingDirectoryListsOnlyTheParent) {
  memory_.browser_kind = kKindCartridge;
  scan_browser_directory(table_, memory_.browser_kind, "./nothing/");
  EXPECT_EQ(names(), Names{".."});
}

// With the parent there are 2101 candidates for 2048 slots, so 2047 files are kept and 53 dropped.
// Which ones are dropped depends on the order the system returns them, so the test checks the
// count and the order but not the names.
TEST_F(BrowserTest, AtMost2048EntriesCountingTheParent) {
  make_dir("big");
  // Starting at 10000 gives all the numbers five digits and makes the names distinct, which is
  // what lets the check below demand strictly less rather than less or equal.
  for (int i = 0; i < 2100; ++i) touch("big/" + std::to_string(10000 + i) + ".rom");
  memory_.browser_kind = kKindCartridge;
  scan_browser_directory(table_, memory_.browser_kind, "./big/");
  ASSERT_EQ(table_.count, kDirTableSize);
  EXPECT_STREQ(table_.list[0]->name, "..");
  // The first pair compared is rows 1 and 2. Row 0 is "..", which holds its place at the top by
  // position and not by comparison.
  for (int i = 2; i < table_.count; ++i)
    EXPECT_LT(compare_entries(table_.list[i - 1], table_.list[i]), 0) << i;
}

TEST(SortEntries, EqualAndSortedRunsStaySorted) {
  // 2048 equal names and 2048 names already in order, without the shuffle:
  // the worst inputs for a first-element pivot.
  static DirEntry table[kDirTableSize];
  // The sort moves these pointers and leaves the entries in place. Both arrays are refilled in
  // each pass, so the second pass does not depend on the order the first one left.
  static DirEntry* list[kDirTableSize];
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kDirTableSize; ++i) {
      table[i] = entry(pass == 0 ? "same.rom" : ("n" + std::to_string(10000 + i)).c_str(), false);
      list[i] = &table[i];
    }
    // Both bounds are inclusive, hence the minus one. The range starts at 0 because this list has
    // no ".." to hold in place.
    sort_entries(list, 0, kDirTableSize - 1);
    // Less or equal, because the first pass has nothing but equal names. ASSERT stops at the first
    // bad pair instead of reporting up to 2047 of them.
    for (int i = 1; i < kDirTableSize; ++i) ASSERT_LE(compare_entries(list[i - 1], list[i]), 0);
  }
}

// Digits sort before letters, so a0/ to a9/ take rows 1 to 10 and arcade/ takes row 11. Showing it
// as the fourth row puts the top at 11 - 3 = 8. The 30 files below make the list long enough for
// that top to be possible.
TEST_F(BrowserTest, GoingUpHighlightsTheDirectoryLeftAsFourthRow) {
  make_dir("roms");
  make_dir("roms/arcade");
  for (int i = 0; i < 10; ++i) make_dir("roms/a" + std::to_string(i));
  for (int i = 0; i < 30; ++i) touch("roms/game" + std::to_string(10 + i) + ".rom");
  memory_.browser_kind = kKindCartridge;
  BrowserView view{};
  browser_open(view, memory_, table_, "./roms/arcade/");
  EXPECT_EQ(names(), Names{".."});
  // This call gets only the view, yet it changes memory_ and table_: browser_open has tied the
  // view to both, so it has to come first.
  browser_go_up(view);
  EXPECT_STREQ(view.dir, "./roms/");
  ASSERT_NE(browser_highlighted(view), nullptr);
  EXPECT_STREQ(browser_highlighted(view)->name, "arcade/");
  EXPECT_EQ(memory_.browser_selection, 11);  // "..", a0/ .. a9/, arcade/
  EXPECT_EQ(memory_.browser_selection - view.top, 3);
  // And on up to the data directory, where going up does nothing.
  browser_go_up(view);
  EXPECT_STREQ(view.dir, "./");
  EXPECT_STREQ(browser_highlighted(view)->name, "roms/");
  browser_go_up(view);
  EXPECT_STREQ(view.dir, "./");
}

// browser_activate returns 1 when a file was chosen and 0 when the browser stays open. The path
// buffer is written only in the first case, which is why it starts as "untouched".
TEST_F(BrowserTest, ActivateEntersDirectoriesAndChoosesFiles) {
  make_dir("roms");
  make_dir("roms/sub");
  touch("roms/sub/x.rom");
  touch("roms/a.rom");
  memory_.browser_kind = kKindCartridge;
  // The pointer is writable and is handed back to browser_activate, which records the directory of
  // the chosen file as the next start. That is what the later browser_start_dir calls observe.
  char* start = browser_start_dir(memory_, kKindCartridge);
  EXPECT_STREQ(start, "./roms/");
  char chosen[kPathSize] = "untouched";
  BrowserView view{};
  browser_open(view, memory_, table_, start);
  ASSERT_EQ(names(), (Names{"..", "sub/", "a.rom"}));
  memory_.browser_selection = 1;
  EXPECT_EQ(browser_activate(view, chosen, start), 0);
  EXPECT_STREQ(view.dir, "./roms/sub/");
  // Entering a directory puts the highlight back on "..", so one step down is needed to reach
  // x.rom.
  EXPECT_EQ(memory_.browser_selection, 0);
  EXPECT_STREQ(chosen, "untouched");
  browser_move(view, 1);
  EXPECT_EQ(browser_activate(view, chosen, start), 1);
  EXPECT_STREQ(chosen, "./roms/sub/x.rom");
  // The next cartridge browser starts where the file was chosen.
  EXPECT_STREQ(browser_start_dir(memory_, kKindArchive), "./roms/sub/");
  // States have a start directory of their own, which choosing a cartridge must not move.
  EXPECT_STREQ(browser_start_dir(memory_, kKindState), "./save/");
  // ".." goes up.
  memory_.browser_selection = 0;
  EXPECT_EQ(browser_activate(view, chosen, start), 0);
  EXPECT_STREQ(view.dir, "./roms/");
  EXPECT_STREQ(browser_highlighted(view)->name, "sub/");
}

// The selection is one row number shared by the kinds, not a remembered name. Row 7 is r6.rom in
// the first list and s6.sta in the second, since ".." takes row 0.
TEST_F(BrowserTest, SelectionCarriesOverBetweenKindsWhileInsideTheList) {
  make_dir("roms");
  make_dir("save");
  for (int i = 0; i < 9; ++i) touch("roms/r" + std::to_string(i) + ".rom");
  for (int i = 0; i < 9; ++i) touch("save/s" + std::to_string(i) + ".sta");
  memory_.browser_kind = kKindCartridge;
  BrowserView view{};
  browser_open(view, memory_, table_, browser_start_dir(memory_, kKindCartridge));
  browser_move(view, 7);
  memory_.browser_kind = kKindState;
  browser_open(view, memory_, table_, browser_start_dir(memory_, kKindState));
  EXPECT_EQ(memory_.browser_selection, 7);
  EXPECT_STREQ(browser_highlighted(view)->name, "s6.sta");
  // A list of seven entries (".." and six files) has no entry 7.
  for (int i = 6; i < 9; ++i) std::remove(("save/s" + std::to_string(i) + ".sta").c_str());
  browser_open(view, memory_, table_, browser_start_dir(memory_, kKindState));
  EXPECT_EQ(table_.count, 7);
  // Seven entries have rows 0 to 6, so row 7 is out of range. The highlight goes back to 0 and is
  // not clamped to the last row, unlike after a move.
  EXPECT_EQ(memory_.browser_selection, 0);
}

// Deleting takes two calls: browser_prepare_delete checks the row and writes the path and the
// start directory, then browser_delete_highlighted removes the file and its row. A caller can ask
// for confirmation between them.
TEST_F(BrowserTest, DeleteRemovesFileAndRowOnlyForFiles) {
  make_dir("save");
  make_dir("save/old");
  touch("save/a.sta");
  touch("save/b.sta");
  memory_.browser_kind = kKindState;
  char* start = browser_start_dir(memory_, kKindState);
  char chosen[kPathSize] = "";
  BrowserView view{};
  browser_open(view, memory_, table_, "./save/old/../");  // any directory: the start becomes it
  memory_.browser_selection = 1;                          // old/
  EXPECT_FALSE(browser_prepare_delete(view, chosen, start));
  memory_.browser_selection = 2;  // a.sta
  ASSERT_TRUE(browser_prepare_delete(view, chosen, start));
  // The path is the view's directory with the name appended as it stands; "old/.." is not
  // resolved. It still names the file that the next checks look for as save/a.sta.
  EXPECT_STREQ(chosen, "./save/old/../a.sta");
  EXPECT_STREQ(start, "./save/old/../");  // changed even before confirming
  EXPECT_TRUE(browser_delete_highlighted(view, chosen));
  EXPECT_FALSE(exists("save/a.sta"));
  EXPECT_EQ(names(), (Names{"..", "old/", "b.sta"}));
  // The highlight stays on row 2, and b.sta has moved up into it.
  EXPECT_STREQ(browser_highlighted(view)->name, "b.sta");
  // The last row deleted: the highlight moves up onto the new last row.
  ASSERT_TRUE(browser_prepare_delete(view, chosen, start));
  EXPECT_TRUE(browser_delete_highlighted(view, chosen));
  EXPECT_EQ(names(), (Names{"..", "old/"}));
  EXPECT_EQ(memory_.browser_selection, 1);
}

// The result of browser_delete_highlighted says whether the file is gone, not whether this call
// removed it. A file that is still there keeps its row, while one that had already vanished loses
// it.
TEST_F(BrowserTest, FileThatCannotBeRemovedKeepsItsRow) {
  make_dir("save");
  touch("save/a.sta");
  touch("save/b.sta");
  memory_.browser_kind = kKindState;
  char start[kPathSize] = "./save/";
  char chosen[kPathSize] = "";
  BrowserView view{};
  browser_open(view, memory_, table_, start);
  ASSERT_EQ(names(), (Names{"..", "a.sta", "b.sta"}));
  // a.sta turned into a directory with something in it: remove fails.
  memory_.browser_selection = 1;
  ASSERT_TRUE(browser_prepare_delete(view, chosen, start));
  ASSERT_EQ(std::remove("save/a.sta"), 0);
  make_dir("save/a.sta");
  // The directory needs something in it, because remove would succeed on an empty one.
  touch("save/a.sta/inside");
  EXPECT_FALSE(browser_delete_highlighted(view, chosen));
  EXPECT_EQ(names(), (Names{"..", "a.sta", "b.sta"}));
  // b.sta already gone: nothing to keep, the row goes.
  memory_.browser_selection = 2;
  ASSERT_TRUE(browser_prepare_delete(view, chosen, start));
  ASSERT_EQ(std::remove("save/b.sta"), 0);
  EXPECT_TRUE(browser_delete_highlighted(view, chosen));
  EXPECT_EQ(names(), (Names{"..", "a.sta"}));
}

// The scratch directory is empty and "./" gets no ".." row, which together give a list with no
// rows at all. Lookups must then return null and the other calls must do nothing, without reading
// row 0.
TEST_F(BrowserTest, EmptyListLooksNothingUp) {
  memory_.browser_kind = kKindCartridge;
  BrowserView view{};
  browser_open(view, memory_, table_, "./");
  ASSERT_EQ(table_.count, 0);
  EXPECT_EQ(browser_highlighted(view), nullptr);
  EXPECT_EQ(browser_highlighted_file(view), nullptr);
  char chosen[kPathSize] = "untouched";
  char start[kPathSize] = "./";
  EXPECT_EQ(browser_activate(view, chosen, start), 0);
  EXPECT_FALSE(browser_prepare_delete(view, chosen, start));
  EXPECT_STREQ(chosen, "untouched");
  // With a count of 0 the last row would work out as -1. Moves in either direction must still
  // leave the selection and the top at 0.
  browser_move(view, 10);
  browser_move(view, -1);
  EXPECT_EQ(memory_.browser_selection, 0);
  EXPECT_EQ(view.top, 0);
  EXPECT_FALSE(browser_jump(view, 'A'));
}

// The longest path that fits has 255 characters plus the terminator. A directory's closing slash
// counts, so 51 letters and a slash use the same 52 characters as 48 letters and ".rom".
TEST_F(BrowserTest, PathsPastTheBufferAreRefused) {
  // "./" + 200 + "/" is 203 characters; 52 more make exactly 255.
  const std::string deep = "./" + std::string(200, 'd') + "/";
  make_dir(deep);
  const std::string fits_dir = std::string(51, 'e');            // 203 + 52 = 255
  const std::string long_dir = std::string(52, 'f');            // 256
  const std::string fits_file = std::string(48, 'g') + ".rom";  // 203 + 52 = 255
  const std::string long_file = std::string(49, 'h') + ".rom";  // 256
  make_dir(deep + fits_dir);
  make_dir(deep + long_dir);
  touch(deep + fits_file);
  touch(deep + long_file);
  memory_.browser_kind = kKindCartridge;
  char start[kPathSize];
  std::snprintf(start, sizeof start, "%s", deep.c_str());
  char chosen[kPathSize] = "untouched";
  BrowserView view{};
  browser_open(view, memory_, table_, start);
  // The initials e, f, g and h fix the rows used below as 1 to 4. Names too long to use are still
  // listed; they are refused only when acted on.
  ASSERT_EQ(names(), (Names{"..", fits_dir + "/", long_dir + "/", fits_file, long_file}));

  memory_.browser_selection = 2;
  EXPECT_EQ(browser_activate(view, chosen, start), 0);
  EXPECT_EQ(std::string(view.dir), deep);  // not entered
  memory_.browser_selection = 4;
  EXPECT_EQ(browser_activate(view, chosen, start), 0);
  EXPECT_FALSE(browser_prepare_delete(view, chosen, start));
  EXPECT_STREQ(chosen, "untouched");  // not chosen
  // A path cut to fit could name some other file, so the over-long one is refused before anything
  // is written or removed.
  EXPECT_TRUE(exists(deep + long_file));

  // The file is chosen before the directory is entered, because entering rescans and replaces the
  // rows that these numbers refer to.
  memory_.browser_selection = 3;
  EXPECT_EQ(browser_activate(view, chosen, start), 1);
  EXPECT_EQ(std::string(chosen), deep + fits_file);
  EXPECT_EQ(std::strlen(chosen), 255u);
  memory_.browser_selection = 1;
  EXPECT_EQ(browser_activate(view, chosen, start), 0);
  EXPECT_EQ(std::string(view.dir), deep + fits_dir + "/");
  EXPECT_EQ(std::strlen(view.dir), 255u);
}

// Directories and files take part alike, and the row already highlighted is where a repeated
// letter continues. The three entries with A are rows 1, 2 and 3, so the fourth press wraps to 1.
// A letter with no match, 'q', leaves the highlight on row 4.
TEST_F(BrowserTest, LetterJumpStepsThroughOneInitialThenWraps) {
  make_dir("roms");
  make_dir("roms/abc");
  for (const char* f : {"Apple.rom", "avocado.rom", "banana.rom", "cherry.rom"})
    touch(std::string("roms/") + f);
  memory_.browser_kind = kKindCartridge;
  BrowserView view{};
  browser_open(view, memory_, table_, "./roms/");
  ASSERT_EQ(names(), (Names{"..", "abc/", "Apple.rom", "avocado.rom", "banana.rom", "cherry.rom"}));
  struct Step {
    int c;
    bool found;
    int selection;
  };
  const Step steps[] = {{'a', true, 1}, {'a', true, 2},  {'A', true, 3}, {'a', true, 1},
                        {'b', true, 4}, {'q', false, 4}, {'b', true, 4}, {'c', true, 5}};
  for (const Step& s : steps) {
    EXPECT_EQ(browser_jump(view, s.c), s.found) << static_cast<char>(s.c);
    EXPECT_EQ(memory_.browser_selection, s.selection) << static_cast<char>(s.c);
  }
  // The letter is stored folded to upper case, which is why 'a' and 'A' continued the same
  // sequence above.
  EXPECT_EQ(memory_.jump_letter, 'C');
  // A move ends the sequence: the same letter starts at the first again.
  browser_jump(view, 'a');
  browser_jump(view, 'a');
  // A move of 0 changes no row but still has to forget the letter. Otherwise the third 'a' would
  // go on from row 2 to row 3 instead of starting again at row 1.
  browser_move(view, 0);
  browser_jump(view, 'a');
  EXPECT_EQ(memory_.browser_selection, 1);
}

// The steps build on one another and show a window of 20 rows. Moving to row 20 scrolls the top to
// 1, and a move of 100 stops at the last row, 40, with the top at 21. Going back up, the top stays
// at 21 until the highlight would leave the window.
TEST_F(BrowserTest, HighlightStaysInRangeAndInView) {
  make_dir("roms");
  for (int i = 0; i < 40; ++i) touch("roms/g" + std::to_string(10 + i) + ".rom");
  memory_.browser_kind = kKindCartridge;
  BrowserView view{};
  browser_open(view, memory_, table_, "./roms/");
  ASSERT_EQ(table_.count, 41);
  struct Step {
    int delta, selection, top;
  };
  const Step steps[] = {{-1, 0, 0},   {10, 10, 0},   {10, 20, 1}, {100, 40, 21},
                        {-1, 39, 21}, {-10, 29, 21}, {-100, 0, 0}};
  for (const Step& s : steps) {
    browser_move(view, s.delta);
    EXPECT_EQ(memory_.browser_selection, s.selection) << s.delta;
    EXPECT_EQ(view.top, s.top) << s.delta;
  }
}

// Several buttons may be down at once, so the table also fixes their priority: START beats B, B
// beats Y, and UP or DOWN beats LEFT or RIGHT. LEFT and RIGHT page by ten only when neither a
// trigger nor the opposite direction is held.
TEST(BrowserActions, MaskToAction) {
  auto b = [](int i) { return button_bit(i); };
  struct Case {
    const char* what;
    uint32_t mask;
    BrowserActionKind kind;
    int delta;
  };
  const Case cases[] = {
      {"START", b(kButtonStart), kBrowseShowKeypad, 0},
      {"START before B", b(kButtonStart) | b(kButtonB), kBrowseShowKeypad, 0},
      {"B", b(kButtonB), kBrowseActivate, 0},
      {"X", b(kButtonX), kBrowseActivate, 0},
      {"B before Y", b(kButtonB) | b(kButtonY), kBrowseActivate, 0},
      {"Y", b(kButtonY), kBrowseUp, 0},
      {"A", b(kButtonA), kBrowseLeave, 0},
      {"SELECT", b(kButtonSelect), kBrowseLeave, 0},
      {"UP", b(kButtonUp), kBrowseMove, -1},
      {"DOWN", b(kButtonDown), kBrowseMove, 1},
      {"UP with LEFT", b(kButtonUp) | b(kButtonLeft), kBrowseMove, -1},
      {"DOWN with RIGHT", b(kButtonDown) | b(kButtonRight), kBrowseMove, 1},
      {"LEFT alone", b(kButtonLeft), kBrowseMove, -10},
      {"RIGHT alone", b(kButtonRight), kBrowseMove, 10},
      {"LEFT with LTRIGGER", b(kButtonLeft) | b(kButtonLTrigger), kBrowseNothing, 0},
      {"RIGHT with RTRIGGER", b(kButtonRight) | b(kButtonRTrigger), kBrowseDelete, 0},
      {"LEFT and RIGHT", b(kButtonLeft) | b(kButtonRight), kBrowseNothing, 0},
      {"RTRIGGER", b(kButtonRTrigger), kBrowseDelete, 0},
      {"LTRIGGER", b(kButtonLTrigger), kBrowseNothing, 0},
      {"nothing", 0, kBrowseNothing, 0},
  };
  for (const Case& c : cases) {
    BrowserAction a = browser_action_for(c.mask);
    EXPECT_EQ(a.kind, c.kind) << c.what;
    // The delta is checked for the other kinds too, and must be 0 there.
    EXPECT_EQ(a.delta, c.delta) << c.what;
  }
}

// The limit of fifty counts the leading space: one space, 49 characters of text, then a closing
// space, 51 in all. A 59-character line is the longest that comment_first_line is tested to
// return.
TEST(BrowserComment, CutAtFiftyCharacters) {
  char out[kBrowserCommentSize];
  format_browser_comment("short", out);
  EXPECT_STREQ(out, " short ");
  const std::string c55(55, 'c');
  format_browser_comment(c55.c_str(), out);
  EXPECT_EQ(std::string(out), " " + std::string(49, 'c') + " ");
  const std::string c59(59, 'd');
  format_browser_comment(c59.c_str(), out);
  EXPECT_EQ(std::strlen(out), 51u);
}

}  // namespace
