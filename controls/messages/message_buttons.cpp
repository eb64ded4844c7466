// The message window's construction and its buttons: button texts with
// tooltips, the standard buttons, check boxes, the spacer and the row's
// width.
#include <algorithm>

#include "controls/control/tw_command_ids.h"
#include "controls/messages/tw_message_window.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_picture_globals.h"
#include "draw/tw_skin_table.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"

namespace {

// The tooltip separator in a button's text.
constexpr char16_t kButtonsSeparator[] = u"~!~";

// The stock glyphs of the standard buttons' style 2.
constexpr int kButtonsGlyphCheck = 7;
constexpr int kButtonsGlyphCross = 1;
constexpr int kButtonsGlyphContinue = 23;

// What standard_button_add needs for one button: style 1 takes the picture, style 2 the glyph.
struct ButtonsStandard {
  const char16_t* caption;
  Picture* picture;
  int glyph;     // style 2; 0 none
  int answer;    // the window manager's answer id of the button
};

// The backtick stays in the caption and is removed only for the tooltip's title. Retry and Help
// have glyph 0, so style 2 leaves them without an icon.
ButtonsStandard buttons_standard_get(StandardButton kind) {
  switch (kind) {
    case StandardButton::Ok: return {u"`OK", &g_picture_ok, kButtonsGlyphCheck, IDOK};
    case StandardButton::Cancel: return {u"`Cancel", &g_picture_cancel, kButtonsGlyphCross, IDCANCEL};
    case StandardButton::Yes: return {u"`Yes", &g_picture_ok, kButtonsGlyphCheck, IDYES};
    case StandardButton::No: return {u"`No", &g_picture_no, kButtonsGlyphCross, IDNO};
    case StandardButton::Abort: return {u"`Abort", &g_picture_abort, kButtonsGlyphCross, IDABORT};
    case StandardButton::Retry: return {u"`Retry", &g_picture_retry, 0, IDRETRY};
    case StandardButton::Continue: return {u"Continue", &g_picture_retry, kButtonsGlyphContinue, IDCONTINUE};
    case StandardButton::Help: return {u"Help", &g_picture_help, 0, IDHELP};
  }
  // A kind outside the cases yields an empty caption and no picture.
  return {u"", nullptr, 0, 0};
}

String buttons_wide_of(const char* text) {
  String out;
  if (text) multibyte_to_wide(text, INT_MAX, &out, 1252);
  return out;
}

String buttons_wide_copy(const char16_t* text) {
  String out;
  if (text) out.assign_wide(text);
  return out;
}

// The caption without any backtick (the tooltip's title).
String buttons_without_backticks(const String& caption) {
  String out = caption;
  out.remove_chars_wide(u"`");
  return out;
}

// The index counts 16-bit units, so it can be used directly as an offset into w_str() and as the
// length for truncate_wide. -1 when not found.
int buttons_find(const String& text, const char16_t* what) {
  std::u16string hay(text.length ? text.w_str() : u"");
  size_t at = hay.find(what);
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

}  // namespace

// ---- Life ----

MessageWindow::MessageWindow() {
  state_words().flags |= kStateCloseRefused;  // close disabled until the box says otherwise
  state_words().style = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::MinimizeBox |
                        WindowStyle::Sizable | WindowStyle::Modal;
  // The answer of a box that ends without a button; run_modal returns it as it is when there is no
  // native window.
  window_identity().exit_code = -1;
  maximizable_set(false);
  heading.line_spacing_factor = 1.1;
  message.line_spacing_factor = 1.1;
  message.text_box.line_spacing_set(1.1);
  // The text keeps its side margins; the rows above and below give it room.
  message.inner_margins = Margins{0.6, 0.0, 0.6, 0.0};
  heading.heavy_font_set();
  margins_set(Margins{0.6, 0.5, 0.0, 0.5});
  heading.window_set(this);
  message.window_set(this);
  layout_flags_set(ArrangeFlag::WindowFits | ArrangeFlag::NoRowGrows);
  // Creating any message window also installs the handler for the window system's requests;
  // repeated calls change nothing.
  message_boxes_install();
}

MessageWindow::~MessageWindow() {
  // Adopted controls go with the window; the text controls are members.
}

// ---- Buttons ----

ButtonControl* MessageWindow::button_add_parts(const String& caption, const String& tooltip,
                                               const String& description, Picture* picture, const String& hotkey,
                                               bool has_separator) {
  auto* button = new ButtonControl();
  control_adopt(button);
  // The position in this list is the answer the box gives for the button, so the order of the add
  // calls matters to every caller that tests the result.
  buttons.push_back(button);
  // Runs parallel to buttons: one entry for each, -1 for a button that is not standard. Adding to
  // one list without the other would break standard_of and the test answers in run_modal.
  standard_ids_.push_back(-1);
  String title = buttons_without_backticks(caption);
  const char16_t* hotkey_text = hotkey.length ? hotkey.w_str() : nullptr;
  // A tooltip from the separator wins over the description, even when it is empty. Without either,
  // no balloon help is set.
  if (has_separator) {
    button->balloon_help_set_wide(title.length ? title.w_str() : u"", tooltip.length ? tooltip.w_str() : u"",
                                  hotkey_text);
  } else if (description.length) {
    button->balloon_help_set_wide(title.length ? title.w_str() : u"", description.w_str(), hotkey_text);
  }
  button->text_set_wide(caption.length ? caption.w_str() : u"");
  if (picture) {
    button->picture.set_borrowed(picture);
  } else {
    button->picture.reset();
  }
  // The button is already in the list, so the first one gets 0.
  button->order_set(static_cast<int32_t>(buttons.size()) - 1);
  // The flags are read at this moment, while prepare assigns them later: only a CopyButtons flag
  // set before the button was added counts.
  if (flags.has(MessageFlag::CopyButtons)) button->button_flags.add(ButtonFlag::CopyTextItem);
  return button;
}

// Splits the spec at the separator. "`Save~!~Writes the file" has it at index 5: the tooltip
// starts at 5 + 3 = 8 and the caption is cut to "`Save".
ButtonControl* MessageWindow::button_add_wide(const char16_t* spec, const char16_t* description, Picture* picture,
                                              const char16_t* hotkey) {
  String caption = buttons_wide_copy(spec);
  String tooltip;
  int at = buttons_find(caption, kButtonsSeparator);
  if (at >= 0) {
    // Everything after the first separator is the tooltip, later
    // separators included.
    tooltip.assign_wide(caption.w_str() + at + 3);
    // Cut only now, because the tooltip was copied out of this same text.
    caption.truncate_wide(at);
  }
  // Whether a separator was there is passed on its own, as an empty tooltip cannot tell "Text~!~"
  // from "Text".
  return button_add_parts(caption, tooltip, buttons_wide_copy(description), picture, buttons_wide_copy(hotkey),
                          at >= 0);
}

ButtonControl* MessageWindow::button_add(const char* spec, const char* description, Picture* picture,
                                         const char* hotkey) {
  String spec_wide = buttons_wide_of(spec);
  String description_wide = buttons_wide_of(description);
  String hotkey_wide = buttons_wide_of(hotkey);
  // A null description or hotkey stays null, and a null spec becomes an empty caption.
  return button_add_wide(spec_wide.length ? spec_wide.w_str() : u"",
                         description ? (description_wide.length ? description_wide.w_str() : u"") : nullptr,
                         picture, hotkey ? (hotkey_wide.length ? hotkey_wide.w_str() : u"") : nullptr);
}

// Takes the 8-bit text of each String, which is read as code page 1252; buttons_add_wide takes the
// wide text.
void MessageWindow::buttons_add(const std::vector<String>& specs) {
  for (const String& spec : specs) button_add(spec.c_str());
}

void MessageWindow::buttons_add_wide(const std::vector<String>& specs) {
  for (const String& spec : specs) button_add_wide(spec.length ? spec.w_str() : u"");
}

// Style 1 shows the picture and style 2 the stock glyph; other values give a plain text button.
ButtonControl* MessageWindow::standard_button_add(StandardButton kind, int style) {
  ButtonsStandard s = buttons_standard_get(kind);
  ButtonControl* button = button_add_wide(s.caption, nullptr, style == 1 ? s.picture : nullptr, nullptr);
  if (style == 2 && s.glyph != 0) button->icon_set(s.glyph);
  // Overwrites the -1 that button_add_parts has just appended for this button. box_type_get and
  // run_modal recognise standard buttons by this entry.
  standard_ids_.back() = static_cast<int>(kind);
  return button;
}

ButtonControl* MessageWindow::ok_button_add(int style) { return standard_button_add(StandardButton::Ok, style); }
ButtonControl* MessageWindow::cancel_button_add(int style) {
  return standard_button_add(StandardButton::Cancel, style);
}
ButtonControl* MessageWindow::yes_button_add(int style) { return standard_button_add(StandardButton::Yes, style); }
ButtonControl* MessageWindow::no_button_add(int style) { return standard_button_add(StandardButton::No, style); }
ButtonControl* MessageWindow::abort_button_add(int style) { return standard_button_add(StandardButton::Abort, style); }
ButtonControl* MessageWindow::retry_button_add(int style) { return standard_button_add(StandardButton::Retry, style); }
ButtonControl* MessageWindow::continue_button_add(int style) {
  return standard_button_add(StandardButton::Continue, style);
}

ButtonControl* MessageWindow::help_button_add(int style, const char* topic) {
  // Only style 1 decorates the Help button.
  ButtonControl* button = standard_button_add(StandardButton::Help, style == 1 ? 1 : 0);
  button->button_flags.add(ButtonFlag::HelpButton);
  // A null or empty topic leaves the button's topic as it was.
  if (topic && *topic) button->help_edit().topic = topic;
  return button;
}

void MessageWindow::yes_no_buttons_add() {
  yes_button_add(1);
  no_button_add(1);
}

// Gives the StandardButton value as an int, or -1 both for a button with its own text and for one
// that is not in the list.
int MessageWindow::standard_of(const ButtonControl* button) const {
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] == button) return standard_ids_[i];
  }
  return -1;
}

// ---- Check boxes, spacer, enabling, the row's width ----

CheckboxControl* MessageWindow::checkbox_add(const char* caption, bool* variable, const char* description) {
  auto* box = new CheckboxControl();
  control_adopt(box);
  checkboxes.push_back(box);
  box->text_set(caption ? caption : "");
  box->balloon_help_set(caption ? caption : "", description ? description : "", nullptr);
  if (variable) {
    // The variable gives the initial state.
    box->checked_set(*variable);
    // The pointer itself is kept, so the variable must live as long as it is in use. There is one
    // such pointer for the window: a later check box with a variable replaces it.
    checkbox_variable = variable;
  }
  // Since a spacer now exists, display_run does not add its own of 1.1.
  spacer_set(1.0);
  return box;
}

void MessageWindow::buttons_enable(bool enabled) {
  for (ButtonControl* b : buttons) {
    // The list keeps pointers to controls that may have been destroyed, so each is tested before
    // use.
    if (Control::is_alive(b)) b->enable(enabled);
  }
}

// Creates the spacer on the first call and only changes its height afterwards. A layout is
// requested only when it is already shown.
void MessageWindow::spacer_set(double height) {
  if (!spacer) {
    spacer = new SpacerControl();
    control_adopt(spacer);
  }
  spacer->size_units = height;
  if (spacer->is_shown()) spacer->layout_request();
}

// With a gap of 6, two buttons of 50 and 70 pixels and two units of 14 pixels, each button is 84
// wide and the row is 6 + 2 * (84 + 6) = 186.
int MessageWindow::button_row_width() {
  // As the row is laid out: every button as wide as the widest plus two
  // units (a button that keeps its own width takes that), a gap between.
  int gap = gap_get();
  int widest = 0, own = 0, normal = 0;
  for (ButtonControl* b : buttons) {
    if (!Control::is_alive(b) || b->is_hidden()) continue;
    if (b->width_is_own()) {
      own += b->natural_width_get() + gap;
    } else {
      widest = std::max(widest, b->natural_width_get());
      ++normal;
    }
  }
  int uniform = widest + font_units_to_pixels(2.0, this);
  // The leading gap and the one after each button give a gap at both ends. When every button keeps
  // its own width, normal is 0 and the uniform width drops out.
  return gap + own + normal * (uniform + gap);
}

// ---- The icon's control ----

MessageIconControl::MessageIconControl() {
  state_set(ControlState::NotFocusable | ControlState::Transparent, true);
  borderless_set(true);
}

int MessageIconControl::do_natural_width_get() {
  // The control may not be in a window yet; the units are then converted without a canvas.
  ControlHost* host = window();
  return font_units_to_pixels(2.4, host ? host->host_canvas() : nullptr);
}

// The icon's place is square, so the height follows the width and the width offered by the layout
// is ignored.
int MessageIconControl::do_natural_height_get(int) { return natural_width_get(); }

void MessageIconControl::paint(Canvas& canvas, const LookState&) {
  if (!picture) return;
  Rect r = rect_get();
  // The smaller side keeps the picture square and inside the control, at its top left corner.
  int side = std::min(r.width(), r.height());
  // Rect edges are inclusive, hence the - 1: a side of 32 from left 10 ends at 41.
  Rect square(r.left, r.top, r.left + side - 1, r.top + side - 1);
  canvas.picture_draw(*picture, square, Canvas::kDrawTransparent, setting_int_get(kSettingControlIconQuality), 1.0);
}
