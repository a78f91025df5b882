// The file browser's screen: 20 rows of 28 characters, the highlighted
// file's save thumbnail and comment line, the on-screen keypad for the
// letter jump, and the confirmation of a delete. The list and its moves are
// in browser_list.
#include "menus/browser/browser_screen.h"

#include <cstdio>

#include "controls/buttons.h"
#include "controls/keypad.h"
#include "draw/draw.h"
#include "draw/images.h"
#include "draw/screen.h"
#include "menus/browser/browser_comment.h"
#include "menus/browser/browser_list.h"
#include "menus/browser/comments.h"
#include "menus/menu_loop.h"
#include "menus/save_slots.h"

namespace {

constexpr int kRowChars = 28;
constexpr int kListX = 0;
constexpr int kListY = 15;
constexpr int kRowHeight = 10;
// The list area repainted before the rows: (0, 15) to (170, 215).
constexpr int kListAreaWidth = 170;
constexpr int kListAreaHeight = 200;
constexpr int kThumbX = 170;
constexpr int kThumbY = 125;
constexpr int kCommentX = 10;
constexpr int kCommentY = 230;
// The keypad box sits 90 pixels above the bottom-right corner.
constexpr int kKeypadDx = 0;
constexpr int kKeypadDy = -90;
constexpr int kDeleteTitleX = 190;
constexpr int kDeleteTitleY = 70;
constexpr int kDeletePromptX = 170;
constexpr int kDeletePromptY = 80;
// keypad_select's answers.
constexpr int kKeypadSelect = 1;
constexpr int kKeypadStart = 2;
constexpr int kKeypadSpace = ' ';  // acts as X: choose or enter

// What one opening shows besides the list.
struct BrowserScreen {
  BrowserView view;
  MenuReader reader;  // poll: a reading at each change and every 150 ms
  bool thumbnail;     // preview_thumbnail holds the highlighted file's picture
  bool has_comment;
  char comment[kBrowserCommentSize];
  bool keypad;            // the on-screen keypad is shown
  CommentIndex comments;  // the comment files, read at the opening
};

void look_up_highlighted(BrowserScreen& s) {
  s.thumbnail = false;
  s.has_comment = false;
  const char* name = browser_highlighted_file(s.view);
  if (name == nullptr) return;
  s.thumbnail = find_game_thumbnail(name) != 0;
  const char* line = browser_comment_for(s.comments, name);
  if (line == nullptr) return;
  format_browser_comment(line, s.comment);
  s.has_comment = true;
}

void draw_rows(const BrowserScreen& s) {
  const int selection = s.view.memory->browser_selection;
  const DirTable& table = *s.view.table;
  for (int i = 0; i < kBrowserRows; ++i) {
    const int index = s.view.top + i;
    if (index >= table.count) break;
    char row[kRowChars + 1];
    std::snprintf(row, sizeof row, "%.*s", kRowChars, table.list[index]->name);
    pad_text(row, kRowChars);
    draw_text(kListX, kListY + kRowHeight * i, row, index == selection ? menu_cyan() : menu_grey());
  }
}

void draw_browser(const BrowserScreen& s) {
  draw_help_background();
  // Without the help picture nothing would repaint what the last screen
  // left, such as another file's thumbnail.
  if (current_background == nullptr) clear_screen(0);
  if (s.has_comment) draw_text(kCommentX, kCommentY, s.comment, menu_yellow());
  restore_background_rect(kListX, kListY, kListAreaWidth, kListAreaHeight);
  if (s.thumbnail) blit_image(kThumbX, kThumbY, preview_thumbnail);
  draw_rows(s);
  if (s.keypad) {
    set_keypad_offset(kKeypadDx, kKeypadDy);
    draw_keypad();
  }
  present_screen();
}

// RTRIGGER on a file: the confirmation over the screen, then B or X
// deletes, any other button keeps the file.
void confirm_delete(BrowserScreen& s, char* chosen, char* start) {
  if (!browser_prepare_delete(s.view, chosen, start)) return;
  draw_text(kDeleteTitleX, kDeleteTitleY, "Delete a file", menu_red());
  draw_text(kDeletePromptX, kDeletePromptY, "press B to confirm !", menu_red());
  present_screen();
  wait_buttons_released();
  ButtonState answer;
  wait_button_press(answer);
  wait_buttons_released();
  if ((answer.buttons & (kMaskB | kMaskX)) && !browser_delete_highlighted(s.view, chosen))
    show_status_message("Can't delete file !", menu_red());
}

enum Outcome : int { kStay, kChosen, kLeft };

Outcome act(BrowserScreen& s, uint32_t mask, char* chosen, char* start) {
  const BrowserAction action = browser_action_for(mask);
  switch (action.kind) {
    case kBrowseShowKeypad:
      s.keypad = true;
      // The START that shows the keypad counts as seen by it, so holding
      // START longer does not hide the keypad again.
      keypad_select(mask);
      break;
    case kBrowseActivate:
      // Only a new press: a held B would otherwise take the ".." of the
      // directory it just entered and go straight back up.
      if (s.reader.repeat) break;
      if (browser_activate(s.view, chosen, start) == 1) return kChosen;
      break;
    case kBrowseUp:
      browser_go_up(s.view);
      break;
    case kBrowseLeave:
      return kLeft;
    case kBrowseMove:
      browser_move(s.view, action.delta);
      break;
    case kBrowseDelete:
      confirm_delete(s, chosen, start);
      break;
    case kBrowseNothing:
      break;
  }
  return kStay;
}

// While the keypad is shown the buttons act only through it.
Outcome act_through_keypad(BrowserScreen& s, uint32_t mask, char* chosen, char* start) {
  const int answer = keypad_select(mask);
  if (answer == kKeypadSelect || answer == kKeypadStart) {
    wait_buttons_released();
    s.keypad = false;
  } else if (answer == kKeypadSpace) {
    return act(s, mask | kMaskX, chosen, start);
  } else if (answer > kKeypadSpace) {
    browser_jump(s.view, answer);
  }
  return kStay;
}

}  // namespace

namespace {

int browse(BrowserScreen& s, BrowserMemory& memory, DirTable& table, char* chosen, char* start) {
  s.reader.mode = ReadMode::poll;
  browser_open(s.view, memory, table, start);
  scan_save_thumbnails();
  browser_prepare_comments(s.comments);
  // A reading with no button held after one with none changes nothing on
  // the screen (not the list, not the keypad's highlight), so only the
  // others are drawn: an idle browser only reads.
  bool draw = true;
  uint32_t previous = 0;
  for (;;) {
    if (s.view.refresh) {
      s.view.refresh = false;
      look_up_highlighted(s);
    }
    if (draw) draw_browser(s);
    const uint32_t mask = menu_next_reading(s.reader).buttons;
    const Outcome outcome =
        s.keypad ? act_through_keypad(s, mask, chosen, start) : act(s, mask, chosen, start);
    if (outcome == kChosen) return 1;
    if (outcome == kLeft) return 0;
    browser_keep_in_view(s.view);
    draw = mask != 0 || previous != 0;
    previous = mask;
  }
}

}  // namespace

int browse_files(BrowserMemory& memory, DirTable& table, char* chosen, char* start) {
  BrowserScreen s{};
  const int result = browse(s, memory, table, chosen, start);
  free_comment_index(s.comments);
  return result;
}
