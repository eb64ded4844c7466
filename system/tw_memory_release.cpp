/*
 * Calls the installed new handler once, then throws std::bad_alloc if it returns.
 */
#include "system/tw_memory_release.h"

#include <new>

void exhaustion_raise(int size) {
  (void)size;
  if (std::new_handler h = std::get_new_handler()) h();
  throw std::bad_alloc();
}
