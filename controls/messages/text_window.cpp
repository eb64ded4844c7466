// The text window: its text and flags, its arrangement and first size, its
// commands and keys, the text opened in the desktop's editor, the modal run
// and text_window_show.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "controls/button/tw_feature_button.h"
#include "controls/control/tw_command_ids.h"
#include "controls/control/tw_input_events.h"
#include "controls/layout/tw_text_measure.h"
#include "controls/messages/tw_message_window.h"
#include "controls/messages/tw_text_window.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_path.h"
#include "storage/tw_temp_file.h"
#include "system/tw_error_text.h"
#include "system/tw_message_pump.h"
#include "system/tw_person_paths.h"
#include "system/tw_shell.h"
#include "window/tw_error_box.h"
#include "window/tw_keys.h"
#include "window/tw_framework.h"
#include "window/tw_menu.h"
#include "window/tw_message_box_hook.h"

namespace {

// The first button of a row starts the button row below the text.
constexpr LayoutFlag kTextButtonFirst = LayoutFlag::NewRow | LayoutFlag::VerticalGapAgain | LayoutFlag::ButtonRow;
// The menu button starts that row on its own, before the button row.
constexpr LayoutFlag kTextMenuButton = LayoutFlag::NewRow | LayoutFlag::VerticalGapAgain | LayoutFlag::FixedWidth;
constexpr int kTextLinesWide = 24;              // more lines than this: at least 70 characters wide
// The share of the work area's width and height that the window's own sizing aims to stay within.
constexpr double kTextWorkShare = 0.9;

// The commands the text editbox carries out for the window.
bool text_command_is_editbox(int id) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::Deselect:
    case CommandId::SearchContinue:
    case CommandId::Search:
    case CommandId::SelectAll:
    case CommandId::ContextMenuKeyboard:
    case CommandId::Statistics:
    case CommandId::Speak:
    case CommandId::SaveToFile:
    case CommandId::PrintFeature:
      return true;
    default:
      return false;
  }
}

// The commands the window carries out itself: their buttons leave it open.
bool text_command_is_action(int id) {
  // Some of these ids are also in the editbox list above. command() asks that list first, so the
  // editbox carries them out; this list only keeps their buttons from closing the window.
  switch (static_cast<CommandId>(id)) {
    case CommandId::CopyText:
    case CommandId::SaveToFile:
    case CommandId::PrintFeature:
    case CommandId::ContextMenuKeyboard:
      return true;
    default:
      return false;
  }
}

// The length of a UTF-16 text that ends with a zero unit.
int text_wide_length(const char16_t* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

constexpr const char16_t* kExternalEditorTitle = u"Open in external editor";

}  // namespace

bool TextWindowText::context_menu_build(Control* origin, int x, int y) {
  // Added before the editbox builds its own entries, so that this one and the separator come
  // first.
  context_menu().item_add("Open in external editor", command_value(CommandId::OpenInExternalEditor), nullptr,
                          MenuOptionFlag::None);
  context_menu().separator_add();
  return Editbox::context_menu_build(origin, x, y);
}

TextWindow::TextWindow() {
  state_words().style = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::MaximizeBox |
                        WindowStyle::MinimizeBox | WindowStyle::Sizable | WindowStyle::Modal;
  text_control.edit_options.add(EditOption::MultiLine | EditOption::ReadOnly);
  text_control.edit_options.remove(EditOption::SelectOnFocus);
  // The text takes the height the window has to spare, so enlarging the window shows more lines.
  text_control.state_set(ControlState::FillsRowHeight, true);
  text_control.height_lines = 4;
  text_control.window_set(this);
  layout_flags_set(FlagWord<ArrangeFlag>(ArrangeFlag::None));
}

ButtonControl* TextWindow::button_add(const char* caption, int32_t command) {
  auto* b = new ButtonControl();
  control_adopt(b);
  b->text_set(caption ? caption : "");
  b->commands.main = command;
  // The order in this list is the order of the button row, and Enter takes the first button in it
  // that closes the window.
  buttons.push_back(b);
  return b;
}

ButtonControl* TextWindow::button_add(const char* caption, int32_t command, const char* balloon_text, Picture* picture,
                                     const char* hotkey_text) {
  ButtonControl* b = button_add(caption, command);
  // The picture is borrowed, not owned, so it must outlive the button.
  if (picture) b->picture.set_borrowed(picture);
  b->balloon_help_set(nullptr, balloon_text, hotkey_text);
  return b;
}

ButtonControl* TextWindow::copy_button_add() {
  return button_add("Copy", command_value(CommandId::CopyText), "Copy the text to the clipboard.", &g_picture_copy,
                    nullptr);
}

ButtonControl* TextWindow::exit_button_add() {
  return button_add("Exit", kCommandExit, "Close the window.", &g_picture_exit, nullptr);
}

ButtonControl* TextWindow::print_button_add() {
  return button_add("Print", command_value(CommandId::PrintFeature), "Print the text.", &g_picture_print, nullptr);
}

ButtonControl* TextWindow::save_as_button_add() {
  return button_add("Save As", command_value(CommandId::SaveToFile), "Save the text to a file.", &g_picture_save_as,
                    nullptr);
}

ButtonControl* TextWindow::menu_button_add() {
  ButtonControl* b = button_add("", command_value(CommandId::ContextMenuKeyboard));
  feature_menu_button_style(*b);
  return b;
}

void TextWindow::text_set_wide(const char16_t* text, int length) {
  String wide;
  // A null text or a length of zero or less shows as an empty text.
  if (text && length > 0) wide.assign_wide(text, length);
  text_control.text_set_wide(wide.length ? wide.w_str() : u"");
}

void TextWindow::prepare(WindowBase* owner_window, const char* title_text, const char* text,
                         FlagWord<TextWindowFlag> flags) {
  // The steps build on each other: owner, editbox options, text and buttons are settled before
  // create(), and the size and layout follow once there is a window to measure. Nothing here waits
  // for the person; run_loop() does that.
  text_flags = flags;
  FlagWord<WindowStyle> remembered = state_words().style;
  // Starts at the root owner and climbs past owners that are closing or have no window. If none is
  // left, the window opens without an owner.
  WindowBase* resolved = WindowBase::is_alive(owner_window) ? WindowBase::root_owner_get(owner_window) : nullptr;
  while (WindowBase::is_alive(resolved) && (resolved->is_closing() || !resolved->hwnd())) resolved = resolved->owner();
  if (!WindowBase::is_alive(resolved) || !resolved->hwnd()) resolved = nullptr;
  // The flags act on the editbox.
  Editbox& e = text_control;
  if (flags.has(TextWindowFlag::Centred)) e.text_box.alignment_set(TextBox::kAlignCentre);
  if (flags.has(TextWindowFlag::NoWrapOption)) e.edit_options.add(EditOption::WordWrapOff);
  e.word_wrap_set(!flags.has(TextWindowFlag::NoWrap | TextWindowFlag::NoWrapOption));
  if (flags.has(TextWindowFlag::NoCaret)) {
    e.edit_options.add(EditOption::NoCaret);
  } else {
    e.edit_options.remove(EditOption::NoCaret | EditOption::NoFixedPitchChoice);
  }
  // Comes after the NoCaret step on purpose: with both flags set, Editable wins and the caret
  // stays.
  if (flags.has(TextWindowFlag::Editable)) e.edit_options.remove(EditOption::ReadOnly | EditOption::NoCaret);
  parent_set(resolved);
  if (text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // Tested before the byte-order mark, since Wide already says how the pointer is to be read.
    if (flags.has(TextWindowFlag::Wide)) {
      const auto* wide = reinterpret_cast<const char16_t*>(text);
      text_set_wide(wide, text_wide_length(wide));
    } else if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
      // A byte-order mark: UTF-16 after it.
      const auto* wide = reinterpret_cast<const char16_t*>(text + 2);
      // The mark itself is skipped: the bytes FF FE 41 00 00 00 give the text "A".
      text_set_wide(wide, text_wide_length(wide));
    } else {
      String wide;
      // Narrow text without a mark is taken as code page 1252 up to its zero byte.
      multibyte_to_wide(text, INT_MAX, &wide, 1252);
      text_control.text_set_wide(wide.length ? wide.w_str() : u"");
    }
  }
  if (title_text) title_set(title_text);
  // The standard buttons the flags ask for; without one that closes the
  // window, an OK button comes first.
  if (buttons.empty() && !flags.has(TextWindowFlag::ExitButton)) button_add("`OK", kCommandOk);
  if (flags.has(TextWindowFlag::CopyButton)) copy_button_add();
  if (flags.has(TextWindowFlag::SaveAsButton)) save_as_button_add();
  if (flags.has(TextWindowFlag::PrintButton)) print_button_add();
  if (flags.has(TextWindowFlag::ExitButton)) exit_button_add();
  if (flags.has(TextWindowFlag::CopyButton | TextWindowFlag::SaveAsButton | TextWindowFlag::PrintButton |
                TextWindowFlag::ExitButton))
    menu_button_add();
  window_placement().size_applied = true;
  // The show styles are held back here, so that the first size and layout are done before the
  // window is activated below.
  if (!create(remembered.without(WindowStyle::Show | WindowStyle::ShowFront))) return;
  window_main_role_release(this);
  if (!resolved && native_text_get().is_empty() && title_text) caption_native_set(title_text);
  size_initial();
  // Sizing and arranging can run other handlers that destroy the window, so each step is followed
  // by this test.
  if (!WindowBase::is_alive(this)) return;
  relayout_now();
  if (!WindowBase::is_alive(this)) return;
  if (flags.has(TextWindowFlag::OwnerFront) && WindowBase::is_alive(owner())) {
    if (owner()->is_minimized()) owner()->restore_and_activate();
    bring_to_front();
    activate_window();
  } else if (remembered.has(WindowStyle::ShowFront)) {
    activate_window();
  } else {
    activate_window();
  }
}

int32_t TextWindow::run_loop() {
  // Reset for each run, so a loop that ends without a button or key setting a code returns 0.
  window_identity().exit_code = 0;
  if (window_system_is_headless()) {
    // Nobody can read it: the text goes to standard output.
    String wide, utf8;
    text_control.text_get_wide(wide);
    if (wide.length) wide_to_multibyte(wide.w_str(), INT_MAX, &utf8, CP_UTF8, nullptr, 0);
    std::fprintf(stdout, "%s\n", utf8.c_str());
    std::fflush(stdout);
    if (hwnd() && !is_closing()) close(CloseFlag::None);
    return window_identity().exit_code;
  }
  message_queue_pump_without_input();
  // The messages just handled may have destroyed the window, and its exit code can then no longer
  // be read. The same holds after the modal loop.
  if (!WindowBase::is_alive(this)) return 0;
  if (hwnd() && !is_closing()) message_loop_run();
  if (!WindowBase::is_alive(this)) return 0;
  return window_identity().exit_code;
}

int32_t TextWindow::show(WindowBase* owner_window, const char* title_text, const char* text,
                         FlagWord<TextWindowFlag> flags) {
  prepare(owner_window, title_text, text, flags);
  return run_loop();
}

// Four text lines; a line height below 1 counts as 1, so the minimum is never zero.
int TextWindow::min_height_get() { return 4 * std::max(1, text_control.line_height_ensure()); }

void TextWindow::height_fit() {
  if (!hwnd()) return;
  int needed = text_control.lines_height_get(std::max(1, text_control.line_count()));
  int now = text_control.rect_get().height();
  // Only the difference is applied to the frame, so borders and buttons need no measuring: text
  // that needs 300 but has 200 turns a frame of 260 into 360.
  int difference = needed - now;
  if (difference == 0) return;
  // Where the window stands (not its size at the origin): only its bottom
  // moves.
  Rect r;
  frame_rect_get(&r);
  Rect work = work_area_get();
  int height = std::clamp(r.height() + difference, min_height_get(), static_cast<int>(kTextWorkShare * work.height()));
  // The bottom edge is inclusive, hence the - 1: top 100 and height 300 give bottom 399.
  frame_rect_set(Rect(r.left, r.top, r.right, r.top + height - 1), 1);
}

int TextWindow::button_rows_height() {
  if (buttons.empty()) return 0;
  // The menu button stands beside the first row and adds none.
  int in_rows = 0;
  bool menu_seen = false;
  for (ButtonControl* b : buttons) {
    if (!menu_seen && b->commands.main == command_value(CommandId::ContextMenuKeyboard)) {
      menu_seen = true;
    } else {
      ++in_rows;
    }
  }
  // Rounds up to whole rows: 5 buttons at 2 per row give (5 + 1) / 2 = 3. A buttons_per_row below
  // 1 means a single row.
  const int rows = buttons_per_row < 1 ? 1 : std::max(1, (in_rows + buttons_per_row - 1) / buttons_per_row);
  const int g = gap_get();
  // The first button's height stands for all rows. Two rows of height 24 with a gap of 6 take 2 *
  // 30 + 6 = 66.
  return rows * (buttons[0]->natural_height_get(0) + g) + g;
}

void TextWindow::size_initial() {
  if (!hwnd()) return;
  Rect work = work_area_get();
  int frame_w = frame_horizontal_get(), frame_h = frame_vertical_get();
  int g = gap_get();
  int border = 2 * text_control.border_px();
  int bar = text_control.scrollbar_thickness_get();
  text_control.text_measure_prepare();
  int text_w = text_control.natural_width_get();
  // The unwrapped text: its widest line, and at least 70 characters for a
  // long text.
  int widest = text_box_unwrapped_width(text_control.text_box) + text_control.inner_margins.horizontal_get(this);
  // Exactly 24 lines do not widen the window; the 25th does.
  if (text_control.line_count() > kTextLinesWide) widest = std::max(widest, static_cast<int>(text_units_to_pixels(70)));
  text_w = std::max(text_w, widest);
  // The button row at its natural widths; beside a menu button the others
  // take the row's common width, so that they never reach over it.
  int row = 0, widest_button = 0, others = 0, menu_width = -1;
  for (ButtonControl* b : buttons) {
    if (menu_width < 0 && b->commands.main == command_value(CommandId::ContextMenuKeyboard)) {
      menu_width = b->natural_width_get();
      continue;
    }
    row += b->natural_width_get() + g;
    widest_button = std::max(widest_button, b->natural_width_get());
    ++others;
  }
  // Takes the larger of the natural widths and equal widths. Buttons of 60, 80 and 70 with a gap
  // of 6 sum to 228; at equal width with a padding of 20 they need 3 * 106 = 318, and a menu
  // button of 30 makes the row 354.
  if (menu_width >= 0)
    row = menu_width + g + std::max(row, others * (widest_button + font_units_to_pixels(2.0, host_canvas()) + g));
  int width = std::min(static_cast<int>(kTextWorkShare * work.width()), max_width);
  width = std::min(width, text_w + 4 * g + bar + border + frame_w);
  // Applied last, so the buttons win: a row wider than the work area share or max_width still gets
  // its full width.
  width = std::max(width, row + 2 * g + frame_w);
  // The text takes at least its minimum height, and the buttons their rows
  // below it.
  int text_h = std::max(text_control.lines_height_get(std::max(1, text_control.line_count())), min_height_get());
  int height = text_h + border + button_rows_height() + frame_h + 2 * g;
  // Text that does not wrap may need a horizontal scrollbar, so its thickness is added.
  if (!text_control.word_wrap_get()) height += bar;
  // A long text stops at the share of the work area, and the rest is reached by scrolling.
  height = std::min(height, static_cast<int>(kTextWorkShare * work.height()));
  center(Size{width, height});
}

void TextWindow::arrange_before_sizing() {
  ArrangeList list;
  arrange_leading(list);
  // Entries put before the text stand in their own rows above it.
  list.entry_add(&text_control, list.empty() ? FlagWord<LayoutFlag>(LayoutFlag::FillsRowHeight)
                                             : LayoutFlag::FillsRowHeight | LayoutFlag::NewRow);
  if (grouped_buttons) {
    // The group is built at the first arrangement and reused afterwards, so it holds the buttons
    // that were in the list at that moment.
    if (!button_group) {
      button_group = new Groupbox();
      control_adopt(button_group);
      for (ButtonControl* b : buttons) button_group->control_add(b, LayoutFlag::None);
    }
    list.entry_add(button_group, LayoutFlag::NewRow);
  } else {
    // The menu button stands apart at the left end of the first row, at its
    // own width; the row of the other buttons keeps its alignment.
    std::vector<ButtonControl*> row;
    ButtonControl* menu = nullptr;
    for (ButtonControl* b : buttons) {
      // Only the first button with this command becomes the menu button; a further one joins the
      // ordinary row.
      if (b->commands.main == command_value(CommandId::ContextMenuKeyboard) && !menu) {
        menu = b;
      } else {
        row.push_back(b);
      }
    }
    if (menu) list.entry_add(menu, kTextMenuButton);
    int per_row = buttons_per_row < 1 ? static_cast<int>(row.size()) : buttons_per_row;
    for (size_t i = 0; i < row.size(); ++i) {
      // With 7 buttons at 3 per row, the buttons 0, 3 and 6 start a row.
      bool first_of_row = per_row > 0 && i % static_cast<size_t>(per_row) == 0;
      FlagWord<LayoutFlag> flags = first_of_row ? kTextButtonFirst : LayoutFlag::FixedWidth;
      // The menu button has already started the row, so the first ordinary button continues it and
      // keeps only ButtonRow.
      if (i == 0 && menu) flags.remove(LayoutFlag::NewRow | LayoutFlag::VerticalGapAgain);
      list.entry_add(row[i], flags);
    }
  }
  // Rebuilt from nothing on each arrangement, otherwise the controls would be entered twice.
  layout_edit().clear();
  for (const ControlPosition& p : list.block_get()) layout_edit().entry_add(p.control, p.flags);
  Window::arrange_before_sizing();
}

bool TextWindow::external_editor_open() {
  // The text as the editbox holds it; UTF-16 is marked for the editor.
  String bytes;
  if (text_control.is_wide()) {
    // Both lengths are passed because UTF-16 text contains zero bytes, at which a plain string
    // would end.
    bytes.assign_concat("\xFF\xFE", 2, text_control.text.c_str(), text_control.text.length);
  } else {
    bytes = text_control.text;
  }
  String path;
  if (!temp_file_with_extension(&path, bytes, "txt")) {
    String message;
    message.assign_wide(u"Unable to create a temporary file.\r\n\r\n");
    message.append_string(last_error_text_w());
    error_box_show_wide(this, nullptr, message.w_str(), kExternalEditorTitle);
    return false;
  }
  // The editor may read it at any time until the program ends.
  temp_file_register(path);
  String wide;
  path_to_wide(path, &wide);
  if (shell_open_w(wide.w_str(), nullptr, SW_SHOWNORMAL)) return true;
  String message;
  message.assign_wide(u"Unable to open file:\r\n");
  message.append_string(path_for_person(wide));
  message.append_wide(u"\r\n\r\n");
  message.append_string(last_error_text_w());
  // The window is tested again after the attempt to open the file, since it becomes the owner of
  // the error box.
  if (WindowBase::is_alive(this)) error_box_show_wide(this, nullptr, message.w_str(), kExternalEditorTitle);
  return false;
}

void TextWindow::command(int id) {
  if (id == command_value(CommandId::OpenInExternalEditor)) {
    external_editor_open();
    return;
  }
  // Comes before the button loop, so a Save As or Print button runs the editbox's command and does
  // not end the window.
  if (text_command_is_editbox(id)) {
    text_control.command_run(id, FlagWord<CommandRunFlag>(), 0);
    return;
  }
  if (id == command_value(CommandId::CopyText)) {
    String wide;
    text_control.text_get_wide(wide);
    host_clipboard_text_set(wide);
    return;
  }
  for (ButtonControl* b : buttons) {
    // Any other command that belongs to a button closes the window with its id as the result.
    // kCommandNone is left out, as it would match a button that has no command.
    if (b->commands.main == id && id != kCommandNone && !text_command_is_action(id)) {
      window_identity().exit_code = id;
      close(CloseFlag::None);
      return;
    }
  }
  Window::command(id);
}

bool TextWindow::button_pressed(ButtonControl* button) {
  for (ButtonControl* b : buttons) {
    if (b == button) {
      // Actions go through command() and leave the window open; any other button ends it with its
      // own command as the exit code.
      if (text_command_is_action(b->commands.main)) {
        command(b->commands.main);
        return true;
      }
      window_identity().exit_code = b->commands.main;
      close(CloseFlag::None);
      return true;
    }
  }
  return false;
}

bool TextWindow::control_command(Control* source, int32_t id) {
  // Requests from the editbox itself are refused, because command() would only send them back to
  // it.
  if (id != command_value(CommandId::ContextMenuKeyboard) || source == &text_control) return false;
  if (std::find(buttons.begin(), buttons.end(), source) == buttons.end()) return false;
  command(id);
  return true;
}

bool TextWindow::mouse_button_hook(int x, int y, int32_t mouse_flags) {
  const MouseEvent event = MouseEvent::from_word(Point(x, y), mouse_flags);
  if (event.buttons.has(MouseButton::Left) && event.flags.has(MouseFlag::Click)) {
    Point p = event.point;
    for (ButtonControl* b : buttons) {
      if (b->is_usable() && b->hit_test(p, 0)) return button_pressed(b);
    }
  }
  return Window::mouse_button_hook(x, y, mouse_flags);
}

bool TextWindow::key_down_hook(int32_t key, int32_t key_flags) {
  int32_t modifiers = key_flags & kKeyFlagModifiers;
  if (key == kKeyEsc && modifiers == 0) {
    // Handled before the base class sees the key, so Escape closes the window with -1 whatever has
    // the focus.
    window_identity().exit_code = -1;
    close(CloseFlag::None);
    return true;
  }
  if (Window::key_down_hook(key, key_flags)) return true;
  // The base class may have closed or destroyed the window, so the Enter step must not read its
  // buttons then.
  if (!WindowBase::is_alive(this) || is_closing()) return true;
  if (key == kKeyEnter && modifiers == 0) {
    // Enter presses the first button that closes the window.
    for (ButtonControl* b : buttons)
      if (!text_command_is_action(b->commands.main)) return button_pressed(b);
  }
  return false;
}

bool TextWindow::key(int32_t key, int32_t flags) {
  if (Window::key(key, flags)) return true;
  if (!WindowBase::is_alive(this) || is_closing()) return true;
  // Keys nobody used go on to the text, so it can be scrolled while a button has the focus. With
  // the focus on the text itself, passing the key on would give it to the editbox a second time.
  if (focused_control() == &text_control || !text_control.is_usable()) return false;
  return text_control.key_dispatch(KeyEvent::from_word(key, flags, key_repeat_now()));
}

void TextWindow::sizing_rect_adjust(Rect* rect) {
  // The base class adjusts the rectangle first, so the minimum height holds for its result too.
  Window::sizing_rect_adjust(rect);
  // At least four text lines high.
  int lowest = rect->top + min_height_get() + frame_vertical_get() - 1;
  // Only the bottom edge moves; the top stays where the person put it.
  if (rect->bottom < lowest) rect->bottom = lowest;
}

TextWindow* text_window_show(WindowBase* owner, const char* title, const void* text, Picture* picture,
                             FlagWord<TextWindowFlag> flags) {
  // A null or empty text opens nothing. The result is null after a modal run as well, so only
  // ReturnOpen yields a window.
  if (!text) return nullptr;
  const auto* bytes = static_cast<const char*>(text);
  bool wide = flags.has(TextWindowFlag::Wide);
  // Wide text is tested by whole units, since a first character such as U+0100 has a zero low byte
  // without being empty.
  if (wide ? *static_cast<const char16_t*>(text) == 0 : *bytes == 0) return nullptr;
  auto window = std::make_unique<TextWindow>();
  if (picture) window->icon_set(picture);
  if (flags.has(TextWindowFlag::ReturnOpen)) {
    window->prepare(owner, title, bytes, flags);
    // The caller takes over the window object and has to delete it; no loop is run for it here.
    return window.release();
  }
  // Runs modally, and the window object is deleted on return, so the exit code is not passed on.
  window->show(owner, title, bytes, flags);
  return nullptr;
}
