// The root's saved state: the user options a control keeps between runs
// (its font-size step) and its value, exchanged with a store under the
// control's name. A value marked escaped is kept with backslash escapes (a
// backslash doubled, every byte below 32 as a backslash and two hex
// digits); a value marked encrypted (a password) is kept only in the
// settings' encrypted form, under the user's own key, and never in the
// clear.
#include <algorithm>
#include <utility>

#include "controls/control/tw_control.h"
#include "core/tw_varstore.h"
#include "storage/tw_settings.h"

namespace {

constexpr int kStateSizeStepLowest = -2;
constexpr int kStateSizeStepHighest = 3;

// Exchanges a value under a name, with the escaping the control asks for.
bool state_exchange_value(VarStore& store, const char* name, Var& value, bool escaped) {
  return escaped ? store.exchange_escaped(name, &value) : store.exchange(name, value);
}

}  // namespace

bool Control::do_options_exchange(VarStore& store) {
  if (name_.is_empty()) return false;
  // The font-size step, unless another control's step rules this one.
  if (options_has(ControlOption::FontSizeMenu) && !size_group_.leader) {
    String key = name_.concat_cstr("_FS");
    int step = size_group_.size_class;
    if (store.writing) {
      store.int_exchange(key.c_str(), &step);
    } else {
      step = 0;
      store.int_exchange(key.c_str(), &step);
      step = std::clamp(step, kStateSizeStepLowest, kStateSizeStepHighest);
      size_class_set(static_cast<int8_t>(step), true);
    }
  }
  return true;
}

bool Control::do_value_exchange(VarStore& store) {
  if (name_.is_empty()) return false;
  bool escaped = options_has(ControlOption::ValueEscaped);
  if (store.writing) {
    Var value;
    value_get(value);
    if (value_encrypted()) {
      String secret;
      value.format_into(&secret);
      if (stored_secret_unreadable() && secret.equals(stored_secret_shown())) {
        // Nothing replaced the stored text that does not decrypt here: it
        // goes back as it stands, so that the file stays the same.
        secret = stored_secret();
      } else if (secret.length > 0 && !password_encrypt(&secret, 0)) {
        // Without a key the value is not written at all, rather than in
        // the clear.
        return false;
      }
      value.string_take(secret);
    }
    return state_exchange_value(store, name_.c_str(), value, escaped);
  }
  stored_secret_set(String(), String());
  Var value = default_value_;
  bool found = state_exchange_value(store, name_.c_str(), value, escaped);
  if (found && value_encrypted()) {
    String secret;
    value.format_into(&secret);
    String stored = secret;
    // A text that does not decrypt (another user's key, damage) leaves the
    // control at its default, and is kept to be written back unchanged.
    if (!password_decrypt(&secret, 0)) {
      value = default_value_;
      if (stored.length > 0) {
        String shown;
        value.format_into(&shown);
        stored_secret_set(std::move(stored), std::move(shown));
      }
    } else {
      value.string_take(secret);
    }
  }
  value_set(value);
  return found;
}

bool Control::value_exchange_as(VarStore& store, const char* name) {
  name_set(name);
  bool done = value_exchange(store);
  name_set("");
  return done;
}

bool Control::options_exchange_as(VarStore& store, const char* name) {
  name_set(name);
  bool done = options_exchange(store);
  name_set("");
  return done;
}
