// Framework start-up and shutdown, the program entry and the program run at
// exit.
#include "window/tw_framework.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <vector>

#include "core/tw_codepage_convert.h"
#include "core/tw_globals.h"
#include "core/tw_product.h"
#include "draw/tw_canvas.h"
#include "draw/tw_clipboard_image.h"
#include "draw/tw_picture_globals.h"
#include "draw/tw_print.h"
#include "draw/tw_shape.h"
#include "draw/tw_skin_table.h"
#include "draw/tw_surface_objects.h"
#include "net/tw_crash_report_send.h"
#include "net/tw_ssl.h"
#include "platform/crash.h"
#include "platform/handle.h"
#include "platform/ipc.h"
#include "platform/module.h"
#include "platform/presenter.h"
#include "platform/process.h"
#include "platform/threads.h"
#include "storage/tw_config.h"
#include "storage/tw_config_bootstrap.h"
#include "storage/tw_file_query.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_temp_file.h"
#include "system/tw_com.h"
#include "system/tw_crash.h"
#include "system/tw_gdi.h"
#include "system/tw_known_folders.h"
#include "system/tw_message_pump.h"
#include "system/tw_out_of_memory_report.h"
#include "system/tw_sound.h"
#include "system/tw_thread.h"
#include "system/tw_ticks.h"
#include "system/tw_user.h"
#include "window/tw_balloon_door.h"
#include "window/tw_error_box.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keyboard_hook.h"
#include "window/tw_keys.h"
#include "window/tw_window.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_private.h"

namespace {

// Brings the framework's process-wide services up and down around the product's main function and
// keeps their state in one FrameworkState reached through fw(). framework_startup connects the
// settings, drawing and print layers to the windows through function hooks, then registers window
// classes, cursors and messages; framework_shutdown takes back part of this and does nothing when
// start-up did not run. framework_program_run calls product_main and then the clean-up in a fixed
// order, but does not call framework_startup itself. The program to run at exit is held apart from
// FrameworkState and is started after the shutdown.
struct FrameworkState {
  bool started = false;
  HINSTANCE instance = nullptr;
  HCURSOR cursors[14] = {};
  HBRUSH brush_black = nullptr;
  HBRUSH brush_grey = nullptr;
  HBRUSH brush_white = nullptr;
  HPEN pen_black = nullptr;
  uint32_t taskbar_created = 0;
  uint32_t taskbar_button_created = 0;
  uint32_t wheel_message = 0;
  uint32_t last_input_tick = 0;
  uint32_t last_activity_tick = 0;
  uint32_t startup_ms = 0;
  std::vector<FrameworkCommandHook> command_hooks;
};

// Built at the first call, so the getters work before start-up too and then answer zero or null.
FrameworkState& fw() {
  static FrameworkState state;
  return state;
}

uint32_t g_start_tick = 0;
int g_show_command = SW_SHOWNORMAL;

// An empty file means that nothing is registered.
struct ExitLaunch {
  String file, parameters, folder;  // UTF-16
};

ExitLaunch& exit_launch() {
  static ExitLaunch launch;
  return launch;
}

// ---- Settings hooks ----

uint32_t hook_message_register(const char* name) { return RegisterWindowMessageA(name); }

// The program's own top-level windows, then the windows of its other
// running processes (through the per-user socket).
void hook_broadcast_post(uint32_t message, uint32_t wparam, int32_t lparam) {
  PostMessageA(HWND_BROADCAST, message, wparam, lparam);
  ipc_post_to_other_instances(message, wparam, lparam);
}

// Both sizes are written even when the answer is false; false means that one of them is zero or
// negative.
bool hook_primary_screen_size(int* width, int* height) {
  *width = screen_width_get();
  *height = screen_height_get();
  return *width > 0 && *height > 0;
}

int hook_screen_dpi_y() { return screen_dpi_y_get(); }

// The hook gets the caption first, error_box_show the text first; the swap here is needed.
void hook_error_box(const char* caption, const char* text) { error_box_show(nullptr, nullptr, text, caption); }

// A print that fails (a PDF that cannot be written, a page or a printer
// the spooler refuses) is said in an error box over the window that
// printed.
void hook_printer_error(HWND owner, const String& message_wide, const char* title) {
  // The message arrives in UTF-16 but the title in 8-bit code page 1252, so only the title is
  // converted. A null title ends up empty, and the error box then shows "Error".
  String wide_title;
  multibyte_to_wide(title ? title : "", INT_MAX, &wide_title, 1252);
  error_box_show_wide(window_from_hwnd(owner), &g_picture_print,
                      message_wide.length_wide() > 0 ? message_wide.w_str() : u"",
                      wide_title.length_wide() > 0 ? wide_title.w_str() : u"");
}

bool sound_enabled_setting() { return setting_bool_get(kSettingSoundEnabled); }

void cursors_load() {
  // The order must match StandardCursor, because standard_cursor_get uses the enum value as the
  // index: kHand is 12, and entry 12 is IDC_HAND.
  static const LPCWSTR ids[14] = {IDC_ARROW,   IDC_APPSTARTING, IDC_NO,     IDC_CROSS,    IDC_IBEAM,
                                  IDC_SIZEALL, IDC_SIZENESW,    IDC_SIZENS, IDC_SIZENWSE, IDC_SIZEWE,
                                  IDC_UPARROW, IDC_WAIT,        IDC_HAND,   IDC_HELP};
  FrameworkState& s = fw();
  for (int i = 0; i < 14; ++i) s.cursors[i] = LoadCursorW(nullptr, ids[i]);
  // A shape the system lacks becomes the arrow. When the arrow itself is missing, the entry stays
  // null.
  for (HCURSOR& c : s.cursors) {
    if (!c) c = s.cursors[0];
  }
  cursor_remembered_set(s.cursors[0]);
  cursor_set(s.cursors[0]);
}

}  // namespace

// ---- Start-up and shutdown ----

bool framework_startup(uint32_t flags) {
  FrameworkState& s = fw();
  if (s.started) return true;
  // Set before the work and kept even when the documents check at the end answers false, so
  // framework_shutdown still undoes the start-up. A later call then answers true without checking
  // the folder again.
  s.started = true;
  const auto began = std::chrono::steady_clock::now();
  // An earlier shutdown leaves this flag set, and message loops end while it is; a new start must
  // clear it.
  framework_shutting_down_set(false);
  s.instance = GetModuleHandleA(nullptr);
  // Installed ahead of the other services so that a fault while they start already reaches the
  // filter.
  exception_filter_install(exception_dialog_filter);
  crash_report_sender_install();
  // The GUI thread's own signal stack: its stack overflow is reported too.
  crash_thread_stack_prepare();
  // Memory that cannot be had is reported as a crash is, in the exception
  // dialog.
  out_of_memory_report_handler_install();
  // The desktop names the program's windows by the product.
  user_program_class_set(kProductName);
  ole_initialize();
  screen_canvas_get();
  display_monitors_refresh();
  gdiplus_start();

  // The hooks are filled before config_startup runs, so the settings layer finds them in place
  // from its first step.
  ConfigHooks& hooks = config_hooks();
  hooks.message_register = hook_message_register;
  hooks.broadcast_post = hook_broadcast_post;
  hooks.primary_screen_size = hook_primary_screen_size;
  hooks.screen_dpi_y = hook_screen_dpi_y;
  hooks.error_box = hook_error_box;
  printer_error_hook_set(hook_printer_error);
  // A pen, brush or region the system cannot make says, once, that its
  // resources are low.
  low_resources_warning_hook_set(low_resources_warning);
  hooks.key_bind = [](uint32_t key, uint32_t key_flags, int command) { key_binding_add(key, key_flags, command); };
  // The skin's colours are read into the drawing layer's surfaces.
  skin_table_install();
  // Images other programs copy in formats beyond PNG and BMP are read by the
  // image library.
  clipboard_image_decoder_install();
  config_startup();
  sound_enabled_source_set(sound_enabled_setting);
  // Other processes of the program announce their settings changes here.
  ipc_listen_start();

  // Shutdown empties the hook list, so each start-up adds the framework's own handler again. Hooks
  // added after this are asked only when it has not handled the command.
  framework_command_hook_add(framework_command_handler);
  framework_pictures_bind();
  framework_window_class_register_wide(kDefaultWindowClass, nullptr, -1);
  window_class_name_set(kDefaultWindowClass);
  framework_window_class_register("Tarnwick Balloon Help", nullptr, 0x20023);
  framework_window_class_register("Tarnwick Menu", nullptr, 0x20023);
  display_metrics_refresh();
  cursors_load();
  s.brush_black = CreateSolidBrush(0x000000);
  s.brush_grey = CreateSolidBrush(0x808080);
  s.brush_white = CreateSolidBrush(0xFFFFFF);
  s.pen_black = CreatePen(PS_SOLID, 0, 0x000000);
  key_tables_build();

  message_table_fill();
  // The system gives every program that registers the same name the same number, which is how a
  // message from the desktop is recognised.
  s.taskbar_created = RegisterWindowMessageA("TaskbarCreated");
  s.taskbar_button_created = RegisterWindowMessageA("TaskbarButtonCreated");
  key_messages_set(RegisterWindowMessageA("Tarnwick KeyUp"), RegisterWindowMessageA("Tarnwick KeyDown"));
  keyboard_hook_install();
  s.wheel_message = RegisterWindowMessageA("MSWHEEL_ROLLMSG");

  // Both ticks begin at the present, so a time measured from them before the first input counts
  // from start-up and not from tick 0.
  s.last_input_tick = s.last_activity_tick = GetTickCount();
  // Taken before the documents check, so the time its error box waits for the user is not counted.
  s.startup_ms = static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count());
  if (flags & kStartupDocumentsCheck) return documents_folder_check();
  return true;
}

void framework_shutdown() {
  FrameworkState& s = fw();
  if (!s.started) return;
  // Set before anything is released, so that message loops and pumps see the end coming while
  // their resources still exist.
  framework_shutting_down_set(true);
  // Without these two resets, a print or drawing failure later in the clean-up could still call
  // for a message box.
  printer_error_hook_set(nullptr);
  low_resources_warning_hook_set(nullptr);
  ipc_listen_stop();
  screen_canvas_release();
  taskbar_list_release();
  ole_uninitialize();
  cursor_set(s.cursors[0]);
  s.command_hooks.clear();
  key_bindings_clear();
  keyboard_hook_remove();
  balloon_door_shutdown();
  // Lets framework_startup run in full again, and makes a second shutdown return at the top.
  s.started = false;
}

bool framework_is_started() { return fw().started; }

uint32_t framework_startup_ms() { return fw().startup_ms; }

bool window_system_is_headless() { return std::strcmp(user_presenter()->name(), "headless") == 0; }

namespace {
// A flag, not a count: when two operations overlap, the first to set it false ends it for both.
bool g_no_shutdown = false;
}  // namespace

void no_shutdown_set(bool on) { g_no_shutdown = on; }

bool no_shutdown_get() { return g_no_shutdown; }

bool documents_folder_check() {
  String folder;
  documents_folder_get_w(&folder);
  // An empty path and a path without a folder both fail; the message leaves the path out when it
  // is empty.
  if (folder.length > 0 && folder_exists_w(folder.w_str())) return true;
  String text;
  text.assign_wide(u"The \"Documents\" folder does not exist:\r\n");
  if (folder.length > 0) text.append_wide(folder.w_str());
  text.append_wide(u"\r\n\r\n");
  String product;
  multibyte_to_wide(kProductName, INT_MAX, &product, 1252);
  text.append_wide(product.w_str());
  text.append_wide(u" cannot start.");
  error_box_show_wide(nullptr, nullptr, text.w_str(), u"Error");
  return false;
}

void framework_command_hook_add(FrameworkCommandHook hook) { fw().command_hooks.push_back(hook); }

bool framework_command_hooks_run(WindowBase* window, int command) {
  // Works on a copy, so a hook may add hooks or shut the framework down, which clears the list,
  // without upsetting this loop. A hook added meanwhile is first asked at the next command.
  std::vector<FrameworkCommandHook> hooks = fw().command_hooks;
  for (FrameworkCommandHook hook : hooks) {
    if (hook(window, command)) return true;
  }
  return false;
}

HCURSOR standard_cursor_get(StandardCursor which) { return fw().cursors[static_cast<int>(which)]; }

uint32_t taskbar_created_message_get() { return fw().taskbar_created; }

uint32_t last_input_tick_get() { return fw().last_input_tick; }

uint32_t last_activity_tick_get() { return fw().last_activity_tick; }

void last_input_tick_set(uint32_t tick) { fw().last_input_tick = tick; }

void last_activity_tick_set(uint32_t tick) { fw().last_activity_tick = tick; }

// ---- Program entry ----

int framework_program_run(int (*product_main)(), int show_command) {
  process_globals_start();
  g_start_tick = GetTickCount();
  g_show_command = show_command;
  int exit_code = product_main();
  // The worker is awaited before the framework is taken down, so no sound is still being played on
  // that thread during the shutdown.
  sound_worker_stop_and_wait();
  temp_files_delete();
  // The GUI thread's own TLS state goes before the framework does.
  ssl_thread_cleanup();
  framework_shutdown();
  gdiplus_stop();
  // Runs after the shutdown, when this process has stopped listening for its other instances, so
  // the new program does not start beside a live framework.
  run_at_exit();
  // Comes last, so that a fault in the clean-up above still reaches the filter.
  SetUnhandledExceptionFilter(nullptr);
  return exit_code;
}

uint32_t program_start_tick_get() { return g_start_tick; }

int program_show_command_get() { return g_show_command; }

bool run_at_exit_set(const String& file_wide, const String& parameters_wide, const String& folder_wide) {
  ExitLaunch& launch = exit_launch();
  // The old request is dropped before the new file is checked, so a refused file also leaves
  // nothing registered.
  launch = ExitLaunch{};
  if (file_wide.length == 0) return true;
  if (!file_exists_w(file_wide.w_str())) return false;
  launch.file = file_wide;
  launch.parameters = parameters_wide;
  launch.folder = folder_wide;
  return true;
}

bool run_at_exit() {
  ExitLaunch launch = exit_launch();
  // Forgotten before the start is tried: a second call answers false, and a failed start is not
  // repeated.
  exit_launch() = ExitLaunch{};
  if (launch.file.length == 0) return false;
  // The file is quoted as the program token; the parameters follow as
  // command-line arguments. The process layer splits them into an argument
  // vector and starts the file itself, with no shell in between.
  std::u16string line = u"\"";
  line += launch.file.w_str();
  line += u"\"";
  // A file "/opt/my app/setup" with the parameters "-q" gives the line "/opt/my app/setup" -q,
  // with the quotes around the file only, so its space does not split it.
  if (launch.parameters.length > 0) {
    line += u" ";
    line += launch.parameters.w_str();
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  // With no application name given, the program is taken from the quoted first token. The line
  // goes in through data() because CreateProcessW asks for a writable buffer. An empty folder is
  // passed as null, which starts the program in the current folder.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      launch.folder.length ? launch.folder.w_str() : nullptr, &startup, &info)) {
    return false;
  }
  // Closing the handles does not end the new program; it only gives up this process's hold on it,
  // and nothing waits for it.
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  return true;
}

// ---- Shared with the window sources ----

namespace window_detail {

void position_text_take(WindowBase* window) {
  // Without a system window the saved text keeps its last value.
  if (window->hwnd()) window->window_placement().saved_position_text = WindowRoutes::position_text_get(window);
}

// On failure the window is left as it was. After success the DC belongs to the window until
// own_dc_release gives it back; GetDC covers the client area only, hence whole_window is false.
bool own_dc_acquire(WindowBase* window) {
  HDC dc = GetDC(window->hwnd());
  if (!dc) return false;
  window->dc_attach(dc);
  window->dc_kind_set(kDcWindow);
  window->whole_window = false;
  return true;
}

void own_dc_release(WindowBase* window) {
  // Kept in a local because the window is detached first: it must not hold a DC that has been
  // given back, and ReleaseDC still needs the handle.
  HDC dc = window->hdc;
  window->dc_attach(nullptr);
  if (dc) ReleaseDC(window->hwnd(), dc);
  window->dc_kind_set(kDcBorrowed);
}

uint32_t broadcast_message() { return broadcast_message_get(); }

bool framework_command_hooks_run(WindowBase* window, int command) {
  // The leading :: is needed: without it the name would find this function again and call itself
  // without end.
  return ::framework_command_hooks_run(window, command);
}

void idle_sleep(uint32_t ms) { thread_sleep(ms); }

}  // namespace window_detail

void WindowRoutes::size_request_apply(WindowBase* window) {
  // A child window's size requests are passed over here; other windows go on to WindowBase's own
  // size_request_apply.
  if (window->state_words().style.has(WindowStyle::Child)) return;
  window->size_request_apply();
}
