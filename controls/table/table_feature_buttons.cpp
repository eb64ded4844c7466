// The table's feature buttons (added in display order, enabled by the
// focus, the rows, the selection and the focused cell, laid in a row along
// the table's bottom), its standard Move Up and Move Down buttons, and the
// row button that opens the table's menu (in the top left corner, left of
// the headings).
#include <algorithm>

#include "controls/button/tw_feature_button.h"
#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "draw/tw_picture_globals.h"

namespace {

// The menu glyph and the command that opens the context menu from the
// keyboard.
constexpr int32_t kMenuGlyph = 77;
constexpr int32_t kMenuCommand = 11214;

}  // namespace

// The downcast is unchecked: it holds only while this class is a base of TableControl and no
// object of it exists by itself. The state used below sits in the table, not here.
TableControl& TableFeatureButtons::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableFeatureButtons::table() const { return static_cast<const TableControl&>(*this); }

// The table keeps two lists: feature_buttons_ holds plain pointers in display order,
// feature_buttons_owned_ holds the ownership. The returned pointer is borrowed and must not be
// deleted by the caller.
ButtonControl* TableFeatureButtons::feature_button_add(const char* caption, int32_t command, const char* balloon_text,
                                                       const char* help_topic, FlagWord<FeatureOption> options,
                                                       Picture* picture, const char* hotkey_text) {
  // Must come before the button is made, since the options are handed over there.
  if (options.has(FeatureOption::SmallMargins)) options.add(FeatureOption::NaturalWidth);
  auto made = feature_button_make(caption, command, balloon_text, options, picture, hotkey_text);
  // Taken before the move below, which leaves made empty.
  ButtonControl* button = made.get();
  if (help_topic) button->help_edit().topic = help_topic;
  // Read once, at adding: setting the table option later does not change buttons that already
  // stand in the list.
  if (table().table_options.has(TableOption::ButtonsKeyFocusable))
    button->options_set(ControlOption::IndependentlyFocusable, false);
  table().feature_buttons_.push_back(button);
  table().feature_buttons_owned_.push_back(std::move(made));
  feature_button_attach(table(), *button);
  return button;
}

// Brings the buttons in line with the table's present state. TableFocus calls it after the focused
// cell changes, so any new kind of need must be computed here from the table and not remembered
// from an earlier pass.
void TableFeatureButtons::feature_buttons_enable() {
  // While the table is disabled the buttons keep the state they have.
  if (!table().is_enabled()) return;
  const bool focused = table().focus_within();
  const bool content = table().row_count() > 0;
  const bool cell = table().cell_focus_valid();
  // The selection is asked once per pass.
  int selection = -1;
  // Lazy: -1 means not asked yet, then 0 or 1. A pass over buttons that need no selection does not
  // call has_target at all.
  auto selected = [&] {
    if (selection < 0) selection = table().has_target() ? 1 : 0;
    return selection == 1;
  };
  // Enabling a button may run code that destroys the table, so the guard is tested before each
  // turn touches the list again.
  ControlRef self(&table());
  for (size_t i = 0; i < table().feature_buttons_.size() && self.alive(); ++i) {
    ButtonControl* b = table().feature_buttons_[i];
    const FlagWord<FeatureOption> o = b->feature_options;
    // Tested first, so it wins over every need the button also states.
    if (o.has(FeatureOption::AlwaysDisabled)) {
      b->enable(false);
      continue;
    }
    if (!o.has(FeatureOption::NeedsFocus | FeatureOption::NeedsContent | FeatureOption::NeedsSelection |
               FeatureOption::NeedsCell)) {
      continue;
    }
    // The needs are joined with AND. A button with NeedsFocus and NeedsSelection in a focused
    // table without a selection gets true, then false, and is disabled.
    bool on = true;
    if (o.has(FeatureOption::NeedsFocus)) on = on && focused;
    if (o.has(FeatureOption::NeedsContent)) on = on && content;
    if (o.has(FeatureOption::NeedsSelection)) on = on && selected();
    if (o.has(FeatureOption::NeedsCell)) on = on && cell;
    b->enable(on);
  }
}

// The type picks the look: 3 to 6 have no caption, 1, 3, 5 and 6 show arrow pictures, 2 and 4 show
// icons, and other values give captions alone. Type 4, for example, is an icon without a caption.
void TableFeatureButtons::move_buttons_add(int32_t type, FlagWord<FeatureOption> options) {
  const bool captioned = type < 3 || type > 6;
  options.add(FeatureOption::NeedsSelection | FeatureOption::Repeats);
  if (!captioned) options.add(FeatureOption::NoMargins | FeatureOption::NaturalWidth);
  if (type == 5) options.add(FeatureOption::SmallMargins);
  const bool pictures = type == 1 || type == 3 || type == 5 || type == 6;
  ButtonControl* up = feature_button_add(captioned ? "Move Up" : "", 11299, "Move the current row up.", nullptr, options,
                                         pictures ? &g_picture_arrow_up : nullptr, nullptr);
  ButtonControl* down = feature_button_add(captioned ? "Move Down" : "", 11300, "Move the current row down.", nullptr,
                                           options, pictures ? &g_picture_arrow_down : nullptr, nullptr);
  if (type == 2 || type == 4) {
    up->icon_set(35);
    down->icon_set(39);
  }
  // Adding the buttons also changes the table itself: its rows become movable.
  table().table_options.add(TableOption::RowsMovable);
}

// ---- Where the buttons stand ----

int32_t TableFeatureButtons::feature_band_height() const {
  // A zero band makes buttons_place give the buttons empty rectangles and hide them.
  if (table().feature_buttons_.empty() || !table().window()) return 0;
  int32_t band = 0;
  for (ButtonControl* b : table().feature_buttons_) band = std::max(band, b->natural_height_get(0));
  return band;
}

int32_t TableFeatureButtons::row_button_width() const {
  // As wide as the headings are high, which makes the button square.
  return table().row_button_ && table().window() ? table().header_height : 0;
}

// Each setter here may end in the table's destruction, hence the check after every one. Members,
// the button list included, must not be read once the guard reports the table gone.
void TableControl::buttons_place() {
  ControlRef self(this);
  const Rect& box = rect_get();
  const int32_t border = border_px();
  if (row_button_) {
    const int32_t side = row_button_width();
    // Edges are inclusive, hence the - 1: left 10, border 1 and side 20 give columns 11 to 30,
    // which is 20 pixels.
    const Rect corner(box.left + border, box.top, box.left + border + side - 1, box.top + header_height - 1);
    row_button_->rect_set(side > 0 && header_height > 0 ? corner : Rect());
    if (!self.alive()) return;
    if (is_displayed() && !row_button_->is_displayed()) row_button_->display_set(true);
    if (!self.alive()) return;
    row_button_->hidden_set(is_hidden() || side <= 0 || header_height <= 0);
    if (!self.alive()) return;
  }
  const int32_t band = feature_band_height();
  // Inclusive again: with bottom 199 and band 24 the strip starts at 176 and covers 24 lines.
  const Rect strip(box.left, box.bottom - band + 1, box.right, box.bottom);
  int32_t x = strip.left;
  for (ButtonControl* b : feature_buttons_) {
    // Clipped to what is left of the strip: with right 99, x 80 and a natural width of 30 the
    // button gets 20. The next one starts at 100 and gets 0.
    const int32_t width = std::min(b->natural_width_get(), std::max(0, strip.right - x + 1));
    b->rect_set(band > 0 ? Rect(x, strip.top, x + width - 1, strip.bottom) : Rect());
    if (!self.alive()) return;
    // A button added to a table already on the screen comes with it.
    if (is_displayed() && !b->is_displayed()) b->display_set(true);
    if (!self.alive()) return;
    b->hidden_set(is_hidden() || band <= 0);
    if (!self.alive()) return;
    x += width;
  }
}

// ---- The row button ----

ButtonControl* TableFeatureButtons::row_button_add() {
  // A second call hands back the existing button, its margins and display state untouched.
  if (table().row_button_) return table().row_button_.get();
  ButtonControl* button = row_button_create(FeatureOption::None);
  feature_button_margins_set(*button, 0.0);
  if (table().is_hidden()) button->hidden_set(true);
  if (table().is_displayed()) button->display_set(true);
  return button;
}

// Options count only when the button is made; with an existing button they are ignored and just a
// new layout is requested. Returns null if the table does not survive that layout.
ButtonControl* TableFeatureButtons::row_button_create(FlagWord<FeatureOption> options) {
  if (!table().row_button_) {
    table().row_button_ = std::make_unique<ButtonControl>();
    ButtonControl& b = *table().row_button_;
    b.embedded_style_set();
    b.icon_set(kMenuGlyph);
    b.commands.main = kMenuCommand;
    b.feature_options = options;
    b.options2_set(ControlOption2::PartOfOwner, true);
    b.state_set(ControlState::FontFollowsHeight, true);
    b.options_set(ControlOption::FocusLookStaysHere, true);
    b.options_set(options.has(FeatureOption::NotKeyFocusable) ? ControlOption::IndependentlyFocusable
                                                              : ControlOption::SkippedByFocusStep,
                  true);
    b.borderless_set(true);
    b.focusable_set(false);
    table().subcontrol_add(&b);
    if (table().window()) b.window_set(table().window());
    // The numbering follows the button's arrival among the subcontrols; row_button_remove repeats
    // both calls for its departure.
    table().headers_renumber();
    table().cell_controls_number();
  }
  ControlRef self(&table());
  table().layout_request();
  return self.alive() ? table().row_button_.get() : nullptr;
}

void TableFeatureButtons::row_button_remove() {
  if (!table().row_button_) return;
  // Reset comes first, so that the renumbering and the layout already see a table without the
  // button and row_button_width returns 0.
  table().row_button_.reset();
  table().headers_renumber();
  table().cell_controls_number();
  table().layout_request();
}
