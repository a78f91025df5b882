// The text editor's buttons: the table from held button combinations to
// editing actions, in the order it is searched, and the meaning of the
// on-screen keypad's answers while the keypad is shown.
#pragma once

#include <cstdint>

#include "menus/menu_loop.h"

enum class EditorAction : uint8_t {
  kNone,
  kQuit,  // end the program (after saving)
  kShowKeypad,
  kPageUp,
  kPageDown,
  kWordRight,
  kWordLeft,
  kToggleMarking,
  kCopy,
  kCut,
  kPaste,
  kReflow,
  kTextTop,
  kTextBottom,
  kLineEnd,
  kLineStart,
  kCursorUp,
  kCursorDown,
  kCursorRight,
  kCursorLeft,
  kDeleteBackward,
  kDeleteForward,
  kInsertSpace,
  kSplitLine,
  kInsertTab,
  kClearLine,
  kLeave,
  kHideKeypad,
};

// A row applies when every button of its mask is held.
struct EditorKey {
  uint32_t mask;
  EditorAction action;
};

// First match wins, so a combination with a trigger is tested before the
// plain button it contains.
constexpr EditorKey kEditorKeys[] = {
    {kMaskStart | kMaskLTrigger | kMaskRTrigger, EditorAction::kQuit},
    {kMaskStart, EditorAction::kShowKeypad},
    {kMaskRTrigger | kMaskUp, EditorAction::kPageUp},
    {kMaskRTrigger | kMaskDown, EditorAction::kPageDown},
    {kMaskRTrigger | kMaskRight, EditorAction::kWordRight},
    {kMaskRTrigger | kMaskLeft, EditorAction::kWordLeft},
    {kMaskRTrigger | kMaskSelect, EditorAction::kToggleMarking},
    {kMaskRTrigger | kMaskY, EditorAction::kCopy},
    {kMaskRTrigger | kMaskX, EditorAction::kCut},
    {kMaskRTrigger | kMaskB, EditorAction::kPaste},
    {kMaskRTrigger | kMaskA, EditorAction::kReflow},
    {kMaskLTrigger | kMaskUp, EditorAction::kTextTop},
    {kMaskLTrigger | kMaskY, EditorAction::kTextTop},
    {kMaskLTrigger | kMaskDown, EditorAction::kTextBottom},
    {kMaskLTrigger | kMaskX, EditorAction::kTextBottom},
    {kMaskLTrigger | kMaskRight, EditorAction::kLineEnd},
    {kMaskLTrigger | kMaskB, EditorAction::kLineEnd},
    {kMaskLTrigger | kMaskLeft, EditorAction::kLineStart},
    {kMaskLTrigger | kMaskA, EditorAction::kLineStart},
    {kMaskUp, EditorAction::kCursorUp},
    {kMaskDown, EditorAction::kCursorDown},
    {kMaskRight, EditorAction::kCursorRight},
    {kMaskLeft, EditorAction::kCursorLeft},
    {kMaskY, EditorAction::kDeleteBackward},
    {kMaskA, EditorAction::kDeleteForward},
    {kMaskB, EditorAction::kInsertSpace},
    {kMaskX, EditorAction::kSplitLine},
    {kMaskSelect, EditorAction::kLeave},
};

// Editing codes the keypad answers with besides characters (32 and up).
constexpr int kKeypadDeleteBackward = 9;
constexpr int kKeypadNewLine = 10;
constexpr int kKeypadTab = 14;
constexpr int kKeypadClearLine = 17;
constexpr int kKeypadTextTop = 18;
constexpr int kKeypadFirstChar = 32;

// The action of a held mask (kNone when no row applies).
EditorAction editor_key_action(uint32_t mask);
// The action of a keypad answer (0 nothing, 1 SELECT, 2 START, else a
// code); characters are not actions and give kNone.
EditorAction editor_keypad_action(int answer);
