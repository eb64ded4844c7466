// A toolbar's logic: its items (buttons with a picture or a stock glyph,
// static texts, comboboxes, hosted controls, sliders) in their natural order
// and the user's display order, the nine sizes, the metrics and the layout
// into rows, the saved settings with the "Config" text of the user's order,
// visibility and separators, painting, the mouse (hot item, hints, press,
// release, auto-repeat, toggles and radios, Ctrl+wheel), the context menu
// and the toolbar commands. The window that shows it (Toolbar) gives it its
// canvas, timers and commands through the virtual operations below; without
// a window the core does no metrics, layout or painting.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/tw_flag_word.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "core/tw_varstore.h"

class Canvas;
class Combobox;
class Control;
class Menu;
class Picture;
class StatusBar;
class Window;
class WindowBase;

enum class ToolItemKind : int32_t { None = 0, Button = 1, Combobox = 2, Text = 3, Control = 4, Slider = 5 };

enum class ToolItemFlag : uint32_t {
  None = 0,
  Disabled = 0x2,
  Checked = 0x4,          // toggle and radio buttons
  Hidden = 0x8,
  HiddenByDefault = 0x10,
  EnterSends = 0x40,      // a combobox sends its command only on Enter
  SortedList = 0x80,      // a combobox's drop-down list is sorted
  DropArrow = 0x100,
  Narrow = 0x200,         // half-width button
  Placed = 0x400,         // placed by the stored configuration (while loading)
};
template <>
struct FlagEnumTraits<ToolItemFlag> {
  static constexpr bool enabled = true;
};

// What follows an item: nothing, a separator (a group gap) or a row break.
enum class ToolItemSeparator : int32_t { None = 0, Group = 1, Row = 2 };

// Group values of an item: a plain button, a toggle; any other value is a
// radio group number. Building with kToolGroupToggleChecked makes a toggle
// that starts checked.
constexpr int32_t kToolGroupPlain = 0;
constexpr int32_t kToolGroupToggle = -1;
constexpr int32_t kToolGroupToggleChecked = -2;

// Commands of the toolbar.
constexpr int32_t kToolbarCommandNone = 11000;
constexpr int32_t kToolbarCommandRearrange = 11113;  // to the toolbar's window: re-arrange the owner
constexpr int32_t kToolbarCommandCustomize = 11367;
constexpr int32_t kToolbarCommandTipsDisabled = 11417;
constexpr int32_t kToolbarCommandChanged = 11517;  // to the owner
constexpr int32_t kToolbarCommandShow = 11529;
constexpr int32_t kToolbarCommandSizeFirst = 12920;  // 12920..12928: sizes 0..8
constexpr uint32_t kToolbarTimer = 11305;
constexpr int kToolbarSizeCount = 9;
constexpr int kToolbarSizeDefault = 4;

struct ToolbarSize {
  int32_t index;
  double factor;
  const char* name;
};
// What ToolbarCore::settings_exchange covers beyond the bar's own keys.
enum class ToolbarExchangeFlag : uint32_t {
  None = 0,
  OwnOnly = 0x1,       // only the bar's own keys, not its controls' values
  ControlsHere = 0x2,  // the controls' values at the store's level, not each in a section of its name
};
template <>
struct FlagEnumTraits<ToolbarExchangeFlag> {
  static constexpr bool enabled = true;
};

// The size table's row (index 0..8, "Gigantic" .. "Miniscule"); null outside.
const ToolbarSize* toolbar_size_get(int index);

struct ToolItem {
  String description;        // the balloon text and the customisation table's "Description"
  String label;              // the short caption
  String alternative_label;  // replaces the label wherever it is shown when not empty
  String command_name;       // the customisation table's "Command"; empty: derived
  String hotkey;
  FlagWord<ToolItemFlag> flags;
  ToolItemKind kind = ToolItemKind::None;
  int32_t command = kToolbarCommandNone;
  Rect rect{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  Picture* picture = nullptr;
  bool picture_owned = false;
  String static_text;
  Control* control = nullptr;
  bool control_owned = false;
  Menu* menu = nullptr;  // pressing opens it instead of sending the command
  bool menu_owned = false;
  int32_t width_chars = 0;
  int32_t glyph = 0;
  int32_t repeat_delay = 400;   // ms before the first repeat
  int32_t repeat_interval = 0;  // ms between repeats; 0: no auto-repeat
  double progress = 0;
  int32_t separator_x = -1;
  int32_t row = 0;
  ToolItemSeparator default_separator = ToolItemSeparator::None;
  ToolItemSeparator separator = ToolItemSeparator::None;
  int32_t group = kToolGroupPlain;

  ToolItem() = default;
  ToolItem(const ToolItem&) = delete;
  ToolItem& operator=(const ToolItem&) = delete;
  ~ToolItem();

  bool is_hidden() const { return flags.has(ToolItemFlag::Hidden); }
  bool is_disabled() const { return flags.has(ToolItemFlag::Disabled); }
  bool is_checked() const { return flags.has(ToolItemFlag::Checked); }
  bool has_place() const { return rect.left <= rect.right && rect.top <= rect.bottom; }
  // The alternative label when set, else the label.
  const String& label_get() const { return alternative_label.is_empty() ? label : alternative_label; }
  // The customisation table's "Command" text.
  String display_name() const;
  // True when the state changed; disabling also disables the control.
  bool checked_set(bool on);
  bool disabled_set(bool on);
  // The picture's width at the height (1 without a picture).
  int width_for_height(int height) const;
};

class ToolbarCore {
 public:
  ToolbarCore();
  virtual ~ToolbarCore();
  ToolbarCore(const ToolbarCore&) = delete;
  ToolbarCore& operator=(const ToolbarCore&) = delete;

  // ---- Building (each adds one item at the end of the natural order) ----
  ToolItem* item_add(ToolItemKind kind, int32_t command, int32_t group, const char* description, const char* label,
                     FlagWord<ToolItemFlag> flags, const char* alternative_label = nullptr,
                     const char* hotkey = nullptr);
  // Null when the picture is null or does not load; the core keeps it.
  ToolItem* picture_button_add(Picture* picture, int32_t command, int32_t group, const char* description,
                               const char* label, FlagWord<ToolItemFlag> flags, const char* alternative_label = nullptr,
                               const char* hotkey = nullptr);
  ToolItem* glyph_button_add(int32_t glyph, int32_t command, int32_t group, const char* description, const char* label,
                             FlagWord<ToolItemFlag> flags, const char* alternative_label = nullptr,
                             const char* hotkey = nullptr);
  ToolItem* text_add(const char* text, int32_t command, FlagWord<ToolItemFlag> flags);
  // A combobox the core owns, on the toolbar's window, hidden until laid out.
  Combobox* combobox_add(int32_t width_chars, int32_t command, const char* description, const char* label,
                         FlagWord<ToolItemFlag> flags);
  // A caller's control (kind Combobox, Control or Slider), not owned.
  ToolItem* control_add(ToolItemKind kind, Control* control, int32_t command, const char* description,
                        const char* label, FlagWord<ToolItemFlag> flags);
  void separator_after_last();

  int item_count() const { return static_cast<int>(items_.size()); }
  ToolItem* item_at(int index) const;
  // Per-index accessors: 0 (or nothing) outside the items.
  uint32_t item_flags_get(int index) const;
  void item_flags_set(int index, FlagWord<ToolItemFlag> flags);
  ToolItemSeparator item_separator_get(int index) const;
  void item_separator_set(int index, ToolItemSeparator separator);
  // The item of a command (the first), or null.
  ToolItem* item_by_command(int32_t command) const;

  // ---- Window ----
  Window* window_get() const { return window_; }
  void window_bind(Window* window) { window_ = window; }
  const Rect& rect_get() const { return rect_; }
  void rect_set(const Rect& rect) { rect_ = rect; }

  // ---- Metrics, layout and sizes ----
  void metrics_update();
  void layout();
  void layout_if_pending();
  void layout_pending_set() { layout_pending_ = true; }
  bool layout_is_pending() const { return layout_pending_; }
  void size_set(int index, bool relayout);
  bool size_step(int delta);
  int size_get() const { return size_; }
  int border_width() const;
  int padding() const;
  bool row_rect(int row, Rect* out) const;
  int toolbar_height() const { return toolbar_height_; }
  int item_height() const { return item_height_; }
  int row_height() const { return row_height_; }
  int separator_width() const { return separator_width_; }
  int drop_arrow_width() const { return drop_arrow_width_; }

  // ---- Options ----
  int32_t appearance = 0;  // 0 icons only, 1 icons with labels under them
  bool appearance_selectable = false;
  bool vertical = false;
  bool no_background = false;
  bool customises_itself = false;
  bool customisation_disabled = false;
  bool animated_hot_outline = true;
  int32_t rows = 1;
  int32_t default_rows = 1;
  int32_t maximum_rows = 5;
  int32_t text_padding = 2;
  int32_t top_offset = 0;
  bool shown = false;
  bool* show_toolbar = nullptr;   // bound to "Show toolbar" when set
  bool* tips_disabled = nullptr;  // bound to "Balloon help disabled" when set
  StatusBar* status_bar = nullptr;
  // Takes item commands before they are sent to the window, when set.
  class CommandHandler {
   public:
    virtual ~CommandHandler() = default;
    virtual bool toolbar_command(int32_t command) = 0;
  };
  CommandHandler* command_handler = nullptr;

  // ---- Order and settings ----
  const std::vector<int32_t>& order_get() const { return order_; }
  void order_set(const std::vector<int32_t>& order) { order_ = order; }
  // The display order: the order when set, else 0..n-1.
  std::vector<int32_t> display_order() const;
  bool toolbar_order_is_default();
  bool items_config_is_default() const;
  void order_normalize();
  void config_reset();
  // The "Config" text of the current configuration ("" when uncustomised),
  // and loading one (a user may have edited it: unknown ids are skipped, a
  // repeated id is kept once, numbers are bounded).
  String config_text_get();
  void config_text_load(const char* text);
  // Saves or loads by the store's direction under prefix + suffix.
  void settings_exchange(VarStore& store, const char* prefix, FlagWord<ToolbarExchangeFlag> flags);
  void config_exchange(VarStore& store, const char* prefix);

  // ---- Painting and input ----
  void paint(Canvas& canvas);
  int paint_state_get() const { return paint_state_; }
  void hover(int x, int y);
  bool press(int x, int y);
  bool release(int x, int y);
  bool tick();
  void hot_clear();
  void pressed_clear();
  void item_click(ToolItem* item);
  void radio_select(int32_t group, int32_t command);
  void command_send(int32_t command);
  // The display index of the item at a point (counting hidden ones), -1 none.
  int item_index_at(int x, int y) const;
  int hot_item_get() const { return hot_item_; }
  ToolItem* armed_item_get() const { return armed_; }
  ToolItem* pressed_item_get() const { return pressed_; }
  // True when handled; cursor is the cursor to show (see ControlCursor).
  bool cursor_for(int x, int y, int* cursor);
  // A wheel turn; toward_user is the direction of the turn.
  bool wheel(bool ctrl, bool shift, bool alt, bool toward_user);
  void context_menu_build(Menu* menu);
  bool command(int32_t command);
  void size_menu_fill(Menu* menu);
  void diagnostics_append(String& report);
  // One entry per item that has a text: (label + CRLF + description + CRLF + alternative label, label).
  void commands_list(std::vector<std::pair<String, String>>& list) const;
  bool timer_is_running() const { return timer_running_; }
  // The customisation dialog over the toolbar's window; true on OK.
  bool customize();

  // ---- The window's side of the core ----
  virtual void timer_start_op(uint32_t period_ms) {}
  virtual void timer_stop_op() {}
  // The toolbar changed: its owner lays itself out again.
  virtual void toolbar_changed();
  // The owner should re-arrange (the window visible and not minimised).
  virtual void owner_rearrange_request();
  virtual void item_clicked(ToolItem* item) {}
  // Sends a command to the window that receives the toolbar's commands.
  virtual void command_to_window(int32_t command);
  virtual bool drop_menu_declined(ToolItem* item) { return false; }
  virtual uint32_t now() const;
  virtual bool popup_active() const { return false; }
  virtual bool owner_is_visible() const;

 protected:
  void item_repaint(const ToolItem* item);
  void timer_start();
  void timer_stop();

 private:
  friend class ToolbarPainter;
  std::vector<std::unique_ptr<ToolItem>> items_;
  std::vector<int32_t> order_;
  Rect rect_;
  Window* window_ = nullptr;
  int32_t toolbar_height_ = 0;
  int32_t row_height_ = 0;
  int32_t item_height_ = 0;
  int32_t drop_arrow_width_ = 0;
  int32_t separator_width_ = 0;
  int32_t hot_item_ = -1;
  ToolItem* pressed_ = nullptr;
  ToolItem* armed_ = nullptr;
  int32_t size_ = kToolbarSizeDefault;
  int32_t paint_state_ = 0;  // 0 before the first paint, 1 owner repaint asked, 2 normal
  uint32_t next_repeat_ = 0;
  uint32_t outline_step_ = 0;  // when the hot outline last moved
  bool click_happened_ = false;
  bool has_text_items_ = false;
  bool has_text_or_combobox_ = false;
  bool timer_running_ = false;
  bool layout_pending_ = true;

  ToolItem* item_new(ToolItemKind kind, int32_t command, const char* description, const char* label,
                     FlagWord<ToolItemFlag> flags, const char* alternative_label, const char* hotkey);
  void item_control_attach(ToolItem* item, int32_t command);
  void hint_show(ToolItem* item, bool hot_changed);
};
