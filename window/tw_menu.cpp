/*
 * Holds menus as data: options with text, command, check state, picture and submenu, grouped into
 * menus and menu bars. Ownership runs downward, so a bar deletes its menus and an option its
 * submenu; copies are deep except for bound variables and borrowed pictures, which stay shared.
 * Each menu enters a registry under a new serial number when built and leaves it when destroyed,
 * which lets callers test a kept pointer. Lookups by command walk the tree depth first, and
 * enabling and checking build on them. Measuring a label also produces its display text and cached
 * widths.
 */
#include "window/tw_menu.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/tw_chars.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_stable_sort.h"
#include "draw/tw_canvas_fonts.h"
#include "draw/tw_picture.h"

template class PointerVector<MenuOption>;

namespace {

constexpr int kMenuCodePage = 1252;

// Every live menu with its serial number.
std::unordered_map<const Menu*, uint64_t>& live_menus() {
  static std::unordered_map<const Menu*, uint64_t> menus;
  return menus;
}
// Incremented before use, so the first menu gets 1 and 0 can mean "not alive". A new menu at a
// freed address gets a different serial.
uint64_t g_menu_serial = 0;

void wide_to_menu_text(const char16_t* text, int count, String* out) {
  // Emptied first, so an empty run leaves no earlier text behind.
  out->free();
  if (count > 0) wide_to_multibyte(text, count, out, kMenuCodePage, "?", 0);
}

// The width of a run of characters: count x advance for a font with one
// advance, else the characters' widths plus the kerning of each pair.
int text_measure(MenuLabelFont& font, const char16_t* text, int count, ValueVector<int>* widths) {
  widths->clear();
  int advance = font.fixed_advance();
  int total = 0;
  for (int i = 0; i < count; ++i) {
    int w = advance > 0 ? advance : font.char_width(text[i]);
    widths->add(w);
    total += w;
    // Kerning goes into the total but not into the stored widths: widths 7, 8, 7 with pair
    // kernings -1 and 0 return 21, though the list sums to 22.
    if (advance <= 0 && i + 1 < count) total += font.kerning(text[i], text[i + 1]);
  }
  return total;
}

bool command_in(int32_t command, int32_t low, int32_t high) { return command >= low && command <= high; }

}  // namespace

// ---- CanvasMenuFont ----

int CanvasMenuFont::char_width(char16_t c) {
  if (!data_) return 0;
  // ASCII needs no font selected here; without a device context or a font there is nothing to
  // select, so the look-up runs directly.
  if (c <= 127 || !dc_ || !data_->font || !data_->font->font) return data_->char_width_get(c, dc_);
  // A character outside the tables is measured on the device context, which
  // may have another font selected (the italic one pushed after this one).
  HGDIOBJ before = SelectObject(dc_, data_->font->font);
  int width = data_->char_width_get(c, dc_);
  SelectObject(dc_, before);
  return width;
}

int CanvasMenuFont::kerning(char16_t first, char16_t second) { return data_ ? data_->kerning_get(first, second) : 0; }

int CanvasMenuFont::fixed_advance() { return data_ ? data_->fixed_width : 0; }

// ---- MenuOption ----

MenuOption::MenuOption(const MenuOption& other) { copy_from(other); }

MenuOption& MenuOption::operator=(const MenuOption& other) {
  // Without this test, self-assignment would delete the submenu and owned picture that are about
  // to be copied.
  if (this != &other) {
    release();
    copy_from(other);
  }
  return *this;
}

MenuOption::~MenuOption() { release(); }

// Frees only what the option owns; a borrowed picture is merely forgotten. The texts and widths
// stay, as both callers overwrite or destroy them.
void MenuOption::release() {
  if (submenu) {
    submenu->cookie = 0;
    delete submenu;
    submenu = nullptr;
  }
  if (picture_owned) delete picture;
  picture = nullptr;
  picture_owned = false;
}

// Overwrites the submenu and picture pointers without freeing them, so an option already in use
// must go through release() first, as the assignment does.
void MenuOption::copy_from(const MenuOption& o) {
  flags = o.flags;
  kind = o.kind;
  command = o.command;
  command_extra = o.command_extra;
  radio_group = o.radio_group;
  radio_value = o.radio_value;
  key_flags = o.key_flags;
  // Copies the whole tree below; each copied menu registers with a serial of its own.
  submenu = o.submenu ? new Menu(*o.submenu) : nullptr;
  text = o.text;
  text_wide = o.text_wide;
  // The pointer is shared: the original and the copy read and write the same bool.
  bound_flag = o.bound_flag;
  glyph = o.glyph;
  picture_owned = o.picture_owned && o.picture;
  picture = picture_owned ? new Picture(*o.picture) : o.picture;
  swatch = o.swatch;
  display_text = o.display_text;
  display_text_wide = o.display_text_wide;
  head_width = o.head_width;
  hotkey_width = o.hotkey_width;
  tail_width = o.tail_width;
  key_text_width = o.key_text_width;
  key_text_start = o.key_text_start;
  hotkey_index = o.hotkey_index;
  hotkey_letter = o.hotkey_letter;
  head_widths.clear();
  head_widths.copy_from(o.head_widths);
  tail_widths.clear();
  tail_widths.copy_from(o.tail_widths);
  key_widths.clear();
  key_widths.copy_from(o.key_widths);
  extra_text = o.extra_text;
  extra_value = o.extra_value;
}

void MenuOption::command_set(int32_t value) {
  command = value;
  // A value of 0 or less is still stored, so find() can match it, but the option performs no
  // action.
  kind = value > 0 ? kMenuOptionCommand : kMenuOptionNoAction;
}

void MenuOption::key_set(int32_t key, int32_t key_flags_value) {
  // The key code takes the command's place, so find() and index_of() compare against it too.
  command = key;
  key_flags = key_flags_value;
  kind = kMenuOptionKeystroke;
}

void MenuOption::checked_set(bool state) {
  // With a bound flag the state lives in the caller's bool and the option's own Checked bit is not
  // touched.
  if (bound_flag) {
    *bound_flag = state != (flags.has(MenuOptionFlag::Inverted));
  } else if (state) {
    flags.add(MenuOptionFlag::Checked);
  } else {
    flags.remove(MenuOptionFlag::Checked);
  }
}

bool MenuOption::checked_get() const {
  // The bound bool wins over the Checked bit, so a change the program makes to it shows at the
  // next read.
  bool state = bound_flag ? *bound_flag : flags.has(MenuOptionFlag::Checked);
  return state != (flags.has(MenuOptionFlag::Inverted));
}

// Both setters copy the argument first: it may be the option's own text.
void MenuOption::text_set(const char* text_8bit) {
  String copy(text_8bit);
  text = std::move(copy);
  // Freed before the conversion so that an empty text leaves both forms empty.
  text_wide.free();
  if (text.length > 0) multibyte_to_wide(text.data, text.length, &text_wide, kMenuCodePage);
}

void MenuOption::text_set_wide(const char16_t* text_utf16) {
  String copy;
  // A null text gives an empty label.
  if (text_utf16) copy.assign_wide(text_utf16);
  text_wide = std::move(copy);
  wide_to_menu_text(text_wide.w_str(), text_wide.length_wide(), &text);
}

const char16_t* MenuOption::text_wide_get() const { return text_wide.w_str(); }

const char* MenuOption::text_get() const { return text.c_str(); }

const char16_t* MenuOption::display_text_wide_get() const { return display_text_wide.w_str(); }

// The option owns the returned menu. Calling this again deletes the previous submenu, and pointers
// to it become invalid.
Menu* MenuOption::submenu_create() {
  if (submenu) {
    submenu->cookie = 0;
    delete submenu;
  }
  submenu = new Menu();
  return submenu;
}

void MenuOption::picture_borrow(Picture* p) {
  if (picture_owned) delete picture;
  picture_owned = false;
  // The caller keeps ownership, so the picture must outlive its use here. An empty picture counts
  // as none and reserves no gutter.
  picture = p && !p->is_empty() ? p : nullptr;
}

void MenuOption::picture_caches_clear() {
  if (picture) picture->caches_clear();
  if (submenu) submenu->picture_caches_clear();
}

// Splits the label into head, hotkey and tail and caches their widths. "&Open\tCtrl+O" is shown as
// "Open\tCtrl+O" with an empty head, hotkey 'O', tail "pen" and key text starting at 5. The
// returned width leaves out the key text, which is in key_text_width.
int MenuOption::label_measure(MenuLabelFont& font, MenuLabelFont& italic) {
  const char16_t* t = text_wide.w_str();
  int n = text_wide.length_wide();
  while (n > 0 && t[n - 1] == u' ') --n;

  // "&&" is a literal ampersand; the first single "&" before the tab marks
  // the hotkey and is dropped.
  std::u16string shown;
  int tab = -1;
  int mark = -1;
  // Tab and mark are positions in the shown text, not in the source: "Save && E&xit" becomes "Save
  // & Exit" with the mark at 8. Only the first tab splits the label.
  for (int i = 0; i < n; ++i) {
    char16_t c = t[i];
    if (c == u'\t' && tab < 0) tab = static_cast<int>(shown.size());
    if (c == u'&') {
      // Skipping one of the pair lets the other fall through and be appended. A later single "&"
      // is appended too, so "A&B&C" shows as "AB&C".
      if (i + 1 < n && t[i + 1] == u'&') {
        ++i;
      } else if (tab < 0 && mark < 0) {
        mark = static_cast<int>(shown.size());
        continue;
      }
    }
    shown += c;
  }
  int label_end = tab >= 0 ? tab : static_cast<int>(shown.size());
  const char16_t* s = shown.data();

  key_text_start = tab >= 0 ? tab + 1 : -1;
  if (tab >= 0) {
    // The key text is measured in the italic font, whatever the label uses.
    key_text_width = text_measure(italic, s + tab + 1, static_cast<int>(shown.size()) - tab - 1, &key_widths);
  } else {
    key_text_width = 0;
    key_widths.clear();
  }

  // A hotkey is a printable ASCII character other than the blank. After a
  // mark followed by anything else the label has no hotkey: it is measured
  // whole, and the hotkey and tail caches are cleared, not left from an
  // earlier label.
  char16_t letter = mark >= 0 && mark < label_end ? s[mark] : 0;
  // A mark with nothing after it, as in "Save &", leaves letter at 0 and also ends up here.
  if (letter < 33 || letter > 126) {
    head_width = text_measure(flags.has(MenuOptionFlag::Italic) ? italic : font, s, label_end, &head_widths);
    hotkey_index = -1;
    hotkey_letter = 0;
    hotkey_width = 0;
    tail_width = 0;
    tail_widths.clear();
  } else {
    head_width = text_measure(font, s, mark, &head_widths);
    // The separate measurements miss the pairs that straddle the cuts, so the kerning before and
    // after the hotkey is added by hand.
    if (mark > 0) head_width += font.kerning(s[mark - 1], letter);
    hotkey_index = mark;
    hotkey_letter = letter;
    hotkey_width = font.char_width(letter);
    if (mark + 1 < label_end) hotkey_width += font.kerning(letter, s[mark + 1]);
    tail_width = text_measure(font, s + mark + 1, label_end - mark - 1, &tail_widths);
  }

  display_text_wide.free();
  if (!shown.empty()) display_text_wide.assign_wide(s, static_cast<int>(shown.size()));
  wide_to_menu_text(s, static_cast<int>(shown.size()), &display_text);
  return head_width + hotkey_width + tail_width;
}

// ---- Menu ----

Menu::Menu() { live_menus()[this] = ++g_menu_serial; }

// Delegating to Menu() registers the copy under its own serial before the assignment fills it.
Menu::Menu(const Menu& other) : Menu() { *this = other; }

// The registration and the serial are not copied: the target stays the same live menu with new
// contents.
Menu& Menu::operator=(const Menu& other) {
  if (this == &other) return *this;
  id = other.id;
  title = other.title;
  options = other.options;  // empties this menu's options, then copies each deeply
  hotkey = other.hotkey;
  presentation = other.presentation;
  // Both menus now write the same variable when a radio option is selected.
  bound_variable = other.bound_variable;
  rectangle = other.rectangle;
  scale = other.scale;
  margins = other.margins;
  item_spacing = other.item_spacing;
  return *this;
}

Menu::~Menu() {
  cookie = 0;
  live_menus().erase(this);
}

bool Menu::is_alive(const Menu* menu) { return serial_of(menu) != 0; }

// The address is looked up before the cookie is read, so a pointer to a destroyed menu is compared
// but not dereferenced.
uint64_t Menu::serial_of(const Menu* menu) {
  if (!menu) return 0;
  const auto& menus = live_menus();
  auto it = menus.find(menu);
  return it != menus.end() && menu->cookie == kMenuCookie ? it->second : 0;
}

// WideText only tells how to read the text argument, char16_t or char, and is then dropped from
// the stored flags. A wrong flag would misread the memory.
MenuOption* Menu::option_new(const void* text, FlagWord<MenuOptionFlag> flags) {
  MenuOption* option = options.add_new();
  if (flags.has(MenuOptionFlag::WideText)) {
    option->text_set_wide(static_cast<const char16_t*>(text));
  } else {
    option->text_set(static_cast<const char*>(text));
  }
  option->flags = flags.without(MenuOptionFlag::WideText);
  return option;
}

// The picture is borrowed, so it must outlive the option.
MenuOption* Menu::option_add(const void* text, int32_t command, Picture* picture, FlagWord<MenuOptionFlag> flags) {
  MenuOption* option = option_new(text, flags);
  option->command_set(command);
  option->picture_borrow(picture);
  return option;
}

MenuOption* Menu::option_add_wide(const char16_t* text, int32_t command, Picture* picture,
                                  FlagWord<MenuOptionFlag> flags) {
  return option_add(text, command, picture, flags.with(MenuOptionFlag::WideText));
}

MenuOption* Menu::item_add(const void* text, int32_t command, int32_t glyph, FlagWord<MenuOptionFlag> flags) {
  MenuOption* option = option_new(text, flags);
  option->command_set(command);
  option->glyph = glyph;
  return option;
}

MenuOption* Menu::key_option_add(const void* text, int32_t key, int32_t key_flags, Picture* picture,
                                 FlagWord<MenuOptionFlag> flags) {
  MenuOption* option = option_new(text, flags);
  option->key_set(key, key_flags);
  option->picture_borrow(picture);
  return option;
}

MenuOption* Menu::option_add_with_data(const void* text, int32_t command, bool* bound_flag,
                                       FlagWord<MenuOptionFlag> flags) {
  MenuOption* option = option_new(text, flags.with(MenuOptionFlag::CheckItem));
  option->command_set(command);
  // The bool must outlive the option, and its present value is the option's initial state.
  option->bound_flag = bound_flag;
  return option;
}

MenuOption* Menu::check_option_add(const void* text, int32_t command) {
  MenuOption* option = option_new(text, MenuOptionFlag::CheckItem);
  option->command_set(command);
  return option;
}

MenuOption* Menu::value_item_add(const void* text, int32_t value, int32_t group, FlagWord<MenuOptionFlag> flags) {
  MenuOption* option = option_new(text, flags);
  option->radio_value = value;
  option->radio_group = group;
  // Without ValueIsCommand the value only identifies the choice within its group, and the command
  // has to be set separately.
  if (flags.has(MenuOptionFlag::ValueIsCommand)) option->command_set(value);
  return option;
}

MenuOption* Menu::option_copy_add(const MenuOption& option) { return options.add_owned(new MenuOption(option)); }

MenuOption* Menu::separator_add() {
  // A repeated call returns the separator already at the end, so groups that turn out empty do not
  // stack up separators.
  MenuOption* last = options.last();
  if (last && last->is_separator()) return last;
  return options.add_new();
}

// The number serves twice, as the option's command and as the submenu's id, so find() and
// submenu_find() both reach this option by it.
Menu* Menu::submenu_add(const char* title_text, Picture* picture, int32_t submenu_id) {
  MenuOption* option = option_add(title_text, submenu_id, picture, MenuOptionFlag::None);
  Menu* submenu = option->submenu_create();
  submenu->id = submenu_id;
  return submenu;
}

Menu* Menu::radio_submenu_add(const char* title_text, int32_t* bound, int32_t command, Picture* picture,
                              std::initializer_list<MenuRadioChoice> choices) {
  Menu* submenu = submenu_add(title_text, picture, command);
  for (const MenuRadioChoice& choice : choices) {
    // Each choice gets the submenu's command, so they all send the same one and radio_value tells
    // them apart.
    submenu->value_item_add(choice.name, choice.value, 0, MenuOptionFlag::None)->command_set(submenu->id);
  }
  if (bound) {
    // Checks the choice matching the variable's present value. The variable is attached
    // afterwards, so this call reads it without writing it.
    submenu->radio_select(*bound, 0, false);
    submenu->bound_variable = bound;
  }
  return submenu;
}

// The character after the first single "&", in upper case: "R&&D &tools" gives 'T'. A title
// without a mark, or with one at its very end, gives 0.
int32_t menu_title_hotkey(const char* title) {
  if (!title) return 0;
  for (const char* p = title; *p; ++p) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;
      continue;
    }
    // The cast keeps accented characters from turning negative where char is signed.
    return p[1] ? char_to_upper_latin(static_cast<uint8_t>(p[1])) : 0;
  }
  return 0;
}

void Menu::title_set(const char* text) {
  title = text ? text : "";
  // The hotkey is derived here only, so code that writes title directly leaves the old one in
  // place.
  hotkey = menu_title_hotkey(title.c_str());
}

// An option is tested before its own submenu and the first match wins. *out_menu is the menu that
// directly holds the option, perhaps a nested one; with no match both outputs stay as they were.
MenuOption* Menu::find(int32_t command, Menu** out_menu, int* out_index) {
  for (int i = 0; i < options.count; ++i) {
    MenuOption* option = options.at(i);
    if (option->command == command) {
      if (out_menu) *out_menu = this;
      if (out_index) *out_index = i;
      return option;
    }
    if (option->submenu) {
      if (MenuOption* found = option->submenu->find(command, out_menu, out_index)) return found;
    }
  }
  return nullptr;
}

// Looks at this menu's own options only, unlike find().
int Menu::index_of(int32_t command) const {
  for (int i = 0; i < options.count; ++i) {
    if (options.at(i)->command == command) return i;
  }
  return -1;
}

// Returns the option that carries the submenu, not the submenu itself.
MenuOption* Menu::submenu_find(int32_t submenu_id) {
  for (int i = 0; i < options.count; ++i) {
    MenuOption* option = options.at(i);
    if (!option->submenu) continue;
    if (option->submenu->id == submenu_id) return option;
    if (MenuOption* found = option->submenu->submenu_find(submenu_id)) return found;
  }
  return nullptr;
}

namespace {

// Enables or disables an option found by its command; false when none was.
bool menu_option_enable(MenuOption* option, bool state) {
  if (!option) return false;
  if (state) {
    option->flags.remove(MenuOptionFlag::Disabled);
  } else {
    option->flags.add(MenuOptionFlag::Disabled);
  }
  return true;
}

}  // namespace

bool Menu::enable(int32_t command, bool state) { return menu_option_enable(find(command), state); }

// The search includes submenus, so a command deeper in the tree is checked as well.
bool Menu::check(int32_t command, bool state) {
  MenuOption* option = find(command);
  if (!option) return false;
  option->checked_set(state);
  return true;
}

// Selecting 2 among radio values 1, 2 and 3 of a group checks the second and unchecks the others;
// a value that none has unchecks them all and returns false.
bool Menu::radio_select(int32_t value, int32_t group, bool recurse) {
  bool matched = false;
  for (int i = 0; i < options.count; ++i) {
    MenuOption* option = options.at(i);
    if (recurse && option->submenu) {
      // Passing false stops the descent after one level. A match there writes the submenu's bound
      // variable, not this menu's.
      if (option->submenu->radio_select(value, group, false)) matched = true;
      continue;
    }
    if (!option->is_radio() || option->radio_group != group) continue;
    bool hit = option->radio_value == value;
    option->checked_set(hit);
    if (hit) {
      matched = true;
      if (bound_variable) *bound_variable = value;
    }
  }
  return matched;
}

// An index out of range counts as a separator.
bool Menu::is_separator(int index) const {
  MenuOption* option = options.at_or_null(index);
  return !option || option->is_separator();
}

bool Menu::is_unselectable(int index) const {
  // The order matters: is_separator() rejects a bad index before at() uses it.
  return is_separator(index) || options.at(index)->flags.has(MenuOptionFlag::Disabled);
}

int Menu::last_separator_index() const {
  for (int i = options.count - 1; i >= 0; --i) {
    if (options.at(i)->is_separator()) return i;
  }
  return -1;
}

bool Menu::remove_at(int index) {
  MenuOption* option = options.at_or_null(index);
  if (!option) return false;
  bool numbered = option->flags.has(MenuOptionFlag::Numbered);
  options.remove_at(index);
  if (numbered) {
    // After the removal, index is already the following option. Removing 102 from numbered 101,
    // 102, 103 turns 103 into 102; the renumbering stops at the next separator.
    for (int i = index; i < options.count && !options.at(i)->is_separator(); ++i) {
      MenuOption* later = options.at(i);
      later->command_set(later->command - 1);
    }
  }
  return true;
}

// An absent command gives index -1, which remove_at turns into false. Submenus are not searched.
bool Menu::remove_command(int32_t command) { return remove_at(index_of(command)); }

bool Menu::needs_gutter() const {
  for (int i = 0; i < options.count; ++i) {
    const MenuOption* o = options.at(i);
    // One such option is enough for the whole menu. A swatch counts only when it is below
    // 0x1000000, that is, when it fits in 24 bits.
    if (o->is_check_item() || o->is_radio() || o->picture || o->glyph != 0 || o->swatch < 0x1000000u) return true;
  }
  return false;
}

bool Menu::has_no_text() const {
  for (int i = 0; i < options.count; ++i) {
    if (!options.at(i)->is_separator()) return false;
  }
  return true;
}

void Menu::picture_caches_clear() {
  for (int i = 0; i < options.count; ++i) options.at(i)->picture_caches_clear();
}

void Menu::sort_range(int first, int n) {
  if (first < 0) first = 0;
  // Cuts the run at the end of the menu: first 3 and n 10 with 5 options sorts the options at 3
  // and 4.
  if (n > options.count - first) n = options.count - first;
  if (n < 2) return;
  MenuOption** begin = options.slots + options.start + first;
  // Only pointers move, so pointers to the options stay valid. Case counts here, unlike in
  // sort_range_by_text.
  stable_sort_by(begin, begin + n, [](const MenuOption* a, const MenuOption* b) {
    return a->text_wide.compare_string_wide(b->text_wide) < 0;
  });
}

// Options outside the command range keep their places. With B (10), X (50), A (11) and the range
// 10 to 11, places is {0, 2} and order becomes {2, 0}, giving A, X, B; renumbering makes A 10 and
// B 11.
void Menu::sort_range_by_text(const MenuSortRange& range) {
  // The two ends may come in either order.
  int32_t low = std::min(range.first_command, range.last_command);
  int32_t high = std::max(range.first_command, range.last_command);
  std::vector<int> places;
  for (int i = 0; i < options.count; ++i) {
    if (command_in(options.at(i)->command, low, high)) places.push_back(i);
  }
  // The options of those places in their new order; equal texts keep theirs.
  std::vector<int> order = places;
  MenuOption** slots = options.slots + options.start;
  stable_sort_by(order.begin(), order.end(), [slots](int a, int b) {
    return slots[a]->text_wide.compare_string_wide_nocase(slots[b]->text_wide) < 0;
  });
  // The pointers are gathered first because the loop below overwrites the slots they come from.
  std::vector<MenuOption*> sorted;
  for (int i : order) sorted.push_back(slots[i]);
  // Read once before the loop, which changes the caller's index. With order {2, 0} and 2 selected,
  // the index becomes 0; comparing with that live value would match again in the next round and
  // set it back to 2.
  int selected = range.selected_index ? *range.selected_index : -1;
  for (size_t k = 0; k < places.size(); ++k) {
    slots[places[k]] = sorted[k];
    if (range.selected_index && order[k] == selected) *range.selected_index = places[k];
  }
  if (range.renumber) {
    // Numbers run on from the low end without gaps, in the new order.
    int32_t next = low;
    for (int i : places) slots[i]->command_set(next++);
  }
}

// ---- MenuBar ----

MenuBar::MenuBar(const MenuBar& other) { *this = other; }

MenuBar& MenuBar::operator=(const MenuBar& other) {
  if (this == &other) return *this;
  // Invalidates the pointers that menu_add returned for this bar earlier.
  for (Menu* m : menus_) delete m;
  menus_.clear();
  for (const Menu* m : other.menus_) menus_.push_back(new Menu(*m));
  return *this;
}

MenuBar::~MenuBar() {
  for (Menu* m : menus_) delete m;
}

Menu* MenuBar::at(int index) const {
  return index >= 0 && index < count() ? menus_[static_cast<size_t>(index)] : nullptr;
}

// The bar owns the menu. It stores pointers, so the returned one stays valid as more menus are
// added.
Menu* MenuBar::menu_add(const char* title_text) {
  Menu* menu = new Menu();
  menu->title_set(title_text);
  menus_.push_back(menu);
  return menu;
}

Menu* MenuBar::window_menu_add() {
  // Going through menu_add also sets the hotkey, 'W'.
  Menu* menu = menu_add("&Window");
  menu->id = kMenuIdWindow;
  return menu;
}

// Menus are searched in bar order, so a command used twice resolves to the leftmost menu.
MenuOption* MenuBar::find(int32_t command, Menu** out_menu, int* out_index) {
  for (Menu* m : menus_) {
    if (MenuOption* option = m->find(command, out_menu, out_index)) return option;
  }
  return nullptr;
}

bool MenuBar::enable(int32_t command, bool state) { return menu_option_enable(find(command), state); }
