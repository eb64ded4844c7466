// The libraries loaded on first use: a call through a stub reaches the
// library's function with every argument as the caller passed it (integers,
// pointers and doubles in registers, more on the stack), on any thread, and
// loads the library only then.
#include <cairo.h>
#include <gtest/gtest.h>
#include <pixman.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/lazy_libraries.h"

namespace {

// Run in a fresh process (the death test's child is started anew), where
// nothing has loaded the libraries yet.
void first_calls_in_a_fresh_process() {
  bool ok = !lazy_library_loaded(LazyLibrary::kCairo) && !lazy_library_loaded(LazyLibrary::kPixman);
  // Six doubles in the vector registers and a pointer.
  cairo_matrix_t m;
  cairo_matrix_init(&m, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5);
  ok = ok && lazy_library_loaded(LazyLibrary::kCairo) && m.xx == 1.5 && m.yx == 2.5 && m.xy == 3.5 && m.yy == 4.5 &&
       m.x0 == 5.5 && m.y0 == 6.5;
  // A double and a pointer the other way round; then a call that has found
  // its function already.
  cairo_matrix_t r;
  cairo_matrix_init_scale(&r, 2.0, 0.5);
  cairo_matrix_translate(&r, 3.0, 4.0);
  ok = ok && r.xx == 2.0 && r.yy == 0.5 && r.x0 == 6.0 && r.y0 == 2.0;
  // Threads that make their first calls at once: each gets its own answer.
  std::vector<std::thread> threads;
  std::vector<int> answers(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &answers] {
      pixman_region32_t region;
      pixman_region32_init_rect(&region, t, 2 * t, static_cast<unsigned>(10 + t), static_cast<unsigned>(20 + t));
      pixman_box32_t* box = pixman_region32_extents(&region);
      bool inside = pixman_region32_contains_point(&region, t + 1, 2 * t + 1, nullptr);
      answers[static_cast<size_t>(t)] =
          inside && box->x1 == t && box->y1 == 2 * t && box->x2 == t + 10 + t && box->y2 == 2 * t + 20 + t;
      pixman_region32_fini(&region);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int answer : answers) ok = ok && answer == 1;
  ok = ok && lazy_library_loaded(LazyLibrary::kPixman) && !lazy_library_loaded(LazyLibrary::kAlsa);
  std::_Exit(ok ? 0 : 1);
}

TEST(LazyLibrariesDeathTest, FirstCallsLoadTheLibraryAndKeepTheirArguments) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(first_calls_in_a_fresh_process(), ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, "fast");
}

}  // namespace
