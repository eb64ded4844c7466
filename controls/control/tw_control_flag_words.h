// ControlFlagWords: the three flag words every control carries (what it is
// and shows now, its options, its third word of options; the bits are named
// in tw_control_flags.h) and the members that test and change them.
// Control inherits it publicly, so a family reads and writes its bits as
// its own members: state_has(ControlState::Focused),
// options_set(ControlOption::FontLocked, true). The members here change bits
// and nothing else; the operations with consequences (display_set,
// hidden_set, enable, highlighted_set, transparent_set) are Control's and
// change the bits they govern through these.
#pragma once

#include "controls/control/tw_control_flags.h"

class ControlFlagWords {
 public:
  bool state_has(ControlState bits) const { return state_.has(bits); }
  bool state_has_all(ControlState bits) const { return state_.has_all(bits); }
  void state_set(ControlState bits, bool on) { state_.set(bits, on); }
  // Sets or clears the bits; true when anything changed.
  bool state_change(ControlState bits, bool on) { return state_.change(bits, on); }
  FlagWord<ControlState> state_word() const { return state_; }
  bool options_has(ControlOption bits) const { return options_.has(bits); }
  bool options_has_all(ControlOption bits) const { return options_.has_all(bits); }
  void options_set(ControlOption bits, bool on) { options_.set(bits, on); }
  bool options_change(ControlOption bits, bool on) { return options_.change(bits, on); }
  FlagWord<ControlOption> options_word() const { return options_; }
  bool options2_has(ControlOption2 bits) const { return options2_.has(bits); }
  void options2_set(ControlOption2 bits, bool on) { options2_.set(bits, on); }
  FlagWord<ControlOption2> options2_word() const { return options2_; }

  // ---- What the bits say ----
  bool is_displayed() const { return state_.has(ControlState::Displayed); }
  bool is_hidden() const { return state_.has(ControlState::Hidden); }
  bool is_shown() const { return is_displayed() && !is_hidden(); }
  bool is_enabled() const { return !state_.has(ControlState::Disabled); }
  bool is_disabled() const { return state_.has(ControlState::Disabled); }
  bool is_usable() const { return is_shown() && is_enabled(); }
  bool is_transparent() const { return state_.has(ControlState::Transparent | ControlState::Marked); }
  bool has_focus() const { return state_.has(ControlState::Focused); }
  // The control font is taken fixed pitch.
  bool fixed_pitch_get() const { return options_.has(ControlOption::FixedPitch); }

 protected:
  // Takes all three words of another control (the root copy; it then clears
  // the bits that do not travel with a copy).
  void flag_words_copy(const ControlFlagWords& other) { *this = other; }

 private:
  FlagWord<ControlState> state_;
  FlagWord<ControlOption> options_;
  FlagWord<ControlOption2> options2_;
};
