// The text editor's loop: opening a file, reading the buttons, acting
// through the button table or the on-screen keypad, and saving on leave.
#include "menus/editor/editor.h"

#include "controls/buttons.h"
#include "controls/keypad.h"
#include "draw/draw.h"
#include "menus/editor/editor_context.h"
#include "menus/editor/editor_file.h"
#include "menus/editor/editor_keys.h"
#include "menus/editor/editor_screen.h"
#include "menus/editor/editor_text.h"
#include "menus/menu_loop.h"
#include "menus/menu_reader.h"
#include "shell/shutdown.h"

namespace {

enum class Outcome : uint8_t { kStay, kLeave, kQuit };

// One opening of the editor: what it works on, the file being edited and
// the flag its presence drives (null for none), and its reading state,
// fresh at each opening.
struct EditorRun {
  EditorContext& ed;
  const char* path;
  int32_t* exists_flag;
  MenuReader reader;
};

// The opening under way, for the way out that does not pass through the
// loop: the window closed or SIGTERM while the editor is open. The quit
// saver is called without arguments, so it finds the opening here.
const EditorRun* open_run = nullptr;

// Saves a changed text; a failed save is shown, the text stays in memory.
void save_on_leave(const EditorRun& run) {
  EditorContext& ed = run.ed;
  if (!ed.text.modified) return;
  editor_close(ed, run.path, run.exists_flag);
  if (ed.text.modified) {
    draw_editor(ed);
    show_status_message("Can't save file !", menu_red());
  }
}

Outcome act(EditorRun& run, EditorAction action) {
  EditorContext& ed = run.ed;
  switch (action) {
    case EditorAction::kNone:
      break;
    case EditorAction::kQuit:
      return Outcome::kQuit;
    case EditorAction::kShowKeypad:
      ed.screen.keypad_shown = true;
      // The START that showed the keypad must not reach it as a press.
      wait_buttons_released();
      menu_forget(run.reader);
      break;
    case EditorAction::kHideKeypad:
      ed.screen.keypad_shown = false;
      wait_buttons_released();
      menu_forget(run.reader);
      break;
    case EditorAction::kPageUp:
      page_up(ed);
      break;
    case EditorAction::kPageDown:
      page_down(ed);
      break;
    case EditorAction::kWordRight:
      word_right(ed);
      break;
    case EditorAction::kWordLeft:
      word_left(ed);
      break;
    case EditorAction::kToggleMarking:
      toggle_marking(ed);
      wait_buttons_released();
      break;
    case EditorAction::kCopy:
      copy_region(ed);
      break;
    case EditorAction::kCut:
      cut_region(ed);
      break;
    case EditorAction::kPaste:
      paste(ed);
      break;
    case EditorAction::kReflow:
      reflow_paragraph(ed, ed.text.cursor_line);
      break;
    case EditorAction::kTextTop:
      text_top(ed);
      break;
    case EditorAction::kTextBottom:
      text_bottom(ed);
      break;
    case EditorAction::kLineEnd:
      line_end(ed);
      break;
    case EditorAction::kLineStart:
      line_start(ed);
      break;
    case EditorAction::kCursorUp:
      cursor_up(ed);
      break;
    case EditorAction::kCursorDown:
      cursor_down(ed);
      break;
    case EditorAction::kCursorRight:
      cursor_right(ed);
      break;
    case EditorAction::kCursorLeft:
      cursor_left(ed);
      break;
    case EditorAction::kDeleteBackward:
      delete_backward(ed);
      break;
    case EditorAction::kDeleteForward:
      delete_forward(ed);
      break;
    case EditorAction::kInsertSpace:
      insert_char(ed, ' ');
      break;
    case EditorAction::kSplitLine:
      split_line(ed);
      break;
    case EditorAction::kInsertTab:
      insert_char(ed, kEditorTab);
      break;
    case EditorAction::kClearLine:
      clear_line(ed);
      break;
    case EditorAction::kLeave:
      return Outcome::kLeave;
  }
  return Outcome::kStay;
}

// One reading acted upon: through the keypad while it is shown, else
// through the button table.
Outcome act_on(EditorRun& run, uint32_t mask) {
  EditorContext& ed = run.ed;
  if (ed.screen.keypad_shown) {
    const int answer = keypad_select(mask);
    if (answer >= kKeypadFirstChar) {
      insert_char(ed, static_cast<uint8_t>(answer));
      return Outcome::kStay;
    }
    return act(run, editor_keypad_action(answer));
  }
  if (mask == 0) {
    ed.text.moved = false;
    return Outcome::kStay;
  }
  return act(run, editor_key_action(mask));
}

void save_open_text() {
  if (open_run != nullptr) save_on_leave(*open_run);
}

// A text that could not be read whole is not edited, so it can never be
// saved over its file.
void refuse_unreadable_file(EditorContext& ed) {
  draw_editor(ed);
  show_status_message("Can't load file !", menu_red());
  wait_buttons_released();
}

}  // namespace

void run_editor(EditorContext& ed, const char* path, int32_t* exists_flag) {
  wait_buttons_released();
  editor_open(ed, path);
  if (!ed.screen.palette_ready) build_editor_palette(ed.screen);
  if (ed.text.load_failed) {
    refuse_unreadable_file(ed);
    return;
  }
  ed.screen.keypad_shown = false;
  EditorRun run{ed, path, exists_flag, MenuReader{ReadMode::poll_fast}};
  open_run = &run;
  set_quit_saver(save_open_text);
  // A reading with no button held after one with none changes nothing on
  // the screen, so only the others are drawn, and the cursor's blink at its
  // time: an idle editor only reads, and draws twice a second.
  bool draw = true;
  uint32_t previous = 0;
  for (;;) {
    if (draw) {
      draw_editor(ed);
      present_screen();
    }
    ButtonState reading;
    const uint32_t blink_due = ed.screen.cursor_changed_ms + kEditorBlinkMs + 1;
    draw = true;
    if (!menu_next_reading_by(run.reader, blink_due, reading)) continue;
    const Outcome outcome = act_on(run, reading.buttons);
    draw = reading.buttons != 0 || previous != 0;
    previous = reading.buttons;
    if (outcome == Outcome::kQuit) {
      // The program ends here; the text is saved first, as on leaving.
      quit_program(0);
    }
    if (outcome == Outcome::kLeave) break;
  }
  set_quit_saver(nullptr);
  open_run = nullptr;
  save_on_leave(run);
  wait_buttons_released();
}
