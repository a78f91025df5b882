// The allocation seam of the text features: plain malloc behind a budget
// that tests can lower.
#include "menus/text_alloc.h"

#include <cstdlib>
#include <cstring>

long text_alloc_budget = -1;
long text_alloc_refused = 0;

namespace {

bool take_budget() {
  if (text_alloc_budget < 0) return true;
  if (text_alloc_budget == 0) {
    ++text_alloc_refused;
    return false;
  }
  --text_alloc_budget;
  return true;
}

}  // namespace

void* text_malloc(size_t size) { return take_budget() ? std::malloc(size) : nullptr; }

void* text_realloc(void* block, size_t size) {
  return take_budget() ? std::realloc(block, size) : nullptr;
}

void text_free(void* block) { std::free(block); }

char* text_copy(const char* text, size_t length) {
  char* copy = static_cast<char*>(text_malloc(length + 1));
  if (!copy) return nullptr;
  if (length > 0) std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}
