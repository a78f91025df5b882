// Line reading for the cheat files and the cheat list: lines of at most
// 511 characters, cut at their first '\n' and their first '\r'.
#pragma once

#include <cstdio>

constexpr int kTextLineChars = 511;
using TextLine = char[kTextLineChars + 1];

// Reads the next line into line and cuts it at its first '\n' and '\r'.
// Only the first 511 characters of a longer line are kept; the rest of it
// is consumed, so that it is not taken for a line of its own. False at the
// end of the file.
bool read_text_line(std::FILE* file, TextLine& line);
