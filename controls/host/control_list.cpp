// The operations a host applies to its control list: linking, walks,
// operations on every control, hotkeys, painting, the covered
// region and the exchange of the controls' states.
#include <algorithm>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "core/tw_varstore.h"
#include "draw/tw_canvas.h"
#include "draw/tw_surface_objects.h"

// ---- Links ----

void ControlHost::control_append(Control* control) {
  // The control must not be in a list yet, as its old links are overwritten unseen. With A and B
  // listed, appending C sets C's previous_ to B, B's next_ to C and last_ to C; in an empty list C
  // becomes first_ as well.
  control->previous_ = last_;
  control->next_ = nullptr;
  if (last_) {
    last_->next_ = control;
  } else {
    first_ = control;
  }
  last_ = control;
}

bool ControlHost::control_unlink(Control* control) {
  // Membership is checked first because the relinking below trusts the control's links: a control
  // of another host would otherwise change this host's first_ or last_. A null or foreign control
  // returns false with nothing changed.
  if (!control || !control_contains(control)) return false;
  if (focused_ == control) {
    ControlRef ref(control);
    focus_release(control, !control->dying_);
    // Releasing the focus can run code that destroys the control or the whole host, so neither may
    // be touched again until both are known to live.
    if (!ControlHost::host_is_alive(this) || !ref.alive()) return false;
  }
  host_balloon_control_gone(control);
  if (remembered_.get() == control) remembered_ = ControlRef();
  if (default_focus_.get() == control) default_focus_ = ControlRef();
  // The neighbours are joined across the gap, and a missing neighbour means that first_ or last_
  // moves instead. Removing the only control leaves both null.
  if (control->previous_) {
    control->previous_->next_ = control->next_;
  } else {
    first_ = control->next_;
  }
  if (control->next_) {
    control->next_->previous_ = control->previous_;
  } else {
    last_ = control->previous_;
  }
  if (cursor_ == control) cursor_ = control->next_;
  // The links may go only now, since the joining and the cursor_ step above still read them.
  control->list_links_clear();
  // The release above may have left the focus where it was; no pointer to a control outside the
  // list may stay behind. The capture and unclipped_ are let go for the same reason.
  if (focused_ == control) focused_ = nullptr;
  capture_forget(control);
  if (unclipped_ == control) unclipped_ = nullptr;
  control->options_set(ControlOption::HasCapture, false);
  control->state_set(ControlState::Ticking, false);
  // The result tells whether the control was on the tick list, not whether it was unlinked: false
  // also comes back for a control that was removed but never ticked.
  return tick_control_remove(control);
}

bool ControlHost::control_contains(const Control* control) const {
  // Only addresses are compared, so nothing is read through the argument.
  for (Control* c = first_; c; c = c->next_) {
    if (c == control) return true;
  }
  return false;
}

Control* ControlHost::control_find_by_identifier(const String& identifier) const {
  // Without this test an empty identifier would match the first control that has none. Where
  // several controls share an identifier, the first in list order is returned.
  if (identifier.is_empty()) return nullptr;
  for (Control* c = first_; c; c = c->next_) {
    if (c->identifier().equals(identifier)) return c;
  }
  return nullptr;
}

int ControlHost::control_count() const {
  int n = 0;
  for (Control* c = first_; c; c = c->next_) ++n;
  return n;
}

// ---- Walks ----

template <class Match>
Control* ControlHost::walk_from(Control* from, Match match) {
  // The test starts with the given control itself, so the callers that continue a walk pass the
  // one after cursor_. The match, or null at the end, becomes the new cursor_. All walks share
  // this one cursor: a walk started inside another moves the outer one, and calls of different
  // kinds can be mixed, the next control being sought from the last match.
  Control* c = from;
  while (c && !match(c)) c = c->next_;
  cursor_ = c;
  return c;
}

namespace {

bool list_is_type(const Control* c, ControlType type) { return c->type() == type; }

}  // namespace

Control* ControlHost::control_first() { return walk_from(first_, [](Control*) { return true; }); }
Control* ControlHost::control_next() {
  // After a walk has run out, cursor_ is null and this keeps returning null until one of the
  // first-calls starts anew.
  return walk_from(cursor_ ? cursor_->next_ : nullptr, [](Control*) { return true; });
}
Control* ControlHost::control_first_displayed() { return walk_from(first_, [](Control* c) { return c->is_displayed(); }); }
Control* ControlHost::control_next_displayed() {
  return walk_from(cursor_ ? cursor_->next_ : nullptr, [](Control* c) { return c->is_displayed(); });
}
Control* ControlHost::control_first_shown() { return walk_from(first_, [](Control* c) { return c->is_shown(); }); }
Control* ControlHost::control_next_shown() {
  return walk_from(cursor_ ? cursor_->next_ : nullptr, [](Control* c) { return c->is_shown(); });
}
Control* ControlHost::control_first_usable() { return walk_from(first_, [](Control* c) { return c->is_usable(); }); }
Control* ControlHost::control_next_usable() {
  return walk_from(cursor_ ? cursor_->next_ : nullptr, [](Control* c) { return c->is_usable(); });
}
Control* ControlHost::button_first() {
  return walk_from(first_, [](Control* c) { return list_is_type(c, ControlType::Button); });
}
Control* ControlHost::button_next() {
  return walk_from(cursor_ ? cursor_->next_ : nullptr, [](Control* c) { return list_is_type(c, ControlType::Button); });
}
Control* ControlHost::radio_first() {
  return walk_from(first_, [](Control* c) { return list_is_type(c, ControlType::Radio); });
}
Control* ControlHost::radio_next() {
  return walk_from(cursor_ ? cursor_->next_ : nullptr, [](Control* c) { return list_is_type(c, ControlType::Radio); });
}
Control* ControlHost::editbox_first() {
  return walk_from(first_, [](Control* c) { return list_is_type(c, ControlType::Editbox); });
}
Control* ControlHost::editbox_next() {
  return walk_from(cursor_ ? cursor_->next_ : nullptr, [](Control* c) { return list_is_type(c, ControlType::Editbox); });
}
Control* ControlHost::table_first() {
  return walk_from(first_, [](Control* c) { return list_is_type(c, ControlType::Table); });
}
Control* ControlHost::table_next() {
  return walk_from(cursor_ ? cursor_->next_ : nullptr, [](Control* c) { return list_is_type(c, ControlType::Table); });
}
Control* ControlHost::tree_first() {
  return walk_from(first_, [](Control* c) { return list_is_type(c, ControlType::Tree); });
}
Control* ControlHost::tree_next() {
  return walk_from(cursor_ ? cursor_->next_ : nullptr, [](Control* c) { return list_is_type(c, ControlType::Tree); });
}

// ---- Operations on all controls ----
// Each takes the list as it stands first: an operation may take a control
// out of the list, and one that died is passed over.

namespace {

std::vector<ControlRef> list_snapshot(Control* first) {
  // A control added during the operation is not in the copy and is not visited in that round.
  std::vector<ControlRef> all;
  for (Control* c = first; c; c = c->next()) all.emplace_back(c);
  return all;
}

}  // namespace

void ControlHost::controls_display_set(bool on) {
  for (const ControlRef& ref : list_snapshot(first_)) {
    if (!ControlHost::host_is_alive(this)) return;
    Control* c = ref.get();
    // An earlier step may have moved this control to another host, whose display is not ours to
    // change.
    if (!c || c->window() != this) continue;
    // Controls displayed manually are passed over only when showing; hiding reaches them too.
    if (on && c->options_has(ControlOption::DisplayManual)) continue;
    c->display_set(on);
  }
}

void ControlHost::controls_border_update() {
  // This walks the live links and reads next_ after the call, so border_update must leave the
  // control in the list.
  for (Control* c = first_; c; c = c->next_) c->border_update();
}

void ControlHost::controls_font_refresh() {
  for (const ControlRef& ref : list_snapshot(first_)) {
    // The loop uses only the copied references and no member of the host, so it needs no check
    // that the host still lives.
    if (Control* c = ref.get()) c->font_refresh();
  }
}

void ControlHost::controls_detach() {
  // The head is read afresh each round because each round is meant to remove it. Hiding alone may
  // already do so, hence the comparison before window_detach.
  while (Control* c = first_) {
    c->display_set(false);
    if (first_ == c) c->window_detach();
    if (first_ == c) {
      // Detaching did not take it out (a hook attached it again): unlink
      // it here so that the loop ends.
      control_unlink(c);
      // The control must not go on naming a host whose list it has left.
      c->window_ = nullptr;
    }
  }
}

void ControlHost::controls_enable_tagged(bool enable, int32_t tag) {
  for (const ControlRef& ref : list_snapshot(first_)) {
    if (!ControlHost::host_is_alive(this)) return;
    Control* c = ref.get();
    if (c && c->has_registered_value(tag)) c->enable(enable);
  }
}

void ControlHost::controls_mark_dirty() {
  // This only marks the controls; controls_state_exchange asks the host for the layout afterwards.
  for (Control* c = first_; c; c = c->next_) c->options_set(ControlOption::LayoutPending, true);
}

void ControlHost::controls_attach_notify() {
  for (const ControlRef& ref : list_snapshot(first_)) {
    if (!ControlHost::host_is_alive(this)) return;
    if (Control* c = ref.get()) control_attached(c);
  }
}

void ControlHost::controls_unhot() {
  for (Control* c = first_; c; c = c->next_) c->hot_set(false);
}

void ControlHost::histories_add() {
  for (const ControlRef& ref : list_snapshot(first_)) {
    if (!ControlHost::host_is_alive(this)) return;
    if (Control* c = ref.get()) c->history_add();
  }
}

void ControlHost::controls_tips_collect(std::vector<ControlTip>& tips) {
  for (Control* c = first_; c; c = c->next_) c->tips_collect(tips);
}

bool ControlHost::control_hotkey(const KeyEvent& event) {
  // The modifiers must match exactly, so one held in addition refuses the key as well.
  if (event.modifiers != hotkey_modifiers_) return false;
  int32_t key = event.key;
  // Letters are tested in upper case: 'k' is 107, less 32 gives 75, which is 'K'.
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  for (const ControlRef& ref : list_snapshot(first_)) {
    // If a hotkey test destroyed the host, the key did its work and counts as handled. Otherwise
    // the first control in list order that accepts it ends the search.
    if (!ControlHost::host_is_alive(this)) return true;
    Control* c = ref.get();
    if (c && c->hotkey_test(key)) return true;
  }
  return false;
}

// ---- Painting ----

void ControlHost::controls_paint(Canvas& canvas) {
  // With a root control only it and its subcontrols are painted, the root first; the host's list
  // is used only when there is none.
  Control* root = root_control_get();
  std::vector<ControlRef> painted;
  if (root) {
    painted.emplace_back(root);
    for (Control* part : root->subcontrols()) painted.emplace_back(part);
  } else {
    painted = list_snapshot(first_);
  }
  for (const ControlRef& ref : painted) {
    if (!ControlHost::host_is_alive(this)) return;
    Control* c = ref.get();
    if (!c) continue;
    if (!c->is_shown()) {
      // A hidden control has nothing to draw, so its pending redraw is dropped rather than kept
      // waiting.
      c->redraw_pending_clear();
    } else if (root) {
      // A helper window draws its control there, unclipped.
      c->paint(canvas, c->look_state_get());
      // Painting may have destroyed the control, so the reference is asked again before the flag
      // is cleared.
      if (ref.alive()) c->redraw_pending_clear();
    } else {
      c->window_paint(canvas);
    }
  }
}

void ControlHost::covered_region_build(Region& region) {
  for (Control* c = first_; c; c = c->next_) c->covered_region_add(region);
}

// ---- State exchange ----

int ControlHost::controls_state_exchange(VarStore& store) {
  for (const ControlRef& ref : list_snapshot(first_)) {
    if (!ControlHost::host_is_alive(this)) return 0;
    Control* c = ref.get();
    if (c && !c->options_has(ControlOption::NotSaved)) c->options_exchange(store);
  }
  // Storing ends here with 0. A load goes on: the controls are notified, then marked, and only
  // then is the layout requested, so that the marks are set when the host acts on it. The host's
  // answer is the result.
  if (store.writing || !ControlHost::host_is_alive(this)) return 0;
  controls_attach_notify();
  if (!ControlHost::host_is_alive(this)) return 0;
  controls_mark_dirty();
  return host_relayout_request();
}

namespace {

// The controls whose values the window saves: named, not left out, of the
// tag, and not a part of another control (a drop-down list, an inner
// scrollbar), whose value is its owner's.
bool list_value_saved(const Control* c, int32_t tag) {
  // The store finds a value by its name, so a control without one has nothing to be saved under.
  return !c->name().is_empty() && !c->options_has(ControlOption::NoValueRestore) && c->has_registered_value(tag) &&
         !c->options2_has(ControlOption2::PartOfOwner) && !c->host_control_get();
}

}  // namespace

void ControlHost::controls_restore(VarStore& store, int32_t tag) {
  // Both passes run over this one copy, so a control destroyed by a reset is passed over in the
  // second.
  std::vector<ControlRef> all = list_snapshot(first_);
  // A load puts the saved controls back at their defaults first, so that a
  // value missing from the store leaves the default; storing leaves the
  // controls as they are.
  if (!store.writing) {
    // Every reset is done before the first value is read, so that no side effect of a reset can
    // disturb a value already loaded.
    for (const ControlRef& ref : all) {
      Control* c = ref.get();
      if (c && list_value_saved(c, tag)) c->value_reset();
    }
  }
  for (const ControlRef& ref : all) {
    if (!ControlHost::host_is_alive(this)) return;
    Control* c = ref.get();
    // The conditions are tested again because a reset or an earlier control's value may have
    // changed them.
    if (c && list_value_saved(c, tag)) c->value_exchange(store);
  }
}
