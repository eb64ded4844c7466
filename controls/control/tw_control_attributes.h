// ControlAttributes: the plain records and fields every control carries
// beside its flag words: the identifier, balloon help, the dependency on
// another control, help, the ordinal among numbered siblings, the
// registered values, the caption alignment, the skin element numbers and
// the fields that travel with a copy but that nothing reads yet. Control
// inherits it publicly: a family reads a record through foo() and changes
// it in place through foo_edit(); the operations that act on a record with
// consequences (showing balloon help, opening help, following a
// dependency) are Control's. The records themselves are in
// tw_control_records.h.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/control/tw_control_flags.h"
#include "controls/control/tw_control_records.h"
#include "core/tw_string.h"

class Control;

class ControlAttributes {
 public:
  // What control_find_by_identifier compares.
  const String& identifier() const { return identifier_; }
  void identifier_set(const String& identifier) { identifier_ = identifier; }

  // ---- Balloon help (the texts; control_attributes.cpp) ----
  const BalloonHelp& balloon() const { return balloon_; }
  BalloonHelp& balloon_edit() { return balloon_; }
  // Sets the balloon's title (null: unchanged), description and hotkey text
  // (null: unchanged); 8-bit texts, or UTF-16 ones kept behind FF FE.
  void balloon_help_set(const char* title, const char* description, const char* hotkey);
  void balloon_help_set_wide(const char16_t* title, const char16_t* description, const char16_t* hotkey);
  void balloon_text_get(String& out) const { out = balloon_.text; }

  // ---- Dependency ----
  const ControlDependency& dependency() const { return dependency_; }
  ControlDependency& dependency_edit() { return dependency_; }
  // The control this one depends on (dependency_master_set), or null.
  Control* dependency_master_get() const { return dependency_.source; }

  // ---- Help ----
  const HelpReference& help() const { return help_; }
  HelpReference& help_edit() { return help_; }
  String help_topic_get() const { return help_.topic; }

  // ---- Small fields ----
  // Its ordinal among siblings that are numbered (table cells).
  int32_t order() const { return order_; }
  void order_set(int32_t order) { order_ = order; }
  const std::vector<int32_t>& registered_values() const { return registered_values_; }
  void registered_value_add(int32_t value) { registered_values_.push_back(value); }
  // True for kUnsetInt or a value in registered_values.
  bool has_registered_value(int32_t value) const;
  // The caption's text box alignment code (96 left).
  int32_t align_2() const { return align_2_; }
  void align_2_set(int32_t code) { align_2_ = code; }
  // The context menu has no "Capture control image".
  bool no_capture_item() const { return no_capture_item_; }
  void no_capture_item_set(bool on) { no_capture_item_ = on; }
  // The value is saved only encrypted (password fields).
  bool value_encrypted() const { return value_encrypted_; }
  void value_encrypted_set(bool on) { value_encrypted_ = on; }
  // An encrypted value read from a store that does not decrypt here
  // (another user's key): the stored text, kept to be written back as it
  // stands while the control still shows what it showed after the read
  // (`shown`); empty when the last read decrypted or found nothing.
  bool stored_secret_unreadable() const { return !stored_secret_.is_empty(); }
  // The fields that travel with a copy but that nothing reads yet.
  const ControlUnread& unread() const { return unread_; }
  ControlUnread& unread_edit() { return unread_; }
  void value_slot_set(int32_t slot) { unread_.value_slot = slot; }

  // ---- Skin element numbers ----
  const SkinPairs& skin() const { return skin_; }
  SkinPairs& skin_edit() { return skin_; }
  // Takes the ten skin element numbers of another control.
  void skin_elements_copy(const ControlAttributes& from) { skin_ = from.skin_; }

 protected:
  // The root copy's share: every record and field above from another
  // control, except what does not travel: the balloon's hotkey text (the
  // copy keeps its own), the value-encrypted mark (the copy keeps its own),
  // and of the unread record the keyed values and the callback (the copy
  // keeps its own) and the displayed-once mark (the copy starts without).
  void attributes_copy(const ControlAttributes& other);
  const String& stored_secret() const { return stored_secret_; }
  const String& stored_secret_shown() const { return stored_secret_shown_; }
  void stored_secret_set(String stored, String shown) {
    stored_secret_.take(stored);
    stored_secret_shown_.take(shown);
  }

 private:
  String identifier_;
  BalloonHelp balloon_;
  ControlDependency dependency_;
  HelpReference help_;
  SkinPairs skin_;
  int32_t order_ = kUnsetInt;
  std::vector<int32_t> registered_values_;
  int32_t align_2_ = 96;
  bool no_capture_item_ = false;
  bool value_encrypted_ = false;
  // Not copied: each control keeps what its own store held.
  String stored_secret_;
  String stored_secret_shown_;
  ControlUnread unread_;
};
