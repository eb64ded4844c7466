// The registry of live controls.
#include <unordered_map>

#include "controls/control/tw_control_live.h"

namespace {

struct LiveRegistry {
  std::unordered_map<const Control*, uint64_t> serials;
  uint64_t next_serial = 1;
};

LiveRegistry& live_registry() {
  // Built on first use, so a control constructed during static initialisation finds it ready.
  static LiveRegistry registry;
  return registry;
}

}  // namespace

namespace control_live {

uint64_t enter(const Control* control) {
  LiveRegistry& registry = live_registry();
  // Serials are not reused, so a new control at an old address can be told apart.
  uint64_t serial = registry.next_serial++;
  registry.serials[control] = serial;
  return serial;
}

void leave(const Control* control) { live_registry().serials.erase(control); }

// The pointer serves only as a key and is not followed. 0 means not live.
uint64_t serial_of(const Control* control) {
  if (!control) return 0;
  const auto& serials = live_registry().serials;
  auto it = serials.find(control);
  return it == serials.end() ? 0 : it->second;
}

size_t count() { return live_registry().serials.size(); }

}  // namespace control_live
