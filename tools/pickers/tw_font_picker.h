// The "Font Picker" window: a face, a character set, a point size and the
// styles bold, underline and italics, with a preview of the characters 32 to
// 255; callers hide the parts they do not need. FontBrowseEditbox is the
// field that holds a face (or a comma-separated list of faces) with a
// button that opens the picker for the face alone. The faces are the
// desktop's font families (fontconfig). The picker keeps its client size
// under "FontPicker" in "globals.ini".
#pragma once

#include <cstdint>
#include <vector>

#include "controls/editbox/tw_combobox.h"
#include "core/tw_flag_word.h"
#include "tools/frame/tw_tool_window.h"

class ButtonControl;
class CharsetCombobox;
class CheckboxControl;
class Editbox;
class TextControl;

// A font as the picker gives and takes it.
struct FontSpec {
  String face;
  double size = 10.0;      // points
  int32_t style = 0;       // 1 bold, 2 italic, 4 underline
  int32_t charset = 1;     // 1: the default character set
  bool operator==(const FontSpec&) const = default;
};
constexpr int32_t kFontStyleBold = 1;
constexpr int32_t kFontStyleItalic = 2;
constexpr int32_t kFontStyleUnderline = 4;

// The parts a caller hides.
enum class FontPickerFlag : uint32_t {
  None = 0,
  Holding = 0x02,        // (while running) the controls hold the caller's font
  NoCharset = 0x04,      // the answer takes the control character set
  NoSize = 0x08,         // the answer takes the control font size
  NoBold = 0x10,         // the answer keeps the caller's bold bit
  NoUnderline = 0x20,
  NoItalics = 0x40,
  FaceOnly = 0x7C,
};
template <>
struct FlagEnumTraits<FontPickerFlag> {
  static constexpr bool enabled = true;
};

constexpr int32_t kCommandCharacterMapView = 11161;
constexpr int32_t kCommandFontBrowse = 11350;
constexpr double kFontSizeMinimum = 2.0;
constexpr double kFontSizeMaximum = 200.0;

// The installed font faces, sorted and without duplicates (compared
// exactly); `families` keeps only the faces of those kinds (the filter bits
// of font_families_enumerate: TrueType, raster, device, fixed, variable;
// 0 all).
std::vector<String> font_faces_installed(int32_t families = 0);
// The preview's text: the characters 32 to 255 in seven lines of 32.
String font_preview_text();

class FontPicker : public ToolDialog {
 public:
  // `families` as for font_faces_installed: the faces the face list offers.
  explicit FontPicker(FlagWord<FontPickerFlag> flags, int32_t families = 0);
  ~FontPicker() override;

  // Puts the font into the controls; the preview follows from then on.
  void font_set(const FontSpec& font);
  // The controls' font: parts that are hidden come from `font` or the
  // control font settings as the flags say.
  void font_get(FontSpec& font);
  // An optional text above the face row.
  void description_set(const char16_t* text);

  TextControl* description = nullptr;
  Combobox* face = nullptr;
  CharsetCombobox* charset = nullptr;
  Editbox* size = nullptr;
  CheckboxControl* bold = nullptr;
  CheckboxControl* underline = nullptr;
  CheckboxControl* italics = nullptr;
  ButtonControl* character_map = nullptr;
  TextControl* preview = nullptr;
  ButtonControl* ok = nullptr;

 protected:
  void own_settings_exchange(VarStore& store) override;
  void command(int id) override;
  void control_edit_ends(Control* control) override;
  void selection_change_ends(Control* control, int32_t reason) override;
  void checkbox_changed(Control* control, bool checked) override;
  void before_loop() override;

 private:
  void preview_update();
  FlagWord<FontPickerFlag> flags_;
  int client_x_ = 0;
  int client_y_ = 0;
};

// Runs the picker over the owner: true, and the font written back, on OK.
// Headless without a hook nobody can answer: false at once.
// `families` as for font_faces_installed: the faces offered.
bool font_picker_run(WindowBase* owner, FontSpec& font, FlagWord<FontPickerFlag> flags, int32_t families = 0);

// Test hooks: the answer hook answers in place of the window (true: OK with
// the font it leaves); the window hook runs with the picker open before it
// waits and may drive it (a picker left open is cancelled when headless).
using FontPickAnswerHook = bool (*)(FontSpec& font, FlagWord<FontPickerFlag> flags);
using FontPickerWindowHook = void (*)(FontPicker& picker);
FontPickAnswerHook font_pick_answer_hook_set(FontPickAnswerHook hook);
FontPickerWindowHook font_picker_window_hook_set(FontPickerWindowHook hook);

// The font face field: an editable combobox of the installed faces (filled
// when it first takes the focus) with a browse button (command 11350,
// Ctrl+B, "Browse for font\tCtrl+B" in its menu).
class FontBrowseEditbox : public Combobox {
 public:
  bool list_mode = false;  // the text is a comma-separated list of faces
  int32_t families = 0;    // the kinds of faces offered (font_faces_installed); 0 all

  FontBrowseEditbox();
  FontBrowseEditbox(const FontBrowseEditbox& other);
  Combobox* clone() const override;

  // Opens the picker on the field's first face and puts the chosen face in.
  bool browse();
  // The browse button among the feature buttons.
  ButtonControl* browse_button() const;
  // Adds the Append button (a selection from the list appended to the
  // text) as the second of the feature buttons.
  ButtonControl* append_button_second();
  // The first face of the text: cut at the first ",", trimmed, quotes
  // removed.
  static String first_face(const String& text);
  // The text after a face was chosen, and where the face stands in it.
  static String text_with_face(const String& text, const String& face, bool list_mode, int32_t* start, int32_t* end);

 private:
  bool filled_ = false;

 protected:
  // Control's hooks this class answers.
  bool command_dispatch(int32_t id) override;
  bool context_menu_build(Control* origin, int x, int y) override;
  bool key_down(const KeyEvent& event) override;
  void focus_changed(bool gained) override;
  int window_attach_after(ControlHost* host) override;
};
