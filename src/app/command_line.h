// The command line: `cvemu [FILE]`, `cvemu --help`, `cvemu --version`.
// Without FILE the program starts in the main menu over the default
// cartridge; with one it starts in that game.
#pragma once

#include <cstdio>

enum class CommandAction { run, help, version, usage_error };

struct CommandLine {
  CommandAction action = CommandAction::run;
  const char* file = nullptr;      // the game to start in, or nullptr
  const char* problem = nullptr;   // with usage_error: what is wrong
  const char* argument = nullptr;  // with usage_error: the argument it is about
};

// "--" ends the options; "--help" and "-h", "--version" win over anything
// else. Any other argument starting with "-", or a second FILE, is a usage
// error.
CommandLine parse_command_line(int argc, char** argv);
// The usage text (program name, FILE's kinds, options).
void print_usage(std::FILE* out);
// "cvemu <version>".
void print_version(std::FILE* out);
