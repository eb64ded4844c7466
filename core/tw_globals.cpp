// The start-up list of the process-wide objects.
#include "core/tw_globals.h"
#include "core/tw_stable_sort.h"

#include <algorithm>
#include <vector>

namespace {

struct GlobalEntry {
  int order;
  ProcessGlobalBuilder builder;
};

struct StartupList {
  std::vector<GlobalEntry> entries;
  bool started = false;
};

// Built by the first registration, whichever file's static initialiser that
// is.
StartupList& startup_list() {
  static StartupList list;
  return list;
}

}  // namespace

bool process_global_register(int order, ProcessGlobalBuilder builder) {
  if (!builder) return false;
  StartupList& list = startup_list();
  // After start-up nothing walks the list again, so a late builder has to run here.
  if (list.started) {
    builder();
  } else {
    list.entries.push_back(GlobalEntry{order, builder});
  }
  return true;
}

int process_globals_start() {
  StartupList& list = startup_list();
  if (list.started) return 0;
  // Set before the builders run, so that one registering another builder gets it run at once
  // instead of queued in a list already taken.
  list.started = true;
  stable_sort_by(list.entries.begin(), list.entries.end(),
                 [](const GlobalEntry& a, const GlobalEntry& b) { return a.order < b.order; });
  // Swapping into a local empties the shared list and frees the entries when the function returns.
  std::vector<GlobalEntry> entries;
  entries.swap(list.entries);
  for (const GlobalEntry& entry : entries) entry.builder();
  return static_cast<int>(entries.size());
}
