// The cv-headless input script: lines "FRAME WORD0 WORD1" in plain
// hexadecimal that set the two controller words from a frame on. Kept
// apart from the program so that it can be tested and fuzzed on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// From frame `frame` on (the first frame is 0) the controller words are
// word0 and word1.
struct InputStep {
  uint32_t frame;
  uint16_t word0, word1;
};

enum class ScriptError {
  kNone,
  kCannotOpen,
  kIsDirectory,
  kCannotRead,
  kFieldCount,     // a line that is not blank holds other than three fields
  kNotHex,         // a field holds anything but the digits 0-9, A-F, a-f
  kFrameTooLarge,  // above FFFFFFFF
  kWordTooLarge,   // above FFFF
  kFrameOrder,     // a frame below the one of the line before
};

struct ScriptResult {
  ScriptError error;
  size_t line;  // the faulty line, counted from 1; 0 for a fault of the file
};

// Parses a whole script. Lines end at '\n' and may be of any length; '#'
// starts a comment that runs to the end of its line; fields are separated
// by spaces, tabs and the other C whitespace characters (a CR included);
// blank lines are skipped. Frames must not fall from one line to the next.
// On success steps holds every line's step in order; on failure the
// result names the first faulty line and steps holds the lines before it.
ScriptResult parse_input_script(std::string_view text, std::vector<InputStep>& steps);

// Reads the file at path whole and parses it.
ScriptResult read_input_script(const char* path, std::vector<InputStep>& steps);

// A short English description of an error, for messages.
const char* input_script_error_text(ScriptError error);
