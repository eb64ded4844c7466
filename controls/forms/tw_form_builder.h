// FormBuilder: collects the controls of a form. It creates each control,
// keeps it in the form's control list (the form owns its controls), hands
// it to the container open at that moment (a group box, a check box that
// the following controls depend on, a folder of a drawer bar) or puts it,
// with its layout flags, into the form's arrange list, which the layout
// engine later turns into rows. Forms are built in code through the
// factories below or from a text in the dialog-layout language
// (layout_parse, controls/forms/tw_layout_language.h), which uses the same
// factories.
//
// The tool controls a form may hold (folder and file path boxes, the
// outlined label, the character-set list, ...) live in tools/, above this
// library; they reach the builder through the FormTools door, which tools/
// fills at start-up. Until it does, a form gets the nearest plain control
// (an editbox for a path box, a text label for an outlined one).
#pragma once

#include <cstdint>
#include <vector>

#include "controls/layout/tw_arrange.h"
#include "core/tw_string.h"

class ButtonControl;
class CheckboxControl;
class Combobox;
class Control;
class ControlHost;
class Editbox;
class GlyphCombobox;
class Groupbox;
class Listbox;
class Picture;
class RadioControl;
class Scrollbar;
class SpacerControl;
class TextControl;
class DividerControl;
class TableControl;
class PickerCombobox;

// The flags of the standard button row (FormBuilder::button_row_add,
// Dialog::button_row_add).
enum class ButtonRowFlag : uint32_t {
  None = 0,
  OkDefault = 0x1,     // OK is the default button
  Closable = 0x2,      // the dialog: closable from its frame
  SpacerBefore = 0x4,  // a spacer before the row (with InGroup: the group's plain look)
  NoCancel = 0x8,
  HelpButton = 0x10,
  OkReadsBegin = 0x20,   // OK reads "Begin"
  DividerBefore = 0x40,  // a marked divider before the row
  InGroup = 0x80,        // the row stands in a group box of its own
  OkFocused = 0x100,     // the dialog: OK gets the focus when it opens
};
template <>
struct FlagEnumTraits<ButtonRowFlag> {
  static constexpr bool enabled = true;
};

// Where the OK button of a form goes: a new row, gaps again, and the buttons
// from here on laid out as one button row.
constexpr LayoutFlag kOkButtonPlace =
    LayoutFlag::ButtonRow | LayoutFlag::NewRow | LayoutFlag::HorizontalGapAgain | LayoutFlag::VerticalGapAgain;

// The kinds of open containers.
constexpr int32_t kContainerCheckbox = 2;
constexpr int32_t kContainerDrawer = 10;
constexpr int32_t kContainerGroup = 17;

struct ContainerEntry {
  int32_t kind = 0;
  Control* object = nullptr;
  int32_t extra = 0;  // a drawer's current folder
};

// Font scales of the size keywords and of large buttons.
constexpr double kFormScaleSmall = 0.85;
constexpr double kFormScaleBig = 1.175;
constexpr double kFormScaleLarge = 1.4;
constexpr double kFormScaleHuge = 1.8;

// The tool controls above the controls layer. Every maker answers null when
// the class is not in this build; the builder then builds its stand-in.
class FormTools {
 public:
  virtual ~FormTools() = default;
  // The folder path box (an editable combobox with a Browse button).
  virtual Combobox* folder_field_create(bool wide) { return nullptr; }
  virtual Editbox* file_field_create(bool wide) { return nullptr; }
  virtual Editbox* file_list_create() { return nullptr; }
  // The font face field; `families` keeps the faces it offers to those
  // kinds (the filter bits of font_families_enumerate, 0 all); with
  // `append` it has the Append button second among its buttons.
  virtual Combobox* font_field_create(int32_t families, bool append) { return nullptr; }
  // The pick-only list of character sets with its "show the characters"
  // button.
  virtual Combobox* charset_combobox_create() { return nullptr; }
  // One line of text drawn as an outlined shape; alignment 'a' centred,
  // 'b' right, anything else left.
  virtual Control* fancy_text_create(const String& wide_text, int32_t alignment) { return nullptr; }
  // The colour swatch; its value is given and taken in the format (0 the
  // colour word, 1 hexadecimal "RRGGBB", 2 decimal "r,g,b").
  virtual Control* color_create(int32_t format) { return nullptr; }
  virtual Control* image_create() { return nullptr; }
  // A drawer bar with tabbed folders: the bar, a folder added to it (its
  // index, -1 when refused) and a control put into a folder.
  virtual Control* drawer_create() { return nullptr; }
  virtual int32_t drawer_folder_add(Control* drawer, const String& wide_caption) { return -1; }
  virtual void drawer_control_add(Control* drawer, int32_t folder, Control* control, FlagWord<LayoutFlag> flags) {}
};

// The door in force: the one installed, or the empty one.
FormTools& form_tools();
// Installs the makers (null: the empty door again). Not owned.
void form_tools_set(FormTools* tools);
// The texture control's maker: the interface editor, a level above the tools
// that install the other makers, installs it (null: a stand-in is built).
using FormTextureMaker = Control* (*)();
void form_texture_maker_set(FormTextureMaker maker);

class FormBuilder {
 public:
  Control* focus_control = nullptr;  // gets the focus when the form opens
  std::vector<ContainerEntry> containers;  // the open containers, the current one last
  std::vector<Control*> controls;          // every control of the form, in creation order; owned
  ArrangeList arrange;                     // what the form's window arranges
  std::vector<String> results;             // one result text per control index
  bool large_buttons = false;              // buttons get the font scale 1.175
  Groupbox* button_group = nullptr;        // holds the standard button row when asked

  FormBuilder();
  virtual ~FormBuilder();
  FormBuilder(const FormBuilder&) = delete;
  FormBuilder& operator=(const FormBuilder&) = delete;

  // The window the form's controls are attached to (null: none; a form
  // without a window keeps its controls detached).
  void host_set(ControlHost* host) { host_ = host; }
  ControlHost* host_get() const { return host_; }

  // The first control whose identifier equals the name exactly; null for
  // an empty name or when none does.
  virtual Control* control_find(const char* name);
  // Called for every control that goes into the arrange list.
  virtual void control_added(Control* control, FlagWord<LayoutFlag> flags) {}

  // Undisplays and detaches every control, deletes them and empties the
  // lists and the container stack; large_buttons and button_group stay.
  void clear();

  // Appends the control to the form and gives it to the open container or
  // the arrange list (see the file comment). Answers the control.
  Control* add(Control* control, FlagWord<LayoutFlag> flags);
  // Appends an entry before the end of the arrange list.
  void arrange_entry_add(Control* control, FlagWord<LayoutFlag> flags);

  // ---- Factories ----
  ButtonControl* button_add(FlagWord<LayoutFlag> flags, const char* caption);
  ButtonControl* button_add_picture(FlagWord<LayoutFlag> flags, const char* caption, Picture* picture);
  ButtonControl* ok_button_add_plain(FlagWord<LayoutFlag> flags);
  ButtonControl* ok_button_add(FlagWord<LayoutFlag> flags);
  ButtonControl* cancel_button_add_plain(FlagWord<LayoutFlag> flags);
  ButtonControl* cancel_button_add(FlagWord<LayoutFlag> flags);
  ButtonControl* exit_button_add(FlagWord<LayoutFlag> flags);
  ButtonControl* help_button_add(FlagWord<LayoutFlag> flags, const char* topic);
  ButtonControl* small_button_add(FlagWord<LayoutFlag> flags, const char* caption, Picture* picture);
  CheckboxControl* checkbox_add(FlagWord<LayoutFlag> flags, const char* caption);
  RadioControl* radio_add(FlagWord<LayoutFlag> flags, const char* caption);
  Editbox* editbox_add(FlagWord<LayoutFlag> flags);
  Editbox* editbox_add_wide(FlagWord<LayoutFlag> flags);
  TextControl* text_add(FlagWord<LayoutFlag> flags, const char* text);
  TextControl* text_add_wide(FlagWord<LayoutFlag> flags, const char16_t* text);
  TextControl* text_add_centred(FlagWord<LayoutFlag> flags, const char* text);
  TextControl* text_add_right(FlagWord<LayoutFlag> flags, const char* text);
  TextControl* text_add_large(const char* text);
  TextControl* text_add_large_alt(const char* text);
  Control* fancy_text_add(FlagWord<LayoutFlag> flags, const char16_t* text, int32_t alignment = 0);
  Combobox* combobox_add_editable(FlagWord<LayoutFlag> flags);
  Combobox* combobox_add_wide(FlagWord<LayoutFlag> flags);
  Combobox* drop_list_add(FlagWord<LayoutFlag> flags);
  Combobox* drop_list_add_wide(FlagWord<LayoutFlag> flags);
  Combobox* font_field_add(FlagWord<LayoutFlag> flags, int32_t families = 0, bool append = false);
  PickerCombobox* picker_combobox_add(FlagWord<LayoutFlag> flags);
  Combobox* folder_field_add(FlagWord<LayoutFlag> flags);
  Combobox* folder_field_add_wide(FlagWord<LayoutFlag> flags);
  Editbox* file_field_add(FlagWord<LayoutFlag> flags);
  Editbox* file_field_add_wide(FlagWord<LayoutFlag> flags);
  Editbox* file_list_add(FlagWord<LayoutFlag> flags);
  Combobox* charset_combobox_add(FlagWord<LayoutFlag> flags);
  Listbox* listbox_add(FlagWord<LayoutFlag> flags);
  GlyphCombobox* glyph_combobox_add(FlagWord<LayoutFlag> flags);
  Control* color_add(FlagWord<LayoutFlag> flags, int32_t format = 1);
  Control* texture_add(FlagWord<LayoutFlag> flags);
  Scrollbar* scrollbar_add(FlagWord<LayoutFlag> flags);
  TableControl* table_add(FlagWord<LayoutFlag> flags);
  Control* image_add(FlagWord<LayoutFlag> flags);
  DividerControl* divider_add(FlagWord<LayoutFlag> flags);
  DividerControl* divider_add_marked(FlagWord<LayoutFlag> flags);
  SpacerControl* spacer_add(double amount, FlagWord<LayoutFlag> flags);
  SpacerControl* spacer_add_marked(double amount);
  // Uses the given group box or creates one; opens it as the current
  // container.
  Groupbox* groupbox_add(FlagWord<LayoutFlag> flags, const char* caption, Groupbox* existing, void* data);
  Groupbox* groupbox_add_plain();
  // A drawer bar opened as the current container (its folder 0); null when
  // the build has no drawers.
  Control* drawer_add(FlagWord<LayoutFlag> flags);

  // ---- Containers ----
  // The last control, when it is a check box, becomes the current
  // container; null (nothing pushed) otherwise.
  CheckboxControl* checkbox_container_open();
  // A folder in the open drawer; -1 without one.
  int32_t folder_add(const char16_t* caption);
  // Removes the current container whatever its kind / only a drawer.
  void container_close();
  void drawer_close();

  // ---- The standard button row ----
  // OK, Cancel and Help as the flags ask, after a spacer or a divider, in a
  // group box of their own or not. Answers OK.
  ButtonControl* button_row_add(FlagWord<ButtonRowFlag> flags);

  // ---- Lookup and values ----
  int32_t control_index(const Control* control) const;
  Control* control_at(int32_t index) const;
  Control* control_last() const { return controls.empty() ? nullptr : controls.back(); }
  // 0x80000000 without a control at the index; a pick-only combobox's value
  // as a number; otherwise the first number in the control's text.
  int32_t control_int_get(int32_t index) const;

  // ---- The dialog-layout language (controls/forms/layout_language.cpp) ----
  // Builds the controls a layout text describes (8-bit, code page 1252).
  // False at the first error: the position (a character index) and the
  // report (the error text, a blank line and the text with a marker at the
  // position, in the ANSI code page) go to the optional outputs; the
  // controls of the statements before the error stay.
  bool layout_parse(const char* text, int32_t* error_position, String* error_message);
  // The same on UTF-16 text.
  bool layout_parse_wide(const String& wide, int32_t* error_position, String* error_message);

 private:
  ControlHost* host_ = nullptr;

  // The control attached to the form's window (when there is one).
  void attach(Control* control);
};
