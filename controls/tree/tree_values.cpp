// The tree's value and saved state. Its value is its saved record: the
// stream's magic, a flags word (0x80000 when the main branches are
// alphabetized), the header's length (12) and the list of branch records.
// A record too short or of another magic or header is an empty tree; a
// damaged list keeps the branches read before the damage and says so. The
// options the user may change (alphabetized, drag mode, collapsable and
// the auto behaviours) are saved under the tree's name with their suffixes.
#include "controls/host/tw_control_host.h"
#include "controls/tree/tree_texts.h"
#include "controls/tree/tw_tree.h"
#include "core/tw_stream.h"
#include "core/tw_varstore.h"
#include "window/tw_message_box_hook.h"

namespace {

constexpr uint32_t kTreeRecordAlphabetized = 0x80000;
constexpr int kTreeRecordHeader = 12;

uint32_t tree_record_u32(const String& record, int at) {
  const auto* p = reinterpret_cast<const uint8_t*>(record.data + at);
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

String TreeControl::state_record_get() const {
  Streng stream;
  const uint32_t header[3] = {kTreeStreamMagic, alphabetize_main_ ? kTreeRecordAlphabetized : 0u,
                              static_cast<uint32_t>(kTreeRecordHeader)};
  for (uint32_t word : header) {
    uint8_t b[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
                    static_cast<uint8_t>(word >> 24)};
    stream.write(b, 4);
  }
  if (!branches_write(stream, main_)) return String();
  return std::move(stream.buffer);
}

bool TreeControl::state_record_set(const String& record, bool warn) {
  ControlRef self(this);
  clear();
  if (!self.alive()) return false;
  if (record.length < kTreeRecordHeader || tree_record_u32(record, 0) != kTreeStreamMagic) return true;
  const uint32_t header = tree_record_u32(record, 8);
  if (header < static_cast<uint32_t>(kTreeRecordHeader) || header > static_cast<uint32_t>(record.length)) return true;
  alphabetize_main_set((tree_record_u32(record, 4) & kTreeRecordAlphabetized) != 0);
  Streng stream;
  stream.buffer = record;
  stream.seek(static_cast<int>(header));
  // Nothing after the header is an empty tree, not damage.
  bool whole = stream.pos >= stream.length() || branches_read(stream, nullptr, false, nullptr);
  if (!self.alive()) return false;
  if (!whole && warn && window()) {
    window()->host_message_show(tree_text(u"Warning"),
                                tree_text(u"A corruption was detected.  The tree may have been cut off."),
                                MessageFlag::IconWarning);
    if (!self.alive()) return false;
  }
  layout_invalidate();
  invalidate();
  feature_buttons_enable();
  return whole;
}

void TreeControl::do_value_get(Var& out) const {
  String record = state_record_get();
  out.string_take(record);
}

bool TreeControl::do_value_is_default() const { return !has_branches(); }

bool TreeControl::do_value_reset() {
  clear();
  return true;
}

bool TreeControl::do_value_set(const Var& value) {
  String record;
  value.format_into(&record);
  state_record_set(record, true);
  return true;
}

bool TreeControl::do_options_exchange(VarStore& store) {
  if (name().is_empty()) return false;
  auto key = [&](const char* suffix) { return name().concat_cstr(suffix); };
  bool alphabetize = alphabetize_main_;
  store.bool_exchange(key("Alphabetize").c_str(), &alphabetize);
  if (tree_options.has(TreeOption::DragModeChoice)) store.int_exchange(key("DragMode").c_str(), &drag_mode);
  bool collapsable = collapsable_;
  if (tree_options.has(TreeOption::CollapsableChoice)) store.bool_exchange(key("Collapsable").c_str(), &collapsable);
  if (!store.writing) {
    alphabetize_main_set(alphabetize);
    collapsable_set(collapsable);
  }
  if (collapsable_) {
    store.bool_exchange(key("AutoFurl").c_str(), &auto_furl);
    store.bool_exchange(key("AutoUnfurl").c_str(), &auto_unfurl);
  }
  if (!auto_switch_hidden) store.bool_exchange(key("AutoSwitch").c_str(), &auto_switch);
  return Control::do_options_exchange(store);
}

bool TreeControl::do_value_exchange(VarStore& store) {
  if (name().is_empty()) return false;
  // The record holds bytes of every value: it travels escaped.
  if (store.writing) {
    Var value;
    String record = state_record_get();
    if (record.is_empty()) return false;
    value.string_take(record);
    return store.exchange_escaped(name().c_str(), &value);
  }
  Var value;
  value.string_begin();
  if (!store.exchange_escaped(name().c_str(), &value)) return false;
  String record;
  value.format_into(&record);
  state_record_set(record, true);
  return true;
}
