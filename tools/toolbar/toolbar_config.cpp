// ToolbarCore: the user's configuration (display order, visibility and the
// separator after each item) as the "Config" text, and the toolbar's
// settings. "Config" lives in a file the user can edit, so loading it takes
// only what it can use: unknown ids are skipped, an id met again is kept
// once, numbers are bounded, and it never costs more than one pass over the
// text per item.
#include <string>
#include <unordered_map>

#include "controls/control/tw_control.h"
#include "tools/toolbar/tw_toolbar_core.h"

bool ToolbarCore::toolbar_order_is_default() {
  if (order_.empty()) return true;
  if (order_.size() != items_.size()) {
    order_.clear();
    return false;
  }
  for (size_t i = 0; i < order_.size(); ++i) {
    if (order_[i] != static_cast<int32_t>(i)) return false;
  }
  return true;
}

bool ToolbarCore::items_config_is_default() const {
  for (const auto& item : items_) {
    if (item->flags.has(ToolItemFlag::Hidden) != item->flags.has(ToolItemFlag::HiddenByDefault)) return false;
    if (item->separator != item->default_separator) return false;
  }
  return true;
}

void ToolbarCore::order_normalize() {
  if (toolbar_order_is_default()) order_.clear();
}

void ToolbarCore::config_reset() {
  for (auto& item : items_) {
    item->flags.set(ToolItemFlag::Hidden, item->flags.has(ToolItemFlag::HiddenByDefault));
    item->separator = item->default_separator;
  }
  hot_item_ = -1;
  pressed_ = nullptr;
  armed_ = nullptr;
  order_.clear();
  layout_pending_ = true;
  if (window_) item_repaint(nullptr);
}

String ToolbarCore::config_text_get() {
  // Both tests run (the order test may discard a stale order).
  const bool order_default = toolbar_order_is_default();
  if (order_default && items_config_is_default()) return String();
  if (items_.empty() || (!order_.empty() && order_.size() != items_.size())) return String();
  std::string text;
  for (size_t i = 0; i < items_.size(); ++i) {
    const int32_t index = order_.empty() ? static_cast<int32_t>(i) : order_[i];
    const ToolItem* item = item_at(index);
    if (!item) continue;
    const int flags = static_cast<int>(item->separator) + (item->is_hidden() ? 8 : 0);
    if (!text.empty()) text += ';';
    text += std::to_string(item->command) + ',' + std::to_string(flags);
  }
  return String(text.c_str());
}

namespace {

// A decimal number of at most nine digits (so that it fits an int32 with
// its sign); false, with the position left where it failed, otherwise.
bool config_number_read(const char*& p, bool is_signed, int64_t* out) {
  bool negative = false;
  if (is_signed && (*p == '-' || *p == '+')) negative = *p++ == '-';
  int digits = 0;
  int64_t value = 0;
  while (*p >= '0' && *p <= '9') {
    if (++digits > 9) return false;
    value = value * 10 + (*p++ - '0');
  }
  if (digits == 0) return false;
  *out = negative ? -value : value;
  return true;
}

}  // namespace

void ToolbarCore::config_text_load(const char* text) {
  order_.clear();
  std::unordered_map<int32_t, int32_t> by_command;
  for (size_t i = 0; i < items_.size(); ++i) {
    ToolItem& item = *items_[i];
    item.separator = item.default_separator;
    item.flags.set(ToolItemFlag::Hidden, item.flags.has(ToolItemFlag::HiddenByDefault));
    item.flags.remove(ToolItemFlag::Placed);
    by_command[item.command] = static_cast<int32_t>(i);  // a later item with the same command wins
  }
  const char* p = text ? text : "";
  while (*p) {
    int64_t command = 0, flags = 0;
    if (!config_number_read(p, true, &command) || *p != ',') break;
    ++p;
    if (!config_number_read(p, false, &flags)) break;
    auto found = by_command.find(static_cast<int32_t>(command));
    if (found != by_command.end()) {
      ToolItem& item = *items_[static_cast<size_t>(found->second)];
      if (!item.flags.has(ToolItemFlag::Placed)) {
        order_.push_back(found->second);
        item.flags.set(ToolItemFlag::Hidden, (flags & 8) != 0);
        const int64_t separator = flags & 7;
        item.separator = separator <= 2 ? static_cast<ToolItemSeparator>(separator) : ToolItemSeparator::None;
        item.flags.add(ToolItemFlag::Placed);
      }
    }
    if (*p != ';') break;
    ++p;
  }
  if (!order_.empty()) {
    // Items the text does not name go next to their natural neighbour.
    for (int i = item_count() - 1; i >= 0; --i) {
      ToolItem& item = *items_[static_cast<size_t>(i)];
      if (item.flags.has(ToolItemFlag::Placed)) continue;
      const int32_t next_command = i + 1 < item_count() ? items_[static_cast<size_t>(i) + 1]->command : kToolbarCommandNone;
      auto at = order_.end();
      for (auto it = order_.begin(); it != order_.end(); ++it) {
        if (items_[static_cast<size_t>(*it)]->command == next_command) {
          at = it;
          break;
        }
      }
      order_.insert(at, i);
    }
  }
  for (auto& item : items_) item->flags.remove(ToolItemFlag::Placed);
  layout_pending_ = true;
}

void ToolbarCore::config_exchange(VarStore& store, const char* prefix) {
  std::string key = std::string(prefix ? prefix : "") + "Config";
  String text;
  if (store.writing) {
    text = config_text_get();
    store.value_exchange(key.c_str(), &text);
    return;
  }
  if (store.value_exchange(key.c_str(), &text)) config_text_load(text.c_str());
}

void ToolbarCore::settings_exchange(VarStore& store, const char* prefix, FlagWord<ToolbarExchangeFlag> flags) {
  if (!prefix || !*prefix) return;
  const std::string p(prefix);
  int size = size_;
  if (store.int_exchange((p + "Size").c_str(), &size) && !store.writing) size_set(size, true);
  if (appearance_selectable) {
    int value = appearance;
    if (store.int_exchange((p + "Appearance").c_str(), &value) && !store.writing && (value == 0 || value == 1)) {
      appearance = value;
      layout_pending_ = true;
    }
  }
  if (tips_disabled) store.bool_exchange((p + "NoTips").c_str(), tips_disabled);
  if (maximum_rows > 1) {
    int value = rows;
    if (store.int_exchange((p + "Rows").c_str(), &value) && !store.writing) {
      rows = value < 1 ? 1 : (value > maximum_rows ? maximum_rows : value);
      layout_pending_ = true;
    }
  }
  if (!customisation_disabled) config_exchange(store, prefix);
  if (flags.has(ToolbarExchangeFlag::OwnOnly)) return;
  for (auto& item : items_) {
    Control* control = item->control;
    if (!control || !Control::is_alive(control)) continue;
    if (flags.has(ToolbarExchangeFlag::ControlsHere)) {
      control->value_exchange(store);
      continue;
    }
    const String& name = control->name();
    if (name.is_empty() || !store.enter(name.c_str())) continue;
    control->value_exchange(store);
    store.close();
  }
}
