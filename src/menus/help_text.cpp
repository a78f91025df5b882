// Reading the help text file into lines.
#include "menus/help_text.h"

#include <cstdio>
#include <cstring>

#include "menus/text_alloc.h"

// Reads the help file into separately allocated lines that stay in memory until they are
// forgotten. A line count of zero or less makes the next load start over.
char* help_lines[kHelpMaxLines];
int help_line_count = -1;
int help_top = 0;

namespace {

// Stored like any other line, so forgetting the text frees every line alike.
void set_single_line(const char* text) {
  help_lines[0] = text_copy(text, std::strlen(text));
  help_line_count = help_lines[0] ? 1 : 0;
}

}  // namespace

void load_help_text() {
  if (help_line_count > 0) return;
  help_text_forget();
  help_line_count = 0;
  help_top = 0;
  std::FILE* f = std::fopen(kHelpPath, "r");
  if (!f) {
    set_single_line(kHelpMissing);
    return;
  }
  char line[kHelpLineBytes + 1];
  while (help_line_count < kHelpMaxLines && std::fgets(line, sizeof line, f)) {
    // strcspn gives the index of the terminator when there is no match, so a line without a line
    // end stays as it is.
    line[std::strcspn(line, "\n")] = '\0';
    line[std::strcspn(line, "\r")] = '\0';
    char* copy = text_copy(line, std::strlen(line));
    if (!copy) break;
    help_lines[help_line_count++] = copy;
  }
  std::fclose(f);
}

void help_text_forget() {
  for (int i = 0; i < help_line_count; ++i) {
    text_free(help_lines[i]);
    help_lines[i] = nullptr;
  }
  help_line_count = -1;
}
