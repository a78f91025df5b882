// Editing operations that run out of memory or would pass the line limit
// leave text, cursor, view, marks and clipboard as they were, and the
// editor keeps working.
#include <string>
#include <vector>

#include "menus/editor/editor_fixture.h"

namespace {

// Checks that an edit which fails leaves no trace. FailingEdit records the state before and after
// a step with unlimited memory, then repeats the step with budgets of 0, 1, 2 and so on until it
// succeeds; a run that falls short must leave the recorded start state. FullText covers the other
// limit, a text that already has kEditorMaxLines lines. Both compare whole EditorSnapshots, so a
// half-done change to marks or clipboard shows too.
std::string rep(char c, int n) { return std::string(n, c); }

struct FailCase {
  const char* name;
  Lines text;
  int line, col;
  std::string setup;  // run with memory to spare
  // Goes to run_step(), so it is a single operation, while setup may hold several separated by
  // spaces.
  std::string step;   // run with each allocation budget in turn
};

const std::vector<FailCase>& fail_cases() {
  // In the first case the line has 30 + 1 + 35 = 66 characters, so one more letter pushes its last
  // word on. The copy case first puts "ne" on the clipboard, so that a copy failing midway has
  // something to lose.
  static const std::vector<FailCase> cases = {
      {"typing into a wrapped paragraph",
       {rep('a', 30) + " " + rep('b', 35) + "\\", "ccc ddd\\", "eee", "tail"},
       0,
       10,
       "",
       "t:x"},
      {"typing a word over the wrap column", {rep('x', 61) + " word", ""}, 0, 66, "", "t:q"},
      {"splitting a soft paragraph", {"aaa bbb\\", "ccc\\", "ddd"}, 0, 3, "", "split"},
      {"joining forward", {"abc", "def\\", "ghi"}, 0, 3, "", "del"},
      {"joining backward", {"abc", "def\\", "ghi"}, 1, 0, "", "bs"},
      {"clearing a line", {"abc\\", "def"}, 0, 1, "", "clear"},
      {"reflowing", {"ab\\", "cd\\", "ef"}, 1, 0, "", "reflow"},
      {"copying over lines keeps the old clipboard",
       {"one two", "three", "four five"},
       0,
       1,
       "mark right copy at:0,4 mark down down",
       "copy"},
      {"cutting over lines", {"one two", "three", "four five", ""}, 0, 4, "mark down down", "cut"},
      {"pasting several lines into a soft paragraph",
       {"aaa bbb\\", "ccc", "X", "Y", "Z"},
       2,
       0,
       "mark down down right copy at:0,3",
       "paste"},
      {"deleting a marked region keeps it marked", {"abcdef", "gh"}, 0, 1, "mark right down", "bs"},
      {"pasting one piece", {"hello world", "abc"}, 0, 6, "mark end copy at:1,1", "paste"},
  };
  return cases;
}

void prepare(EditorContext& ed, const FailCase& c) {
  // The clipboard is part of the snapshot, so it must start empty for each budget; the setup may
  // fill it afterwards.
  clipboard_clear(ed);
  set_text(ed, c.text, c.line, c.col);
  run_script(ed, c.setup);
}

class FailingEdit : public EditorTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(FailingEdit, LeavesEverythingAsItWas) {
  const FailCase& c = fail_cases()[GetParam()];
  SCOPED_TRACE(c.name);
  prepare(ed, c);
  EditorSnapshot before = EditorSnapshot::take(ed);
  run_step(ed, c.step);
  EditorSnapshot done = EditorSnapshot::take(ed);
  ASSERT_FALSE(done == before) << "the step must change something";

  bool succeeded = false;
  int failures = 0;
  for (long budget = 0; budget < 200 && !succeeded; ++budget) {
    prepare(ed, c);
    text_alloc_budget = budget;
    run_step(ed, c.step);
    // Lifted before the retry below, which must reach the full result from the state the failure
    // left.
    text_alloc_budget = -1;
    EditorSnapshot got = EditorSnapshot::take(ed);
    if (got == done) {
      succeeded = true;
      break;
    }
    ++failures;
    EXPECT_TRUE(got == before) << "budget " << budget;
    // Still usable: the same step now succeeds.
    run_step(ed, c.step);
    EXPECT_TRUE(EditorSnapshot::take(ed) == done) << "budget " << budget;
  }
  EXPECT_TRUE(succeeded);
  // Had no budget failed, the checks for an unchanged state would not have run.
  EXPECT_GT(failures, 0) << "no budget made the step fail";
}

INSTANTIATE_TEST_SUITE_P(Cases, FailingEdit, ::testing::Range<size_t>(0, fail_cases().size()));

class FullText : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Lines lines(kEditorMaxLines, "line");
    // This is 66 characters, so a typed letter or space forces a wrap and with it one more line.
    lines[0] = rep('a', 30) + " " + rep('b', 35);
    set_text(ed, lines, 0, 20);
  }
};

TEST_F(FullText, AnEditNeedingAnotherLineChangesNothing) {
  for (const char* step : {"t:x", "split", "sp"}) {
    SCOPED_TRACE(step);
    EditorSnapshot before = EditorSnapshot::take(ed);
    run_step(ed, step);
    EXPECT_TRUE(EditorSnapshot::take(ed) == before);
  }
  EXPECT_EQ(ed.text.line_count, kEditorMaxLines);
}

TEST_F(FullText, EditsThatKeepTheLineCountStillWork) {
  // The two deletions make room first: 66 - 2 + 1 = 65 characters still fit on one line.
  run_script(ed, "bs del t:z");
  EXPECT_EQ(text_dump(ed)[0], rep('a', 19) + "z" + rep('a', 9) + " " + rep('b', 35));
  EXPECT_EQ(ed.text.line_count, kEditorMaxLines);
}

}  // namespace
