// Replacing a user's file safely: the new content goes to a temporary file
// beside the old one, is flushed to storage, and takes the old one's name
// only once it is complete.
#pragma once

#include <cstddef>

// path + ".tmp" into out (size bytes); false when it does not fit.
bool temp_path_of(const char* path, char* out, size_t size);
// Writes size bytes to the descriptor, retrying short writes; false on error.
bool write_all(int fd, const void* data, size_t size);
// Flushes the descriptor to storage and closes it; false when either fails.
bool sync_and_close(int fd);
// Renames temp over path; on failure removes temp. False on failure.
bool commit_replacement(const char* temp, const char* path);
