// The game named on the command line.
//
// A FILE that cannot be used ends the run with one line on standard error
// and changes nothing on the card: what can be told from the file system
// (missing, a directory, unreadable, of another kind) is found before the
// display opens; a file whose contents do not load (no cartridge signature,
// a damaged archive or state) is found by the loader itself, the one the
// browser uses, once the machine is up.
#include "app/start_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "controls/buttons.h"
#include "machine/cartridge.h"
#include "machine/state_file.h"
#include "machine/state_sections.h"
#include "menus/browser/file_kinds.h"
#include "menus/menu_loop.h"
#include "menus/save_slots.h"

namespace {

void report(const char* path, const char* why) {
  std::fprintf(stderr, "cvemu: %s: %s\n", path, why);
}

void report_errno(const char* path, const char* what, int error) {
  char why[160];
  std::snprintf(why, sizeof why, "%s (%s)", what, std::strerror(error));
  report(path, why);
}

// A failed load, with the loader's own reason.
void report_load_failure(const char* path, int kind) {
  char why[200];
  std::snprintf(why, sizeof why, "cannot be loaded: %s",
                kind == kKindState ? state_error_text(state_last_error())
                                   : cartridge_error_text(cartridge_last_error()));
  report(path, why);
}

}  // namespace

bool check_start_file(const char* path) {
  struct stat st;
  if (::stat(path, &st) != 0) {
    report_errno(path, "cannot be opened", errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    report(path, "is a directory, not a file to start");
    return false;
  }
  const int kind = file_kind_of(path);
  if (kind != kKindCartridge && kind != kKindArchive && kind != kKindState) {
    report(path, "is not a cartridge (.col, .rom), an archive (.zip) or a save state (.sta, .stz)");
    return false;
  }
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) {
    report_errno(path, "cannot be read", errno);
    return false;
  }
  ::close(fd);
  return true;
}

bool start_in_file(const char* path) {
  const int kind = file_kind_of(path);
  int failed = 1;
  if (kind == kKindCartridge || kind == kKindArchive)
    failed = load_cartridge(path, kind == kKindArchive ? 1 : 0);
  else if (kind == kKindState)
    failed = load_state(path);
  if (failed != 0) {
    report_load_failure(path, kind);
    return false;
  }
  skip_start_menu();
  leave_menu_to_game();  // as the menu leaves after a load: screen cleared, sound on
  return true;
}
