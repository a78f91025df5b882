// File kinds by extension: what the file browser lists and which loader a
// chosen file goes to.
#pragma once

enum FileKind : int {
  kKindNone = 0,
  kKindCartridge = 1,  // ".rom", ".col"
  kKindState = 2,      // ".sta", ".stz"
  kKindKeyMap = 3,     // ".kbd"
  kKindJoystick = 4,   // ".joy"
  kKindCheats = 5,     // ".cht"
  kKindArchive = 6,    // ".zip", listed with the cartridges
  kKindSettings = 7,   // ".set"
  kKindReplay = 8,     // ".cvr", listed with the states
};

// The kind of a file name: the text after its last "." against the
// extensions above, without regard to case; kKindNone without a ".".
int file_kind_of(const char* name);
