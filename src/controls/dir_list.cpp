// Directory listing: the shared record table, the reader, the display
// ordering and its quicksort.
#include "controls/dir_list.h"

#include <dirent.h>

#include <cstdlib>
#include <cstring>

DirTable dir_table;

namespace {

// Shift JIS lead bytes: the byte after one belongs to the same character
// and is never folded.
bool is_lead_byte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

// Walks a name yielding its folded bytes one by one, the same bytes a
// folded copy would hold, and 0 from its end on.
struct FoldedName {
  const uint8_t* p;
  bool trail = false;

  explicit FoldedName(const char* name) : p(reinterpret_cast<const uint8_t*>(name)) {}
  uint8_t next() {
    uint8_t c = *p;
    if (c == 0) return 0;
    ++p;
    if (trail) {
      trail = false;
      return c;
    }
    if (is_lead_byte(c)) {
      trail = true;
      return c;
    }
    return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
  }
};

bool no_files(const DirEntry&) { return false; }

}  // namespace

void clear_dir_table(DirTable& table) {
  std::memset(table.entries, 0, sizeof table.entries);
  std::memset(table.list, 0, sizeof table.list);
  table.count = 0;
}

bool entry_is_directory(const DirEntry& entry) { return entry.type == DT_DIR; }

bool read_directory(DirTable& table, const char* path, int limit, EntryFilter keep) {
  if (limit > kDirTableSize) limit = kDirTableSize;
  DIR* dir = opendir(path);
  if (dir == nullptr) return false;
  while (table.count < limit) {
    DirEntry& e = table.entries[table.count];
    std::memset(&e, 0, sizeof e);
    const dirent* d = readdir(dir);
    if (d == nullptr) break;
    e.type = d->d_type;
    size_t n = strnlen(d->d_name, kDirNameMax);
    std::memcpy(e.name, d->d_name, n);
    if (e.name[0] == '.') continue;
    if (entry_is_directory(e)) {
      e.name[n] = '/';
    } else if (!keep(e)) {
      continue;
    }
    table.list[table.count++] = &e;
  }
  closedir(dir);
  return true;
}

int compare_entries(const DirEntry* a, const DirEntry* b) {
  bool a_dir = entry_is_directory(*a);
  bool b_dir = entry_is_directory(*b);
  if (a_dir != b_dir) return a_dir ? -1 : 1;
  FoldedName fa(a->name);
  FoldedName fb(b->name);
  for (;;) {
    int ca = static_cast<int8_t>(fa.next());
    int cb = static_cast<int8_t>(fb.next());
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
}

void sort_entries(DirEntry** list, int first, int last) {
  while (first < last) {
    // Both scans stop on names equal to the pivot, so a range of equal
    // names splits in the middle instead of peeling off one at a time.
    DirEntry* pivot = list[first];
    int i = first;
    int j = last + 1;
    for (;;) {
      while (compare_entries(list[++i], pivot) < 0)
        if (i == last) break;
      while (compare_entries(pivot, list[--j]) < 0) {
      }
      if (i >= j) break;
      DirEntry* t = list[i];
      list[i] = list[j];
      list[j] = t;
    }
    list[first] = list[j];
    list[j] = pivot;
    if (j - first < last - j) {
      sort_entries(list, first, j - 1);
      first = j + 1;
    } else {
      sort_entries(list, j + 1, last);
      last = j - 1;
    }
  }
}

void shuffle_entries(DirEntry** list, int length) {
  int n = length - 1;
  for (int i = 0; i < n; ++i) {
    int k = std::rand() % n;
    DirEntry* t = list[i];
    list[i] = list[k];
    list[k] = t;
  }
}

int list_subdirectories(DirTable& table, const char* path, int max, char** names) {
  table.count = 0;
  if (max <= 0 || !read_directory(table, path, max, no_files)) return 0;
  shuffle_entries(table.list, table.count);
  sort_entries(table.list, 0, table.count - 1);
  for (int i = 0; i < table.count; ++i) {
    names[i] = strdup(table.list[i]->name);
    if (names[i] == nullptr) return i;  // out of memory: the names so far
  }
  return table.count;
}
