// ".zip" archive access for cartridge loading, through minizip's unzip
// interface: find the entry that looks like a cartridge, read it.
//
// The search skips folder entries and prefers a name ending in one of the
// pattern's fragments as an extension (".rom", ".col") over one that only
// contains a fragment ("Colors.txt", "promo.png"). Names are taken whole
// (a zip name may be up to 65535 bytes), so a long name is neither missed
// nor confused with another that starts the same way.
//
// Reading stops once more bytes than a cartridge can use have arrived, so
// a huge (or hostile) entry cannot exhaust memory; and a damaged entry is
// refused: a read error, a checksum mismatch (which minizip tests when the
// entry has been read to its end), or data that ends before the entry's
// declared size, in which case minizip never reaches its checksum test.
#include <minizip/unzip.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "machine/cartridge.h"

namespace {

constexpr int kPiece = 8192;
std::string entry_name;  // the last search's result, until the next search

// Opens the archive, or the same path with ".zip" appended.
unzFile open_archive(const char* path) {
  unzFile z = unzOpen(path);
  if (z) return z;
  std::string with_ext(path);
  with_ext += ".zip";
  return unzOpen(with_ext.c_str());
}

bool equal_nocase(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool contains_nocase(std::string_view hay, std::string_view needle) {
  if (needle.empty() || needle.size() > hay.size()) return false;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && equal_nocase(hay[i + k], needle[k])) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

// Whether name ends in "." + extension, in any case.
bool has_extension_nocase(std::string_view name, std::string_view extension) {
  if (extension.empty() || name.size() < extension.size() + 1) return false;
  size_t dot = name.size() - extension.size() - 1;
  if (name[dot] != '.') return false;
  for (size_t k = 0; k < extension.size(); ++k)
    if (!equal_nocase(name[dot + 1 + k], extension[k])) return false;
  return true;
}

bool is_folder(std::string_view name) {
  return name.empty() || name.back() == '/' || name.back() == '\\';
}

// The current entry's record and its whole name.
bool current_entry(unzFile z, unz_file_info& info, std::string& name) {
  if (unzGetCurrentFileInfo(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  name.assign(info.size_filename, '\0');
  return unzGetCurrentFileInfo(z, &info, name.data(), info.size_filename, nullptr, 0, nullptr, 0) ==
         UNZ_OK;
}

// Makes the first entry named exactly `entry` current. minizip's own
// lookup compares names cut to 255 bytes, which finds no long name.
bool locate_entry(unzFile z, std::string_view entry, unz_file_info& info) {
  std::string name;
  for (int err = unzGoToFirstFile(z); err == UNZ_OK; err = unzGoToNextFile(z)) {
    if (!current_entry(z, info, name)) return false;
    if (name == entry) return true;
  }
  return false;
}

}  // namespace

const char* find_archive_entry(const char* archive, const char* pattern) {
  std::vector<std::string> fragments;
  std::string_view p(pattern);
  while (true) {
    size_t dot = p.find('.');
    if (!p.substr(0, dot).empty()) fragments.emplace_back(p.substr(0, dot));
    if (dot == std::string_view::npos) break;
    p.remove_prefix(dot + 1);
  }

  unzFile z = open_archive(archive);
  if (!z) return nullptr;
  std::string by_extension, by_fragment, name;
  unz_global_info global;
  if (unzGetGlobalInfo(z, &global) == UNZ_OK && global.number_entry > 0) {
    unz_file_info info;
    for (int err = unzGoToFirstFile(z); err == UNZ_OK && by_extension.empty();
         err = unzGoToNextFile(z)) {
      if (!current_entry(z, info, name)) break;
      // A name holding a NUL byte could not be handed on whole.
      if (is_folder(name) || name.find('\0') != std::string::npos) continue;
      for (const std::string& f : fragments) {
        if (has_extension_nocase(name, f)) {
          by_extension = name;
          break;
        }
        if (by_fragment.empty() && contains_nocase(name, f)) by_fragment = name;
      }
    }
  }
  unzClose(z);
  const std::string& found = by_extension.empty() ? by_fragment : by_extension;
  if (found.empty()) return nullptr;
  entry_name = found;
  return entry_name.c_str();
}

uint8_t* read_archive_entry(const char* archive, const char* entry, size_t* size) {
  *size = 0;
  unzFile z = open_archive(archive);
  if (!z) return nullptr;
  unz_file_info info;
  if (!locate_entry(z, entry, info)) {
    unzClose(z);
    return nullptr;
  }
  std::string_view name(entry);
  size_t slash = name.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (base.empty() || unzOpenCurrentFile(z) != UNZ_OK) {
    unzClose(z);
    return nullptr;
  }

  uint8_t* data = static_cast<uint8_t*>(std::malloc(kArchiveReadLimit));
  bool damaged = data == nullptr;
  size_t total = 0;
  while (!damaged && total < kArchiveReadLimit) {
    size_t want = kArchiveReadLimit - total;
    if (want > kPiece) want = kPiece;
    int got = unzReadCurrentFile(z, data + total, static_cast<unsigned>(want));
    if (got < 0) damaged = true;
    if (got <= 0) break;
    total += static_cast<size_t>(got);
  }
  // The data must come to the declared size, or to the limit when the
  // entry is larger. minizip tests the checksum only when the entry was
  // read to its end; an entry cut short at the limit cannot be checked and
  // is used as read.
  size_t declared = info.uncompressed_size;
  if (total != (declared < kArchiveReadLimit ? declared : kArchiveReadLimit)) damaged = true;
  if (unzCloseCurrentFile(z) < 0) damaged = true;
  unzClose(z);
  if (damaged) {
    std::free(data);
    return nullptr;
  }
  *size = total;
  return data;
}
