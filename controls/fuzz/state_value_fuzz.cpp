// Stored control values as a settings or project file gives them back:
// read into editboxes of both widths (escaped or not, with the wide-value
// option or not), lists of every value kind and text
// mode, comboboxes of every kind and a check list, check boxes,
// scrollbars and splitters. Reading never fails worse than leaving a
// default; a valid UTF-8 value read by a UTF-16 editbox gives the same
// bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "core/fuzz/fuzz_input.h"
#include "core/tw_varstore.h"

namespace {

// A store that answers every name with the same stored text.
class StateFuzzStore : public VarStore {
 public:
  String stored;
  bool exchange(const char* name, Var& value) override {
    if (writing) return true;
    value.as_string()->assign_bytes_string(stored);
    return true;
  }
};

void state_fuzz_entries(Listbox& list, int count) {
  for (int i = 0; i < count; ++i) {
    ListboxEntry e;
    e.text = String::init_format("e%d;+", i);
    e.text_wide.assign_wide(u"\u00E9\U0001F600");
    e.data = i;
    list.entries.push_back(std::move(e));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t choice = input.byte();
  StateFuzzStore store;
  store.stored = fuzz_string(input.rest());

  Editbox box;
  box.name_set("Box");
  if (choice & 0x1) box.text_set_wide(u"");
  if (choice & 0x2) box.edit_options2.add(EditOption2::WideValue);
  if (choice & 0x4) box.options_set(ControlOption::ValueEscaped, true);
  if (choice & 0x8) box.edit_options.add(EditOption::MultiLine);
  if (choice & 0x10) box.length_limit = 8;
  box.value_exchange(store);
  if ((choice & 0x1F) == 0x1) {
    // A UTF-16 editbox that took a UTF-8 value gives those bytes back.
    Var back;
    box.value_get(back);
    if (box.text_units() > 0 && !back.text.equals(store.stored)) std::abort();
  }

  Listbox list;
  list.name_set("List");
  list.value_kind = static_cast<ListValueKind>(choice % 7);
  list.text_mode = static_cast<ListTextMode>((choice >> 3) % 3);
  if (choice & 0x40) list.init_check_list();
  list.value_kind = static_cast<ListValueKind>(choice % 7);
  state_fuzz_entries(list, 5);
  list.value_exchange(store);
  Var out;
  list.value_get(out);

  Combobox combo;
  combo.name_set("Combo");
  combo.kind = static_cast<ComboKind>((choice >> 2) % 4);
  if (choice & 0x80) combo.list.init_check_list();
  if (choice & 0x20) combo.combo_flags.add(ComboFlag::NotEditable);
  state_fuzz_entries(combo.list, 4);
  combo.value_exchange(store);
  combo.value_get(out);

  CheckboxControl check;
  check.name_set("Check");
  check.value_exchange(store);
  Scrollbar bar;
  bar.name_set("Bar");
  bar.value_exchange(store);
  SplitterBar split;
  split.name_set("Split");
  split.options_exchange(store);
  if (split.fraction < split.fraction_minimum || split.fraction > split.fraction_maximum) std::abort();
  return 0;
}
