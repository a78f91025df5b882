// What the first opening of a menu highlights, and that later openings
// start where the user left the highlight. Needs a process in which no menu
// ran before.
#include "menus/main_menu.h"
#include "menus/main_menu_entries.h"
#include "menus/menu_fixture.h"
#include "menus/settings_menu.h"

namespace {

class FirstOpenTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    idle(1);  // the menu's first wait for released buttons
  }
};

TEST_F(FirstOpenTest, MainMenuStartsOnLoadRomThenWhereItWasLeft) {
  read_shown_screen = [] {
    Shown s;
    std::vector<int> rows;
    for (const MainMenuEntry& e : kMainMenuEntries) rows.push_back(e.y);
    s.highlight = cyan_row(rows, kMainLabelX, kMainValueX - kMainLabelX);
    return s;
  };
  tap(kKeyDown);
  idle(2);
  tap(kKeyA);
  run_returning(run_main_menu, "run_main_menu");
  EXPECT_EQ(highlights_seen(), (std::vector<int>{7, 8}));
  ASSERT_EQ(kMainMenuEntries[7].y, 115);
  ASSERT_STREQ(kMainMenuEntries[7].label, "Load Rom");

  shown_screens.clear();
  idle(1);
  tap(kKeyA);
  run_returning(run_main_menu, "run_main_menu");
  EXPECT_EQ(highlights_seen(), (std::vector<int>{8}));
}

TEST_F(FirstOpenTest, SettingsMenuStartsOnLoadSettings) {
  read_shown_screen = [] {
    Shown s;
    s.highlight = cyan_row({15, 25, 35, 45, 55, 65, 75, 85, 105, 115, 125, 145}, 50, 140);
    return s;
  };
  tap(kKeyA);
  run_returning(run_settings_menu, "run_settings_menu");
  EXPECT_EQ(highlights_seen(), (std::vector<int>{8}));
}

}  // namespace
