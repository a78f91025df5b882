// The on-screen keypad's character sets and skin file names: a 3 x 3 grid
// of cells, four characters per cell chosen by the face button. Header
// only, so the picture generator draws the same table the keypad types.
#pragma once

#include <cstdint>

constexpr int kKeypadSetCount = 4;  // lower case, upper case, digits, punctuation
constexpr int kKeypadGrid = 3;      // columns and rows
constexpr int kKeypadFaceCount = 4;

// Entries of a cell, in this order of face buttons.
enum KeypadFace : int { kFaceY = 0, kFaceA = 1, kFaceX = 2, kFaceB = 3 };

// [set][row][column][face]: a character, a code below 32 (the text
// editor's commands, ignored by the game keypad), or 0 for nothing.
constexpr uint8_t kKeypadChars[kKeypadSetCount][kKeypadGrid][kKeypadGrid][kKeypadFaceCount] = {
    {
        {{',', 'a', 'b', 'c'}, {'.', 'd', 'e', 'f'}, {'!', 'g', 'h', 'i'}},
        {{'-', 'j', 'k', 'l'}, {9, 'm', ' ', 'n'}, {'|', 'o', 'p', 'q'}},
        {{'(', 'r', 's', 't'}, {':', 'u', 'v', 'w'}, {')', 'x', 'y', 'z'}},
    },
    {
        {{'^', 'A', 'B', 'C'}, {'\\', 'D', 'E', 'F'}, {'*', 'G', 'H', 'I'}},
        {{'_', 'J', 'K', 'L'}, {9, 'M', ' ', 'N'}, {'"', 'O', 'P', 'Q'}},
        {{'=', 'R', 'S', 'T'}, {';', 'U', 'V', 'W'}, {'/', 'X', 'Y', 'Z'}},
    },
    {
        {{3, 0, 12, '1'}, {11, 0, 16, '2'}, {4, 0, 12, '3'}},
        {{14, 0, 0, '4'}, {9, 17, ' ', '5'}, {10, 0, 18, '6'}},
        {{0, 0, 0, '7'}, {0, 0, 0, '8'}, {15, 0, '0', '9'}},
    },
    {
        {{',', '(', '.', ')'}, {'"', '<', '\'', '>'}, {'-', '[', '_', ']'}},
        {{'!', '{', '?', '}'}, {9, 0, ' ', 0}, {'+', '\\', '=', '/'}},
        {{':', '@', ';', '#'}, {'~', '$', '`', '%'}, {'*', '^', '|', '&'}},
    },
};

// Three images per set: the board while the centre cell is selected, the
// board while a direction is held, and the sheet of 64 x 64 highlights
// (column c, row r at (64 c, 64 r)). Loaded in this order.
constexpr int kKeypadImagesPerSet = 3;
constexpr int kKeypadImageCount = kKeypadSetCount * kKeypadImagesPerSet;
constexpr const char* kKeypadImageNames[kKeypadImageCount] = {
    "/keys.png", "/keys_t.png", "/keys_s.png", "/keys_c.png", "/keys_c_t.png", "/keys_s_c.png",
    "/nums.png", "/nums_t.png", "/nums_s.png", "/nums_c.png", "/nums_c_t.png", "/nums_s_c.png",
};

// Geometry of a skin.
constexpr int kKeypadBoxSize = 150;   // the boards, and the box they are drawn in
constexpr int kKeypadCellPitch = 43;  // distance between cells on the board
constexpr int kKeypadHighlightSize = 64;
