// The extension table of the file kinds.
#include "menus/browser/file_kinds.h"

#include <strings.h>

#include <cstring>

namespace {

// Classifies a file name by looking up its extension in a fixed table, where the first matching
// row gives the kind.
struct KindExtension {
  const char* extension;  // without the "."
  int kind;
};

constexpr KindExtension kKindExtensions[] = {
    {"rom", kKindCartridge}, {"col", kKindCartridge}, {"sta", kKindState},  {"stz", kKindState},
    {"kbd", kKindKeyMap},    {"joy", kKindJoystick},  {"cht", kKindCheats}, {"zip", kKindArchive},
    {"set", kKindSettings},  {"cvr", kKindReplay},
};

}  // namespace

int file_kind_of(const char* name) {
  // The last dot decides, so "a.col.zip" is looked up as "zip"; a name ending in a dot matches no
  // row.
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) return kKindNone;
  for (const KindExtension& k : kKindExtensions)
    if (strcasecmp(dot + 1, k.extension) == 0) return k.kind;
  return kKindNone;
}
