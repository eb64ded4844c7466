#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/tw_globals.h"

namespace {

// Says when it is built and when it is destroyed.
struct Noisy {
  const char* name;
  explicit Noisy(const char* n) : name(n) { std::fprintf(stderr, ">%s", name); }
  ~Noisy() { std::fprintf(stderr, "<%s", name); }
};

Noisy& cache_object() {
  static Noisy object("cache");
  return object;
}
TW_PROCESS_GLOBAL(kGlobalSkinPictureCache, cache_object);

Noisy& pictures_object() {
  static Noisy object("pictures");
  return object;
}

// Its constructor uses the cache, which is then built first.
struct Owner {
  Noisy& cache = cache_object();
  Noisy self{"owner"};
};
Owner& owner_object() {
  static Owner object;
  return object;
}

Noisy& settings_object() {
  static Noisy object("settings");
  return object;
}

Noisy& settings_list_object() {
  static Noisy object("list");
  return object;
}

Noisy& late_object() {
  static Noisy object("late");
  return object;
}

// The start-up builds in the declared order whatever the order of
// registration; exit destroys in the reverse order of construction.
TEST(ProcessGlobalsDeathTest, BuiltInOrderDestroyedInReverse) {
  EXPECT_EXIT(
      {
        process_global_register(kGlobalSettingsStore, [] { settings_object(); });
        process_global_register(kGlobalPictures, [] { pictures_object(); });
        process_global_register(kGlobalSettingsStore, [] { settings_list_object(); });
        process_global_register(kGlobalMainWindowOwner, [] { owner_object(); });
        int built = process_globals_start();
        int again = process_globals_start();
        std::fprintf(stderr, " %d %d ", built, again);
        process_global_register(kGlobalPictures, [] { late_object(); });
        std::fprintf(stderr, "|");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0),
      ">pictures>cache>owner>settings>list 5 0 >late\\|<late<list<settings<owner<cache<pictures");
}

}  // namespace
