// The radio groups of a window: radios with the same group number exclude
// each other.
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/host/tw_control_host.h"

namespace {

// Finds, steps through and switches the radios that share a group number in one window. No group
// object exists: each call walks the window's controls afresh and gets the members in window
// order, or none for a null window. Stepping skips unusable radios, while checking and querying
// include them.
std::vector<RadioControl*> radio_group_members(ControlHost* window, int32_t group, bool usable_only) {
  std::vector<RadioControl*> members;
  if (!window) return members;
  for (Control* c = window->first_control(); c; c = c->next()) {
    if (c->type() != ControlType::Radio) continue;
    auto* radio = static_cast<RadioControl*>(c);
    if (radio->group != group || (usable_only && !radio->is_usable())) continue;
    members.push_back(radio);
  }
  return members;
}

}  // namespace

void RadioControl::group_step(RadioControl* from, bool forward) {
  if (!from || !from->window()) return;
  std::vector<RadioControl*> members = radio_group_members(from->window(), from->group, true);
  if (members.empty()) return;
  int n = static_cast<int>(members.size());
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (members[i] == from) at = i;
  }
  // Adding n - 1 steps back without going negative: of three members, back from 0 gives (0 + 2) %
  // 3 = 2. A start that is not usable is not in the list, so the first member is taken.
  int next = at < 0 ? 0 : (at + (forward ? 1 : n - 1)) % n;
  RadioControl* target = members[next];
  // Checking sends notices whose handlers may destroy the target, so it is focused only if still
  // alive.
  ControlRef ref(target);
  group_check(target->window(), target->radio_value, target->group, CheckSetFlag::None);
  if (ref.alive()) target->focus_request();
}

RadioControl* RadioControl::group_checked_get(ControlHost* window, int32_t group) {
  for (RadioControl* radio : radio_group_members(window, group, false)) {
    if (radio->checked_get()) return radio;
  }
  return nullptr;
}

int32_t RadioControl::group_value_get(ControlHost* window, int32_t group) {
  RadioControl* checked = group_checked_get(window, group);
  return checked ? checked->radio_value : kUnsetInt;
}

RadioControl* RadioControl::group_check(ControlHost* window, int32_t value, int32_t group,
                                        FlagWord<CheckSetFlag> flags) {
  std::vector<RadioControl*> members = radio_group_members(window, group, false);
  RadioControl* target = nullptr;
  for (RadioControl* radio : members) {
    // The first radio with the value wins; when none has it, the group stays as it was.
    if (radio->radio_value == value) {
      target = radio;
      break;
    }
  }
  if (!target) return nullptr;
  std::vector<ControlRef> refs;
  // References to all members are taken before the first change, since a notice from one radio may
  // destroy others and leave the plain pointers dangling.
  for (RadioControl* radio : members) refs.emplace_back(radio);
  ControlRef target_ref(target);
  for (const ControlRef& ref : refs) {
    auto* radio = static_cast<RadioControl*>(ref.get());
    // The others are cleared before the target is checked, so this code does not leave two checked
    // in between.
    if (radio && radio != target) radio->checked_set(false);
  }
  if (!target_ref.alive()) return nullptr;
  target->checked_set(true);
  // The target's own notice may destroy it too, hence the second look before its pointer is
  // returned.
  return target_ref.get() ? target : nullptr;
}
