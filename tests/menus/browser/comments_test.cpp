// The comment index of the "txt" directory and the first line of a game's
// comment.
#include "menus/browser/comments.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "controls/app_state.h"
#include "menus/text_alloc.h"
#include "menus/text_files_fixture.h"

namespace {

class CommentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::snprintf(app.home_dir, sizeof app.home_dir, "%s", dir_.path().c_str());
    std::snprintf(app.game_name, sizeof app.game_name, "%s", "game");
    dir_.make_dir("txt");
  }
  void TearDown() override {
    // Done here and not only in the test that sets it, because a failed ASSERT leaves a test early
    // and the limit would carry over into the next one. -1 means no limit.
    text_alloc_budget = -1;
    free_comment_index(index_);
    std::snprintf(app.home_dir, sizeof app.home_dir, "%s", ".");
  }
  void comment(const std::string& name, const std::string& text) {
    put_file(dir_.file("txt/" + name), text);
  }
  // A set makes the comparison independent of the order in which the directory was read.
  std::set<std::string> index_entries() const {
    std::set<std::string> out;
    for (const CommentEntry* e = index_.first; e; e = e->next)
      out.insert(std::string(e->key) + "=" + e->file_name);
    return out;
  }
  CommentIndex index_;
  ScratchDir dir_;
};

TEST_F(CommentsTest, IndexHoldsTxtFilesByNameWithoutExtension) {
  comment("Game.TXT", "Great game\r\nsecond line\n");
  comment("game.txt.bak", "old\n");
  comment("other.txt", "x\n");
  comment(".hidden.txt", "x\n");
  comment("noext", "x\n");
  dir_.make_dir("txt/folder.txt");
  // The result is a success flag and not a count: it is 1 here with two entries stored.
  EXPECT_EQ(build_comment_index(index_), 1);
  EXPECT_EQ(index_entries(), std::set<std::string>({"Game=Game.TXT", "other=other.txt"}));
}

// The lookup drops the directory and the extension, then compares whole names, so "gam" does not
// match "Game" and ".col" leaves an empty name that matches nothing. The carriage return is cut
// along with the line feed.
TEST_F(CommentsTest, FirstLineIsFoundWithoutRegardToCase) {
  comment("Game.TXT", "Great game\r\nsecond line\n");
  comment("game.txt.bak", "old\n");
  build_comment_index(index_);
  const char* line = comment_first_line(index_, "./roms/game.col");
  ASSERT_NE(line, nullptr);
  EXPECT_STREQ(line, "Great game");
  EXPECT_EQ(comment_first_line(index_, "./roms/gam.col"), nullptr);
  EXPECT_EQ(comment_first_line(index_, "./roms/.col"), nullptr);
}

TEST_F(CommentsTest, ALongFirstLineGivesIts59FirstCharacters) {
  std::string first;
  for (int n = 0; n < 80; ++n) first += static_cast<char>('a' + n % 26);
  comment("game.txt", first + "\n");
  build_comment_index(index_);
  const char* line = comment_first_line(index_, "roms/game.rom");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::string(line), first.substr(0, 59));
}

TEST_F(CommentsTest, EmptyOrVanishedFilesGiveNoLine) {
  comment("game.txt", "");
  comment("gone.txt", "x\n");
  build_comment_index(index_);
  EXPECT_EQ(comment_first_line(index_, "roms/game.col"), nullptr);
  // Removed after the index was built: the entry still exists, so the lookup itself has to cope
  // with a file that no longer opens.
  std::remove(dir_.file("txt/gone.txt").c_str());
  EXPECT_EQ(comment_first_line(index_, "roms/gone.col"), nullptr);
}

TEST_F(CommentsTest, AMissingDirectoryGivesAnEmptyIndex) {
  comment("game.txt", "x\n");
  build_comment_index(index_);
  // Proves that the index held something, so that the null check after the second build shows the
  // old entries were dropped.
  ASSERT_NE(index_.first, nullptr);
  std::snprintf(app.home_dir, sizeof app.home_dir, "%s", dir_.file("nowhere").c_str());
  EXPECT_EQ(build_comment_index(index_), 0);
  EXPECT_EQ(index_.first, nullptr);
  EXPECT_EQ(comment_first_line(index_, "roms/game.col"), nullptr);
}

// Where names are case-sensitive, both files exist and either may be read first, so the test does
// not check which text was kept.
TEST_F(CommentsTest, OneEntryPerNameWhateverTheCase) {
  comment("a.txt", "lower\n");
  comment("A.TXT", "upper\n");
  build_comment_index(index_);
  EXPECT_EQ(index_entries().size(), 1u);
  EXPECT_NE(comment_first_line(index_, "A.col"), nullptr);
}

// The second entry runs out of budget at its first allocation. It is skipped whole, and the build
// still reports success with the entry it has.
TEST_F(CommentsTest, AnEntryThatCannotBeStoredIsLeftOut) {
  comment("one.txt", "1\n");
  comment("two.txt", "2\n");
  text_alloc_budget = 3;  // one entry's three allocations
  EXPECT_EQ(build_comment_index(index_), 1);
  text_alloc_budget = -1;
  EXPECT_EQ(index_entries().size(), 1u);
}

// No comment file is written here: the path is put together from app alone.
TEST_F(CommentsTest, CommentPathIsTheGameNameInTxt) {
  char path[kPathSize];
  ASSERT_TRUE(comment_path(path));
  EXPECT_EQ(std::string(path), dir_.path() + "/txt/game.txt");
}

}  // namespace
