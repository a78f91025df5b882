// Line reading for the cheat files and the cheat list.
#include "controls/text_lines.h"

#include <cstring>

bool read_text_line(std::FILE* file, TextLine& line) {
  // fgets writes the last byte only when it filled the buffer; the length
  // of what was read cannot be taken from strlen, since a line may hold a
  // NUL byte.
  line[kTextLineChars] = 1;
  if (!std::fgets(line, sizeof line, file)) return false;
  if (line[kTextLineChars] == '\0' && line[kTextLineChars - 1] != '\n') {
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
    }
  }
  line[std::strcspn(line, "\n")] = '\0';
  line[std::strcspn(line, "\r")] = '\0';
  return true;
}
