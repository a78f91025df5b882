// The per-run record and the current game's name.
#include "app/app_state.h"

#include <cstring>

AppState app;

void set_current_game(const char* path) {
  const char* base = path != nullptr ? path : "";
  const char* slash = std::strrchr(base, '/');
  if (slash != nullptr) base = slash + 1;
  size_t length = std::strlen(base);
  const char* dot = std::strrchr(base, '.');
  if (dot != nullptr) length = static_cast<size_t>(dot - base);
  if (length >= sizeof app.game_name) length = sizeof app.game_name - 1;
  if (length == 0) {
    std::strcpy(app.game_name, "default");
  } else {
    std::memcpy(app.game_name, base, length);
    app.game_name[length] = '\0';
  }
  // The save-slot table of the new game (which slots exist, their dates) is
  // refreshed here once save states exist.
}
