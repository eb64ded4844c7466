// The debug window: the report and its buttons.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "controls/editbox/tw_speller.h"
#include "controls/forms/tw_dialog.h"
#include "controls/messages/tw_message_window.h"
#include "controls/window/tw_window.h"
#include "core/tw_format.h"
#include "core/tw_memory_release.h"
#include "core/tw_regex.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_freeimage.h"
#include "net/tw_ssl.h"
#include "net/tw_zip.h"
#include "skin_editor/debug/tw_debug_window.h"
#include "skin_editor/skins/tw_settings_files.h"
#include "skin_editor/skins/tw_skin_browser.h"
#include "storage/tw_config.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_ini.h"
#include "storage/tw_path.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_skin_file.h"
#include "storage/tw_temp_file.h"
#include "system/tw_crash.h"
#include "system/tw_message_pump.h"
#include "system/tw_ticks.h"
#include "tools/help/tw_help_viewer.h"
#include "window/tw_framework.h"

namespace {

// The buttons, in order; the index is the message window's result.
enum DebugButton : int32_t {
  // The numbers 0 to 8 must follow the order of the button_add calls in debug_window_open. A
  // button added or moved there needs the same change here, or a press runs another button's
  // action.
  kTestHelp,
  kGreeting,
  kRaise,
  kSpellCheck,
  kResize,
  kCompact,
  kResetDialogs,
  kScreenshots,
  kKillFocus
};

// window_resize finds the controls by their place in this text, counted from 0: the instruction is
// 0, "Width:" 1, its edit box 2, "Height:" 3, its edit box 4, the spacer 5, "Proceed" 6 and
// "Cancel" 7. Adding or moving an entry means changing the indexes and the exit code there.
constexpr char kResizeLayout[] =
    "'Enter the new size of the window:';text { text='Width:'; right; widthgroup=1 };edit { samerow; focus };"
    "text { text='Height:'; right; widthgroup=1 };edit { samerow };spacer;"
    "button { text='Proceed'; default; icon=-1 };button { text='Cancel'; samerow; icon=-3 };";

// Reads in chunks to the end instead of asking for the size first, because files under /proc
// report a size of 0. A file that can't be opened gives an empty string, the same as an empty
// file.
std::string file_text(const char* path) {
  std::string out;
  FILE* f = std::fopen(path, "rb");
  if (!f) return out;
  char buffer[4096];
  // Counts in bytes, up to the full chunk; a short count marks the last piece before the end or an
  // error.
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && out.size() < (1u << 20)) out.append(buffer, n);
  // Reading stops at the end or once 1 MiB is held, which is 256 full chunks of 4096 bytes; the
  // rest of a longer file is dropped.
  std::fclose(f);
  return out;
}

// Works on UTF-16 units, so a character outside ASCII becomes one '?' and a surrogate pair becomes
// two. This serves for grouped digits, where at worst a separator is lost.
std::string narrow(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) {
    char16_t c = wide.w_str()[i];
    out += c < 128 ? static_cast<char>(c) : '?';
  }
  return out;
}

// Nice values run against priority: -5 is "above normal", 5 is "below normal" and 0 is "normal".
const char* nice_name(int nice) { return nice < 0 ? "above normal" : nice > 0 ? "below normal" : "normal"; }

// The cast comes before the multiplication so that it is done in 64 bits. The rest below a
// millisecond is cut off: 2 s and 345678 µs give 2345.
int64_t timeval_ms(const timeval& t) { return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_usec / 1000; }

}  // namespace

// Gathers the facts line by line into one text with "\r\n" line ends. A fact that can't be read
// leaves its line empty or out; it doesn't stop the report.
String debug_report_build(Window& window) {
  String r;
  r.append_format("App built: %s %s\r\n", __DATE__, __TIME__);
  char exe[4096];
  // readlink writes no terminating zero, so one byte of the buffer is held back for it.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  // On failure n is -1 and the zero goes to index 0, which makes the path empty and skips the size
  // below.
  exe[n > 0 ? n : 0] = 0;
  r.append_format("App location: %s\r\n", exe);
  struct stat st {};
  if (n > 0 && stat(exe, &st) == 0) {
    // The grouped number is wide text while the format takes narrow %s arguments, hence the detour
    // through narrow.
    String grouped = int64_to_string_grouped_wide(st.st_size);
    // The size is handed over as its low and high 32 bits: 5368709120 bytes (5 GiB) go in as
    // 1073741824 and 1.
    r.append_format("App size: %s (%s)\r\n", narrow(grouped).c_str(),
                    byte_size_to_string(static_cast<uint32_t>(st.st_size), static_cast<int32_t>(st.st_size >> 32))
                        .c_str());
  }
  // The switches' secrets (/p...) are never shown.
  std::string cmdline = file_text("/proc/self/cmdline");
  // The kernel ends each argument with a zero byte. These become spaces before the c_str() call
  // below, which would otherwise cut the text after the program's name; the last one leaves a
  // trailing space, removed next.
  for (char& c : cmdline) c = c == 0 ? ' ' : c;
  while (!cmdline.empty() && cmdline.back() == ' ') cmdline.pop_back();
  r.append_format("App arguments: %s\r\n", command_line_redacted(String(cmdline.c_str())).c_str());
  int process_nice = getpriority(PRIO_PROCESS, 0);
  r.append_format("Process priority: %d %s\r\n", process_nice, nice_name(process_nice));
  int thread_nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  r.append_format("Thread priority: %d %s\r\n", thread_nice, nice_name(thread_nice));
  r.append("Portable: 0\r\n");
  struct stat self {};
  rusage usage {};
  if (stat("/proc/self", &self) == 0 && getrusage(RUSAGE_SELF, &usage) == 0) {
    char date[64];
    tm local {};
    localtime_r(&self.st_mtime, &local);
    strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    r.append_format("Start date: %s\r\n", date);
    r.append_format("Kernel time: %s\r\n", duration_text(timeval_ms(usage.ru_stime)).c_str());
    r.append_format("User time: %s\r\n", duration_text(timeval_ms(usage.ru_utime)).c_str());
  }
  r.append_format("Startup time: %s\r\n", duration_text(framework_startup_ms()).c_str());
  // The line shows the low 32 bits of the pointer: 0x7F12A0345678 appears as A0345678. The control
  // then adds its own lines, so what follows depends on its class.
  if (Control* focus = window.focused_control()) {
    r.append_format("Focus control: %08X %s\r\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(focus)),
                    focus->name().c_str());
    focus->debug_report_append(r);
  }
  r.append("\r\n");
  Canvas* screen = screen_canvas_get();
  // Without a screen canvas the report falls back to 96 by 96.
  Size dpi = screen ? screen->dpi_get() : Size{96, 96};
  r.append_format("Screen DPI: %d,%d\r\n", dpi.width, dpi.height);
  POINT mouse{};
  GetCursorPos(&mouse);
  r.append_format("mouse_position_get: %d,%d\r\n", static_cast<int>(mouse.x), static_cast<int>(mouse.y));
  r.append_format("tws_window_border_thickness_sizable_get: %d\r\n", tws_window_border_thickness_sizable_get());
  r.append_format("tws_window_border_thickness_static_get: %d\r\n", tws_window_border_thickness_static_get());
  r.append_format("sysmet_border_sizable_x/y: %d,%d\r\n", GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
  r.append_format("sysmet_border_static_x/y: %d,%d\r\n", GetSystemMetrics(SM_CXDLGFRAME),
                  GetSystemMetrics(SM_CYDLGFRAME));
  Rect work = window.work_area_get();
  // The four arrays are read in parallel by one index, so a new size needs an entry in each of
  // them and a higher loop bound.
  const char* names[] = {"TINY", "SMALL", "MEDIUM", "LARGE", "HUGE"};
  const double fractions[] = {0.333, 0.41, 0.5, 0.65, 0.8};
  const int widths[] = {70, 85, 104, 135, 167};
  const int heights[] = {15, 19, 24, 31, 38};
  int unit = font_units_to_pixels(1.0, nullptr);
  // The first pair is a share of the work area, the second is built from the font unit, with the
  // widths counted in half units. For TINY, a work area of 1920x1040 gives 639x346, and a unit of
  // 16 gives 16 * 70 / 2 = 560 by 16 * 15 = 240.
  for (int i = 0; i < 5; ++i) {
    r.append_format("CW_%s/WCW_%s: %dx%d/%dx%d\r\n", names[i], names[i], static_cast<int>(work.width() * fractions[i]),
                    static_cast<int>(work.height() * fractions[i]), unit * widths[i] / 2, unit * heights[i]);
  }
  r.append("\r\n");
  utsname os {};
  uname(&os);
  r.append_format("OS: %s %s (%s)\r\n", os.sysname, os.release, os.machine);
  // TMPDIR set to an empty string counts as not set.
  const char* temp = std::getenv("TMPDIR");
  r.append_format("Temp dir: %s\r\n", temp && *temp ? temp : "/tmp");
  char cwd[4096];
  r.append_format("Working dir: %s\r\n", getcwd(cwd, sizeof cwd) ? cwd : "");
#if defined(__clang__)
  // Clang defines __GNUC__ too, so it has to be tested for first; the other order would report it
  // as gcc.
  r.append_format("Compiler: clang %d.%d\r\n", __clang_major__, __clang_minor__);
#else
  r.append_format("Compiler: gcc %d.%d\r\n", __GNUC__, __GNUC_MINOR__);
#endif
  // Filled by the call below but not shown in the report.
  int32_t stream_size = 0;
  r.append_format("Zlib version: %s\r\n", zlib_version_text(&stream_size));
  r.append_format("FreeImage version: %s\r\n", image_library_version_text());
  r.append_format("PCRE2 version: %s\r\n", regex_version_text());
  r.append_format("%s\r\n", tls_version_text());
  window.debug_hooks().debug_lines_append(r);
  return r;
}

namespace {

// "Resize window": the size asked for; the window keeps its top-left corner.
void window_resize(Window& window) {
  Dialog dialog;
  if (!dialog.layout_parse(kResizeLayout, nullptr, nullptr)) return;
  int32_t exit = dialog.run(&window, "Resize Window");
  // Read after run has returned; the controls still exist because the dialog lives until the end
  // of this function.
  Control* width_box = dialog.form.control_at(2);
  Control* height_box = dialog.form.control_at(4);
  // Proceed is the seventh control of the layout (exit code index + 1).
  if (exit != 7 || !width_box || !height_box || !WindowBase::is_alive(&window) || !window.hwnd()) return;
  String w, h;
  width_box->text_get(w);
  height_box->text_get(h);
  // atoi stops at the first character that is no digit: "800px" gives 800, while an empty box or
  // "abc" gives 0 and is refused by the next check.
  int width = std::atoi(w.c_str()), height = std::atoi(h.c_str());
  if (width <= 0 || height <= 0) return;
  // Restored before the rectangle is read, since a minimized window doesn't report its normal
  // place.
  if (window.is_minimized()) window.restore_and_activate();
  Rect r;
  if (!window.screen_rect_get(&r)) return;
  MoveWindow(window.hwnd(), r.left, r.top, width, height, TRUE);
}

}  // namespace

bool help_file_test(Window& window) {
  // One buffer collects the topics of the whole control chain, so the viewer checks them in a
  // single test.
  Streng topics;
  for (Control* c = window.first_control(); c; c = c->next()) c->help_topic_write(topics);
  const String& own = window.help_file();
  String document;
  path_to_wide(own.is_empty() ? String(kFrameworkHelpFile) : own, &document);
  return keyword_test_start(document, topics.buffer);
}

// Works in two passes: the matching keys of the loaded file are copied to a list, then deleted one
// by one from the file on disk. A file that can't be loaded gives 0, yet the window still gets its
// defaults.
int dialogs_reset(Window& window) {
  const String& path = globals_ini_path_get();
  IniFile ini;
  int removed = 0;
  if (ini.load(path, 0)) {
    std::vector<std::pair<std::string, std::string>> doomed;
    for (auto* section = ini.oldest; section; section = section->next) {
      for (auto* key = section->value.oldest; key; key = key->next) {
        if (saved_layout_key_is(key->key.c_str())) doomed.emplace_back(section->key.c_str(), key->key.c_str());
      }
    }
    // Only deletions that succeed are counted, so the result can be lower than the number of keys
    // found.
    for (const auto& [section, key] : doomed) removed += ini_key_delete(section.c_str(), key.c_str(), path) ? 1 : 0;
  }
  if (WindowBase::is_alive(&window) && window.hwnd()) window.defaults_load();
  return removed;
}

// Compares the lowered key with three endings, so "MainWindowPosition", "ToolWindowPos" and
// "ColumnWidths" match, while "WindowPositionOld" does not. A null key is treated as empty and
// gives false.
bool saved_layout_key_is(const char* key) {
  std::string k(key ? key : "");
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be in a plain char.
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto ends_with = [&](const char* tail) {
    const size_t n = std::strlen(tail);
    // The length test must come first: for a key shorter than the ending, k.size() - n would wrap
    // around to a huge position.
    return k.size() >= n && k.compare(k.size() - n, n, tail) == 0;
  };
  return ends_with("windowposition") || ends_with("windowpos") || ends_with("widths");
}

bool screenshots_take(Window& window) {
  if (!WindowBase::is_alive(&window) || !window.hwnd()) return false;
  Rect was;
  // Taken before anything moves; the size is used for the pose and the whole rectangle for the way
  // back.
  if (!window.screen_rect_get(&was)) return false;
  // The skin is kept in a temporary skin file while the window is posed.
  String skin;
  // The last step that can fail with false; up to here neither the window nor the skin has been
  // touched.
  if (!temp_file_with_extension(&skin, String(), "skin")) return false;
  skin_file_save(skin);
  if (window.is_minimized() || window.is_maximized()) ShowWindow(window.hwnd(), SW_RESTORE);
  MoveWindow(window.hwnd(), 0, 0, was.width(), was.height(), TRUE);
  window.debug_hooks().screenshots_prepare();
  // Handles the messages queued by the move and the hook before the pictures are taken. The window
  // can be closed meanwhile, which is why it is checked again below.
  message_queue_pump_without_input();
  if (WindowBase::is_alive(&window)) window.debug_hooks().screenshots_take();
  // Runs even if the window is gone, because the skin belongs to the whole program. The file may
  // be deleted only after this has read it.
  skin_file_load(skin, 0);
  file_delete(skin, 0);
  if (!WindowBase::is_alive(&window) || !window.hwnd()) return true;
  MoveWindow(window.hwnd(), was.left, was.top, was.width(), was.height(), TRUE);
  return true;
}

void debug_window_open(Window& window) {
  // Built before the box opens, so that the focus and mouse lines describe the window as the user
  // left it.
  String report = debug_report_build(window);
  ReportWindow box;
  box.button_add("Test Help File");
  box.button_add("Show Tarnwick Greeting");
  box.button_add("Raise Exception");
  box.button_add("Spell check balloon help");
  box.button_add("Resize window");
  box.button_add("Compact heap");
  box.button_add("Reset dialogs");
  box.button_add("Take screenshots");
  box.button_add("Kill focus");
  // Added after the nine others, so they keep the results 0 to 8; a result outside these matches
  // no case and does nothing.
  box.ok_button_add(0);
  int32_t pressed = box.report_show(&window, "Tarnwick Debug Window", "Debug Info", report.c_str(), MessageFlag::None);
  // The window can be destroyed while the box is open, and each action below needs it.
  if (!WindowBase::is_alive(&window)) return;
  switch (pressed) {
    case kTestHelp: help_file_test(window); break;
    case kGreeting: first_run_window_open(&window); break;
    case kSpellCheck: window_spell_check_balloon(window); break;
    case kResetDialogs: dialogs_reset(window); break;
    case kScreenshots: screenshots_take(window); break;
    case kRaise: raise_test_exception(&window); break;
    case kResize: window_resize(window); break;
    case kCompact:
      // Comes before the trim, so that memory freed during the warning can go back to the system
      // too.
      exhaustables_warn();
      malloc_trim(0);
      break;
    case kKillFocus: window.focus_clear(true); break;
  }
}
