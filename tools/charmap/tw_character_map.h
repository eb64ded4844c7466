// The "Character Map" window: the characters 32 to 255 of one 8-bit code
// page as 224 buttons in seven rows of 32, in a chosen font. A click adds
// the character to the copy text, which Copy puts on the clipboard and
// Insert puts into the editbox that opened the map; in pick mode a click
// answers that one code and closes the window. The framework command 11162
// opens it, as does an 8-bit editbox's Character map and the character-set
// list's "show the characters".
// Settings: section "CharacterMap" of "globals.ini" ("WindowPosition", the
// window options, "ClientWidth", and with RememberCodePage "CodePage").
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"
#include "tools/charmap/tw_charmap_model.h"
#include "tools/frame/tw_tool_window.h"

class ButtonControl;
class CharacterButtonGrid;
class CharsetCombobox;
class Combobox;
class Editbox;

enum class CharacterMapOption : uint32_t {
  None = 0,
  Pick = 0x1,              // a click closes the window and answers the code; no copy text
  FontFaceRow = 0x2,       // the "Font face:" row
  CodePageRow = 0x4,       // the "Code page:" row (the code page comes from it)
  CharsetRow = 0x8,        // the "Character set:" row
  RememberCodePage = 0x10, // the code page is kept in the settings
  CodePageFromFont = 0x20, // the code page follows the character set of the font
  GivenCodePage = 0x40,    // the caller's code page
};
template <>
struct FlagEnumTraits<CharacterMapOption> {
  static constexpr bool enabled = true;
};

constexpr int32_t kCommandCharmapCopy = 11219;
constexpr int32_t kCommandCharmapInsert = 11386;

class CharacterMap : public ToolDialog {
 public:
  CharacterMap();
  ~CharacterMap() override;

  int32_t given_code_page = 0;  // with GivenCodePage

  // Builds the controls for the options and creates the window over the
  // owner; a start code 32..255 gets the focus on its button.
  bool open(WindowBase* owner, FlagWord<CharacterMapOption> options, int32_t start, const String& font_face);
  // Runs the window; the picked code in pick mode (0 when none).
  int32_t run();
  int32_t result() const { return result_; }

  // Selects the character set's entry (DEFAULT_CHARSET when the list has
  // none and nothing is selected) and refills the buttons.
  void charset_select(int32_t charset);
  // The code page the buttons show now.
  int32_t code_page_current() const;
  // Refills the buttons' texts and tips.
  void buttons_fill();
  // A character button pressed: picked in pick mode, else added to the
  // copy text.
  void character_click(int32_t code);
  // The editbox Insert puts the text into (read-only or disabled ones are
  // not taken).
  void target_set(Editbox* editbox);
  Editbox* target() const { return target_; }

  Combobox* font_face = nullptr;
  Combobox* code_page = nullptr;
  CharsetCombobox* character_set = nullptr;
  Editbox* copy_text = nullptr;
  ButtonControl* copy_button = nullptr;
  ButtonControl* insert_button = nullptr;
  // The character buttons, held by their grid (7 rows of 32).
  CharacterButtonGrid* button_grid = nullptr;
  ButtonControl* characters[kCharmapButtons] = {};

  // The client size the window opens at: the stored "ClientWidth" (half
  // the primary work area's width when 50 or less) and 11 lines.
  static Size client_size_preferred();
  // The character set the buttons' balloons draw their title in: the
  // character-set list's, DEFAULT_CHARSET when it has none.
  int32_t balloon_charset() const;

 protected:
  void command(int id) override;
  bool control_command(Control* source, int32_t id) override;
  bool control_key_route(const KeyEvent& event) override;
  void control_dependencies_apply() override;
  void selection_change_ends(Control* control, int32_t reason) override;
  void own_settings_exchange(VarStore& store) override;
  void before_loop() override;
  bool host_balloon_pending(Control* control, Point point) override;

 private:
  void controls_make();
  int32_t character_index_of(const Control* control) const;
  int32_t focused_button() const;

  FlagWord<CharacterMapOption> options_;
  int32_t result_ = 0;
  int32_t start_ = 0;
  Editbox* target_ = nullptr;
};

// Builds, opens and runs a character map; the chosen font face is written
// back when a String is given. Answers the picked code (pick mode).
int32_t character_map_run(WindowBase* owner, int32_t start, FlagWord<CharacterMapOption> options,
                          String* font_face, Editbox* target = nullptr);
// The tool of command 11162 (options 22: the font face and code-page rows,
// the code page remembered).
bool character_map_tool_open(WindowBase* owner, int command);

// Test hook: runs with the window open, before it waits (a window it leaves
// open is closed when headless). Returns the previous hook.
using CharacterMapHook = void (*)(CharacterMap& window);
CharacterMapHook character_map_hook_set(CharacterMapHook hook);

// The controls' character-map service: an editbox's map, the Unicode one
// for a UTF-16 editbox (inserting into it), else the 8-bit one in the
// code page of its font's character set (options 32) with the editbox as
// Insert's target. Nothing comes back to insert: the maps insert.
struct CharacterMapRequest;
class Control;
bool character_map_for_control(Control* control, const CharacterMapRequest& request, String& chosen);
