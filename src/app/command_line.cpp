// The command line's reading and its texts.
#include "app/command_line.h"

#include <cstring>

#include "draw/images.h"

// Reduces the arguments to one CommandLine for main to act on, and holds the texts it prints. The
// scan goes on after a usage error, so a later --help or --version can still win by returning at
// once. The result points into argv and at string literals, so nothing is freed.
CommandLine parse_command_line(int argc, char** argv) {
  CommandLine c;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (options && std::strcmp(a, "--") == 0) {
      // From here on a name such as -x.col is taken as the file.
      options = false;
    } else if (options && (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)) {
      return {CommandAction::help, nullptr, nullptr, nullptr};
    } else if (options && std::strcmp(a, "--version") == 0) {
      return {CommandAction::version, nullptr, nullptr, nullptr};
    } else if (options && a[0] == '-') {
      // The first problem is kept: `a.col b.col -x` reports b.col, not -x.
      if (c.action == CommandAction::run)
        c = {CommandAction::usage_error, nullptr, "unknown option", a};
    } else if (c.file != nullptr || c.action == CommandAction::usage_error) {
      // Replacing the whole record also drops the file already taken.
      if (c.action == CommandAction::run)
        c = {CommandAction::usage_error, nullptr, "only one file can be started", a};
    } else {
      c.file = a;
    }
  }
  return c;
}

// The caller picks the stream: stdout for --help, stderr after a usage error.
void print_usage(std::FILE* out) {
  std::fputs(
      "usage: cvemu [FILE]\n"
      "       cvemu --help | --version\n"
      "\n"
      "Runs from its data directory (the current directory: coleco.rom,\n"
      "default.rom, roms/, save/, ...). Without FILE it starts in the main menu\n"
      "over default.rom; with FILE it starts in that game, loaded as the file\n"
      "browser loads it: a cartridge (.col, .rom), a .zip archive holding one,\n"
      "or a save state (.sta, .stz). A FILE that cannot be loaded is named on\n"
      "standard error and the program ends with status 1.\n"
      "\n"
      "  -h, --help  this text\n"
      "  --version   the program's version\n",
      out);
}

void print_version(std::FILE* out) { std::fprintf(out, "cvemu %s\n", kVersionText); }
