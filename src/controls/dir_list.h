// Directory listing shared by the file browser and the keypad skin finder:
// one preallocated table of directory records, the reader that fills it,
// the display ordering (directories first, folded names) and the sort.
#pragma once

#include <cstdint>

constexpr int kDirTableSize = 2048;  // records in the table, ".." included
constexpr int kDirNameMax = 255;     // bytes of a name as the reader gives it
// Room for the longest name, the "/" a directory gets and the zero.
constexpr int kDirNameSize = kDirNameMax + 2;

struct DirEntry {
  uint8_t type;  // the reader's d_type; DT_DIR for a directory
  char name[kDirNameSize];
};

// A table of directory records and the references into it in display
// order; only the first count references are in use.
struct DirTable {
  DirEntry entries[kDirTableSize];
  DirEntry* list[kDirTableSize];
  int count;
};

// The program's one, handed to the file browser and to the keypad skin
// finder: they never run at the same time, and the handheld has no room to
// spare for a second half-megabyte table.
extern DirTable dir_table;

// Clears every record and reference, and the count.
void clear_dir_table(DirTable& table);

bool entry_is_directory(const DirEntry& entry);

// Decides whether a file (anything but a directory) is listed.
using EntryFilter = bool (*)(const DirEntry& entry);

// Appends the entries of path to table's list from its count on, in
// reading order, while the count is below limit (at most kDirTableSize).
// Names starting with "." are skipped, directories are listed with "/"
// appended, files when keep says so. false when the directory cannot be
// opened (the list is left as it was).
bool read_directory(DirTable& table, const char* path, int limit, EntryFilter keep);

// Negative when a comes first: a directory before a file, then the names
// with a..z folded to upper case (a Shift JIS lead byte and its trail byte
// kept as they are) compared as signed bytes.
int compare_entries(const DirEntry* a, const DirEntry* b);
// Quicksort of list[first..last] (inclusive), the first element of each
// range as pivot; recursion only into the smaller side, so the stack
// stays shallow whatever the input.
void sort_entries(DirEntry** list, int first, int last);
// Puts list[0..length-1] into random order with the C library's rand, so
// that names already in order do not meet the sort's worst case.
void shuffle_entries(DirEntry** list, int length);

// The sub-directories of path (not starting with "."), each with "/",
// sorted, at most max of them, listed in table: newly allocated copies into
// names, which the caller frees. Returns the count, 0 when the directory
// cannot be opened.
int list_subdirectories(DirTable& table, const char* path, int max, char** names);
