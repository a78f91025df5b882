// Fuzz target: the cheat file reader, the cheat list reader and the import
// of one list line into the table.
#include <string>

#include "controls/app_state.h"
#include "controls/cheats.h"
#include "fuzz/fuzz_file.h"
#include "menus/cheats/cheat_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_file("game.cht", data, size);
  load_cheats(path.c_str());
  for (const CheatEntry& c : app.cheats)
    if (c.address > kCheatAddressMask) __builtin_trap();

  ImportList list;
  import_list_open(list, path.c_str());
  for (int row = 0; row < kImportRows; ++row) {
    char text[kImportColumns + 1];
    import_row_text(list, row, text, sizeof text);
  }

  std::string line(reinterpret_cast<const char*>(data), size);
  clear_cheats();
  import_cheat_line(app.cheats, line.c_str(), size > 0 ? data[0] % 10 : 0);
  return 0;
}
