// Looking up the editor's button table and the keypad's editing codes.
#include "menus/editor/editor_keys.h"

namespace {

// Turns a button mask or a keypad answer into an editor action by lookup alone, without touching
// the text; input that has no entry gives kNone.
constexpr int kKeypadSelect = 1;
constexpr int kKeypadStart = 2;

}  // namespace

EditorAction editor_key_action(uint32_t mask) {
  // The first entry whose buttons are all held wins and extra buttons are ignored, so a
  // combination must stand before entries that use part of it.
  for (const EditorKey& key : kEditorKeys)
    if ((mask & key.mask) == key.mask) return key.action;
  return EditorAction::kNone;
}

EditorAction editor_keypad_action(int answer) {
  switch (answer) {
    case kKeypadSelect:
    case kKeypadStart:
      return EditorAction::kHideKeypad;
    case kKeypadDeleteBackward:
      return EditorAction::kDeleteBackward;
    case kKeypadNewLine:
      return EditorAction::kSplitLine;
    case kKeypadTab:
      return EditorAction::kInsertTab;
    case kKeypadClearLine:
      return EditorAction::kClearLine;
    case kKeypadTextTop:
      return EditorAction::kTextTop;
    default:
      return EditorAction::kNone;
  }
}
