// The current game's name, from the file that was loaded.
#include "menus/current_game.h"

#include <strings.h>

#include <cstring>

#include "controls/app_state.h"
#include "draw/window.h"
#include "menus/save_slots.h"

namespace {

// Derives the game's name from a loaded file's path, then refreshes what depends on that name. The
// path is cut to its base name, shortened to fit the buffer and stripped of the slot decoration,
// in that order.
constexpr char kSlotPrefix[] = "sav_";
constexpr size_t kSlotPrefixSize = sizeof kSlotPrefix - 1;
constexpr char kLastSlotDigit = '5';

// "sav_<game>_<digit>" to "<game>", in place; other names stay as they are.
void strip_slot_decoration(char* name) {
  if (strncasecmp(name, kSlotPrefix, kSlotPrefixSize) != 0) return;
  char* rest = name + kSlotPrefixSize;
  // The last underscore is taken, so the game's name may hold underscores itself: "sav_my_game_3"
  // gives "my_game".
  char* underscore = std::strrchr(rest, '_');
  if (underscore == nullptr || underscore[1] < '0' || underscore[1] > kLastSlotDigit) return;
  const size_t length = static_cast<size_t>(underscore - rest);
  // Source and target overlap in the same buffer, which memcpy does not allow.
  std::memmove(name, rest, length);
  name[length] = '\0';
}

}  // namespace

void set_current_game(const char* path) {
  const char* base = path != nullptr ? path : "";
  const char* slash = std::strrchr(base, '/');
  if (slash != nullptr) base = slash + 1;
  size_t length = std::strlen(base);
  const char* dot = std::strrchr(base, '.');
  if (dot != nullptr) length = static_cast<size_t>(dot - base);
  if (length >= sizeof app.game_name) length = sizeof app.game_name - 1;
  std::memcpy(app.game_name, base, length);
  app.game_name[length] = '\0';
  strip_slot_decoration(app.game_name);
  // "sav__3" and ".txt" both end up empty here.
  if (app.game_name[0] == '\0') std::strcpy(app.game_name, "default");
  refresh_slots();
  app.comment_exists = comment_file_exists();
  set_window_title(app.game_name);
}
