// Set-up of the cheat tests: the controls fixture plus a machine image
// (0xFF everywhere, as at start-up), and the test's own cheat memory (menu,
// RAM search and cheat list in their program-start state) and editor in a
// context on the program's cheat table, which the frames apply, and data
// directory.
#pragma once

#include <string>

#include "controls/app_state.h"
#include "controls/cheats.h"
#include "controls/controls_fixture.h"
#include "machine/memory.h"
#include "menus/cheats/cheat_import.h"
#include "menus/cheats/cheat_menu_model.h"
#include "menus/cheats/ram_search.h"
#include "menus/editor/editor_context.h"

class CheatTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(alloc_machine());
  }
  void TearDown() override {
    editor_free(editor_);
    free_machine();
    ControlsTest::TearDown();
  }

  CheatMemory memory_;
  CheatMenuState& menu_ = memory_.menu;
  RamSearch& search_ = memory_.search;
  ImportList& list_ = memory_.list;
  EditorContext editor_;
  CheatContext ctx_{memory_, editor_, app.cheats, app.home_dir};

  // The table as "status,address,value,comment" lines of its used slots,
  // each prefixed by the slot number, for readable comparisons.
  static std::string table() {
    std::string out;
    char line[80];
    for (int i = 0; i < kCheatCount; ++i) {
      const CheatEntry& c = app.cheats[i];
      if (c.status == 0) continue;
      std::snprintf(line, sizeof line, "%d:%d,%04X,%02X,%s\n", i, c.status, c.address, c.value,
                    c.comment);
      out += line;
    }
    return out;
  }
};
