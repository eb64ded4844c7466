// The road of a control's command: the window's control-command hook, the
// control and each owner up the chain, Help, and last the window. Every
// step may destroy the control or the window; the road asks before each
// next step and ends quietly when its control died.
#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"

void Control::storage_init(const char* name, const Var& value) {
  name_set(name);
  default_value_set(value);
}

bool Control::command_run(int32_t id, FlagWord<CommandRunFlag> flags, int32_t argument) {
  if (id <= 0 || id == command_value(CommandId::None)) return false;
  ControlRef self(this);
  ControlHost* window = window_;
  if (window) window->host_command_argument_set(argument);
  if (!flags.has(CommandRunFlag::SkipWindowFirst) && window) {
    if (window->host_notices().control_command(this, id)) return true;
    if (!self.alive()) return false;
  }
  // The chain is taken before the first dispatch: a handler may take an
  // owner apart, and a dead one is passed over.
  std::vector<ControlRef> chain;
  for (Control* c = this; c; c = c->owner_) chain.emplace_back(c);
  for (const ControlRef& link : chain) {
    Control* c = link.get();
    if (!c) continue;
    if (c->command_dispatch(id)) return true;
    if (!self.alive()) return false;
  }
  if (id == command_value(CommandId::Help) && help_show_own()) return true;
  if (!self.alive()) return false;
  if (flags.has(CommandRunFlag::ToWindow)) {
    window_command_send(id, argument);
    return true;
  }
  return false;
}
