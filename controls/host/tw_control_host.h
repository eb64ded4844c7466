// ControlHost: what holds controls. It keeps the doubly linked control list
// in the order of attachment, the focused, capturing and hovered controls
// and the tick list, runs the list operations every window applies to its
// controls, and is the one door through which a control reaches the window
// it lives in: invalidation, caret, timer, capture, focus, popup menus,
// balloon help, clipboard, clock, commands and help. A control never sees
// more of its window than this.
//
// Window (controls/host/tw_window.h) is the host of every framework window;
// a host that is no window (a test's recording host) answers every service
// with the defaults below and records what it likes.
//
// Hosts are registered while they live, so a notice that may have closed
// or deleted the window can ask ControlHost::host_is_alive before going on.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/control/tw_control_live.h"
#include "controls/control/tw_control_records.h"
#include "controls/control/tw_input_events.h"
#include "controls/table/tw_table_exchange.h"
#include "controls/tree/tw_tree_flags.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "window/tw_keys.h"

class ButtonControl;
class Canvas;
class Control;
class Editbox;
class Menu;
class MenuOption;
class Region;
class Scrollbar;
class TableControl;
class TreeControl;
class TableExportWindow;
class VarStore;
class WindowBase;
struct TreeControlBranch;

class ControlHost {
 public:
  ControlHost();
  // Detaches every control still attached (the controls are not deleted).
  virtual ~ControlHost();
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;

  // True for a pointer to a host that exists; never reads a freed one.
  static bool host_is_alive(const ControlHost* host);

  // ======== The control list ========
  // Controls attach through Control::window_set; these keep the links.
  Control* first_control() const { return first_; }
  Control* last_control() const { return last_; }
  // Appends the control at the end of the list.
  void control_append(Control* control);
  // Takes the control out of the list: its focus is dropped first, the
  // host's pointers to it are cleared and it leaves the tick list. True
  // when it was in the tick list.
  bool control_unlink(Control* control);
  bool control_contains(const Control* control) const;
  // The first control whose identifier equals the text; null for an empty
  // text or none.
  Control* control_find_by_identifier(const String& identifier) const;
  int control_count() const;

  // Walks of the list: each "first" stores the first matching control in
  // the walk's cursor and answers it, each "next" goes on from the cursor;
  // null at the end. A control must not leave the list while a walk stands
  // on it.
  Control* control_first();
  Control* control_next();
  Control* control_first_displayed();
  Control* control_next_displayed();
  Control* control_first_shown();
  Control* control_next_shown();
  Control* control_first_usable();
  Control* control_next_usable();
  Control* button_first();
  Control* button_next();
  Control* radio_first();
  Control* radio_next();
  Control* editbox_first();
  Control* editbox_next();
  Control* table_first();
  Control* table_next();
  Control* tree_first();
  Control* tree_next();

  // ======== Operations on all controls ========
  // Displays or hides every control; when displaying, controls with
  // ControlOption::DisplayManual stay as they are.
  void controls_display_set(bool on);
  void controls_border_update();
  void controls_font_refresh();
  // Hides and detaches every control; the list is empty afterwards.
  void controls_detach();
  // Enables or disables every control that carries the tag
  // (Control::has_registered_value).
  void controls_enable_tagged(bool enable, int32_t tag);
  // Marks every control for re-layout.
  void controls_mark_dirty();
  // Tells the host of every control (control_attached).
  void controls_attach_notify();
  void controls_unhot();
  // Every control that remembers what was typed adds its current text to
  // its history.
  void histories_add();
  // Offers an upper-cased key to every control's hotkey test when the
  // key's modifier bits equal the host's hotkey modifier mode.
  bool control_hotkey(const KeyEvent& event);
  // Paints the controls (or the root control) into the canvas, each
  // clearing its pending redraw.
  void controls_paint(Canvas& canvas);
  // The union of the areas that shown, opaque controls cover, in window
  // coordinates; the background is not painted there.
  void covered_region_build(Region& region);
  // Exchanges the controls' options with the store (controls with
  // ControlOption::NotSaved are left out). After a load the host is told of
  // its controls, marks them dirty and asks for a relayout, whose answer is
  // returned; writing answers 0.
  int controls_state_exchange(VarStore& store);
  // Exchanges the values of the named controls that carry the tag
  // (kUnsetInt: all) and lack ControlOption::NoValueRestore (parts of other
  // controls are their owners' business); a load resets them first.
  void controls_restore(VarStore& store, int32_t tag);

  // The modifier bits a hotkey needs (Ctrl by default; 0: keys typed
  // without a modifier).
  int32_t hotkey_modifier_mode = kKeyFlagCtrl;

  // ======== The controls the host keeps ========
  Control* focused_control() const { return focused_; }
  Control* capture_control() const { return capture_; }
  Control* unclipped_control() const { return unclipped_; }
  // The control a helper window draws instead of a control list (null for
  // ordinary hosts).
  virtual Control* root_control_get() const { return nullptr; }
  // Where the corner of a helper window's client area lies on its root
  // control's canvas, for a helper in which the control paints at its own
  // coordinates (a drop-down list's popup): mouse points are moved by it.
  virtual Point root_offset_get() const { return Point(); }
  void unclipped_control_set(Control* control) { unclipped_ = control; }
  // The focus requests and releases of the controls: see "Keyboard focus"
  // below.
  bool focus_request(Control* control, bool with_notify = true);
  // Takes the focus from the control: the host's focus when it is the
  // focused control, else only its flag (with notices when notify is true).
  void focus_release(Control* control, bool notify);
  // The control takes or gives up the mouse capture.
  void control_capture_set(Control* control, bool on);
  // Nested captures (host/capture_stack.cpp): the capturing control, if
  // any, is stacked and the control captures; popping removes the
  // control's first stack entry and gives the capture back to the last one
  // stacked (or releases it). A control that leaves the host is forgotten
  // wherever it stands: when it was capturing, the last one stacked
  // captures again.
  void capture_push(Control* control);
  void capture_pop(Control* control);
  void capture_forget(Control* control);
  size_t capture_stack_size() const { return capture_stack_.size(); }

  // ======== The tick list ========
  // While it is not empty the host's tick timer runs and every member is
  // ticked (Control::tick).
  void tick_control_add(Control* control);
  bool tick_control_remove(Control* control);
  const std::vector<Control*>& tick_controls() const { return ticking_; }
  // Ticks every member once with the clock's time.
  void tick_all();

  // ======== Services ========
  // The window behind the host; null for a host that is no window.
  virtual WindowBase* host_window() { return nullptr; }
  // A canvas for measuring; null when there is none.
  virtual Canvas* host_canvas() { return nullptr; }
  // While frozen the host collects no invalidation.
  virtual bool host_is_frozen() const { return false; }
  // Holds the redraws (on) for a run of many small changes, and lets them
  // go again (off); the holds nest.
  virtual void host_redraw_hold(bool on) {}
  // Repaint a rectangle at the next paint: in canvas coordinates, or in
  // unscaled window coordinates for window-coordinate controls.
  virtual void host_invalidate(const Rect& rect, bool window_coordinates) {}
  virtual int32_t host_relayout_request() { return 0; }
  // Paints what is pending now.
  virtual void host_update() {}
  // Drops the keyboard and mouse input that waits.
  virtual void host_input_discard() {}
  virtual void host_scales_get(double* x, double* y) const;
  // Whether the canvas scales (anisotropic mapping).
  virtual bool host_is_scaled() const { return false; }
  // The canvas origin (scaled) and the client origin on the screen.
  virtual Point host_origin_get() const { return Point(); }
  virtual Point host_client_origin_screen_get() const { return Point(); }
  // The control border width (the BorderThickness setting in pixels), the
  // window's own border thickness and its control margin.
  virtual int host_control_border_width() const { return 1; }
  virtual int host_border_thickness() const { return 1; }
  virtual int host_control_margin() const { return 0; }
  virtual bool host_caret_create(int width, int height) { return false; }
  virtual bool host_caret_move(int x, int y) { return false; }
  virtual bool host_caret_show(bool on) { return false; }
  virtual void host_caret_destroy() {}
  // Starts or stops the timer of the tick list.
  virtual void host_tick_timer_set(bool on) {}
  virtual void host_capture_set(bool on) {}
  // Takes the system's keyboard focus for the window; false when refused.
  virtual bool host_system_focus_take() { return true; }
  virtual void host_cursor_show(ControlCursor cursor) {}
  // Shows a popup menu for the control at a screen point and answers the
  // chosen option (null: none, or no window to show it).
  virtual MenuOption* host_menu_popup(Menu* menu, Point screen_point, uint32_t flags, Control* control) {
    return nullptr;
  }
  // The window is being destroyed (no context menu opens then).
  virtual bool host_is_closing() const { return false; }
  // A key press offered to the window's own key handling (the last step of
  // a key item chosen in a control's menu); true when taken.
  virtual bool host_key_run(const KeyEvent& event) { return false; }
  virtual void host_balloon_hide() {}
  // Puts UTF-16 text on the clipboard.
  virtual bool host_clipboard_text_set(const String& wide_text) { return false; }
  // The primary selection: the UTF-16 text selected last (set), which a
  // middle click pastes (get; false when there is none).
  virtual void host_primary_text_set(const String& wide_text) {}
  virtual bool host_primary_text_get(String* wide_text) { return false; }
  // Milliseconds of the clock the host's timers run on.
  virtual uint32_t host_clock_now() const;
  // The argument of the command that is running.
  virtual void host_command_argument_set(int32_t argument) {}
  // The argument of the command being carried out (a menu item's).
  virtual int32_t host_command_argument_get() const { return 0; }
  // Runs a window command; false when there is no window to take it.
  virtual bool host_command_send(int32_t id, int32_t argument) { return false; }
  // The host's help document and default topic.
  virtual String host_help_file_get() const { return String(); }
  virtual String host_help_topic_get() const { return String(); }
  // Shows help for a control; the answer of the help launcher.
  virtual bool host_help_show(const String& file, const String& topic, Control* control) { return false; }
  // Opens, places and closes the helper window of an unclipped control.
  virtual ControlHost* host_unclipped_open(Control* control) { return nullptr; }
  virtual void host_unclipped_place(Control* control, ControlHost* helper) {}
  virtual void host_unclipped_close(Control* control, ControlHost* helper) {}

  // ======== What the window hears of its controls ========
  // Every receiver does nothing and answers false (no veto, not taken) in
  // the base; a concrete window overrides the ones it cares about. Any of
  // them may destroy the control or the window: the callers ask is_alive
  // afterwards.

  // ---- Links and commands ----
  // A control's command before the control sees it; true takes it.
  virtual bool control_command(Control* source, int32_t id) { return false; }
  virtual void control_added(Control* control) {}
  virtual void control_attached(Control* control) {}
  virtual void control_focus_changing(Control* control, bool gaining) {}
  virtual void control_focus_changed(Control* control, bool gaining) {}
  // Enables and disables controls by their dependencies.
  virtual void control_dependencies_apply() {}
  // A button among the host's controls was pressed and neither its command
  // nor its owners took it; true when handled.
  virtual bool button_pressed(ButtonControl* button) { return false; }

  // ---- Context menus ----
  // Before a control's menu is assembled: true takes the popup over (no
  // menu is shown).
  virtual bool control_menu_take(Control* control, Menu& menu, int32_t trigger, Point point) { return false; }
  // After the control and its owners added their items.
  virtual void control_menu_extend(Control* control, Menu& menu) {}
  // A key item chosen in a control's menu, offered to the window first;
  // true when taken.
  virtual bool control_key(Control* control, const KeyEvent& event) { return false; }

  // ---- Notices of the controls ----
  virtual bool table_cell_button_clicked(TableControl* table, int32_t row, int32_t column) { return false; }
  virtual bool tree_branch_added(TreeControl* tree, TreeControlBranch* branch) { return false; }
  virtual bool tree_branch_data(TreeControl* tree, TreeControlBranch* branch) { return false; }
  // Trees: a focus change about to be made (false refuses; the flags may be
  // changed), asked (true refuses) and made (the branch it left); a branch
  // about to be removed (true refuses) and removed (its path, leading
  // separator); a rename started, its new name (true refuses) and the name
  // it had; a paste about to be read under a branch (true refuses) and read
  // (the path of the pasted branch); a middle click (the branch under it or
  // null; true when taken).
  virtual bool tree_focus_setting(TreeControl* tree, TreeControlBranch* branch, TreeFocusFlags& flags) { return true; }
  virtual bool tree_focus_veto(TreeControl* tree, TreeControlBranch* branch, int32_t reason) { return false; }
  virtual void tree_focus_changed(TreeControl* tree, TreeControlBranch* old_branch, int32_t reason) {}
  virtual bool tree_branch_removing(TreeControl* tree, TreeControlBranch* branch) { return false; }
  virtual void tree_branch_removed(TreeControl* tree, const String& path) {}
  virtual void tree_rename_started(TreeControl* tree, TreeControlBranch* branch) {}
  virtual bool tree_rename_veto(TreeControl* tree, TreeControlBranch* branch, const String& name_wide) {
    return false;
  }
  virtual void tree_branch_renamed(TreeControl* tree, TreeControlBranch* branch, const String& old_name_wide) {}
  virtual bool tree_paste_veto(TreeControl* tree, TreeControlBranch* parent) { return false; }
  virtual void tree_pasted(TreeControl* tree, TreeControlBranch* parent, const String& path_wide, int32_t flags) {}
  virtual bool tree_middle_click(TreeControl* tree, Point point, int32_t flags, TreeControlBranch* branch) {
    return false;
  }
  virtual bool table_cell_value(TableControl* table, int32_t row, int32_t column, Control* source) { return false; }
  virtual bool table_cell_focus_veto(TableControl* table, int32_t row, int32_t column, bool entering) {
    return false;
  }
  virtual void table_cell_focus(TableControl* table, int32_t row, int32_t column, bool entering) {}
  virtual bool table_selection(TableControl* table, int32_t row, int32_t column, int32_t state) { return false; }
  // Rows of a table: each veto answers true to refuse. The count notices
  // come with a reason (1 removed by the command, 4 all deleted, 5 moved
  // out by a drag).
  virtual bool table_rows_removing(TableControl* table, int32_t first, int32_t last) { return false; }
  virtual bool table_rows_count_changing(TableControl* table, int32_t old_count, int32_t reason) { return false; }
  virtual void table_rows_removed(TableControl* table, int32_t first, int32_t last) {}
  virtual void table_rows_count_changed(TableControl* table, int32_t old_count, int32_t reason) {}
  // One step of a column or row move (to = from +- 1).
  virtual bool table_column_move_veto(TableControl* table, int32_t from, int32_t to) { return false; }
  virtual void table_column_moved(TableControl* table, int32_t from, int32_t to) {}
  virtual bool table_row_move_veto(TableControl* table, int32_t from, int32_t to) { return false; }
  virtual void table_row_moved(TableControl* table, int32_t from, int32_t to) {}
  // A cell's committed change: the new text (UTF-16) may be refused; the
  // old text follows the change. Flags: CellChangeFlag's bits.
  virtual bool table_cell_change_veto(TableControl* table, int32_t row, int32_t column, const String& text,
                                      uint32_t flags) {
    return false;
  }
  virtual void table_cell_changed(TableControl* table, int32_t row, int32_t column, const String& old_text,
                                  uint32_t flags) {}
  virtual void table_cell_mark_changed(TableControl* table, int32_t row, int32_t column, bool marked) {}
  // A cell of a column that asks for it changed: the window brings itself
  // up to date.
  virtual void table_update(TableControl* table) {}
  // An embedded cell control changed (its cell given).
  virtual void table_cell_control_changed(TableControl* table, Control* control, int32_t row, int32_t column) {}
  // The CSV export of a table: the options window before it runs and after
  // it closed (accepted or not), and the export itself, which the window
  // may carry out (true: done).
  virtual void table_export_dialog_prepare(TableControl* table, TableExportWindow& dialog) {}
  virtual void table_export_dialog_done(TableControl* table, TableExportWindow& dialog, bool accepted) {}
  virtual bool table_export_csv(TableControl* table, FlagWord<CsvExportFlag> flags, int32_t encoding, bool mark,
                                const String& wide_path) {
    return false;
  }
  // The CSV import of a table. Each "before" hook answers true to refuse
  // (the import ends without a message); table_import_choose true: the
  // window chose the file itself. table_import_file may change the code
  // page (0 the control's), the flags and the delimiter (0 detects it).
  virtual bool table_import_choose(TableControl* table) { return false; }
  virtual bool table_import_file(TableControl* table, const String& wide_path, int64_t size, int32_t& code_page,
                                 FlagWord<CsvImportFlag>& flags, char& delimiter) {
    return false;
  }
  virtual bool table_import_new_columns(TableControl* table, const std::vector<String>& wide_names) { return false; }
  virtual bool table_import_rows(TableControl* table, FlagWord<CsvImportFlag> flags) { return false; }
  virtual bool table_import_begin(TableControl* table) { return false; }
  // After the records (the row count before; the source: 3 a file, 0
  // bytes handed over), after the redraw, and at the end by the kind.
  virtual void table_import_read(TableControl* table, int32_t rows_before, int32_t source) {}
  virtual void table_import_done(TableControl* table) {}
  virtual void table_import_columns_added(TableControl* table, const std::vector<String>& wide_names) {}
  virtual void table_import_rows_added(TableControl* table, FlagWord<CsvImportFlag> flags, int32_t imported) {}
  // A tree's context menu: the window may build the whole of it (true),
  // and adds its own items for the focused branch after the controls'.
  virtual bool tree_menu_begin(TreeControl* tree) { return false; }
  virtual void branch_menu_add(TreeControl* tree, TreeControlBranch* branch, Menu& menu) {}
  // Every column's width is about to change and has changed (the command
  // id says how: 11064 default, 11145 minimize, 11456 fit).
  virtual void table_widths_changing(TableControl* table, int32_t command) {}
  virtual void table_widths_changed(TableControl* table, int32_t command) {}
  // A row-move drop: the window may take it over itself (true), or refuse
  // it (the veto, true).
  virtual bool table_drop_take(TableControl* table, int32_t dragged, int32_t target) { return false; }
  virtual bool table_drop_veto(TableControl* table, int32_t dragged, int32_t target) { return false; }
  // ---- Tables: cell editing, inserted and duplicated rows, cell clicks ----
  // An editor about to open on a cell (true refuses), opened, and closed
  // without storing.
  virtual bool table_edit_veto(TableControl* table, int32_t row, int32_t column, int32_t reason) { return false; }
  virtual void table_edit_started(TableControl* table, int32_t row, int32_t column, int32_t reason) {}
  virtual void table_edit_cancelled(TableControl* table, int32_t row, int32_t column) {}
  // Rows about to be inserted at an index (true refuses) and inserted; a
  // row about to be duplicated (true refuses) and its copy made.
  virtual bool table_rows_insert_veto(TableControl* table, int32_t index, int32_t count, int32_t reason) {
    return false;
  }
  virtual void table_rows_inserted(TableControl* table, int32_t index, int32_t count, int32_t reason) {}
  virtual bool table_row_duplicate_veto(TableControl* table, int32_t source) { return false; }
  virtual void table_row_duplicated(TableControl* table, int32_t source, int32_t copy) {}
  // A click or a double click on a cell; true takes it.
  virtual bool table_cell_click(TableControl* table, int32_t row, int32_t column, Point point) { return false; }
  virtual bool table_cell_double_click(TableControl* table, int32_t row, int32_t column) { return false; }
  // The table's sort changed (column, direction, or cleared).
  virtual void table_sort_changed(TableControl* table) {}
  virtual void control_drop_down(Control* control, bool opened) {}
  virtual void control_edit_begins(Control* control) {}
  virtual void control_edit_ends(Control* control) {}
  // True keeps the entry.
  virtual bool list_entry_removing(Control* list, int32_t index) { return false; }
  virtual bool list_entry_removed(Control* list, int32_t index) { return false; }
  virtual void selection_change_begins(Control* control, int32_t reason) {}
  virtual void selection_change_ends(Control* control, int32_t reason) {}
  virtual void list_event_notice(Control* control, int32_t event) {}
  virtual bool list_event_query(Control* control, int32_t event) { return false; }
  // True refuses the item event.
  virtual bool item_event_veto(Control* control, int32_t event, void* item, int32_t flags) { return false; }
  virtual bool item_event_notice(Control* control, int32_t event, void* item, int32_t flags) { return false; }
  virtual void control_selection_changed(Control* control) {}
  virtual void scrollbar_changed(Scrollbar* scrollbar) {}
  // Lists: an entry was inserted; true refuses a new entry for editing or
  // a move of an entry by key; an entry was moved; the list scrolled.
  virtual void list_entry_inserted(Control* list, int32_t index) {}
  virtual bool list_entry_create_veto(Control* list, int32_t index) { return false; }
  virtual bool list_entry_move_veto(Control* list, int32_t from, int32_t to) { return false; }
  virtual void list_entry_moved(Control* list, int32_t from, int32_t to) {}
  virtual void list_scrolled(Control* list) {}
  // In-place rename of a list entry (controls/rename/): true refuses the
  // start; the rename started; at its end the text (UTF-16 when wide) may
  // be changed or cancel set, and true refuses the end (the editor stays
  // open); the rename ended, cancelled or not.
  virtual bool listbox_rename_starting(Control* list, int32_t index) { return false; }
  virtual void listbox_rename_started(Control* list, int32_t index) {}
  virtual bool listbox_rename_ending(Control* list, int32_t index, String& text, bool wide, bool& cancel) {
    return false;
  }
  virtual void listbox_rename_ended(Control* list, int32_t index, bool cancel) {}
  // Buttons: a check box or a radio changed (a button's click ends at
  // button_pressed above).
  virtual void checkbox_changed(Control* control, bool checked) {}
  virtual void radio_changed(Control* control, bool checked) {}
  // Comboboxes: the drop-down list opened.
  virtual void control_drop_down_opened(Control* control) {}
  // The work area of the monitor that holds a screen rectangle (screen
  // coordinates); false when the host knows of none.
  virtual bool host_work_area_get(const Rect& screen_rect, Rect& out) { return false; }
  // A top-level window of its own for a control that pops up (a drop-down
  // list) at a screen rectangle, holding the pointer while shown; null
  // when the host has none (the control then shows in the host).
  virtual ControlHost* host_popup_open(Control* control, const Rect& screen_rect) { return nullptr; }
  virtual void host_popup_close(Control* control, ControlHost* popup) {}
  // Asks the user a question with OK and Cancel; true for OK. A host that
  // cannot ask answers OK.
  virtual bool host_confirm(const char* title, const char* text) { return true; }
  // The same with UTF-16 texts.
  virtual bool host_confirm_wide(const String& title_wide, const String& text_wide) { return true; }
  // A message box (the message window's flags choose its icon); a host
  // that cannot show one shows nothing.
  virtual void host_message_show(const String& title_wide, const String& text_wide, uint32_t flags) {}

  // ======================================================================
  // Layout and keyboard focus (controls/layout/, host/host_focus.cpp)
  // ======================================================================

  // ---- Layout ----
  // Whether the controls can be laid out now (a window: it has its native
  // window and is not closing).
  virtual bool host_layout_ready() const { return true; }
  // The gap between controls in pixels (a window: its interface gap).
  virtual int host_gap_get() { return 1; }

  // ---- Keyboard focus ----
  // One control holds the host's focus at most. A request (focus_request)
  // is guarded against re-entry for the same control and runs
  // focus_control_set: a control that is not usable or focusable, or that
  // lives in another host, is refused; while a modal window is open it is
  // only remembered; the window takes the system's keyboard focus first
  // when it lacks it; a dependent subcontrol (one not independently
  // focusable) lets its owner take the host's focus and holds an inner
  // focus in it. With notify the host hears control_focus_changing before
  // and control_focus_changed after each side; any notice may destroy the
  // control or the window, and the routines stop with false then.
  bool focus_control_set(Control* control, bool with_notify);
  // focus_request(control, true) for a control that is alive.
  bool focus_control(Control* control);
  // Takes the focus from the focused control.
  void focus_clear(bool with_notify);
  // focus_release(control, true).
  void focus_release_from(Control* control) { focus_release(control, true); }
  // The control to give the focus back to later (null: none); a dead one
  // reads as none.
  void focus_remember(Control* control);
  Control* focus_remembered() const { return remembered_.get(); }
  // The control that gets the focus when nothing was remembered.
  void focus_default_set(Control* control) { default_focus_ = ControlRef(control); }
  Control* focus_default_get() const { return default_focus_.get(); }
  // While positive, activation changes leave the control focus alone.
  int32_t focus_suppression = 0;
  // Remembers the focused control and clears the focus.
  void focus_save();
  // Gives the focus back to the remembered control, else (when nothing is
  // focused and the window holds the system focus) to the default one.
  void focus_restore();
  // The control-focus part of an activation change: deactivating switches
  // every hot look off and clears the focus, remembering the control;
  // activating gives it back (when it still lives and is usable). True
  // when the focus changed.
  bool activation_focus(bool active);
  // Tab (forward) and Shift+Tab: the next or previous control, in the
  // host's order, that can take the focus, is not skipped by stepping and
  // is no dependent subcontrol, wrapping at the ends. False when there is
  // none.
  bool focus_step(bool forward);
  // Ctrl+Tab (forward) and Ctrl+Shift+Tab: steps the folder control
  // (drawer) around the focused control, else the first shown one. False
  // when there is none.
  bool page_step(bool backward);
  // Every control's focus_hook.
  void controls_focus_hook();
  // The system's keyboard focus for the window: false while a modal window
  // is open or without a native window; the focus is cleared first when
  // the window lacks it.
  bool system_focus_take();

  // ---- Services of the focus ----
  // A modal window is open over the host: focus requests are only
  // remembered.
  virtual bool host_modal_open() const { return false; }
  // The window is created, not closing and visible.
  virtual bool host_focus_possible() const { return true; }
  // The window holds the system's keyboard focus (or keeps it by itself).
  virtual bool host_has_system_focus() const { return true; }
  // Leaves the menu bar's keyboard mode.
  virtual void host_menu_bar_mode_leave() {}

  // ---- Editboxes and the clipboard (the editbox text model) ----
  // A caret is about to move (true vetoes; the position may be changed
  // instead), it moved, the first shown line changed.
  virtual bool editbox_caret_moving(Editbox* editbox, int32_t& position) { return false; }
  virtual void editbox_caret_moved(Editbox* editbox) {}
  virtual void editbox_scrolled(Editbox* editbox) {}
  // An editbox's text is about to change its width (undo, the Unicode
  // switch, a paste): true refuses.
  virtual bool editbox_width_veto(Editbox* editbox, int32_t width) { return false; }
  // A control's font changed (fixed pitch switched).
  virtual void control_font_changed(Control* control) {}
  // The clipboard's Unicode text; false when there is none.
  virtual bool host_clipboard_text_get(String& wide_text) { return false; }
  virtual bool host_clipboard_has_files() { return false; }
  // A control came to take dropped files: the window becomes a drop
  // target for them (once it has its native window).
  virtual void host_files_drop_want() {}
  // The files on the clipboard (UTF-16 paths in the program's form).
  virtual bool host_clipboard_files_get(std::vector<String>& wide_paths) { return false; }
  // Bytes on the clipboard under a format registered by name (the name is
  // the MIME type other programs see); false when the clipboard cannot
  // take them, or holds none of that format.
  virtual bool host_clipboard_data_set(const char* format_name, const String& bytes) { return false; }
  virtual bool host_clipboard_data_get(const char* format_name, String& bytes) { return false; }
  virtual bool host_clipboard_has_format(const char* format_name) { return false; }
  // The clipboard holds text to paste (an editbox's menu asks).
  virtual bool host_clipboard_has_text() {
    String wide;
    return host_clipboard_text_get(wide);
  }

  // ======================================================================
  // Input routing, hover and balloon help (controls/input/)
  // ======================================================================

  // ---- Hover ----
  // The controls marked hovered (Control::hover_flag_set keeps the list).
  void hover_list_add(Control* control);
  void hover_list_remove(Control* control);
  bool hover_list_contains(const Control* control) const;
  // Leave processing for every control of the list (the list is empty
  // afterwards).
  void hover_clear_all();
  // The pointer now: its point in canvas coordinates, the buttons and the
  // modifier keys held; false when the pointer is not over the window (or
  // there is none).
  virtual bool host_cursor_get(MouseEvent* pointer) const { return false; }
  // The pointer on the screen; false when unknown.
  virtual bool host_cursor_screen_get(Point* screen_point) const { return false; }
  // The horizontal resolution of the screen (the click tolerance is a
  // tenth of it).
  virtual int host_dpi_x() const { return 96; }

  // ---- Balloon help ----
  // A control became hovered: a shown balloon goes unless its state keeps
  // it or it belongs to that control.
  virtual void host_balloon_entered(Control* control) {}
  // The control's balloon help is pending at the point: the balloon service
  // shows it (after its rest time) for that control. True when it is shown
  // or on its way for the control.
  virtual bool host_balloon_pending(Control* control, Point point) { return false; }
  // The mouse left the window: the balloon goes unless its state keeps it.
  virtual void host_balloon_window_left() { host_balloon_hide(); }
  // The control leaves the host's list (detached or destroyed): a balloon
  // that describes it goes.
  virtual void host_balloon_control_gone(Control* control) {}

 private:
  std::vector<ControlRef> hovered_;

  ControlRef remembered_;
  ControlRef default_focus_;

  Control* first_ = nullptr;
  Control* last_ = nullptr;
  Control* cursor_ = nullptr;
  Control* focused_ = nullptr;
  Control* capture_ = nullptr;
  std::vector<ControlRef> capture_stack_;  // the controls that captured before
  Control* unclipped_ = nullptr;
  std::vector<Control*> ticking_;

  // Walk helpers: the first control from `from` on that matches.
  template <class Match>
  Control* walk_from(Control* from, Match match);
};
