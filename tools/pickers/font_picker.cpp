// The font picker window: its controls, the font in and out, the preview,
// its client size, running it.
#include <algorithm>
#include <cmath>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "core/tw_list.h"
#include "core/tw_stable_sort.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_gdi_font.h"
#include "tools/pickers/tw_font_picker.h"
#include "tools/small/tw_small_controls.h"
#include "window/tw_framework.h"
#include "window/tw_framework_commands.h"
#include "window/tw_tool_window_door.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Shows a dialog for choosing a face, size, character set and styles, with a live preview.
// font_picker_run drives it: it creates the window, loads the caller's font with font_set, runs
// the modal loop and, after OK, reads the controls back with font_get. The preview uses font_get
// too, so it shows what OK would return, apart from a size that has no field. The Holding flag
// marks that a font has been loaded; until then edits do not touch the preview. Two hooks can
// answer for the window or act on it before its loop.
FontPickAnswerHook g_font_answer_hook = nullptr;
FontPickerWindowHook g_font_window_hook = nullptr;

constexpr double kButtonScale = kFormScaleBig;

// The test is negated so that a NaN, which fails every comparison, becomes the minimum instead of
// passing through.
double size_limited(double size) {
  if (!(size >= kFontSizeMinimum)) return kFontSizeMinimum;
  return std::min(size, kFontSizeMaximum);
}

CheckboxControl* style_box(FormBuilder& form, FlagWord<LayoutFlag> flags, const char* caption, const char16_t* title,
                           const char16_t* text, bool hidden) {
  // A hidden box is still made and just left out of the layout, so font_set and font_get can use
  // the pointer whatever the flags say.
  CheckboxControl* box = form.checkbox_add(hidden ? LayoutFlag::NotAdded : flags, caption);
  box->balloon_help_set_wide(title, text, nullptr);
  return box;
}

}  // namespace

std::vector<String> font_faces_installed(int32_t families) {
  List<String> faces;
  font_families_enumerate(faces, families);
  std::vector<String> names(static_cast<size_t>(faces.count));
  if (!names.empty()) faces.copy_to(names.data());
  stable_sort_by(names.begin(), names.end(), [](const String& a, const String& b) { return a.compare(b) < 0; });
  // std::unique drops equal neighbours and no others, so the sort above has to come first.
  names.erase(std::unique(names.begin(), names.end(), [](const String& a, const String& b) { return a == b; }),
              names.end());
  return names;
}

// Builds seven rows of 32 characters, codes 32 to 255. The first line break comes before code 64,
// as (64 - 32) % 32 is 0; the c > 32 test keeps one from standing at the very front.
String font_preview_text() {
  String text;
  for (int c = 32; c <= 255; ++c) {
    if (c > 32 && (c - 32) % 32 == 0) text.append_char('\n');
    text.append_char(static_cast<char>(c));
  }
  return text;
}

// ---- The window ----

FontPicker::FontPicker(FlagWord<FontPickerFlag> flags, int32_t families) : flags_(flags) {
  // The caller's flags might carry Holding. With it off, preview_update returns at once, so events
  // raised while the controls are being made cannot read fields that do not exist yet.
  flags_.remove(FontPickerFlag::Holding);
  title_set("Font Picker");
  icon_set(&g_picture_font);
  settings_section = "FontPicker";
  settings_parts = ToolSettingsPart::None;
  help_topic_set("font picker");
  help_file_set("tarnwick.kpxc");
  help_hotkey_add();
  state_words().flags2 |= kState2EscCloses;

  form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth | layout_width_group(1), "Font face:")->text_style = 'b';
  face = form.drop_list_add(LayoutFlag::None);
  face->list.list_flags.add(ListFlag::Sorted);
  face->entries_add_list(font_faces_installed(families), ListAddFlag::None);
  face->balloon_help_set_wide(u"Font Face", u"The font face that text is drawn with.", nullptr);
  form.focus_control = face;

  const bool no_charset = flags_.has(FontPickerFlag::NoCharset);
  TextControl* charset_label =
      form.text_add(no_charset ? FlagWord<LayoutFlag>(LayoutFlag::NotAdded)
                               : LayoutFlag::NewRow | LayoutFlag::FixedWidth | layout_width_group(1),
                    "Character set:");
  charset_label->text_style = 'b';
  // Made and filled even with NoCharset, because font_set looks in its list whatever the flags
  // are.
  charset = new CharsetCombobox();
  charset->fill();
  form.add(charset, no_charset ? FlagWord<LayoutFlag>(LayoutFlag::NotAdded) : FlagWord<LayoutFlag>());

  const bool no_size = flags_.has(FontPickerFlag::NoSize);
  TextControl* size_label =
      form.text_add(no_size ? FlagWord<LayoutFlag>(LayoutFlag::NotAdded)
                            : LayoutFlag::NewRow | LayoutFlag::FixedWidth | layout_width_group(1),
                    "Point size:");
  size_label->text_style = 'b';
  size = form.editbox_add(no_size ? FlagWord<LayoutFlag>(LayoutFlag::NotAdded) : FlagWord<LayoutFlag>());
  size->balloon_help_set_wide(u"Point Size", u"The height of the font, in points.  A point is 1/72 of an inch.",
                              nullptr);
  size->length_limit = 5;
  size->numeric_with_buttons_set(kFontSizeMinimum, kFontSizeMaximum);

  // The check boxes share one row; the first one shown starts it.
  bool first = true;
  // With NoBold set, Underline gets NewRow and Italics follows on the same row. The calls must
  // therefore run in the order in which the boxes appear. The value for a hidden box does not
  // matter, as style_box puts NotAdded in its place.
  auto row_flag = [&first](bool hidden) -> FlagWord<LayoutFlag> {
    if (hidden) return LayoutFlag::None;
    FlagWord<LayoutFlag> f = first ? LayoutFlag::NewRow : LayoutFlag::None;
    first = false;
    return f;
  };
  const bool no_bold = flags_.has(FontPickerFlag::NoBold);
  bold = style_box(form, row_flag(no_bold), "Bold", u"Bold", u"If checked, the font will have thicker strokes.",
                   no_bold);
  const bool no_underline = flags_.has(FontPickerFlag::NoUnderline);
  underline = style_box(form, row_flag(no_underline), "Underline", u"Underline",
                        u"If checked, the font will be underlined.", no_underline);
  const bool no_italics = flags_.has(FontPickerFlag::NoItalics);
  italics = style_box(form, row_flag(no_italics), "Italics", u"Italics", u"If checked, the font will be in italics.",
                      no_italics);

  character_map = form.button_add_picture(LayoutFlag::NewRow, "`View character map", &g_picture_character_map);
  character_map->commands.main = kCommandCharacterMapView;
  character_map->balloon_help_set_wide(u"View Character Map", u"Display all characters in the font.", nullptr);

  form.groupbox_add(LayoutFlag::NewRow | LayoutFlag::FillsRowHeight, "Preview", nullptr, nullptr);
  String sample = font_preview_text();
  preview = form.text_add(LayoutFlag::NewRow | LayoutFlag::FillsRowHeight, sample.c_str());
  preview->text_style = 'a';
  form.container_close();

  ok = form.button_add_picture(LayoutFlag::NewRow | LayoutFlag::CentreRow, "OK", &g_picture_ok);
  ok->commands.main = kCommandOk;
  ok->font_choice_edit().scale = kButtonScale;
  ButtonControl* cancel = form.button_add_picture(LayoutFlag::None, "Cancel", &g_picture_cancel);
  cancel->commands.main = kCommandCancel;
  cancel->font_choice_edit().scale = kButtonScale;
  ButtonControl* help = form.button_add_picture(LayoutFlag::None, "Help", &g_picture_help);
  help->commands.main = kCommandHelp;
  help->font_choice_edit().scale = kButtonScale;
  focus_default_set(ok);
}

// Clears the dialog while the object is still a FontPicker, so virtual calls made during the
// clearing can still reach the overrides here.
FontPicker::~FontPicker() { dialog_clear(); }

void FontPicker::description_set(const char16_t* text) {
  if (!description) {
    // NotAdded keeps the new control from being placed after the others; the insert below gives it
    // its place at the front. Later calls just change the text.
    description = form.text_add_wide(LayoutFlag::NotAdded, text);
    description->font_choice_edit().scale = kFormScaleBig;
    // The description goes first, above the face row.
    layout_edit().entries().insert(layout_edit().entries().begin(), ControlPosition(description, LayoutFlag::NewRow));
  } else {
    description->text_set_wide(text);
  }
}

void FontPicker::font_set(const FontSpec& font) {
  // Holding stays off while the controls are written one by one, so their change events do not
  // draw a half-loaded font. The single preview_update at the end then shows the whole of it.
  flags_.remove(FontPickerFlag::Holding);
  // When text_set reports failure, the name goes straight into the edit part, so a face that the
  // list cannot supply still shows and can be read back by font_get.
  if (!face->text_set(font.face.c_str())) face->edit_text_set(font.face.c_str());
  String number;
  // Six decimals, then the padding is cut: 12.500000 becomes 12.5, and 12.000000 becomes "12." and
  // then 12. The zeros must go before the point, or the point would not be at the end to be
  // trimmed.
  number.append_format("%.6f", font.size);
  number.trim_right_char('0');
  number.trim_right_char('.');
  size->text_set(number.c_str());
  bold->checked_set((font.style & kFontStyleBold) != 0);
  underline->checked_set((font.style & kFontStyleUnderline) != 0);
  italics->checked_set((font.style & kFontStyleItalic) != 0);
  int32_t index = charset->list.index_of_data(font.charset);
  // A character set that the list does not hold leaves the current choice as it is.
  if (index >= 0) charset->entry_choose(index);
  flags_.add(FontPickerFlag::Holding);
  preview_update();
}

// Hidden parts are treated in two ways. A hidden style box leaves its bit in the font as the
// caller gave it, while a hidden size or character set is overwritten with the control font's
// setting.
void FontPicker::font_get(FontSpec& font) {
  String text;
  face->text_get(text);
  font.face = text;
  if (flags_.has(FontPickerFlag::NoSize)) {
    font.size = size_limited(setting_double_get(kSettingControlFontSize));
  } else {
    size->text_get(text);
    // Text that is not a number reads as 0 and is then raised to the minimum size.
    font.size = size_limited(std::atof(text.c_str()));
  }
  font.charset = flags_.has(FontPickerFlag::NoCharset) ? setting_int_get(kSettingControlFontCharset) : charset->value();
  auto style_bit = [&font](bool hidden, const CheckboxControl* box, int32_t bit) {
    if (hidden) return;
    font.style = box->checked_get() ? (font.style | bit) : (font.style & ~bit);
  };
  style_bit(flags_.has(FontPickerFlag::NoBold), bold, kFontStyleBold);
  style_bit(flags_.has(FontPickerFlag::NoUnderline), underline, kFontStyleUnderline);
  style_bit(flags_.has(FontPickerFlag::NoItalics), italics, kFontStyleItalic);
}

void FontPicker::preview_update() {
  if (!flags_.has(FontPickerFlag::Holding) || !preview) return;
  FontSpec font;
  font_get(font);
  // With no size field, the sample is drawn a quarter larger than the control font: a setting of 8
  // gives 10, and the scale below becomes 10 / 8 = 1.25, as long as the size limits do not step
  // in.
  if (flags_.has(FontPickerFlag::NoSize)) font.size = size_limited(setting_double_get(kSettingControlFontSize) * 1.25);
  FontChoice& choice = preview->font_choice_edit();
  choice.face = font.face;
  const double control_size = setting_double_get(kSettingControlFontSize);
  // The preview's size is held as a factor of the control font size: 12 points over a setting of 8
  // gives 1.5. The test avoids dividing by zero.
  choice.scale = control_size > 0 ? font.size / control_size : 1.0;
  choice.style_mask = kFontStyleBold | kFontStyleItalic | kFontStyleUnderline;
  choice.style_bits = static_cast<uint32_t>(font.style);
  choice.charset_override = font.charset;
  preview->font_refresh();
  preview->invalidate();
}

void FontPicker::control_edit_ends(Control* control) {
  ToolDialog::control_edit_ends(control);
  if (control == face || control == size) preview_update();
  if (control == size && hwnd()) relayout_request();
}

void FontPicker::selection_change_ends(Control* control, int32_t reason) {
  ToolDialog::selection_change_ends(control, reason);
  if (control == face || control == charset) preview_update();
}

void FontPicker::checkbox_changed(Control* control, bool checked) {
  ToolDialog::checkbox_changed(control, checked);
  preview_update();
}

void FontPicker::command(int id) {
  // The zoom commands end here and do not reach ToolDialog.
  if (id == kCommandZoomIn || id == kCommandZoomOut) return;
  if (id == kCommandCharacterMapView) {
    // The character map comes through the framework's tool-window door.
    tool_window_command_run(this, kCommandCharacterMap);
    return;
  }
  ToolDialog::command(id);
}

void FontPicker::own_settings_exchange(VarStore& store) {
  if (store.writing) {
    // A minimised window has no useful client size, so nothing is exchanged and the last known
    // size is not overwritten in the members.
    if (!hwnd() || IsIconic(hwnd())) return;
    Size client = client_size_get();
    client_x_ = client.width;
    client_y_ = client.height;
  }
  store.int_exchange("ClientX", &client_x_);
  store.int_exchange("ClientY", &client_y_);
  // A width of 0 or less counts as no stored size. Otherwise the size is restored with a floor:
  // 150 by 80 comes back as 200 by 100.
  if (!store.writing && client_x_ > 0 && hwnd()) {
    client_size_set(Size(std::max(client_x_, 200), std::max(client_y_, 100)));
  }
}

void FontPicker::before_loop() {
  if (g_font_window_hook) g_font_window_hook(*this);
  // The hook may have closed or destroyed the window, so is_alive has to be asked before the
  // members are used. With no desktop there is no user to end the modal loop, so the dialog
  // cancels itself.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

// The answer hook comes first and replaces the window entirely; owner and families are then not
// used. Without a desktop the call fails, unless a window hook is there to work the dialog. When
// the window is used, font is written after OK and otherwise stays as it was.
bool font_picker_run(WindowBase* owner, FontSpec& font, FlagWord<FontPickerFlag> flags, int32_t families) {
  if (g_font_answer_hook) return g_font_answer_hook(font, flags);
  if (window_system_is_headless() && !g_font_window_hook) return false;
  FontPicker picker(flags, families);
  picker.owner_link_set(owner ? owner->root_owner() : nullptr);
  if (!picker.create(picker.state_words().style.with(WindowStyle::KeepSize))) return false;
  picker.font_set(font);
  if (picker.modal_loop() != Dialog::kExitOk) return false;
  picker.font_get(font);
  return true;
}

// Hands back the hook that was set before, so a caller can restore it later; null turns the hook
// off.
FontPickAnswerHook font_pick_answer_hook_set(FontPickAnswerHook hook) {
  FontPickAnswerHook previous = g_font_answer_hook;
  g_font_answer_hook = hook;
  return previous;
}

FontPickerWindowHook font_picker_window_hook_set(FontPickerWindowHook hook) {
  FontPickerWindowHook previous = g_font_window_hook;
  g_font_window_hook = hook;
  return previous;
}
