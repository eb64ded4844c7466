// Control: the root of every control class. A control is not a window: it
// is an object in its window's control list, drawn by the window into the
// window's canvas and fed input by it. The root holds what every control
// has: identity (type, name, serial), links (window, neighbours in the
// list, owner and subcontrols), geometry, visibility, the font and the
// liveness serial; everything a family of controls owns lives in its class.
//
// The root is put together by concern, each in a header of its own:
//   tw_control_flag_words.h   ControlFlagWords: the three flag words and
//                             what their bits say (public);
//   tw_control_attributes.h   ControlAttributes: the plain records (balloon
//                             texts, dependency, help, skin pairs) (public);
//   tw_control_context_menu.h ControlContextMenu: the items a control adds
//                             to its popups and the popup itself, an object
//                             each control owns (context_menu());
//   tw_control_input_hooks.h  ControlInputHooks: keys, buttons, hover and
//                             wheels as the window routes them;
//   tw_control_drop_hooks.h   ControlDropHooks: drag and drop;
//   tw_control_focus_hooks.h  ControlFocusHooks: focus changes and routing;
//   tw_control_change_hooks.h ControlChangeHooks: changes to the control and
//                             its world (attachment, settings, ticks);
//   tw_owner_notices.h        OwnerNotices: what an owner hears from its
//                             subcontrols.
// The hook classes are inherited protected: a family overrides their hooks
// among its own protected members, and the window and the host (friends)
// reach them through a Control*. This header holds the services (public),
// then the root's own hooks (protected), whose answers live in
// control_hooks.cpp and the files their groups name. A family overrides
// the paint hooks in its *_paint.cpp and the input hooks in its *_input.cpp.
//
// Copying: a copy is detached (no window, no neighbours, no owner, no
// subcontrols), keeps its own serial and takes the root state of its
// source (root_copy); the classes copy their own members after it.
// Assignment goes through assign(), which tears the target down first.
//
// Lifetime: anything that may run user code (a notice, a command, a menu, a
// timer) may destroy the control or its window. Code that goes on after
// such a call holds a ControlRef and asks it first.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "controls/control/tw_command_ids.h"
#include "controls/control/tw_control_attributes.h"
#include "controls/control/tw_control_change_hooks.h"
#include "controls/control/tw_control_context_menu.h"
#include "controls/control/tw_control_drop_hooks.h"
#include "controls/control/tw_control_flag_words.h"
#include "controls/control/tw_control_flags.h"
#include "controls/control/tw_control_focus_hooks.h"
#include "controls/control/tw_control_input_hooks.h"
#include "controls/control/tw_control_live.h"
#include "controls/control/tw_owner_notices.h"
#include "controls/control/tw_control_records.h"
#include "controls/control/tw_input_events.h"
#include "controls/paint/tw_look_state.h"
#include "controls/paint/tw_paint_flags.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "core/tw_var.h"
#include "draw/tw_color.h"
#include "system/tw_gdi_font.h"
#include "window/tw_menu.h"
#include "window/tw_window_flags.h"

class DragData;
class DropEvent;
class Bitmap;
struct BalloonRequest;
class Canvas;
class ControlHost;
class OutputStream;
class FontData;
class Picture;
class Region;
class VarStore;

class Control : protected OwnerNotices,
                public ControlFlagWords,
                public ControlAttributes,
                protected ControlInputHooks,
                protected ControlDropHooks,
                protected ControlFocusHooks,
                protected ControlChangeHooks {
 public:
  // What this control hears from its subcontrols as their owner: a
  // reporting subcontrol calls owner->owner_notices().notice_...; the
  // receivers themselves are the control's protected hooks.
  OwnerNotices& owner_notices() { return *this; }

  Control();
  // A detached copy of the source's root state (root_copy).
  Control(const Control& other);
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  // ======== Identity and liveness ========
  // True for a pointer to a control that exists; never reads freed memory.
  static bool is_alive(const Control* control) { return control_live::serial_of(control) != 0; }
  // The serial number this control was built with (a copy has its own).
  uint64_t serial() const { return serial_; }
  ControlType type() const { return type_; }
  int32_t type_code() const { return static_cast<int32_t>(type_); }
  const String& name() const { return name_; }
  const Var& default_value() const { return default_value_; }
  // name_set, then default_value_set.
  void storage_init(const char* name, const Var& value);
  // Tears this control down, then takes the source's root state.
  void assign(const Control& other);
  // Copies the root state of another control (see the file comment).
  void root_copy(const Control& other);

  // ======== Links ========
  ControlHost* window() const { return window_; }
  Control* next() const { return next_; }
  Control* previous() const { return previous_; }
  // Attaches to a host (null: detaches). 0 when the host is unchanged;
  // otherwise the answer of window_attach_after.
  int window_set(ControlHost* host);
  // Unlinks from the host's list and forgets the host, the focus child and
  // the inner focus holder. Nothing without a host.
  void window_detach();
  // The control that holds this one in its subcontrol list, or null.
  Control* owner_get() const { return owner_; }
  // True when the other control is the owner, the owner's owner, ...
  bool is_inside(const Control* other) const;
  // Up the owners while this one is not independently focusable and the
  // owner is focusable; the last control reached.
  Control* focus_root();
  // The helper window of an unclipped control, else its owner's top
  // window, else its host.
  ControlHost* top_window() const;
  // Leaves the owner's subcontrol list (and the related sets of the owner's
  // subtree).
  void owner_unlink();
  // Adds a subcontrol (false for null, for this control itself or for one
  // that holds this control). A subcontrol that has another owner leaves
  // it first.
  bool subcontrol_add(Control* control);
  const std::vector<Control*>& subcontrols() const { return subcontrols_; }
  // True when the control is in this control's subtree, at any depth, not
  // this control itself; subtree_contains also answers true for itself.
  bool subcontrol_contains(const Control* control) const;
  bool subtree_contains(const Control* control) const;
  // Every subcontrol displayed or not; switching on under a hidden control
  // hides each first.
  void subcontrols_display_set(bool on);
  void subcontrols_hidden_set(bool hidden);
  // Every subcontrol leaves the tree.
  void subcontrols_release();
  // Runs subcontrols_register on this control and every subcontrol.
  void subcontrols_register_all();
  // Sets or clears the layout-pending option here and in the subtree.
  void arrangement_flag_set(bool on);
  // The controls related to this one.
  void related_add(Control* control);
  bool related_remove(Control* control);
  const std::vector<Control*>& related() const { return related_; }
  // The combobox (or other control) that hosts this one, e.g. a drop-down list.
  Control* host_control_get() const { return host_control_; }
  void host_control_set(Control* control) { host_control_ = control; }
  // The subcontrol that takes the focus when this one gains it
  // (ControlState::FocusToChild).
  Control* focus_child_get() const { return focus_child_; }
  void focus_child_set(Control* control) { focus_child_ = control; }
  // The subcontrol that holds the focus inside this owner.
  Control* inner_focus_get() const { return inner_focus_; }
  // On: the current holder loses the focus and the control becomes the
  // holder. Off: the holder and the designated focus child are cleared.
  void inner_focus_set(Control* control, bool on);
  void inner_focus_release(bool notify);
  // The end of the inner-focus chain from this control.
  Control* inner_focus_deepest();
  // This control's holder, else the first found depth first below it.
  Control* inner_focus_find();
  // For a shown owner: the first owner up from the control that routes the
  // focus receives it (focus_pass), else the control takes it itself.
  bool focus_into(Control* control);
  // Asks the window to give this control the focus: false when it is not
  // alive or has no window, true when it already holds the window's focus.
  bool focus_request(bool with_notify = true) { return do_focus_request(with_notify); }

  // ======== Geometry ========
  // Rectangles are inclusive; a control's rectangle is in canvas
  // coordinates, or in unscaled window coordinates with
  // ControlOption::WindowCoordinates.
  const Rect& rect_get() const { return rect_; }
  // Nothing (0) when the rectangle is unchanged and no arrangement is
  // pending; otherwise a control without an owner repaints its old area,
  // the rectangle is stored and the layout applied (1).
  int rect_set(const Rect& rect);
  // From left, top and right, the height by natural_height_get.
  int rect_set_natural(int left, int top, int right);
  // From window units (scaled to the canvas).
  int rect_set_window(const Rect& rect);
  void rect_move(int dx, int dy);
  bool has_rect() const;
  Rect rect_unscaled_get() const;
  Rect rect_screen_get() const;
  // A drag's point (on the screen) in the window's canvas, where the
  // control's rectangle is.
  Point drop_point_get(const DropEvent& event) const;
  const Rect& inner_rect_get() const { return inner_rect_; }
  void inner_rect_set(const Rect& rect) { inner_rect_ = rect; }
  // The inner rectangle cut to the redraw rectangle; empty when not shown.
  Rect inner_rect_visible_get();
  Rect inner_rect_window_get();
  Rect inner_rect_screen_get();
  // The inner rectangle with the main rectangle's top.
  Rect inner_rect_full_height_get() const;
  // The redraw rectangle while shown, else the empty rectangle.
  Rect visible_rect_get();
  // Clip rectangles keyed by whoever imposes them; the unbounded rectangle
  // removes the key's clip. Passed on to the subcontrols.
  void region_rect_set(const Rect& rect, const void* key);
  void region_rects_clear(bool recursive);
  // Hit tests: points in canvas coordinates unless said otherwise.
  bool hit_rect_contains(Point point);
  bool contains_point(Point window_point);
  bool inner_contains(Point window_point) const;
  bool inner_visible_contains(Point window_point);
  // Depth first over the shown subcontrols: the first whose hit test takes
  // the point.
  Control* subcontrol_at(Point point);
  // Conversions in place.
  void point_to_canvas(Point& point) const;
  void point_to_control(Point& point) const;
  void window_point_to_control(Point& point) const;
  void rect_to_window(Rect& rect) const;
  double scale_x_get() const;
  double scale_y_get() const;
  int border_px() const { return border_px_; }

  // ======== Visibility and redraw ========
  // Displays or stops displaying the control (nothing without a host).
  void display_set(bool on);
  // Hides or shows by request; an always-hidden control stays hidden.
  // True when the state changed.
  bool hidden_set(bool hidden);
  void hidden_apply(bool hidden);
  // Enables or disables; a control that may never be disabled ignores
  // disabling. True when the state changed.
  bool enable(bool on);
  // Sets or clears transparency; answers the previous value.
  bool transparent_set(bool on);
  // Makes the control focusable or not; a scrollbar is never made
  // focusable. True when the state changed.
  bool focusable_set(bool on);
  // Flashes the highlight of a shown control `count` times, `interval`
  // milliseconds each way, repainting at once; the input that waited
  // meanwhile is dropped afterwards.
  void highlight_flash(int count, uint32_t interval, FlagWord<HighlightFlag> flags);
  // Redraw requests: one per control until it is painted.
  void invalidate();
  void invalidate_inner();
  void invalidate_rect(const Rect& rect);
  void invalidate_item(int32_t item);
  RedrawPending redraw_pending_get() const { return redraw_pending_; }
  // The window painted the control.
  void redraw_pending_clear() { redraw_pending_ = RedrawPending::None; }
  // Applies a pending layout now.
  void layout_apply();
  bool layout_valid_get() const { return layout_valid_; }
  // Repaints now through the host's paint (nothing pending is kept).
  void layout_refresh();

  // ======== Covered regions and unclipped drawing ========
  // Adds the rectangle, cut to the redraw rectangle and taken to window
  // coordinates, to the region.
  void region_rect_add(Region& region, Rect rect);
  // Draws the control in a helper window of its own, so that it may extend
  // beyond its host's area (on), or back in its host (off).
  void unclipped_set(bool on);
  // Moves the helper window onto the control.
  void unclipped_position();
  // The control or an owner is unclipped.
  bool in_unclipped() const;
  ControlHost* unclipped_window_get() const { return unclipped_window_; }

  // ======== Fonts and text encoding ========
  const FontChoice& font_choice() const { return font_choice_; }
  FontChoice& font_choice_edit() { return font_choice_; }
  const FontDescriptor& font_get() const { return font_; }
  // The control font setting (fixed pitch with ControlOption::FixedPitch).
  void font_spec_default_get(FontDescriptor& out) const;
  // font_choice.scale times the size-class factor.
  double font_size_factor() const;
  // The setting's font with this control's choices applied.
  void font_spec_get(FontDescriptor& out) const;
  // Takes the font (not when locked or equal) and calls font_apply(false).
  void font_spec_apply(const FontDescriptor& spec);
  void font_copy_from(const Control* other);
  uint32_t font_style_bits_add(uint32_t bits);
  void fixed_pitch_set(bool on);
  void heavy_font_set();
  // Pushes the control's font on the canvas; the font pushed.
  FontData* font_select(Canvas& canvas);
  int32_t charset_get() const { return font_.charset; }
  // The default character set stands for the ANSI code page's (0).
  int32_t charset_effective_get() const;
  bool charset_is_ansi() const { return charset_effective_get() == 0; }
  // The code page of the control's character set, worked out once.
  int32_t code_page_get() const;
  bool charset_override_set(int32_t charset);
  int32_t line_height_get() const { return line_height_; }
  void line_height_set(int32_t pixels) { line_height_ = pixels < 1 ? 1 : pixels; }
  void line_height_measure(Canvas& canvas);
  int8_t size_class_get() const { return size_group_.size_class; }
  // Sets the size class on the group leader (or this control) and its
  // members and subcontrols; with refresh the font is recomputed.
  void size_class_set(int8_t size_class, bool refresh);
  const FontSizeGroup& size_group_get() const { return size_group_; }
  // Makes a font-size group (control_group_link, below).
  friend void control_group_link(Control* leader, std::initializer_list<Control*> members);

  // ======== Colours and cursor ========
  // The skin element of the background and of the text for the present
  // look (highlight, disabled, focus, hot, normal, in that order).
  int32_t background_element_index() const;
  int32_t text_element_index() const;
  ControlCursor cursor_get() const { return cursor_; }
  // Answers the previous cursor; cursor_changed runs on a change.
  ControlCursor cursor_set(ControlCursor cursor);

  // ======== Ticks ========
  uint32_t tick_reasons_get() const { return tick_reasons_; }
  void tick_reasons_add(uint32_t reasons);
  void tick_reasons_remove(uint32_t reasons);
  void tick_join();
  void tick_leave();

  // ======== Commands ========
  // Runs a command on behalf of this control: the window's control-command
  // hook first (unless CommandRunFlag::SkipWindowFirst), then this control
  // and each owner (command_dispatch), then Help, then, with
  // CommandRunFlag::ToWindow, the window. Ids of 0 and below and 11000 are
  // never run.
  bool command_run(int32_t id, FlagWord<CommandRunFlag> flags, int32_t argument);
  // Hands the id to the host as a window command; false without a host.
  bool window_command_send(int32_t id, int32_t argument);

  // ======== Context menus (controls/control/tw_control_context_menu.h) ========
  // The control's context menu: its items, where it opens, the popup and
  // carrying out the chosen item. A family adds its items from its
  // context_menu_build hook (below).
  ControlContextMenu& context_menu() { return context_menu_; }
  const ControlContextMenu& context_menu() const { return context_menu_; }

  // ======== Marks, activation and small helpers (controls/control/control_marks.cpp,
  // the image capture in controls/control/control_capture.cpp) ========
  // The marked look, here and on every subcontrol.
  void marked_set(bool on);
  // Marking on needs the active state and no keyboard focus; a control with
  // an owner is marked only when its activation is independent.
  bool mark_request(bool on);
  void active_set(bool on);
  // The control whose name it follows (dependency kind 35; empty: none).
  void dependency_set(const char* name);
  // The font size from the content height (clamped to 2 .. 200 points);
  // with apply the font is applied.
  void font_size_from_pixels(bool apply);
  // An owner up the chain is a table.
  bool in_table() const;
  // 0.1 interface units in pixels.
  int pixels_for_tenth_unit() const;
  // Renders the shown control (its window drawn into a bitmap, the
  // control's part kept) into a 24-bit bitmap, rendered with the flags (print
  // quality: every text smoothed); a scale other than 1 resamples the image.
  // False for a control that is not shown or has no window.
  bool image_capture(Bitmap& bitmap, FlagWord<RenderFlag> flags, double scale);

  // ======== Notices to owners and window ========
  // The reports of a control; each walks the owners and the window in the
  // shape its comment names and ends when the reporting control dies.
  // Window first, then this control and each owner.
  void drop_notice(bool opened);
  // This control and each owner, then the window.
  void list_event_notice(int32_t event);
  // This control and each owner, then the window; the first true ends it.
  bool list_event_query(int32_t event);
  // This control, the direct owner, the window: a veto anywhere refuses.
  // True when allowed. The detail is a number the event carries (a
  // drawer's folder events: a folder's index), 0 when it has none.
  bool item_event_query(int32_t event, void* item, int32_t detail);
  // This control, the direct owner, then the window's answer.
  bool item_event_notice(int32_t event, void* item, int32_t detail);
  // The window, then a redraw of this control.
  void selection_changed_notice();

  // ======== Small services ========
  // The default value as a number.
  double default_as_double() const { return default_value_.to_double(); }

  // ---- Mouse capture (control/control_mouse_capture.cpp) ----
  // Takes the capture, nested over the one that captured before (at the
  // control's own top window when it has one, and at its window); true at
  // once when it captures already, false without a window.
  bool mouse_capture_begin();
  // Gives it back to the one that captured before; false when the control
  // does not capture or has no window.
  bool mouse_capture_end();
  // This control or the nearest owner up the chain that captures; null.
  Control* capture_holder_get();
  // The first usable control of the subtree (this one first, then depth
  // first) that captures; null.
  Control* capture_find();

  // ---- Balloon help and links (control/control_balloon.cpp) ----
  void balloon_shown_set(bool on) { state_set(ControlState::BalloonShown, on); }
  // The pointer moved onto another item of the control (a list entry, a
  // tree branch) at the point (canvas coordinates): the balloon is asked
  // for again, so that it follows what lies under the pointer. False when
  // none will show.
  bool balloon_refresh(Point point);
  // Opens the control's text as a link (see control_balloon.cpp for the
  // schemes it opens); false when nothing was opened.
  bool url_visit();
  // The same for a given text (UTF-16).
  bool url_visit_text(const std::u16string& text);

  // ---- Text and saved values (control/control_text.cpp,
  // control/control_values.cpp, control/control_state.cpp) ----
  // value_exchange and options_exchange under another name: the name is
  // set for the call and emptied after it.
  bool value_exchange_as(VarStore& store, const char* name);
  bool options_exchange_as(VarStore& store, const char* name);
  // Formats an 8-bit text and sets it (text_set).
  bool text_format_set(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // ======== Life ========
  void default_value_set(const Var& value) { do_default_value_set(value); }
  void name_set(const char* name) { do_name_set(name); }

  // ======== Layout: sizes and inner geometry ========
  // border_update recomputes border_px; relayout recomputes the inner
  // rectangle from the rectangle; layout_request asks the window to lay
  // out again (true when it asked).
  void border_update() { do_border_update(); }
  void borderless_set(bool on);
  void relayout() { do_relayout(); }
  bool layout_request();
  // The narrowest width the control shows its content at, its height at a
  // width, and the widest it grows to (INT32_MAX: no limit).
  int natural_width_get() { return do_natural_width_get(); }
  int natural_height_get(int width) { return do_natural_height_get(width); }
  int width_max_get() { return do_width_max_get(); }
  void frame_rect_get(Rect& out);
  int scrollbar_thickness_get();

  // ======== Paint and look ========
  Rect redraw_rect_get();
  // The rectangle of one item (a list entry, a branch) for a redraw;
  // empty when the class has no items or the item is out of view.
  Rect item_rect_get(int32_t item) { return do_item_rect_get(item); }
  // The previous state.
  bool highlighted_set(bool on, FlagWord<HighlightFlag> flags) { return do_highlighted_set(on, flags); }
  // The skin background (controls/paint/control_background.cpp): the
  // background element the look chooses, its surface painted over the
  // rectangle with the border (-1: the control's border width) drawn as
  // the flags say, at the look's brightness, a tiled image moved by the
  // scroll offset. True at once for a transparent look; false when there
  // is no background element.
  bool background_paint(Canvas& canvas, const LookState& look, const Rect& rect, FlagWord<PaintFlag> flags,
                        Point scroll = Point(), int border = -1);
  // The colours of the present look: the background's, and the text's
  // with the focus brightness applied.
  Color background_color_get() const { return do_background_color_get(); }
  Color text_color_get() const { return do_text_color_get(); }
  // Where popups placed next to the control (balloon help, pickers) take
  // it to be on the screen.
  Rect screen_rect_get() { return do_screen_rect_get(); }
  void font_refresh();

  // ======== Mouse ========
  // Mode 2 asks for the cursor.
  bool hit_test(Point point, int32_t mode) { return do_hit_test(point, mode); }
  // The window cancels its modes (menus, drags, captures); a combobox
  // closes its drop-down list. True when the control ended a mode.
  bool modes_cancel() { return do_modes_cancel(); }

  // ======== Help and the debug report ========
  bool help_show(const String& topic) { return do_help_show(topic); }
  bool help_show_own() { return help_show(help_topic_get()); }
  // Writes the help topic and a line break when there is one.
  void help_topic_write(OutputStream& stream);
  // The control's own help document when it has one, else its window's.
  void help_file_get(String& out) const;
  // The debug window's report on the control: its class's lines
  // (debug_lines_append).
  void debug_report_append(String& out) { debug_lines_append(out); }

  // ======== Values and text ========
  // The value as a Var (the root: its 8-bit text), whether it equals the
  // default value, the default value put back, and a value taken (false
  // when it cannot be shown). value_exchange stores (value_set) or reads
  // (value_get, always true). Each class's rules are in its *_values.cpp.
  void value_get(Var& out) const { do_value_get(out); }
  bool value_is_default() const { return do_value_is_default(); }
  bool value_reset() { return do_value_reset(); }
  bool value_set(const Var& value) { return do_value_set(value); }
  bool value_exchange(Var& value, bool store);
  // The control's text as UTF-16 (the root has none).
  void value_text_get(String& out) const { do_value_text_get(out); }
  bool text_is_empty() const { return do_text_is_empty(); }
  // The text in the control's code page ("?" for what it lacks), and as
  // UTF-16.
  void text_get(String& out) { do_text_get(out); }
  void text_get_wide(String& out) { do_text_get_wide(out); }
  // Sets the text from 8-bit text (the control's code page) or UTF-16;
  // false when the control takes no text.
  bool text_set(const char* text) { return do_text_set(text); }
  bool text_set_wide(const char16_t* text) { return do_text_set_wide(text); }
  // Saves or loads what the control keeps under its name in a store (by
  // the store's direction): its user options, and its value. Both answer
  // false at once for a control without a name.
  bool options_exchange(VarStore& store) { return do_options_exchange(store); }
  bool value_exchange(VarStore& store) { return do_value_exchange(store); }
  // Empties the control's content (the root has none).
  void clear() { do_clear(); }
  // A control that remembers what was typed puts its current text into
  // its history (the root remembers nothing).
  void history_add() { do_history_add(); }
  // Writes the control's text and CR LF when it is not empty (the window's
  // texts for its help); a field whose value is only ever stored encrypted
  // (a password) writes nothing (control/control_wiring.cpp).
  void text_write(OutputStream& stream) { do_text_write(stream); }
  // The caption with its hotkey marked: the first backtick before an ASCII
  // letter or digit goes, that character becomes the control's hotkey (upper
  // case) and is wrapped in the text renderer's underline markup (a
  // backslash and U before it, a backslash and u after it); otherwise the
  // hotkey is none and the text stays as it is.
  String caption_hotkey_parse(const char* text);
  String caption_hotkey_parse_wide(const char16_t* text);

  // ======== Metrics and switches (controls/layout/, control/control_metrics.cpp,
  // control/control_switches.cpp) ========
  // The line height, measured on the window's canvas when it was not yet
  // measured there (or the font changed since).
  int line_height_ensure();
  // Half the window's gap, rounded up; 1 without a window
  // (control/control_gaps.cpp).
  int half_gap() const;
  // A button row (button_row_arrange) leaves this control its natural
  // width instead of the row's common width.
  bool width_is_own() const { return false; }
  // Stores the control this one depends on, here and in every subcontrol.
  void dependency_master_set(Control* master);
  // A shown control's window paints every pending change now.
  void window_update();
  // Paints the control as part of its window's paint: clipped to its
  // redraw rectangle, and marked painted.
  void window_paint(Canvas& canvas);

  // ======== Keyboard focus (control/control_focus.cpp) ========
  // Usable, focusable and no scrollbar (a scrollbar never takes the focus).
  bool can_take_focus() const;
  // Holds the focus, or (unless the focus look stays here or the control
  // is not focusable) its owner does.
  bool focus_within() const;
  // Sets or clears the focus flag with the notices: the window hears
  // control_focus_changing before and control_focus_changed after (with
  // notify), the owners hear of it (their inner focus and
  // subcontrol_focus_notice), a control with ControlState::FocusToChild
  // passes a gained focus to its focus child, the idle look follows, and
  // focus_changed ends it. False when refused or when a notice destroyed
  // the control or its window.
  bool keyboard_focus_set(bool gain, bool notify);
  // A control holding the focus gives it up (through its window when it is
  // the window's focused control); the focus child is forgotten.
  void focus_release(bool notify);
  // A click moves the focus here (allow) or not; recursive: the same for
  // every subcontrol.
  void click_focus_set(bool allow, bool recursive);
  // The idle look (ControlState::Marked) of a control with the
  // fade-when-idle option (ControlState::Active) that does not hold the
  // focus; passed on to the subcontrols.
  void idle_look_set(bool on);

  // ======== Keys, hover and the hot look (controls/input/) ========
  // Offers a key to the control's inner focus holder (with
  // ControlState::KeysToHostControl), its owner first (with
  // ControlState::OwnerSeesKeysFirst) and the control itself; the menu key
  // and Shift+F10 that nobody took open the context menu. True when taken.
  bool key_dispatch(const KeyEvent& event);
  // The class's key_down, then F1 (Help).
  bool key_offer(const KeyEvent& event);
  // A wheel turn an owner hands on to a part of it (a tree's or a group
  // box's scrollbar): the class's vwheel. True when taken.
  bool vwheel_offer(const MouseEvent& event, double amount);
  // Sets or clears ControlState::Hovered and keeps the window's hover list.
  void hover_flag_set(bool on);
  // A move at a point inside this control (canvas coordinates): entering,
  // the move itself, the subcontrols under and off the point, the cursor.
  // True for a user move that a subcontrol handled or that shows the
  // control's pending balloon help.
  bool hover_route(const MouseEvent& event);
  // Leave processing, subcontrols first; false when not hovered.
  bool hover_leave();
  // hover_route at the pointer's present position and key state.
  bool hover_from_cursor();
  // The pointer lies on the shown control (its window's canvas
  // coordinates, or the screen).
  bool cursor_inside();
  bool cursor_inside_screen();
  bool hot_tracking_on() const;
  // Whether the control may look hot with the pointer at the point.
  bool hot_look_allowed(Point point);
  void hot_look_update(Point point);
  // An empty balloon text takes the control's title; false (the caller
  // goes on).
  bool balloon_text_default(String& text);

 protected:
  // ======================================================================
  // Hooks. The families of hooks with a partner of their own are in the
  // inherited classes (ControlInputHooks, ControlDropHooks,
  // ControlFocusHooks, ControlChangeHooks, OwnerNotices); these are the
  // root's own, with its answers in control_hooks.cpp unless said.
  // ======================================================================

  // ---- Links ----
  // After the attachment to a host; its answer is window_set's.
  // The root passes the window on to every subcontrol (control_wiring.cpp).
  virtual int window_attach_after(ControlHost* host);

  // ---- Layout ----
  virtual int content_height_get();
  virtual void content_rect_get(Rect& out);
  virtual int border_left_get() { return border_px_; }
  virtual int border_top_get() { return border_px_; }
  virtual int border_right_get() { return border_px_; }
  virtual int border_bottom_get() { return border_px_; }

  // ---- Paint and look ----
  // paint draws the control at its rectangle; the look record says how it
  // looks now. The redraw rectangle is the rectangle cut by every clip.
  virtual void paint(Canvas& canvas, const LookState& look);
  virtual LookState look_state_get() const;
  // Whether the hot look shows.
  virtual bool hot_get() const { return hot_; }
  // Switches the hot look (the pointer over the control) on or off; the
  // hover route and the focus and visibility changes call it.
  virtual void hot_set(bool on);
  // Adds the area the control paints opaquely to the window's covered
  // region (the window skips painting its background there).
  virtual void covered_region_add(Region& region);
  virtual bool focus_look_get() const;
  virtual double focus_brightness_get() const;
  // Painting shows a separate focus look: the focus is within, the
  // control draws one and the SeparateFocus setting is on.
  virtual bool focus_look_separate() const;
  // What a part drawn inside this control (a feature button) shows behind
  // it: the skin element, the offset of the element's image origin and a
  // brightness. False: the part paints its own background.
  virtual bool child_background_get(const Control* child, int* element, Point* offset, double* brightness) const {
    return false;
  }
  // The font changed (from_fit: the call comes from fitting the font to
  // the control's height): re-measure and redraw.
  virtual void font_apply(bool from_fit);

  // ---- Visibility ----
  // Around a change of the displayed state: before hiding, the root
  // switches the subcontrols off; after showing, it switches them on.
  virtual void displayed_before(bool on);
  virtual void displayed_after(bool on);
  virtual void hidden_before(bool hidden);
  virtual void enabled_changed(bool enabled);

  // ---- Mouse: hit tests, cursor and wheel routing ----
  virtual bool point_inside(Point window_point);
  virtual bool cursor_apply();
  virtual bool cursor_at_point(Point point);
  // The hit test for an event (mode 1 button, 2 cursor, 3 vertical wheel,
  // 4 horizontal wheel); the root asks hit_test at the event's point.
  virtual bool hit_test_flags(const MouseEvent& event, int32_t mode) { return hit_test(event.point, mode); }
  // The cursor at a point over the control: the root shows the no-entry
  // cursor for a disabled control, else the control's own (cursor_apply).
  virtual bool cursor_for_point(Point point) { return cursor_apply(); }
  // The routing of a turn to the control (and, horizontally, to its first
  // usable horizontal scrollbar).
  virtual bool hwheel_route(const MouseEvent& event, double amount);
  virtual bool hwheel_to_scrollbar(const MouseEvent& event, double amount);
  virtual bool vwheel_route(const MouseEvent& event, double amount);

  // ---- Focus ----
  virtual bool has_window_focus(bool strict) const;
  virtual bool focus_pass(Control* control);

  // ---- Commands, menus and help ----
  // True when the id is this class's (also when there was nothing to do);
  // false sends the caller on. Each class handles its ids and passes the
  // others to its base.
  virtual bool command_dispatch(int32_t id);
  // Adds the control's items to its context menu (context_menu().item_add
  // and the other adders) for a popup raised on origin (this control or a
  // subcontrol) at a window point (kUnsetInt from the keyboard); true: the
  // menu is complete, the owners are not asked.
  // The root gives the items of the classes that have them (by type code,
  // controls/menus/class_menus.cpp).
  virtual bool context_menu_build(Control* origin, int x, int y);
  // The menu as from the keyboard: at the bottom-right corner of the
  // control's unscaled rectangle.
  virtual void context_menu_keyboard();
  // Asked of each control up the owner chain; true when it dealt with the
  // request itself. The root fills an empty topic with its own.
  virtual bool help_topic_resolve(String& file, String& topic);
  // Adds "Help\tF1" (the Help command) to a menu.
  virtual void help_item_add(Menu& menu);
  // Adds the control's tip (balloon title and text) to the list.
  virtual void tips_collect(std::vector<ControlTip>& tips);
  // A balloon is asked for the request's control, at the point (canvas
  // coordinates); the window asks that control and then each owner. A class
  // may change the request (a list puts the whole text of a clipped entry
  // in it); true takes the request over, and no balloon shows. The root
  // changes nothing.
  virtual bool balloon_request_fill(BalloonRequest& request, Point point) { return false; }

  // ---- Drag and drop (control/control_drag.cpp; the window's side in
  // window/window_drop.cpp, the loop in window/tw_drag_drop.h) ----
  // The root's answers (the other drop hooks take nothing): a control takes
  // drops when it accepts files; the data may land on a usable control
  // that accepts files, for data that offer files.
  bool accepts_drop() const override { return state_has(ControlState::AcceptsFiles); }
  bool drag_over(DropEvent& event) override;

  // ---- Value and text hooks (families refine these) ----
  // Each public service of the same name without the prefix calls its hook;
  // a family answers the hook, and its own hook reaches its base's version
  // through the base's do_ hook. The root's answers are in
  // control_values.cpp, control_text.cpp, control_state.cpp,
  // control_hooks.cpp, control_wiring.cpp, control_focus.cpp and
  // control_life.cpp.
  virtual void do_value_get(Var& out) const;
  virtual bool do_value_is_default() const;
  virtual bool do_value_reset();
  virtual bool do_value_set(const Var& value);
  virtual void do_value_text_get(String& out) const { out.free(); }
  virtual bool do_text_is_empty() const;
  virtual void do_text_get(String& out);
  virtual void do_text_get_wide(String& out);
  virtual bool do_text_set(const char* text) { return false; }
  virtual bool do_text_set_wide(const char16_t* text) { return false; }
  virtual bool do_options_exchange(VarStore& store);
  virtual bool do_value_exchange(VarStore& store);
  virtual void do_clear() {}
  virtual void do_history_add() {}
  virtual void do_text_write(OutputStream& stream);
  virtual void do_default_value_set(const Var& value);
  virtual void do_name_set(const char* name);
  virtual bool do_focus_request(bool with_notify);
  // Hooks no caller outside the families reaches, under their own names.
  // Whether the text holds no visible character; whether it equals a text
  // (exactly, and ignoring case); its length in characters.
  virtual bool text_is_blank() const;
  virtual bool text_equals(const char* text) const;
  virtual bool text_equals_nocase(const char* text) const;
  virtual int text_length() const;
  // Puts the control's text on the clipboard as plain text; false when it
  // cannot (no clipboard, or a text that may not leave the control).
  virtual bool text_copy();
  // teardown leaves the tick list, the caret, the helper window, the
  // display, the owner and the window, and releases the subcontrols; the
  // destructor and assign run it.
  virtual void teardown();

  // ---- Layout and look hooks (families refine these) ----
  // The services of the same names above call these; a family's hook that
  // adds to its base's calls the base's hook.
  virtual void do_border_update();
  virtual void do_relayout();
  virtual int do_natural_width_get();
  virtual int do_natural_height_get(int width);
  virtual int do_width_max_get();
  virtual Rect do_screen_rect_get() { return rect_screen_get(); }
  virtual Rect do_item_rect_get(int32_t item) { return Rect(0, 0, -1, -1); }
  virtual bool do_hit_test(Point point, int32_t mode);
  virtual bool do_modes_cancel() { return false; }
  virtual bool do_help_show(const String& topic);
  virtual bool do_highlighted_set(bool on, FlagWord<HighlightFlag> flags);
  virtual Color do_background_color_get() const;
  virtual Color do_text_color_get() const;

  // A family reaching a hook of another control (a part it draws, the owner
  // it sits in): the routes below call the hook on that control.
  static void paint_of(Control& control, Canvas& canvas, const LookState& look) { control.paint(canvas, look); }
  static bool child_background_of(const Control& owner, const Control* child, int* element, Point* offset,
                                  double* brightness) {
    return owner.child_background_get(child, element, offset, brightness);
  }
  static double focus_brightness_of(const Control& control) { return control.focus_brightness_get(); }
  static void covered_region_add_of(Control& control, Region& region) { control.covered_region_add(region); }
  static bool vwheel_route_of(Control& control, const MouseEvent& event, double amount) {
    return control.vwheel_route(event, amount);
  }
  // A drag handed on to a part that takes it (a table's cell editor).
  static bool drag_over_of(Control& control, DropEvent& event) { return control.drag_over(event); }
  static void drag_left_of(Control& control) { control.drag_left(); }
  static bool text_drop_of(Control& control, DropEvent& event, const String& text, const String& wide) {
    return control.text_drop(event, text, wide);
  }

  void type_set(ControlType type) { type_ = type; }
  void border_px_set(int pixels) { border_px_ = pixels; }

 private:
  friend class CheckboxControl;  // its focus move: focus_given_by_checkbox
  friend class ControlContextMenu;  // its build_all calls context_menu_build and help_item_add
  friend class ControlHost;
  friend class Window;

  uint64_t serial_ = 0;
  ControlType type_ = ControlType::Root;
  String name_;
  Var default_value_;
  ControlHost* window_ = nullptr;
  Control* next_ = nullptr;
  Control* previous_ = nullptr;
  Control* owner_ = nullptr;
  std::vector<Control*> subcontrols_;
  std::vector<Control*> related_;
  Control* host_control_ = nullptr;
  Control* focus_child_ = nullptr;
  Control* inner_focus_ = nullptr;
  ControlHost* unclipped_window_ = nullptr;
  Rect rect_;
  Rect inner_rect_;
  Rect visible_rect_;
  bool visible_rect_dirty_ = true;
  std::vector<std::pair<const void*, Rect>> clip_rects_;  // in the order set
  RedrawPending redraw_pending_ = RedrawPending::None;
  bool layout_valid_ = false;
  bool hot_ = false;
  bool dying_ = false;         // the destructor runs: no notices to the window
  bool font_applied_ = false;  // the font was taken from the settings once
  uint32_t tick_reasons_ = 0;
  int32_t line_height_ = 0;
  mutable int32_t code_page_ = -1;  // worked out on first use
  int32_t border_px_ = 0;
  ControlCursor cursor_ = ControlCursor::Arrow;
  FontDescriptor font_;
  FontSizeGroup size_group_;
  // Metrics and focus.
  bool line_measured_ = false;  // line_height_ was measured on a canvas for the present font
  ControlContextMenu context_menu_{*this};
  FontChoice font_choice_;

  void list_links_clear() { next_ = previous_ = nullptr; }
  // The font size follows the content height (ControlState::FontFollowsHeight).
  void font_size_from_height();
  void size_class_apply(int8_t size_class, bool refresh);
  // The control, or an owner on the way up, holds the keyboard focus.
  bool focus_look_chain() const;
  void subcontrol_forget(Control* control);
};

// Makes a font-size group: the leader and each member up to the first null
// offer "Font size" in their menus, and a size class asked of any member is
// made on the leader and passed to every member (the leader's size class is
// the one saved).
void control_group_link(Control* leader, std::initializer_list<Control*> members);
