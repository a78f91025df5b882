// The text editor's screen: 24 rows of 66 characters over the help
// picture, the marked region inverted, a blinking bar cursor and the
// on-screen keypad over the text when it is shown.
#pragma once

#include <cstdint>

// The editor's colours, by palette entry. Entry 16 is no colour: as a
// background it stands for the help picture.
enum EditorColour : int {
  kColourWhite,
  kColourBlack,
  kColourDarkBlue,
  kColourGreen,
  kColourRed,
  kColourBrown,
  kColourMagenta,
  kColourOrange,
  kColourYellow,
  kColourBrightGreen,
  kColourCyan,
  kColourBrightBlue,
  kColourBlue,
  kColourPink,
  kColourGray,
  kColourBrightGray,
  kColourImage,
};
constexpr int kEditorPaletteSize = 17;

struct EditorPaletteEntry {
  const char* name;
  uint8_t r, g, b;
};
constexpr EditorPaletteEntry kEditorPalette[kEditorPaletteSize] = {
    {"white", 255, 255, 255}, {"black", 0, 0, 0},
    {"dark blue", 0, 0, 85},  {"green", 0, 170, 0},
    {"red", 170, 0, 0},       {"brown", 170, 85, 0},
    {"magenta", 170, 0, 170}, {"orange", 255, 170, 0},
    {"yellow", 255, 255, 85}, {"bright green", 0, 255, 0},
    {"cyan", 0, 255, 255},    {"bright blue", 85, 85, 255},
    {"blue", 0, 0, 170},      {"pink", 255, 0, 255},
    {"gray", 85, 85, 85},     {"bright gray", 170, 170, 170},
    {"image", 128, 128, 128},
};
constexpr int kEditorTextColour = kColourCyan;
constexpr int kEditorBackground = kColourImage;

// Text area: centred on the 400x240 screen.
constexpr int kEditorTextX = 200 - 3 * 66;  // 2
constexpr int kEditorTextY = 120 - 5 * 24;  // 0
constexpr int kEditorCellWidth = 6;
constexpr int kEditorCellHeight = 10;
constexpr uint8_t kEditorTabGlyph = 1;  // the diamond of the 6x10 font
constexpr uint32_t kEditorBlinkMs = 500;

struct EditorScreen {
  uint16_t palette[kEditorPaletteSize];  // screen colours, made at first use
  bool palette_ready;
  bool cursor_visible;
  uint32_t cursor_changed_ms;  // last change of cursor_visible
  bool keypad_shown;           // clear at each opening
};

struct EditorContext;

// Maps the palette to screen colours (the screen's format must be known).
void build_editor_palette(EditorScreen& screen);
// Background, text, marked region, cursor and keypad; no present.
void draw_editor(EditorContext& ed);
