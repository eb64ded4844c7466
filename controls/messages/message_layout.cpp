// The message window's texts and the order and layout flags in which its
// parts go to the layout engine, and the tab distance of its text.
#include <algorithm>

#include "controls/messages/tw_message_window.h"
#include "core/tw_codepage_convert.h"

namespace {

// The entry flags of the parts.
constexpr LayoutFlag kLayoutPicture = LayoutFlag::FixedWidth;
constexpr LayoutFlag kLayoutText = LayoutFlag::NoBreak;
constexpr LayoutFlag kLayoutTitledText = LayoutFlag::NewRow;
constexpr LayoutFlag kLayoutBeforeButtons = LayoutFlag::NewRow | LayoutFlag::NoVerticalGap;
constexpr LayoutFlag kLayoutButtonsPlain =
    LayoutFlag::NewRow | LayoutFlag::NaturalWidth | layout_width_group(1) | LayoutFlag::CentreRow;
constexpr LayoutFlag kLayoutButtonsRow = LayoutFlag::FixedWidth;
constexpr LayoutFlag kLayoutFirstButton = LayoutFlag::NewRow | LayoutFlag::VerticalGapAgain;

// Splits off the first line (up to the first line break) and drops the
// trailing white space of the rest.
void layout_title_split(std::u16string text, std::u16string* title, std::u16string* rest, bool split) {
  title->clear();
  if (split) {
    size_t brk = text.find_first_of(u"\r\n");
    // Without a line break the whole text becomes the title and the rest stays empty.
    if (brk == std::u16string::npos) {
      *title = text;
      text.clear();
    } else {
      *title = text.substr(0, brk);
      size_t next = brk + 1;
      // A CR LF pair counts as one break: "Done\r\nSaved" has brk 4 and next 6, so the rest is
      // "Saved". Two LF in a row leave the second one at the start of the rest.
      if (text[brk] == u'\r' && next < text.size() && text[next] == u'\n') ++next;
      text = text.substr(next);
    }
  }
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\t' || text[end - 1] == u'\r' ||
                     text[end - 1] == u'\n')) {
    --end;
  }
  *rest = text.substr(0, end);
}

}  // namespace

void MessageWindow::text_set(const String& narrow) {
  String wide;
  multibyte_to_wide(narrow.c_str(), narrow.length, &wide, 1252);
  text_set_wide(wide);
}

void MessageWindow::text_set_wide(const String& wide) {
  std::u16string title, rest;
  // Without TitleLine the title comes back empty, so the heading is cleared and the message takes
  // the whole text.
  layout_title_split(std::u16string(wide.length ? wide.w_str() : u""), &title, &rest,
                     layout_options.has(MessageLayoutOption::TitleLine));
  heading.text_set_wide(title.c_str());
  message.text_set_wide(rest.c_str());
}

int32_t MessageWindow::extra_control_value() {
  // The value counts only in a titled box whose after_text control still exists; otherwise the
  // result is 0.
  if (!layout_options.has(MessageLayoutOption::TitleLine) || !Control::is_alive(after_text)) return 0;
  Var value;
  after_text->value_get(value);
  return static_cast<int32_t>(value.to_double());
}

int MessageWindow::controls_arrange() {
  if (!hwnd() || buttons.empty()) return 0;
  // Entries are placed in the order they are added, so the position of each hook call decides
  // where a derived window's controls appear.
  ArrangeList list;
  arrange_hook_picture(list);
  if (icon_control) list.entry_add(icon_control, kLayoutPicture);
  arrange_hook_title(list);
  bool titled = layout_options.has(MessageLayoutOption::TitleLine);
  if (titled) list.entry_add(&heading, kLayoutText);
  arrange_hook_text(list);
  list.entry_add(&message, titled ? kLayoutTitledText : kLayoutText);
  if (after_text) list.entry_add(after_text, LayoutFlag::NewRow);
  arrange_after_text(list);
  // At least 1, since the loop divides by it. With 2 per row, checkboxes 0, 2 and 4 start new
  // rows.
  int per_row = std::max(1, checkboxes_per_row);
  for (size_t i = 0; i < checkboxes.size(); ++i) {
    list.entry_add(checkboxes[i], i % static_cast<size_t>(per_row) == 0 ? LayoutFlag::NewRow : LayoutFlag::None);
  }
  arrange_hook_checkboxes(list);
  if (below) list.entry_add(below, LayoutFlag::NewRow);
  if (before_buttons) list.entry_add(before_buttons, kLayoutBeforeButtons);
  if (divider) list.entry_add(divider, LayoutFlag::NewRow);
  if (spacer) list.entry_add(spacer, LayoutFlag::NewRow);
  arrange_hook_below(list);
  // The custom control, the button group and the single buttons exclude each other, in this order
  // of preference.
  if (layout_options.has(MessageLayoutOption::CustomControl) && custom_control) {
    list.entry_add(custom_control, LayoutFlag::NewRow);
  } else if (button_group) {
    list.entry_add(button_group, LayoutFlag::NewRow);
  } else {
    bool plain = flags.has(MessageFlag::WideButtonMargins);
    for (size_t i = 0; i < buttons.size(); ++i) {
      ButtonControl* b = buttons[i];
      FlagWord<LayoutFlag> bits = plain ? kLayoutButtonsPlain : kLayoutButtonsRow;
      if (i == 0) {
        bits.add(kLayoutFirstButton);
        if (!plain) bits.add(LayoutFlag::ButtonRow);
      }
      // A button with nothing to show is hidden but stays in the list, so the indexes of the
      // others, which are their results, do not shift.
      if (b->caption.is_empty() && b->icon == 0 && !b->picture.get()) bits.add(LayoutFlag::Hide);
      list.entry_add(b, bits);
    }
  }
  arrange_hook_end(list);
  // Emptied first because arranging can happen again and again; otherwise each pass would append
  // the same controls once more.
  layout_edit().clear();
  for (const ControlPosition& p : list.block_get()) layout_edit().entry_add(p.control, p.flags);
  int height = controls_arrange_fit(layout_flags(), layout_edit().block_get());
  // The window may be gone after the fitting, so the tab distance is set only while it is alive.
  if (!WindowBase::is_alive(this)) return height;
  // The tab distance of the text.
  if (tab_fixed >= 1) {
    message.tab_distance_set_units(tab_fixed);
  } else {
    // The cap of 4096 comes before the factors, so TabsWide can still reach 6144. A width of 600
    // with TabsNarrow becomes 400, and a tab_divisor of 4 then gives tabs of 100 pixels.
    double width = std::min(text_width > 0 ? text_width : message.rect_get().width(), 4096);
    if (layout_options.has(MessageLayoutOption::TabsNarrow)) width = width * 2 / 3;
    if (layout_options.has(MessageLayoutOption::TabsWide)) width = width * 3 / 2;
    int divisor = std::max(1, tab_divisor);
    // A tab_divisor of 1 or less leaves the tab distance as it is.
    if (tab_divisor > 1 && width > 0) message.tab_distance_set_pixels(static_cast<int32_t>(width / divisor));
  }
  return height;
}

void MessageWindow::arrange_before_sizing() {
  // controls_arrange() does nothing without buttons or a window, so the base class arranges such a
  // box.
  if (buttons.empty() || !hwnd()) {
    Window::arrange_before_sizing();
    return;
  }
  controls_arrange();
}
