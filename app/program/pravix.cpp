// The program `pravix`: the product's main function is the whole of it.
#include <malloc.h>

#include "app/pravix_main.h"
#include "window/tw_framework.h"

int main() {
  // A dulm run reads, builds and writes page after page in buffers of a
  // page's size. The C heap keeps the memory they free for the next page
  // instead of giving it back to the system each time, since taking fresh
  // pages from the system costs more than all the work on them.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // The framework's program entry runs the main function and undoes the
  // start-up after it.
  return framework_program_run(pravix_main, SW_SHOWNORMAL);
}
