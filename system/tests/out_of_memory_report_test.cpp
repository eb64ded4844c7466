// The framework's out-of-memory handler while memory can still be released:
// it asks the objects that hold memory they could give back and has the
// allocation tried again, without a report. (What it reports when nothing
// more can be had is window/tests/out_of_memory_report_test.cpp's, in a
// program whose framework has started.)
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/tw_memory.h"
#include "core/tw_memory_release.h"
#include "system/tw_out_of_memory_report.h"

namespace {

// A cache that releases memory the first `times` it is asked.
class ReleasingCache : public Exhaustable {
 public:
  explicit ReleasingCache(int times) : left_(times) { exhaustable_register(this); }
  ~ReleasingCache() override { exhaustable_unregister(this); }
  bool release_memory() override {
    ++asked;
    return left_-- > 0;
  }
  int asked = 0;

 private:
  int left_;
};

int g_oom_fail_twice = 0;
void* oom_realloc_failing_twice(void* block, size_t size) {
  if (g_oom_fail_twice-- > 0) return nullptr;
  return std::realloc(block, size);
}

TEST(OutOfMemoryReportHandler, AnAllocationIsTriedAgainWhileMemoryIsReleased) {
  ReleasingCache cache(2);
  NewHandler previous = new_handler_set(nullptr);
  out_of_memory_report_handler_install();
  ReallocFunction realloc_before = memory_realloc_function_set(oom_realloc_failing_twice);
  g_oom_fail_twice = 2;
  void* block = memory_realloc_or_throw(nullptr, 64);
  memory_realloc_function_set(realloc_before);
  NewHandler installed = new_handler_set(previous);
  EXPECT_NE(block, nullptr);
  std::free(block);
  EXPECT_EQ(cache.asked, 2);
  EXPECT_EQ(installed, &out_of_memory_report_handler);
}

}  // namespace
