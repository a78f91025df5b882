// Program entry of cvemu: device registers, at-exit handler, then the run.
// The exit status is 0 after a normal run and 1 when start-up failed.
#include <cstdlib>

#include "app/startup.h"
#include "controls/device.h"

int main() {
  open_device();
  std::atexit(exit_cleanup);
  return run_emulator();
}
