// The text editor's loop: opening a file, reading the buttons, acting
// through the button table or the on-screen keypad, and saving on leave.
#include "menus/editor/editor.h"

#include "controls/buttons.h"
#include "controls/keypad.h"
#include "draw/draw.h"
#include "menus/editor/editor_file.h"
#include "menus/editor/editor_keys.h"
#include "menus/editor/editor_screen.h"
#include "menus/editor/editor_text.h"
#include "menus/menu_loop.h"
#include "menus/menu_reader.h"
#include "shell/shutdown.h"

namespace {

// Fresh at each opening.
MenuReader editor_reader{ReadMode::poll_fast};

enum class Outcome : uint8_t { kStay, kLeave, kQuit };

// The file being edited and the flag its presence drives (null for none),
// for the way out that does not pass through the loop: the window closed or
// SIGTERM while the editor is open.
const char* open_path = nullptr;
int32_t* open_flag = nullptr;

// Saves a changed text; a failed save is shown, the text stays in memory.
void save_on_leave(const char* path, int32_t* exists_flag) {
  if (!editor.modified) return;
  editor_close(path, exists_flag);
  if (editor.modified) {
    draw_editor();
    show_status_message("Can't save file !", menu_red());
  }
}

Outcome act(EditorAction action) {
  switch (action) {
    case EditorAction::kNone:
      break;
    case EditorAction::kQuit:
      return Outcome::kQuit;
    case EditorAction::kShowKeypad:
      editor_screen.keypad_shown = true;
      // The START that showed the keypad must not reach it as a press.
      wait_buttons_released();
      menu_forget(editor_reader);
      break;
    case EditorAction::kHideKeypad:
      editor_screen.keypad_shown = false;
      wait_buttons_released();
      menu_forget(editor_reader);
      break;
    case EditorAction::kPageUp:
      page_up();
      break;
    case EditorAction::kPageDown:
      page_down();
      break;
    case EditorAction::kWordRight:
      word_right();
      break;
    case EditorAction::kWordLeft:
      word_left();
      break;
    case EditorAction::kToggleMarking:
      toggle_marking();
      wait_buttons_released();
      break;
    case EditorAction::kCopy:
      copy_region();
      break;
    case EditorAction::kCut:
      cut_region();
      break;
    case EditorAction::kPaste:
      paste();
      break;
    case EditorAction::kReflow:
      reflow_paragraph(editor.cursor_line);
      break;
    case EditorAction::kTextTop:
      text_top();
      break;
    case EditorAction::kTextBottom:
      text_bottom();
      break;
    case EditorAction::kLineEnd:
      line_end();
      break;
    case EditorAction::kLineStart:
      line_start();
      break;
    case EditorAction::kCursorUp:
      cursor_up();
      break;
    case EditorAction::kCursorDown:
      cursor_down();
      break;
    case EditorAction::kCursorRight:
      cursor_right();
      break;
    case EditorAction::kCursorLeft:
      cursor_left();
      break;
    case EditorAction::kDeleteBackward:
      delete_backward();
      break;
    case EditorAction::kDeleteForward:
      delete_forward();
      break;
    case EditorAction::kInsertSpace:
      insert_char(' ');
      break;
    case EditorAction::kSplitLine:
      split_line();
      break;
    case EditorAction::kInsertTab:
      insert_char(kEditorTab);
      break;
    case EditorAction::kClearLine:
      clear_line();
      break;
    case EditorAction::kLeave:
      return Outcome::kLeave;
  }
  return Outcome::kStay;
}

// One reading acted upon: through the keypad while it is shown, else
// through the button table.
Outcome act_on(uint32_t mask) {
  if (editor_screen.keypad_shown) {
    const int answer = keypad_select(mask);
    if (answer >= kKeypadFirstChar) {
      insert_char(static_cast<uint8_t>(answer));
      return Outcome::kStay;
    }
    return act(editor_keypad_action(answer));
  }
  if (mask == 0) {
    editor.moved = false;
    return Outcome::kStay;
  }
  return act(editor_key_action(mask));
}

void save_open_text() {
  if (open_path != nullptr) save_on_leave(open_path, open_flag);
}

// A text that could not be read whole is not edited, so it can never be
// saved over its file.
void refuse_unreadable_file() {
  draw_editor();
  show_status_message("Can't load file !", menu_red());
  wait_buttons_released();
}

}  // namespace

void run_editor(const char* path, int32_t* exists_flag) {
  wait_buttons_released();
  editor_open(path);
  if (!editor_screen.palette_ready) build_editor_palette();
  if (editor.load_failed) {
    refuse_unreadable_file();
    return;
  }
  editor_screen.keypad_shown = false;
  editor_reader = MenuReader{ReadMode::poll_fast};
  open_path = path;
  open_flag = exists_flag;
  set_quit_saver(save_open_text);
  // A reading with no button held after one with none changes nothing on
  // the screen, so only the others are drawn, and the cursor's blink at its
  // time: an idle editor only reads, and draws twice a second.
  bool draw = true;
  uint32_t previous = 0;
  for (;;) {
    if (draw) {
      draw_editor();
      present_screen();
    }
    ButtonState reading;
    const uint32_t blink_due = editor_screen.cursor_changed_ms + kEditorBlinkMs + 1;
    draw = true;
    if (!menu_next_reading_by(editor_reader, blink_due, reading)) continue;
    const Outcome outcome = act_on(reading.buttons);
    draw = reading.buttons != 0 || previous != 0;
    previous = reading.buttons;
    if (outcome == Outcome::kQuit) {
      // The program ends here; the text is saved first, as on leaving.
      quit_program(0);
    }
    if (outcome == Outcome::kLeave) break;
  }
  set_quit_saver(nullptr);
  open_path = nullptr;
  open_flag = nullptr;
  save_on_leave(path, exists_flag);
  wait_buttons_released();
}
