// Heap allocation of the text features (editor, help text, comment index)
// through one place, so tests can make a chosen allocation fail and check
// that every caller copes.
#pragma once

#include <cstddef>

// Number of further allocations that may succeed; negative means no limit.
// Tests set it, everything else leaves it at -1.
extern long text_alloc_budget;
// Allocations refused by the budget so far.
extern long text_alloc_refused;

void* text_malloc(size_t size);
// Like realloc: on failure the old block stays valid and nullptr is returned.
void* text_realloc(void* block, size_t size);
void text_free(void* block);
// Copy of the first length bytes of text, zero-terminated; nullptr on failure.
char* text_copy(const char* text, size_t length);
