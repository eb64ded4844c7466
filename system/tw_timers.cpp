#include "system/tw_timers.h"

#include <unordered_map>

#include "core/tw_fatal.h"
#include "platform/user.h"

namespace {

// The callbacks of the running timers, by id. Timers belong to the thread
// that started them; the framework starts them on the GUI thread only.
std::unordered_map<uint32_t, TimerCallback>& timers_registry() {
  static auto* registry = new std::unordered_map<uint32_t, TimerCallback>(32);
  return *registry;
}

void timers_procedure(HWND, UINT, UINT_PTR id, DWORD) {
  if (fatal_error_in_progress()) return;
  auto& registry = timers_registry();
  const auto found = registry.find(static_cast<uint32_t>(id));
  if (found == registry.end()) return;
  // The callback may stop its own timer (or start others): it is called
  // from a copy.
  const TimerCallback callback = found->second;
  callback(static_cast<uint32_t>(id));
}

}  // namespace

uint32_t timer_start(TimerCallback callback, uint32_t ms) {
  if (!callback) return 0;
  const auto id = static_cast<uint32_t>(SetTimer(nullptr, 0, ms, timers_procedure));
  if (id) timers_registry()[id] = callback;
  return id;
}

void timer_stop(uint32_t id) {
  if (!id) return;
  KillTimer(nullptr, id);
  timers_registry().erase(id);
}
