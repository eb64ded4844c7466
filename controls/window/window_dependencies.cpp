// Which controls a window enables because of the state of others (the
// dependency keywords of the dialog-layout language), and what a click on a
// disabled control does: it points the user at the control that governs it.
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/window/tw_window.h"
#include "system/tw_sound.h"

namespace {

// The dependency kinds.
constexpr int32_t kDependCheckbox = 2;
constexpr int32_t kDependRadio = 3;
constexpr int32_t kDependEditbox = 4;
constexpr int32_t kDependCombo = 6;
constexpr int32_t kDependOwnerCheckbox = 33;
constexpr int32_t kDependNamed = 35;
// The longest chain of masters followed from a disabled control.
constexpr int kDependChainSteps = 51;

// Null or a control of another class counts as unchecked, since dynamic_cast then yields null.
bool depend_checked(Control* c) {
  auto* box = dynamic_cast<CheckboxControl*>(c);
  return box && box->checked_get();
}

bool depend_combo_entry(Control* c, int32_t entry) {
  auto* combo = dynamic_cast<Combobox*>(c);
  return combo && combo->entry_focused() == entry;
}

// The first match in control order wins. An empty name finds nothing, so unnamed controls can't be
// matched by accident.
Control* depend_named(Window* window, const String& name) {
  if (name.is_empty()) return nullptr;
  for (Control* c = window->first_control(); c; c = c->next()) {
    if (c->name().equals(name)) return c;
  }
  return nullptr;
}

}  // namespace

// One pass in control order. Apart from the owner and named kinds, a dependency binds to the
// nearest earlier control of the right type, whose own enabled state this pass has already
// settled. A named master may come later in the order, and is then read as it stood before its own
// turn.
void Window::control_dependencies_apply() {
  // The masters remembered so far (any notice may destroy one).
  ControlRef last_checkbox, last_radio, last_combo;
  ControlRef last_editbox;  // an editbox or a combobox
  // The list is taken up front because enabling a control can run code that destroys others; dead
  // entries are skipped.
  std::vector<ControlRef> all;
  for (Control* c = first_control(); c; c = c->next()) all.emplace_back(c);
  for (const ControlRef& ref : all) {
    if (!WindowBase::is_alive(this)) return;
    Control* c = ref.get();
    if (!c) continue;
    const ControlDependency& d = c->dependency();
    if (d.kind != 0) {
      Control* master = nullptr;
      bool condition = false;
      bool known = true;
      switch (d.kind) {
        case kDependCheckbox:
          master = last_checkbox.get();
          condition = master && master->is_enabled() && depend_checked(master);
          break;
        case kDependRadio:
          master = last_radio.get();
          condition = master && master->is_enabled() && depend_checked(master);
          break;
        case kDependEditbox:
          master = last_editbox.get();
          condition = master && master->is_enabled() && !master->text_is_empty();
          break;
        case kDependCombo:
          master = last_combo.get();
          condition = master && master->is_enabled() && depend_combo_entry(master, d.data);
          break;
        case kDependOwnerCheckbox:
          master = c->owner_get();
          condition = master && master->is_enabled() && depend_checked(master);
          break;
        case kDependNamed:
          master = depend_named(this, d.target);
          if (master && master->is_enabled()) {
            switch (master->type()) {
              case ControlType::Checkbox:
              case ControlType::Radio: condition = depend_checked(master); break;
              case ControlType::Editbox: condition = !master->text_is_empty(); break;
              case ControlType::Combobox: condition = depend_combo_entry(master, d.data); break;
              default: condition = false; break;
            }
          }
          break;
        default:
          // An unknown kind leaves the enabled state alone, as does a known kind whose master
          // isn't found, even with an inverted dependency.
          known = false;
          break;
      }
      if (known && master) {
        c->dependency_master_set(master);
        bool inverted = c->options_has(ControlOption::InvertedDependency);
        // Inversion flips the result: an unchecked master gives condition false, and false != true
        // enables the control. A disabled master also gives false, so it enables inverted
        // dependents.
        c->enable(condition != inverted);
        // If the window died, this continue leads to the check at the top of the loop, which
        // returns before touching any member.
        if (!ref.alive() || !WindowBase::is_alive(this)) continue;
      }
    }
    // Recorded only after its own dependency is handled, so a checkbox that depends on a checkbox
    // gets the previous one and not itself.
    if (c->options_has(ControlOption::NeverDependencyMaster)) continue;
    switch (c->type()) {
      case ControlType::Checkbox: last_checkbox = ControlRef(c); break;
      case ControlType::Radio: last_radio = ControlRef(c); break;
      case ControlType::Editbox: last_editbox = ControlRef(c); break;
      case ControlType::Combobox:
        // A combobox also serves editbox dependencies, where having text is what counts.
        last_editbox = ControlRef(c);
        last_combo = ControlRef(c);
        break;
      default: break;
    }
  }
}

// Returns true once a living master has been found and the click answered with sound and focus,
// false when there is nothing to point at.
bool Window::disabled_control_clicked(Control* control) {
  if (!Control::is_alive(control)) return false;
  Control* master = control->dependency_master_get();
  // An enabled owner that follows the same master has its own rule.
  Control* owner = control->owner_get();
  if (owner && owner->is_enabled() && owner->dependency_master_get() == master) return false;
  // Climbs past disabled masters to one the user can operate: if A depends on disabled B and B on
  // enabled C, it stops at C. The step limit ends the walk when masters refer to each other in a
  // circle.
  for (int step = 0; step < kDependChainSteps && Control::is_alive(master) && master->is_disabled(); ++step) {
    Control* next = master->dependency_master_get();
    if (!Control::is_alive(next)) break;
    master = next;
  }
  if (!Control::is_alive(master)) return false;
  system_sound_hand_play();
  // Taking the focus can destroy the master or this window, so both are checked before the flash.
  ControlRef ref(master);
  master->focus_request();
  if (!ref.alive() || !WindowBase::is_alive(this)) return true;
  master->highlight_flash(2, 200, HighlightFlag::None);
  return true;
}
