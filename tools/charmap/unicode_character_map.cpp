// The Unicode character map: its pages, the favourites, the filter, the
// page changes, Insert, and its settings file.
#include "tools/charmap/tw_unicode_character_map.h"

#include <cstdio>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_fonts.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_ini.h"
#include "system/tw_codepage.h"
#include "tools/drawers/tw_drawer.h"
#include "tools/pickers/tw_font_picker.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Runs a modal window in which characters are collected from three grids into text fields, and
// Insert puts the current page's field into a target editbox. unicode_character_map_run constructs
// the window, sets its target, opens it and runs the modal loop, whose exit code says whether
// Insert was used. The drawer's folder index, the UnicodePage value and the index into fields are
// one and the same number for the grid pages. All three grids ask the one favourites_ object what
// is marked, and filter_shown_ records the block selection that the Characters grid was last built
// from. Settings and favourites pass through settings_load_save, and before_loop then moves to the
// start character.
UnicodeCharacterMapHook g_unicode_map_hook = nullptr;

constexpr char kUnicodeSection[] = "CharMapUnicode";
constexpr double kUnicodeButtonScale = 1.175;
// The frame of the Unicode map: caption, system menu, both boxes, sizable,
// modal to its owner.
constexpr WindowStyle kUnicodeMapStyle = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::MaximizeBox |
                                         WindowStyle::MinimizeBox | WindowStyle::Sizable | WindowStyle::Modal;
constexpr char16_t kFieldTip[] = u"Double click on a character to insert it here.  Then click the Copy or Insert button.";

// The grid's face: "Arial Unicode MS" when installed, else "Lucida Sans
// Unicode" (the font layer's fallback finds a face that has the glyphs).
String unicode_grid_face() {
  // The comparison is on the whole face name, so a variant with a longer name does not match.
  for (const String& face : font_faces_installed()) {
    if (face.compare("Arial Unicode MS") == 0) return face;
  }
  return String("Lucida Sans Unicode");
}

// Coverage is read from the grid's own face, pushed on the window's canvas just for the query, and
// the pop belongs only to a push that succeeded. Without a window or canvas, or when the push
// fails, the list is made from a default-constructed coverage.
std::vector<uint32_t> unicode_characters_make(CharacterGrid& grid, bool present) {
  if (!present) return unicode_characters_list(false, nullptr);
  UnicodeCoverage coverage;
  Canvas* canvas = grid.window() ? grid.window()->host_canvas() : nullptr;
  if (canvas && canvas->font_push_spec(grid.font_face.c_str(), 12, 0, true)) {
    canvas->unicode_ranges_get(coverage);
    canvas->font_pop();
  }
  return unicode_characters_list(true, &coverage);
}

std::vector<uint32_t> unicode_emoji_make(CharacterGrid& grid, bool present) { return unicode_emoji_list(); }

// The data pointer must be the UnicodeFavourites object that controls_make stores in
// favourite_data, since the cast checks nothing.
bool unicode_is_favourite(uint32_t code, void* data) {
  return static_cast<UnicodeFavourites*>(data)->contains(code);
}

}  // namespace

// The controls are made here, before there is a window, so target_set can use insert_button as
// soon as the object exists.
UnicodeCharacterMap::UnicodeCharacterMap() {
  help_file_set("tarnwick.kpxc");
  help_topic_set("unicode character map");
  settings_section = kUnicodeSection;
  icon_set(&g_picture_unicode_map);
  // Escape closes it, as Ctrl+F4 does.
  state_words().flags2 |= kState2EscCloses;
  controls_make();
}

// The body runs before the members are destroyed, so favourites_, to which the grids hold a
// pointer, still exists during dialog_clear.
UnicodeCharacterMap::~UnicodeCharacterMap() { dialog_clear(); }

Control* UnicodeCharacterMap::page_add(int32_t folder, Control* control, FlagWord<LayoutFlag> flags) {
  // Made by the form (owned, attached), arranged by the drawer's page.
  form.add(control, LayoutFlag::NotArranged);
  pages->page_control_add(folder, control, flags);
  return control;
}

void UnicodeCharacterMap::controls_make() {
  help_hotkey_add();
  pages = new DrawerControl();
  form.add(pages, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows);
  // The order must match UnicodePage, because page() casts the drawer's current folder index
  // straight to that enum.
  const char16_t* names[5] = {u"Characters", u"Emoji", u"Favorites", u"Filter", u"Options"};
  for (const char16_t* name : names) pages->folder_add_wide(name, u"", nullptr);

  const String face = unicode_grid_face();
  CharacterGrid* grids[3] = {};
  // Here p serves as folder number, as grid index and as index into fields, which is why the three
  // grid pages must stay the first three values of UnicodePage.
  for (int32_t p = 0; p < 3; ++p) {
    if (p == static_cast<int32_t>(UnicodePage::Favorites)) {
      auto* note = new TextControl();
      note->text_set("To designate a character as a favorite, right\r\nclick on it and check the \"Favorite\" box.");
      page_add(p, note, LayoutFlag::NewRow);
    }
    auto* grid = new CharacterGrid();
    grid->font_face = face;
    grid->is_favourite = unicode_is_favourite;
    grid->favourite_data = &favourites_;
    page_add(p, grid, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows);
    auto* field = new Editbox();
    field->text_width_set(TextWidth::Wide);
    field->balloon_help_set_wide(u"", kFieldTip, nullptr);
    page_add(p, field, LayoutFlag::NewRow);
    grid->field = field;
    fields[p] = field;
    grids[p] = grid;
  }
  characters = grids[0];
  emoji = grids[1];
  favourite_grid = grids[2];
  // Two grids get a function that makes their list. The Favorites grid gets none, as
  // favourites_rebuild hands it the characters directly.
  characters->list_make = unicode_characters_make;
  emoji->list_make = unicode_emoji_make;
  favourite_grid->text_set("No favorites");

  const int32_t filter_page = static_cast<int32_t>(UnicodePage::Filter);
  filter = new Listbox();
  filter->list_flags.add(ListFlag::MultipleSelection);
  // Entries are added in block order, so entry i stands for block i; filter_selected, filter_go_to
  // and the stored filter all use one index for both. A block from U+0370 to U+03FF gets "
  // (370-3FF)" after its name. Each entry starts selected, so nothing is filtered out at first.
  for (int32_t i = 0; i < kUnicodeBlockCount; ++i) {
    const UnicodeBlock* block = unicode_block_at(i);
    char range[40];
    std::snprintf(range, sizeof range, " (%X-%X)", block->first, block->last);
    const std::string text = std::string(block->name) + range;
    filter->entry_add(text.c_str(), i, nullptr, ListAddFlag::Selected);
  }
  // Taken once all entries are in, so that list_event_query sees no difference until the selection
  // really changes.
  filter_shown_ = filter_selected();
  page_add(filter_page, filter, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows);
  go_to = new ButtonControl();
  go_to->text_set("Go To");
  go_to->commands.main = kCommandUnicodeGoTo;
  go_to->balloon_help_set("", "Jump to the first character in the selected range.", nullptr);
  page_add(filter_page, go_to, LayoutFlag::NewRow);
  characters->filter = filter;

  const int32_t options_page = static_cast<int32_t>(UnicodePage::Options);
  struct Box {
    // Points at the member that is to receive the new checkbox, so one loop can fill all three.
    CheckboxControl** slot;
    const char* text;
    const char* title;
    const char* description;
    bool checked;
  };
  const Box boxes[3] = {
      {&show_hex, "Show hex value", "Show Hex Value", "If checked, the hexadecimal code for each character is displayed.",
       true},
      {&show_decimal, "Show decimal value", "Show Decimal Value",
       "If checked, the decimal code for each character is displayed.", true},
      {&show_present, "Show only present characters", "Show Only Present Characters",
       "If checked, only characters that exist in the font are displayed.  Because nonexistent characters can still "
       "be displayed by using a fallback font, this option is not particularly helpful.",
       false},
  };
  for (const Box& b : boxes) {
    auto* box = new CheckboxControl();
    box->text_set(b.text);
    box->balloon_help_set(b.title, b.description, nullptr);
    box->checked_set(b.checked);
    page_add(options_page, box, LayoutFlag::NewRow);
    *b.slot = box;
  }

  insert_button = form.button_add(LayoutFlag::NewRow | LayoutFlag::CentreRow, "Insert");
  insert_button->commands.main = kCommandUnicodeInsert;
  insert_button->font_choice_edit().scale = kUnicodeButtonScale;
  insert_button->balloon_help_set(
      "", "Insert the chosen characters into the document.  To select a character, double click on it.", nullptr);
  exit_button = form.button_add(LayoutFlag::None, "Exit");
  exit_button->commands.main = kCommandCancel;
  exit_button->font_choice_edit().scale = kUnicodeButtonScale;
  exit_button->balloon_help_set("", "Close the character map.", nullptr);
}

// Without a target the button is disabled, and HiddenWhenDisabled then hides it. With a target
// that option is off, so the button stays visible while control_dependencies_apply disables it for
// an empty field.
void UnicodeCharacterMap::target_set(Editbox* editbox) {
  target_ = editbox;
  // Shown only in insert mode.
  insert_button->options2_set(ControlOption2::HiddenWhenDisabled, target_ == nullptr);
  insert_button->enable(target_ != nullptr);
}

// A window that already exists is kept, and only its owner and start character change. The start
// character is just stored here; before_loop acts on it.
bool UnicodeCharacterMap::open(WindowBase* owner_window, uint32_t start) {
  owner_link_set(owner_window);
  start_ = start;
  if (!hwnd() && !create(state_words().style)) return false;
  return true;
}

int32_t UnicodeCharacterMap::run() {
  // Cleared first so that a 1 from an earlier Insert is not returned again; the Insert command
  // sets it before closing.
  window_identity().exit_code = 0;
  modal_loop();
  return window_identity().exit_code;
}

UnicodePage UnicodeCharacterMap::page() const {
  return static_cast<UnicodePage>(pages ? pages->current() : 0);
}

bool UnicodeCharacterMap::page_select(UnicodePage target) {
  return pages->select(static_cast<int>(target), DrawerSelectFlag::NoSlide);
}

CharacterGrid* UnicodeCharacterMap::grid_of(UnicodePage p) {
  switch (p) {
    case UnicodePage::Characters: return characters;
    case UnicodePage::Emoji: return emoji;
    case UnicodePage::Favorites: return favourite_grid;
    default: return nullptr;
  }
}

Editbox* UnicodeCharacterMap::field_of(UnicodePage p) {
  const int32_t index = static_cast<int32_t>(p);
  // The range check lets page_changed pass any old folder index and get null where there is no
  // field.
  return index >= 0 && index < 3 ? fields[index] : nullptr;
}

void UnicodeCharacterMap::favourites_rebuild() {
  favourite_grid->characters_set(favourites_.sorted());
  favourites_changed_ = false;
}

// Zero means no character and is ignored. Two flags are set because they are settled at different
// times: favourites_changed_ says the grid is behind the list and is cleared by a rebuild,
// favourites_dirty_ says the file is behind and is cleared by a successful save or a load.
void UnicodeCharacterMap::favourite_toggle(uint32_t code) {
  if (!code) return;
  favourites_.toggle(code);
  favourites_changed_ = true;
  favourites_dirty_ = true;
  if (page() == UnicodePage::Favorites) favourites_rebuild();
}

std::vector<bool> UnicodeCharacterMap::filter_selected() const {
  // Sized to the number of blocks even when none is selected, so the result can be compared
  // directly with filter_shown_.
  std::vector<bool> selected(kUnicodeBlockCount, false);
  for (int32_t i = 0; i < kUnicodeBlockCount; ++i) selected[static_cast<size_t>(i)] = filter->entry_is_selected(i);
  return selected;
}

// Recording the selection along with the rebuild keeps list_event_query from rebuilding again for
// the same selection.
void UnicodeCharacterMap::filter_apply() {
  filter_shown_ = filter_selected();
  characters->list_rebuild();
}

// Works from the focused entry, not from the selected ones, and does nothing when no block has the
// focus.
void UnicodeCharacterMap::filter_go_to() {
  const int32_t block = filter->focus_get();
  if (block < 0 || block >= kUnicodeBlockCount) return;
  // An unselected block has no characters in the visible list, so it is selected and the grid
  // rebuilt before the search below.
  if (!filter->entry_is_selected(block)) {
    filter->entry_select(block, true, ListSelectFlag::Redraw);
    filter_apply();
  }
  page_select(UnicodePage::Characters);
  // The block's first shown character.
  const UnicodeBlock* b = unicode_block_at(block);
  // The search relies on the visible codes being in ascending order. For the block 370-3FF, codes
  // below 370 are passed over and the first one from 370 to 3FF is taken; if 370 is not listed but
  // 374 is, the move goes to 374. A code above 3FF ends the search without a move, which happens
  // when the grid shows nothing from that block.
  for (int32_t index : characters->visible()) {
    const uint32_t code = characters->all()[static_cast<size_t>(index)];
    if (code > b->last) break;
    if (code >= b->first) {
      characters->char_go_to(code);
      break;
    }
  }
  characters->focus_request();
}

void UnicodeCharacterMap::page_changed(int32_t old_page) {
  const UnicodePage now = page();
  // Coming from Characters, the list's focus goes to the block of the focused character, so Go To
  // starts from there. The selection is not touched, and a character outside all blocks leaves the
  // focus where it was.
  if (old_page == static_cast<int32_t>(UnicodePage::Characters) && now == UnicodePage::Filter) {
    const int32_t block = unicode_block_index_of(characters->focused_char());
    if (block >= 0) filter->focus_set(block, 0, ListFocusFlag::None);
  }
  if (now == UnicodePage::Favorites && favourites_changed_) favourites_rebuild();
  // The chosen characters go along to the new page's field.
  Editbox* from = field_of(static_cast<UnicodePage>(old_page));
  Editbox* to = field_of(now);
  // Filter and Options have no field, so going from Characters to Filter and back leaves the text
  // in place. Between two grid pages the text replaces whatever the new field held, even when it
  // is empty, and the old field is cleared so the text is not in both.
  if (from && to && from != to) {
    String text;
    from->text_get_wide(text);
    to->text_set_wide(text.length_wide() ? text.w_str() : u"");
    from->text_set_wide(u"");
  }
  control_dependencies_apply();
}

bool UnicodeCharacterMap::item_event_notice(Control* control, int32_t event, void* item, int32_t detail) {
  // For this event, detail carries the index of the page being left.
  if (control == pages && event == kDrawerEventFolderChanged) page_changed(detail);
  return ToolDialog::item_event_notice(control, event, item, detail);
}

// Without a target the button is left as target_set put it. Filter and Options have no field, so
// the text stays empty there and Insert is disabled.
void UnicodeCharacterMap::control_dependencies_apply() {
  ToolDialog::control_dependencies_apply();
  if (!insert_mode()) return;
  Editbox* field = field_of(page());
  String text;
  if (field) field->text_get_wide(text);
  insert_button->enable(text.length_wide() > 0);
}

void UnicodeCharacterMap::checkbox_changed(Control* control, bool checked) {
  // Code lines apply to all three grids, but the present-only setting goes to Characters and Emoji
  // alone; favourites are listed whatever it says.
  CharacterGrid* grids[3] = {characters, favourite_grid, emoji};
  if (control == show_hex || control == show_decimal) {
    for (CharacterGrid* grid : grids) {
      (control == show_hex ? grid->show_hex : grid->show_decimal) = checked;
      grid->layout_request();  // the cells grow or shrink by a code line
    }
  } else if (control == show_present) {
    characters->show_present_set(checked);
    emoji->show_present_set(checked);
  }
  ToolDialog::checkbox_changed(control, checked);
}

bool UnicodeCharacterMap::list_event_query(Control* control, int32_t event) {
  // The list reports its focus moves too; only a new selection rebuilds.
  if (control == filter && filter_selected() != filter_shown_) filter_apply();
  return ToolDialog::list_event_query(control, event);
}

void UnicodeCharacterMap::command(int id) {
  switch (id) {
    case kCommandCharacterFavourite: {
      CharacterGrid* grid = grid_of(page());
      if (grid) favourite_toggle(grid->context_char);
      return;
    }
    case kCommandCharacterInsert: {
      CharacterGrid* grid = grid_of(page());
      if (grid) grid->char_insert(grid->context_char);
      // The insertion may have filled an empty field, so Insert's state is worked out again.
      control_dependencies_apply();
      return;
    }
    case kCommandUnicodeGoTo:
      filter_go_to();
      return;
    case kCommandUnicodeInsert: {
      Editbox* field = field_of(page());
      if (!target_ || !field) return;
      String text;
      field->text_get_wide(text);
      if (text.length_wide() == 0) return;
      target_->text_insert(std::move(text), InsertFlag::Wide, InsertSelect::CaretAfter);
      // Set before close so that run returns 1. The earlier returns leave the window open and the
      // code at 0.
      window_identity().exit_code = 1;
      close(CloseFlag::None);
      return;
    }
    default:
      break;
  }
  ToolDialog::command(id);
}

bool UnicodeCharacterMap::control_command(Control* source, int32_t id) {
  switch (id) {
    case kCommandCharacterFavourite:
    case kCommandCharacterInsert:
    case kCommandUnicodeGoTo:
    case kCommandUnicodeInsert:
      command(id);
      return true;
    default:
      return ToolDialog::control_command(source, id);
  }
}

bool UnicodeCharacterMap::control_key_route(const KeyEvent& event) {
  // The page keys move in the current page's grid wherever they are pressed.
  if ((event.key == kKeyPageUp || event.key == kKeyPageDown) && !event.modifiers.has(KeyModifier::Ctrl)) {
    // On Filter and Options there is no grid, so the keys fall through to the base class, as they
    // do with Ctrl held.
    if (CharacterGrid* grid = grid_of(page())) return grid->focus_move(event.key);
  }
  const bool handled = ToolDialog::control_key_route(event);
  // The key may have edited the field, so Insert's state is brought up to date after it was
  // handled.
  control_dependencies_apply();
  return handled;
}

// Serves both directions: store.writing decides whether the same exchange calls read or write.
// Saving without a window is refused with false, while no_state_exchange skips everything and
// still returns true.
bool UnicodeCharacterMap::settings_load_save(bool load, int reason) {
  if (no_state_exchange) return true;
  if (!load && !hwnd()) return false;
  IniStore store;
  store.file_set(unicode_settings_path());
  store.section_set(kUnicodeSection);
  store.writing = !load;
  position_exchange(store, "WindowPosition");
  options_exchange(store);
  bool hex = show_hex->checked_get(), decimal = show_decimal->checked_get(), present = show_present->checked_get();
  if (load) {
    String stored;
    if (store.value_exchange("Filter", &stored)) {
      // The stored text names the blocks that are off, so "880" leaves all blocks selected except
      // the one starting at U+0370. When value_exchange returns false the selection stays as it
      // was.
      const std::vector<bool> selected = unicode_filter_parse(stored.c_str());
      for (int32_t i = 0; i < kUnicodeBlockCount; ++i)
        filter->entry_select(i, selected[static_cast<size_t>(i)], ListSelectFlag::Redraw);
      filter_apply();
    }
    store.bool_exchange("ShowHex", &hex);
    store.bool_exchange("ShowDecimal", &decimal);
    store.bool_exchange("ShowPresent", &present);
    show_hex->checked_set(hex);
    show_decimal->checked_set(decimal);
    show_present->checked_set(present);
    for (CharacterGrid* grid : {characters, favourite_grid, emoji}) {
      grid->show_hex = hex;
      grid->show_decimal = decimal;
    }
    characters->show_present_set(present);
    emoji->show_present_set(present);
    favourites_.load(unicode_favourites_path());
    // The loaded list has not reached the Favorites grid yet, so a rebuild is due when that page
    // is shown; the file needs no saving, as nothing was toggled since.
    favourites_changed_ = true;
    favourites_dirty_ = false;
    return true;
  }
  String filter_text(unicode_filter_text(filter_selected()).c_str());
  store.value_exchange("Filter", &filter_text);
  store.bool_exchange("ShowHex", &hex);
  store.bool_exchange("ShowDecimal", &decimal);
  store.bool_exchange("ShowPresent", &present);
  // The flag is cleared only after a successful save, so a failed one is tried again at the next
  // call. An untouched list does not rewrite the file.
  if (favourites_dirty_ && favourites_.save(unicode_favourites_path())) favourites_dirty_ = false;
  return true;
}

// Needs the favourites already loaded, since they decide the page. A favourite opens on Favorites
// whatever its code; otherwise U+03B1 goes to Characters and U+1F600 to Emoji.
void UnicodeCharacterMap::before_loop() {
  if (start_) {
    const int32_t block = unicode_block_index_of(start_);
    if (block >= 0 && !filter->entry_is_selected(block)) {
      filter->entry_select(block, true, ListSelectFlag::Redraw);
      filter_apply();
    }
    const UnicodePage target = favourites_.contains(start_) ? UnicodePage::Favorites
                               : start_ <= 0xFFFF         ? UnicodePage::Characters
                                                          : UnicodePage::Emoji;
    page_select(target);
    // The grid must hold the favourites before char_go_to can find the character. The flag avoids
    // a second rebuild when page_changed has already done it.
    if (target == UnicodePage::Favorites && favourites_changed_) favourites_rebuild();
    grid_of(target)->char_go_to(start_);
  }
  control_dependencies_apply();
  if (g_unicode_map_hook) g_unicode_map_hook(*this);
  // The hook may have closed or destroyed the window, so is_alive is tested before any member is
  // used.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

// The window lives on the stack for the length of the call, and the target must outlive it. The
// style has to be set before open, which passes it to create. A failed open gives 0, just like
// closing without Insert.
int32_t unicode_character_map_run(WindowBase* owner, uint32_t start, Editbox* target) {
  UnicodeCharacterMap map;
  map.title_set("Unicode Character Map");
  map.state_words().style = kUnicodeMapStyle;
  map.target_set(target);
  if (!map.open(owner, start)) return 0;
  return map.run();
}

bool unicode_character_map_tool_open(WindowBase* owner, int command) {
  // With no target, the window opens without a visible Insert button, and start 0 makes
  // before_loop skip the page choice.
  unicode_character_map_run(owner, 0, nullptr);
  return true;
}

// Returning the previous hook lets a test put it back afterwards; null turns the hook off.
UnicodeCharacterMapHook unicode_character_map_hook_set(UnicodeCharacterMapHook hook) {
  UnicodeCharacterMapHook previous = g_unicode_map_hook;
  g_unicode_map_hook = hook;
  return previous;
}
