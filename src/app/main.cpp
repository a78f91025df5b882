// Program entry of cvemu: the command line, device registers, at-exit
// handler, then the run. The exit status is 0 after a normal run and after
// --help and --version (which open no display), 1 when start-up failed or
// the FILE given cannot be loaded, 2 on a usage error.
#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/start_file.h"
#include "app/startup.h"
#include "controls/device.h"

int main(int argc, char** argv) {
  const CommandLine line = parse_command_line(argc, argv);
  switch (line.action) {
    case CommandAction::help:
      print_usage(stdout);
      return 0;
    case CommandAction::version:
      print_version(stdout);
      return 0;
    case CommandAction::usage_error:
      std::fprintf(stderr, "cvemu: %s: %s\n", line.problem, line.argument);
      print_usage(stderr);
      return 2;
    case CommandAction::run:
      break;
  }
  if (line.file != nullptr && !check_start_file(line.file)) return 1;
  open_device();
  std::atexit(exit_cleanup);
  return run_emulator(line.file);
}
