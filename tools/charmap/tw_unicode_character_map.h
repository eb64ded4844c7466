// The "Unicode Character Map" window: Unicode characters on the pages
// "Characters", "Emoji", "Favorites", "Filter" and "Options". Each of the
// three grids has its own field for the chosen characters (a double click
// adds one); Insert puts the current page's field into the editbox that
// opened the map. The right-click menu marks favourites, kept in
// "unicode_favorites2.dat" in the user folder; the Filter page's blocks
// narrow the Characters grid. Settings: section "CharMapUnicode" of
// "charmap_unicode.ini" in the user folder ("WindowPosition", the window
// options, "Filter", "ShowHex", "ShowDecimal", "ShowPresent").
#pragma once

#include <cstdint>
#include <vector>

#include "tools/charmap/tw_character_grid.h"
#include "tools/charmap/tw_charmap_model.h"
#include "tools/frame/tw_tool_window.h"

class ButtonControl;
class CheckboxControl;
class DrawerControl;
class Editbox;
class Listbox;

constexpr int32_t kCommandUnicodeGoTo = 11524;
constexpr int32_t kCommandUnicodeInsert = 11021;

// The pages in their order.
enum class UnicodePage : int32_t { Characters = 0, Emoji = 1, Favorites = 2, Filter = 3, Options = 4 };

class UnicodeCharacterMap : public ToolDialog {
 public:
  UnicodeCharacterMap();
  ~UnicodeCharacterMap() override;

  // The editbox Insert puts the characters into (insert mode); null: none.
  void target_set(Editbox* editbox);
  bool insert_mode() const { return target_ != nullptr; }
  // Opens over the owner; a start character selects its block (beside those
  // selected), shows its page and focuses it.
  bool open(WindowBase* owner, uint32_t start);
  // Runs the window: 1 after Insert, else 0.
  int32_t run();

  // The current page and a move to another one (the chosen text moves
  // with it).
  UnicodePage page() const;
  bool page_select(UnicodePage page);
  // The grid and the field of a grid page (null for Filter and Options).
  CharacterGrid* grid_of(UnicodePage page);
  Editbox* field_of(UnicodePage page);
  // Adds or removes a favourite; the Favorites grid is rebuilt at once when
  // shown, else when next shown.
  void favourite_toggle(uint32_t code);
  const UnicodeFavourites& favourites() const { return favourites_; }
  // The focused block's first character on the Characters page.
  void filter_go_to();
  // The Characters grid follows the Filter list's selection.
  void filter_apply();

  DrawerControl* pages = nullptr;
  CharacterGrid* characters = nullptr;
  CharacterGrid* emoji = nullptr;
  CharacterGrid* favourite_grid = nullptr;
  Editbox* fields[3] = {};
  Listbox* filter = nullptr;
  ButtonControl* go_to = nullptr;
  CheckboxControl* show_hex = nullptr;
  CheckboxControl* show_decimal = nullptr;
  CheckboxControl* show_present = nullptr;
  ButtonControl* insert_button = nullptr;
  ButtonControl* exit_button = nullptr;

 protected:
  void command(int id) override;
  bool control_command(Control* source, int32_t id) override;
  bool control_key_route(const KeyEvent& event) override;
  void control_dependencies_apply() override;
  void checkbox_changed(Control* control, bool checked) override;
  // A change of the Filter list's selection (a click, a key) narrows the
  // Characters grid to the blocks now selected.
  bool list_event_query(Control* control, int32_t event) override;
  bool item_event_notice(Control* control, int32_t event, void* item, int32_t detail) override;
  bool settings_load_save(bool load, int reason) override;
  void before_loop() override;

 private:
  void controls_make();
  Control* page_add(int32_t folder, Control* control, FlagWord<LayoutFlag> flags);
  void favourites_rebuild();
  // The Filter list's selection, one per block.
  std::vector<bool> filter_selected() const;
  void page_changed(int32_t old_page);

  Editbox* target_ = nullptr;
  UnicodeFavourites favourites_;
  bool favourites_changed_ = false;
  bool favourites_dirty_ = false;
  uint32_t start_ = 0;
  // The blocks the Characters grid was last narrowed to, one per block.
  std::vector<bool> filter_shown_;
};

// The tool of command 11163 and the editbox's Unicode map: opens the window
// (owned by the owner) on the start character and runs it; 1 after Insert.
int32_t unicode_character_map_run(WindowBase* owner, uint32_t start, Editbox* target = nullptr);
bool unicode_character_map_tool_open(WindowBase* owner, int command);

// Test hook: runs with the window open, before it waits (a window it leaves
// open is closed when headless). Returns the previous hook.
using UnicodeCharacterMapHook = void (*)(UnicodeCharacterMap& window);
UnicodeCharacterMapHook unicode_character_map_hook_set(UnicodeCharacterMapHook hook);
