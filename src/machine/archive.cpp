// ".zip" archive access for cartridge loading, through minizip's unzip
// interface: find the entry that looks like a cartridge, read it.
//
// Unlike a plain read-everything loop, reading stops once more bytes than
// a cartridge can use have arrived, so a huge (or hostile) entry cannot
// exhaust memory; and a damaged entry (read error, or the checksum test
// that minizip makes when the entry has been read to its end) is refused.
#include <minizip/unzip.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "machine/cartridge.h"

namespace {

constexpr int kNameSize = 256;
constexpr int kPiece = 8192;
char entry_name[kNameSize];

// Opens the archive, or the same path with ".zip" appended.
unzFile open_archive(const char* path) {
  unzFile z = unzOpen(path);
  if (z) return z;
  std::string with_ext(path);
  with_ext += ".zip";
  return unzOpen(with_ext.c_str());
}

bool contains_nocase(std::string_view hay, std::string_view needle) {
  if (needle.empty() || needle.size() > hay.size()) return false;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() &&
           std::tolower(static_cast<unsigned char>(hay[i + k])) ==
               std::tolower(static_cast<unsigned char>(needle[k])))
      ++k;
    if (k == needle.size()) return true;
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
  const char* result = nullptr;
  unz_global_info info;
  if (unzGetGlobalInfo(z, &info) == UNZ_OK && info.number_entry > 0 && unzGoToFirstFile(z) == UNZ_OK) {
    char name[kNameSize];
    unz_file_info file_info;  // this minizip needs a record to fill
    for (uLong i = 0; i < info.number_entry && !result; ++i) {
      if (unzGetCurrentFileInfo(z, &file_info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
      name[kNameSize - 1] = '\0';
      for (const std::string& f : fragments) {
        if (contains_nocase(name, f)) {
          std::memcpy(entry_name, name, kNameSize);
          result = entry_name;
          break;
        }
      }
      if (!result && unzGoToNextFile(z) != UNZ_OK) break;
    }
  }
  unzClose(z);
  return result;
}

uint8_t* read_archive_entry(const char* archive, const char* entry, size_t* size) {
  *size = 0;
  unzFile z = open_archive(archive);
  if (!z) return nullptr;
  if (unzLocateFile(z, entry, 0) != UNZ_OK) {
    unzClose(z);
    return nullptr;
  }
  char name[kNameSize];
  unz_file_info file_info;
  if (unzGetCurrentFileInfo(z, &file_info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
    unzClose(z);
    return nullptr;
  }
  name[kNameSize - 1] = '\0';
  const char* base = name;
  for (const char* c = name; *c; ++c)
    if (*c == '/' || *c == '\\') base = c + 1;
  if (!*base || unzOpenCurrentFile(z) != UNZ_OK) {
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
  // minizip tests the checksum only when the entry was read to its end; an
  // entry cut short at the limit cannot be checked and is used as read.
  if (unzCloseCurrentFile(z) < 0) damaged = true;
  unzClose(z);
  if (damaged) {
    std::free(data);
    return nullptr;
  }
  *size = total;
  return data;
}
