// Menus: the framework draws its own, so a menu is plain data. A Menu holds
// a title and its options in display order; an option may carry a command
// or a keystroke, open a submenu it owns, be a check item bound to a
// variable, or stand for a value in a radio group. Menu bars, context menus
// and the recent-file list build menus with these operations and hand them
// to the popup machinery, which shows them and answers the chosen option.
//
// Texts are 8-bit in code page 1252 or UTF-16; every option keeps both
// forms. An option whose text is empty is a separator.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/tw_flag_word.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"
#include "draw/tw_margins.h"
#include "platform/gdi.h"

class FontData;
class Menu;
class Picture;

// An option's flags. The model interprets Disabled ... Italic; the menu
// window reads the others.
enum class MenuOptionFlag : uint32_t {
  None = 0,
  Disabled = 0x1,
  CheckItem = 0x2,
  Checked = 0x4,       // without a bound flag
  NeedsEnabled = 0x8,  // a control's own context item: shown only while the control is enabled
  Deletable = 0x10,
  Numbered = 0x20,  // removing it renumbers the entries after it
  Renamable = 0x40,
  ValueIsCommand = 0x80,
  Inverted = 0x100,     // the bound flag holds the inverse
  TextAtEdge = 0x200,   // the label starts at the icon column's edge
  ChoiceToTop = 0x400,  // its choice goes to the first window of the chain
  NeedsText = 0x800,    // a control's own context item: shown only while the control holds text
  HotkeyRuns = 0x1000,  // its hotkey letter activates it
  WideText = 0x1000,    // building only, never kept: the text argument is UTF-16
  Italic = 0x2000,      // the label is measured in the italic menu font
  EmptyBox = 0x4000,    // with Disabled: a checked box is drawn empty
};
template <>
struct FlagEnumTraits<MenuOptionFlag> {
  static constexpr bool enabled = true;
};

// What choosing an option does (MenuOption::kind).
constexpr int32_t kMenuOptionNoAction = 0;
constexpr int32_t kMenuOptionCommand = 1;
constexpr int32_t kMenuOptionKeystroke = 2;

constexpr int32_t kMenuRadioNone = INT32_MIN;  // radio value of an option outside every group
constexpr uint32_t kMenuCookie = 0xE752CA49u;
constexpr uint32_t kMenuNoSwatch = 0xFFFFFFFFu;

// How label measuring reads a font: the width of a character (its ABC
// width), the kerning of a pair, and the advance of a font whose
// characters all have one (0 for a proportional font).
class MenuLabelFont {
 public:
  virtual ~MenuLabelFont() = default;
  virtual int char_width(char16_t c) = 0;
  virtual int kerning(char16_t first, char16_t second) = 0;
  virtual int fixed_advance() = 0;
};

// Label measuring over a measured font of a canvas (what menu_font_push
// and menu_font_push_italic return). Characters above 127 that the font's
// tables do not hold are measured once on the device context, with this
// font selected for the measure. A null font measures every width as 0.
class CanvasMenuFont : public MenuLabelFont {
 public:
  CanvasMenuFont(FontData* data, HDC dc) : data_(data), dc_(dc) {}
  int char_width(char16_t c) override;
  int kerning(char16_t first, char16_t second) override;
  int fixed_advance() override;

 private:
  FontData* data_;
  HDC dc_;
};

class MenuOption {
 public:
  FlagWord<MenuOptionFlag> flags;
  int32_t kind = kMenuOptionNoAction;
  int32_t command = 0;  // or the key code of a keystroke option
  int32_t command_extra = 0;
  int32_t radio_group = 0;
  int32_t radio_value = kMenuRadioNone;
  int32_t key_flags = 0;
  Menu* submenu = nullptr;  // owned
  String text;              // 8-bit
  String text_wide;         // UTF-16, always the same label
  bool* bound_flag = nullptr;
  int32_t glyph = 0;
  Picture* picture = nullptr;
  bool picture_owned = false;  // else borrowed from the caller
  uint32_t swatch = kMenuNoSwatch;

  // Caches of label measuring.
  String display_text;       // 8-bit, code page 1252, "?" for missing characters
  String display_text_wide;  // without ampersand escapes and hotkey mark, trailing blanks removed
  int32_t head_width = 0;
  int32_t hotkey_width = 0;
  int32_t tail_width = 0;
  int32_t key_text_width = 0;
  int32_t key_text_start = -1;  // where the key text begins in the display text; -1 without a tab
  int32_t hotkey_index = -1;
  int32_t hotkey_letter = 0;
  ValueVector<int> head_widths;
  ValueVector<int> tail_widths;
  ValueVector<int> key_widths;

  String extra_text;
  int32_t extra_value = -1;

  MenuOption() = default;
  MenuOption(const MenuOption& other);
  MenuOption& operator=(const MenuOption& other);
  ~MenuOption();

  void command_set(int32_t value);
  void key_set(int32_t key, int32_t key_flags_value);
  void checked_set(bool state);
  bool checked_get() const;
  bool is_check_item() const { return flags.has(MenuOptionFlag::CheckItem); }
  bool is_radio() const { return radio_value != kMenuRadioNone; }
  bool is_separator() const { return text_wide.length == 0; }

  // Both forms of the label, from either.
  void text_set(const char* text_8bit);
  void text_set_wide(const char16_t* text_utf16);
  // UTF-16 texts; "" (a zero-terminated empty text) when empty.
  const char16_t* text_wide_get() const;
  const char* text_get() const;
  const char16_t* display_text_wide_get() const;

  // Frees the submenu and attaches a new empty one.
  Menu* submenu_create();
  // Borrows the caller's picture (null or empty: none).
  void picture_borrow(Picture* p);
  void picture_caches_clear();

  // Fills the label caches and answers the label's width (head, hotkey
  // letter and tail; the key text after a tab is kept apart in
  // key_text_width). The key text is measured with the italic font, a label
  // without hotkey with the italic font when Italic is set, all else
  // with the menu font.
  int label_measure(MenuLabelFont& font, MenuLabelFont& italic);

 private:
  void copy_from(const MenuOption& other);
  void release();
};

TW_ELEMENT_TYPE_NAME(MenuOption, "class MenuOption");

// A (name, value) pair of a radio submenu.
struct MenuRadioChoice {
  const char* name;
  int32_t value;
};

// The bounds of a command range sorted by text.
struct MenuSortRange {
  int32_t first_command = 0;
  int32_t last_command = 0;
  int* selected_index = nullptr;  // follows its option when given
  bool renumber = false;
};

class Menu {
 public:
  uint32_t cookie = kMenuCookie;
  int32_t id = 0;
  String title;
  PointerVector<MenuOption> options;
  int32_t hotkey = 0;
  int32_t presentation = 80;
  int32_t* bound_variable = nullptr;
  Rect rectangle;
  double scale = 1.0;
  Margins margins{0.5, 0.5, 0.5, 0.5};
  Margins item_spacing{0.3, 0.09, 0.3, 0.09};

  Menu();
  Menu(const Menu& other);
  Menu& operator=(const Menu& other);
  ~Menu();

  // A live menu: built and not yet freed. A menu built later at the
  // address of a freed one answers true too: code that keeps a menu across
  // something that may free it holds a MenuRef.
  static bool is_alive(const Menu* menu);
  // The serial number a live menu was built with (each menu, a copy too,
  // has its own; never 0); 0 for any other pointer.
  static uint64_t serial_of(const Menu* menu);

  int count() const { return options.count; }
  MenuOption* at(int index) const { return options.at_or_null(index); }

  // ---- Building: each appends one option and answers it ----
  // text is 8-bit, or UTF-16 with WideText in flags.
  MenuOption* option_add(const void* text, int32_t command, Picture* picture = nullptr,
                         FlagWord<MenuOptionFlag> flags = {});
  MenuOption* option_add_wide(const char16_t* text, int32_t command, Picture* picture = nullptr,
                              FlagWord<MenuOptionFlag> flags = {});
  MenuOption* item_add(const void* text, int32_t command, int32_t glyph, FlagWord<MenuOptionFlag> flags = {});
  MenuOption* key_option_add(const void* text, int32_t key, int32_t key_flags, Picture* picture = nullptr,
                             FlagWord<MenuOptionFlag> flags = {});
  MenuOption* option_add_with_data(const void* text, int32_t command, bool* bound_flag,
                                   FlagWord<MenuOptionFlag> flags = {});
  MenuOption* check_option_add(const void* text, int32_t command);
  MenuOption* value_item_add(const void* text, int32_t value, int32_t group, FlagWord<MenuOptionFlag> flags = {});
  MenuOption* option_copy_add(const MenuOption& option);
  // The last option when it already is a separator.
  MenuOption* separator_add();
  // An option opening a new empty submenu of the id; answers the submenu.
  Menu* submenu_add(const char* title_text, Picture* picture, int32_t submenu_id);
  // A submenu of value items (group 0) that all send command; the option
  // whose value the bound variable holds is checked, and the submenu keeps
  // the variable.
  Menu* radio_submenu_add(const char* title_text, int32_t* bound, int32_t command, Picture* picture,
                          std::initializer_list<MenuRadioChoice> choices);
  void title_set(const char* text);

  // ---- Lookup and state, by command, depth first through submenus ----
  MenuOption* find(int32_t command, Menu** out_menu = nullptr, int* out_index = nullptr);
  // The index in this menu itself; -1 when missing here.
  int index_of(int32_t command) const;
  MenuOption* submenu_find(int32_t submenu_id);
  bool enable(int32_t command, bool state);
  bool check(int32_t command, bool state);
  bool radio_select(int32_t value, int32_t group, bool recurse);
  bool is_separator(int index) const;
  bool is_unselectable(int index) const;
  int last_separator_index() const;
  bool remove_at(int index);
  bool remove_command(int32_t command);
  bool needs_gutter() const;
  bool has_no_text() const;
  void picture_caches_clear();

  // ---- Sorting by UTF-16 text ----
  // Ordinal (code-unit) order, stable.
  void sort() { sort_range(0, options.count); }
  void sort_range(int first, int n);
  void sort_after_last_separator() { sort_range(last_separator_index() + 1, options.count); }
  // The options whose commands lie in the range, in their places, by text
  // without regard to case (equal texts keep their order), optionally
  // renumbered from the first bound.
  void sort_range_by_text(const MenuSortRange& range);

 private:
  MenuOption* option_new(const void* text, FlagWord<MenuOptionFlag> flags);
};

// A menu pointer with the serial the menu had when it was taken: alive only
// while that same menu lives, never by a new menu at a reused address.
class MenuRef {
 public:
  MenuRef() = default;
  explicit MenuRef(Menu* menu) : menu_(menu), serial_(Menu::serial_of(menu)) {}
  bool alive() const { return serial_ != 0 && Menu::serial_of(menu_) == serial_; }
  Menu* get() const { return alive() ? menu_ : nullptr; }

 private:
  Menu* menu_ = nullptr;
  uint64_t serial_ = 0;
};

// The hotkey of a title: the character after the first single "&",
// upper-cased ("&&" is a literal ampersand); 0 for none.
int32_t menu_title_hotkey(const char* title);

// The menu of a menu bar's "&Window" title: the window menu, built into it
// each time it opens.
constexpr int32_t kMenuIdWindow = 11248;

// A window's menu bar: its top-level menus in display order. The bar owns
// them.
class MenuBar {
 public:
  MenuBar() = default;
  MenuBar(const MenuBar& other);
  MenuBar& operator=(const MenuBar& other);
  ~MenuBar();

  int count() const { return static_cast<int>(menus_.size()); }
  Menu* at(int index) const;
  // Appends a new menu with the title; answers it.
  Menu* menu_add(const char* title_text);
  // Appends "&Window" (id 11248).
  Menu* window_menu_add();
  // The first option of the command in any menu of the bar (depth first).
  MenuOption* find(int32_t command, Menu** out_menu = nullptr, int* out_index = nullptr);
  bool enable(int32_t command, bool state);

 private:
  std::vector<Menu*> menus_;
};
