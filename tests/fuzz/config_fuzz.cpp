// Fuzz target: the key=value reader and the three files read through it
// (settings, key mapping, joystick options).
#include <string_view>

#include "controls/config_file.h"
#include "controls/joystick.h"
#include "controls/keymap.h"
#include "controls/settings.h"
#include "fuzz/fuzz_file.h"

namespace {

// Touches every byte of the key, so a key reaching past its line shows.
void on_entry(void* context, std::string_view key, int32_t value) {
  unsigned sum = 0;
  for (char c : key) sum += static_cast<unsigned char>(c);
  *static_cast<unsigned*>(context) += sum + static_cast<unsigned>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_file("game.set", data, size);
  unsigned sum = 0;
  read_config_file(path.c_str(), on_entry, &sum);
  config_value(std::string_view(reinterpret_cast<const char*>(data), size));
  reset_settings();
  load_settings(path.c_str());
  reset_key_map();
  load_key_map(path.c_str());
  reset_joystick();
  load_joystick(path.c_str());
  return 0;
}
