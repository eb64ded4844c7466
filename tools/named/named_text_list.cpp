// The named text list: its entries, the editor kept in step with the
// selected entry, the layout of its three parts and the saved entries.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_var.h"
#include "core/tw_varstore.h"
#include "draw/tw_canvas_units.h"
#include "storage/tw_settings.h"
#include "tools/named/tw_named_text_list.h"

namespace {

// The flags of a setting whose change moves the controls about.
constexpr uint32_t kSettingFlagsRelayout = 0xC000;

// Null and empty text both give an empty String, so callers need no null check of their own.
String named_wide(const char16_t* text) {
  String out;
  if (text && *text) out.assign_wide(text);
  return out;
}

String named_narrow(const char* text) {
  String out;
  if (text) out.assign(text, static_cast<int>(strlen(text)));
  return out;
}

}  // namespace

NamedTextList::NamedTextList() {
  type_set(ControlType::NamedTextList);
  transparent_set(true);
  focusable_set(false);
  list.focusable_set(true);
  parts_register();
}

// The editor is held by a unique_ptr and cannot be copied, so a new one is made here, and only
// when the other control already has one. Its width is carried over because the copied entries
// keep their texts in that width; the other editor's text and remaining options are not passed on.
NamedTextList::NamedTextList(const NamedTextList& other)
    : Control(other),
      minimum_size(other.minimum_size),
      stacked(other.stacked),
      text_code_page(other.text_code_page),
      move_buttons(other.move_buttons),
      move_buttons_style(other.move_buttons_style),
      list(other.list),
      splitter(other.splitter),
      wide_names_(other.wide_names_) {
  if (other.editor_) {
    editor();
    editor_->text_width_set(other.editor_->is_wide() ? TextWidth::Wide : TextWidth::Narrow);
  }
  // The copied list and splitter are new objects, so they have to be registered with this control
  // just as in the default constructor.
  parts_register();
}

NamedTextList::~NamedTextList() {
  // The editor leaves its window here, before the members are destroyed.
  if (editor_) editor_->window_set(nullptr);
}

void NamedTextList::parts_register() {
  list.options2_set(ControlOption2::PartOfOwner, true);
  splitter.options2_set(ControlOption2::PartOfOwner, true);
  // The list and the editor take the focus themselves: the control holding
  // them takes none.
  list.options_set(ControlOption::FocusLookStaysHere | ControlOption::IndependentlyFocusable, true);
  subcontrol_add(&list);
  subcontrol_add(&splitter);
  splitter.context_menu().items_edit().option_add("Minimize splitter\tDbl Clk", kCommandSplitterMinimize, nullptr);
  // A double click on the bar runs its command, which comes to this control.
  splitter.drag_command = kCommandSplitterMinimize;
}

// Making the editor on demand lets callers use the result without a null check, but even a call
// that just asks for its width creates it. Code that must not create one tests editor_ instead, as
// commit() and enabling_apply() do.
Editbox* NamedTextList::editor() {
  if (editor_) return editor_.get();
  editor_ = std::make_unique<Editbox>();
  editor_->edit_options.add(EditOption::MultiLine);
  editor_->word_wrap_set(true);
  editor_->focusable_set(true);
  editor_->options2_set(ControlOption2::PartOfOwner, true);
  editor_->options_set(ControlOption::FocusLookStaysHere | ControlOption::IndependentlyFocusable, true);
  subcontrol_add(editor_.get());
  // An editor made after the control was attached has missed window_attach_after(), so it gets the
  // window here.
  if (window()) editor_->window_set(window());
  // editor_ is already set at this point, so the new editor starts disabled when no entry is
  // selected.
  enabling_apply();
  return editor_.get();
}

// Passes the host on to the three parts. The editor() call means that an editor exists from the
// first attachment on, even if nothing asked for it earlier.
int NamedTextList::window_attach_after(ControlHost* host) {
  // The list's buttons follow its options, once.
  if (host && list.feature_buttons.empty()) {
    // The test for empty feature_buttons keeps a second attachment from adding the buttons again.
    // It also means that list flags or move_buttons changed after the buttons exist add nothing
    // here.
    if (list.list_flags.has(ListFlag::InsertKey)) list.add_button_add(0);
    if (list.list_flags.has(ListFlag::DeleteKey)) list.delete_button_add(0);
    if (list.list_flags.has(ListFlag::RenameOnEnter)) list.rename_button_add(0);
    if (list.list_flags.has(ListFlag::UserMoves) && move_buttons) list.move_buttons_add(move_buttons_style);
  }
  list.window_set(host);
  splitter.window_set(host);
  editor()->window_set(host);
  return 1;
}

// ---- Entries ----

void NamedTextList::entry_add(const char* name, const char* text) {
  ListboxEntry* entry = list.entry_add(name ? name : "", 0, nullptr, ListAddFlag::None);
  if (!entry) return;
  if (editor()->is_wide()) {
    String narrow = named_narrow(text);
    if (!string_to_wide(narrow, &entry->text_data, code_page_get())) entry->text_data.free();
  } else {
    entry->text_data = named_narrow(text);
  }
}

void NamedTextList::entry_add_wide(const char16_t* name, const char16_t* text) {
  ListboxEntry* entry = list.entry_add_wide(name ? name : u"", 0, nullptr, ListAddFlag::None);
  if (!entry) return;
  String wide = named_wide(text);
  if (editor()->is_wide()) {
    entry->text_data = wide;
  } else {
    // An 8-bit editor needs 8-bit text, so characters that the control's code page lacks become
    // "?" and cannot be recovered from the entry.
    wide_string_to_multibyte(wide, &entry->text_data, code_page_get(), "?", 0);
  }
}

String NamedTextList::name_at(int32_t index) const {
  if (index < 0 || index >= entry_count()) return String();
  const ListboxEntry& entry = list.entries[index];
  // wide_names_ picks which of the entry's two name fields is read; it converts nothing, so it has
  // to match the way the entries were added.
  return wide_names_ ? entry.text_wide : entry.text;
}

String NamedTextList::text_at(int32_t index) const {
  if (index < 0 || index >= entry_count()) return String();
  return list.entries[index].text_data;
}

// For example, select(2) with entry 0 selected stores the editor's text in entry 0, moves the
// focus and then shows the text of entry 2. An index of -1 is not caught by the shortcut; if the
// list then has no selection, load() leaves the old text standing and enabling_apply() disables
// the editor.
bool NamedTextList::select(int32_t index) {
  if (index == list.focus_get() && index >= 0) return true;
  // This must come before focus_set(), since commit() writes to whichever entry has the focus;
  // afterwards the old text would land in the newly selected entry.
  commit();
  ControlRef self(this);
  bool done = list.focus_set(index, Listbox::kReasonSelectAll, ListFocusFlag::None);
  // Code that runs during the focus change may destroy this control, so no member may be touched
  // until the reference has been checked.
  if (!self.alive()) return false;
  load();
  enabling_apply();
  // The focus is compared again because it may have ended up on another entry than the one asked
  // for.
  return done && list.focus_get() == index;
}

// Does nothing without an editor or a valid selection, so it can be called at any moment, as
// entries_exchange() does before saving.
void NamedTextList::commit() {
  int32_t at = list.focus_get();
  if (!editor_ || at < 0 || at >= entry_count()) return;
  String text;
  if (editor_->is_wide()) {
    editor_->text_get_wide(text);
  } else {
    editor_->text_get(text);
  }
  list.entries[at].text_data = text;
}

// Without a valid selection the editor keeps its text; emptying it is left to editor_clear(). The
// text is set in the editor's present width, so text_data must already be in that width.
void NamedTextList::load() {
  int32_t at = list.focus_get();
  if (at < 0 || at >= entry_count()) return;
  const String& text = list.entries[at].text_data;
  Editbox* e = editor();
  if (e->is_wide()) {
    e->text_set_wide(text.length ? text.w_str() : u"");
  } else {
    e->text_set(text.length ? text.c_str() : "");
  }
}

// The list goes first: with no entries left, a commit() has nowhere to write, and enabling_apply()
// at the end finds no selection and disables the editor.
void NamedTextList::do_clear() {
  list.clear();
  editor_clear();
  enabling_apply();
}

// Empties the editor in its own width (an 8-bit text would make it 8-bit).
void NamedTextList::editor_clear() {
  if (!editor_) return;
  if (editor_->is_wide()) {
    editor_->text_set_wide(u"");
  } else {
    editor_->text_set("");
  }
}

// ---- Reports of the parts ----

void NamedTextList::notice_list_event(Control* source, int32_t event) {
  if (source == &list) commit();
}

// The counterpart of notice_list_event(): shows the text of the entry that now has the focus. The
// result is false for each source and event.
bool NamedTextList::query_list_event(Control* source, int32_t event) {
  if (source == &list) {
    load();
    enabling_apply();
  }
  return false;
}

void NamedTextList::notice_entry_removed(Control* source, int32_t index) {
  // The editor is emptied only when the last entry is gone; otherwise its text is left alone here.
  if (source == &list && list.entries.empty()) editor_clear();
  enabling_apply();
}

void NamedTextList::enabled_changed(bool enabled) {
  Control::enabled_changed(enabled);
  enabling_apply();
}

void NamedTextList::enabling_apply() {
  list.enable(is_enabled());
  // Without a selected entry commit() would drop whatever was typed, so the editor is disabled
  // then, even when the control itself is enabled.
  if (editor_) editor_->enable(is_enabled() && list.focus_get() >= 0 && list.focus_get() < entry_count());
}

// ---- Layout ----

void NamedTextList::do_relayout() {
  // The rectangles include their right and bottom edges, hence the -1 and +1 steps. Side by side
  // with left 0, width 200, a bar of 6 and a fraction of 0.25, 194 pixels are shared: the list
  // gets 0 to 47, the bar 48 to 53 and the editor 54 to 199.
  Rect r = rect_get();
  inner_rect_set(r);
  if (!is_displayed() || !window()) return;
  Editbox* e = editor();
  int bar = stacked ? splitter.natural_height_get(r.width()) : splitter.natural_width_get();
  // A bar of at least one pixel keeps the middle rectangle from being empty.
  bar = std::max(bar, 1);
  Rect first = r, middle = r, rest = r;
  if (stacked) {
    // When the control is smaller than the bar, the space to share is 0 rather than negative.
    int available = std::max(0, r.height() - bar);
    first.bottom = r.top + static_cast<int>(available * splitter.fraction) - 1;
    middle.top = first.bottom + 1;
    middle.bottom = middle.top + bar - 1;
    rest.top = middle.bottom + 1;
  } else {
    int available = std::max(0, r.width() - bar);
    first.right = r.left + static_cast<int>(available * splitter.fraction) - 1;
    middle.left = first.right + 1;
    middle.right = middle.left + bar - 1;
    rest.left = middle.right + 1;
  }
  splitter.length = stacked ? r.height() : r.width();
  list.rect_set(first);
  splitter.rect_set(middle);
  e->rect_set(rest);
  list.display_set(true);
  splitter.display_set(true);
  e->display_set(true);
  list.relayout();
  e->relayout();
}

int NamedTextList::do_natural_height_get(int width) {
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  // The editor has no say in the height: the larger of the list's natural height and minimum_size
  // wins.
  return std::max(list.natural_height_get(width), font_units_to_pixels(minimum_size, canvas));
}

void NamedTextList::splitter_minimize() {
  if (!window() || !is_shown()) return;
  int available = rect_get().width() - splitter.rect_get().width();
  if (available <= 0) return;
  // With a widest name of 90 pixels, borders of 1 and 400 pixels available, the share is 92 / 400
  // + 0.01 = 0.24. The extra 0.01 makes up for do_relayout() cutting the share down to whole
  // pixels. A widest name of 250 would give 0.64 and is held at 0.5.
  double share = (list.widest_entry() + list.border_px() * 2) / static_cast<double>(available) + 0.01;
  splitter.fraction_set(std::min(share, 0.5));
  relayout();
}

void NamedTextList::compact_set() {
  list.compact_spacing_set();
  editor()->compact_style_set();
}

bool NamedTextList::command_dispatch(int32_t id) {
  if (id == kCommandSplitterMinimize) {
    splitter_minimize();
    return true;
  }
  return Control::command_dispatch(id);
}

// ---- Saved entries ----

bool NamedTextList::entries_exchange(VarStore& store) {
  char key[24];
  if (store.writing) {
    // The text still being edited is in the editor alone until it is committed; without this the
    // selected entry would be saved with its old text.
    commit();
    int count = entry_count();
    if (!store.int_exchange("NumEntries", &count)) return false;
    for (int i = 0; i < entry_count(); ++i) {
      const ListboxEntry& entry = list.entries[i];
      Var name;
      if (wide_names_) {
        String utf8;
        wide_string_to_multibyte(entry.text_wide, &utf8, 65001, "?", 0);
        name.string_take(utf8);
      } else {
        name.set_string(entry.text);
      }
      snprintf(key, sizeof key, "N%d", i);
      store.exchange(key, name);
      Var text;
      if (editor()->is_wide()) {
        String stored;
        wide_string_to_multibyte(entry.text_data, &stored, text_code_page, "?", 0);
        text.string_take(stored);
      } else {
        text.set_string(entry.text_data);
      }
      // Replacing the first letter turns "N12" into "V12", so name and text share one number.
      key[0] = 'V';
      store.exchange(key, text);
    }
    return true;
  }
  // Both are emptied before anything is read, so a store without "NumEntries" leaves an empty list
  // and the result is false.
  list.clear();
  editor_clear();
  int count = 0;
  store.int_exchange("NumEntries", &count);
  for (int i = 0; i < count; ++i) {
    snprintf(key, sizeof key, "N%d", i);
    String name, text;
    // An entry without a stored name is skipped and later ones move up: if "N0" is missing, "N1"
    // becomes entry 0. A missing "V<i>" merely leaves the text empty.
    if (!store.value_exchange(key, &name)) continue;
    key[0] = 'V';
    store.value_exchange(key, &text);
    ListboxEntry* entry = nullptr;
    if (wide_names_) {
      String wide;
      if (!string_to_wide(name, &wide, 65001)) wide.free();
      entry = list.entry_add_wide(wide.length ? wide.w_str() : u"", 0, nullptr, ListAddFlag::None);
    } else {
      entry = list.entry_add(name.length ? name.c_str() : "", 0, nullptr, ListAddFlag::None);
    }
    if (!entry) continue;
    if (editor()->is_wide()) {
      if (!string_to_wide(text, &entry->text_data, text_code_page)) entry->text_data.free();
    } else {
      entry->text_data = text;
    }
  }
  if (entry_count() > 0) select(0);
  enabling_apply();
  // This reports the stored count, not how many entries were actually added.
  return count > 0;
}

bool NamedTextList::do_value_exchange(VarStore& store) {
  if (name().is_empty()) return false;
  if (!store.enter(name().c_str())) {
    // Nothing saved: the list is empty.
    if (!store.writing) {
      list.clear();
      editor_clear();
      enabling_apply();
    }
    return false;
  }
  // Its result is not passed on: once the section has been entered this returns true, and close()
  // has to follow to match enter().
  entries_exchange(store);
  store.close();
  return true;
}

bool NamedTextList::do_options_exchange(VarStore& store) {
  if (name().is_empty()) return false;
  Control::do_options_exchange(store);
  String key = name().concat_cstr(".edit");
  // A control named "notes" keeps these options under "notes.edit". editor() creates the editor if
  // needed, so loaded options have somewhere to go, unlike in parts_exchange(), which skips a
  // missing editor.
  editor()->options_exchange_as(store, key.c_str());
  return true;
}

void NamedTextList::parts_exchange(VarStore& store, const char* editor_name, const char* splitter_name) {
  if (editor_) editor_->options_exchange_as(store, editor_name);
  splitter.options_exchange_as(store, splitter_name);
  if (!store.writing) layout_request();
}

void NamedTextList::setting_changed(uint32_t code, int32_t index) {
  Control::setting_changed(code, index);
  // Either of the two flag bits is enough. The code is tested first, so index is taken as a
  // setting's index only for this broadcast.
  if (code == kBroadcastSettingChanged && (setting_flags_get(index) & kSettingFlagsRelayout) != 0) splitter_minimize();
}

void NamedTextList::subcontrol_focus_notice(Control* control, bool gained) {
  // The first argument of rename_finish() tells the two endings apart: false here keeps the typed
  // name, true in displayed_after() drops it.
  if (gained && editor_ && control == editor_.get() && list.is_renaming())
    list.rename_finish(false, ListRenameEndFlag::None);
}

void NamedTextList::displayed_after(bool on) {
  Control::displayed_after(on);
  if (!on && list.is_renaming()) list.rename_finish(true, ListRenameEndFlag::None);
}
