// Every file the program replaces - a slot's state and thumbnail, the
// settings, key map, joystick options, cheats and the game's comment -
// survives a save that fails: one stopped by a file-size limit, which the
// save reports (1), and one whose process is killed between writing the
// new file and renaming it over the old one. Either way the old content is
// intact, and the next successful save leaves no temporary file behind.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls/app_state.h"
#include "controls/cheats.h"
#include "controls/joystick.h"
#include "controls/keymap.h"
#include "controls/settings.h"
#include "menus/editor/editor_context.h"
#include "menus/editor/editor_file.h"
#include "menus/editor/editor_text.h"
#include "menus/save_slots.h"
#include "menus/slots_fixture.h"

namespace {

// Set in a child process: the next rename kills it, after the new file was
// written and before it takes the old one's name.
volatile bool kill_at_rename = false;

}  // namespace

// Every rename of the program's writers comes through here.
extern "C" int rename(const char* from, const char* to) noexcept {
  if (kill_at_rename) ::raise(SIGKILL);
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

using Bytes = std::vector<uint8_t>;

constexpr rlim_t kFileSizeLimit = 8;  // bytes: every new file is larger

// The comment's live record, as the other files' are the program's.
EditorContext comment_editor;

void put(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  ASSERT_EQ(std::fclose(f), 0);
}

std::string get(const std::string& path) {
  std::string s;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "<missing>";
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

// Names of the files under root (one level of sub-directories) that end in
// ".tmp".
std::vector<std::string> temp_files(const std::string& root) {
  std::vector<std::string> found;
  std::vector<std::string> dirs = {root};
  for (size_t i = 0; i < dirs.size(); ++i) {
    DIR* d = opendir(dirs[i].c_str());
    if (!d) continue;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string p = dirs[i] + "/" + name;
      if (e->d_type == DT_DIR && i == 0) dirs.push_back(p);
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) found.push_back(p);
    }
    closedir(d);
  }
  return found;
}

enum class Failure { kFileSizeLimit, kKilledAtRename };

// Runs save in a child process that fails the way asked; returns its wait
// status.
int run_failing(Failure how, const std::function<int()>& save) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (how == Failure::kFileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
      rlimit limit{kFileSizeLimit, kFileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    } else {
      kill_at_rename = true;
    }
    ::_exit(save());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

struct ReplacedFile {
  const char* what;
  std::vector<std::string> files;  // under the data directory
  // Puts the new content into the live records (after the old files are
  // in place).
  std::function<void(const std::string& dir)> change;
  std::function<int()> save;
};

class NothingLostTest : public SlotsTest, public ::testing::WithParamInterface<Failure> {
 protected:
  void SetUp() override {
    SlotsTest::SetUp();
    std::strcpy(app.game_name, "user");
    reset_settings();
    reset_key_map();
    reset_joystick();
    clear_cheats();
  }

  // The table, inside the fixture for its picture helper.
  static const std::vector<ReplacedFile>& replaced_files() {
    static const std::vector<ReplacedFile> files = {
        {"slot state and thumbnail",
         {"save/sav_user_2.stz", "save/sav_user_2.png"},
         [](const std::string&) {
           draw_picture(3);
           machine_memory[0x7000] = 0x42;
         },
         [] { return save_state(2); }},
        {"settings",
         {"set/user.set"},
         [](const std::string&) { app.settings.speed_limiter = 30; },
         save_game_settings},
        {"key map",
         {"kbd/user.kbd"},
         [](const std::string&) { key_map.layer[kLayerStandard][0] = kKeyFire1; },
         save_game_key_map},
        {"joystick options",
         {"joy/user.joy"},
         [](const std::string&) { app.settings.auto_fire_period = 3; },
         save_game_joystick},
        {"cheats",
         {"cht/user.cht"},
         [](const std::string&) { set_cheat(app.cheats[0], kCheatEnabled, 0x7012, 5, "Lives"); },
         save_game_cheats},
        {"comment",
         {"txt/user.txt"},
         [](const std::string& dir) {
           ASSERT_EQ(load_text(comment_editor, (dir + "/txt/user.txt").c_str()), 0);
           insert_char(comment_editor, 'Z');
         },
         [] {
           return save_text(comment_editor, (std::string(app.home_dir) + "/txt/user.txt").c_str());
         }},
    };
    return files;
  }
};

TEST_P(NothingLostTest, OldContentSurvivesAndTheNextSaveLeavesNoTemporaryFile) {
  const Failure how = GetParam();
  for (const ReplacedFile& r : replaced_files()) {
    SCOPED_TRACE(r.what);
    std::vector<std::string> old_content;
    for (const std::string& f : r.files) {
      old_content.push_back("old content of " + f + "\r\nkept=1\r\n" + std::string(200, 'o'));
      put(dir.file(f), old_content.back());
    }
    r.change(dir.path());

    const int status = run_failing(how, r.save);
    if (how == Failure::kFileSizeLimit) {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 1) << "the failed save was not reported";
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended without renaming: " << status;
      EXPECT_EQ(WTERMSIG(status), SIGKILL);
      EXPECT_FALSE(temp_files(dir.path()).empty()) << "the killed save left no new file";
    }
    for (size_t i = 0; i < r.files.size(); ++i)
      EXPECT_EQ(get(dir.file(r.files[i])), old_content[i]) << r.files[i];

    EXPECT_EQ(r.save(), 0);
    for (size_t i = 0; i < r.files.size(); ++i)
      EXPECT_NE(get(dir.file(r.files[i])), old_content[i]) << r.files[i] << " not replaced";
    EXPECT_EQ(temp_files(dir.path()), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, NothingLostTest,
                         ::testing::Values(Failure::kFileSizeLimit, Failure::kKilledAtRename),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                           return std::string(info.param == Failure::kFileSizeLimit
                                                  ? "FileSizeLimit"
                                                  : "KilledAtRename");
                         });

}  // namespace
