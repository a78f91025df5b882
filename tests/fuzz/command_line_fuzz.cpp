// Fuzz target: the command line cvemu reads. The input is split at NUL
// bytes into the arguments after the program's name (at most 64); what the
// parser answers must be consistent with them.
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kMaxArguments = 64;
  std::vector<std::string> words(1, "cvemu");
  std::string word;
  for (size_t i = 0; i < size && words.size() <= kMaxArguments; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  if (words.size() <= kMaxArguments) words.push_back(word);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const CommandLine c = parse_command_line(static_cast<int>(words.size()), argv.data());
  // A file named is one of the arguments, never the program's name.
  if (c.file != nullptr) {
    bool found = false;
    for (size_t i = 1; i < words.size(); ++i) found = found || c.file == argv[i];
    if (!found) __builtin_trap();
  }
  if (c.action == CommandAction::usage_error && c.problem == nullptr) __builtin_trap();
  if (c.action == CommandAction::run && c.file != nullptr && c.file[0] == '-') {
    // Only after "--" may a file start with a dash.
    bool dashes = false;
    for (size_t i = 1; i < words.size() && argv[i] != c.file; ++i)
      dashes = dashes || std::strcmp(argv[i], "--") == 0;
    if (!dashes) __builtin_trap();
  }
  return 0;
}
