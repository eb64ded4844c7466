// The "Illegal Operation" dialog of a crash report.
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "core/tw_codepage_convert.h"
#include "core/tw_product.h"
#include "platform/presenter.h"
#include "platform/user.h"
#include "platform/user_plain.h"
#include "system/tw_clipboard.h"
#include "system/tw_crash.h"

// Puts a crash report before the user and returns either the "Inform Us" or the "Exit" button.
// exception_dialog_show asks the installed answer function when there is one and otherwise runs a
// modal window. That window's state is a local of dialog_window_run, published through g_dialog so
// that the window procedures can reach it. A procedure closes the dialog by setting the state's
// answer, which ends the message loop. The single pointer allows one dialog at a time.
const char kExceptionDlgCaption[] = "Illegal Operation";
const char kExceptionDlgEmailText[] =
    "Please enter your email address.  This is optional but recommended because reproducing the crash may require a "
    "few questions.";
const char kExceptionDlgCommentsText[] = "Comments / steps to reproduce:";

namespace {

// Atomic because the dialog may be shown on another thread than the one that set the answer.
std::atomic<ExceptionDialogAnswer> g_answer{nullptr};

// ---- The dialog as a window of the window manager ----

constexpr const char16_t* kDialogClass = u"#ExceptionDlg";
constexpr const char16_t* kTextClass = u"#ExceptionDlgText";
constexpr const char16_t* kReportClass = u"#ExceptionDlgReport";
constexpr const char16_t* kEditClass = u"#ExceptionDlgEdit";
constexpr int kSeparator = 66;

// Lives on the stack of dialog_window_run for as long as the window does. An answer of 0 means
// that no button has been chosen yet and keeps the message loop going.
struct DialogState {
  int answer = 0;
  bool inform_enabled = false;
  String report;  // 8-bit, for the clipboard
  String email, comments;
  HFONT font = nullptr;
  HFONT fixed = nullptr;
  int report_top = 0;  // the first line shown
};

// Null outside dialog_window_run. The window procedures test it because they can be called when no
// state is published.
DialogState* g_dialog = nullptr;

// Each byte becomes the character of the same value. The cast matters where char is signed:
// without it the byte 0xE9 would become 0xFFE9 instead of 0x00E9.
std::u16string widen(const char* text) {
  std::u16string out;
  for (const char* c = text; *c; ++c) out.push_back(static_cast<unsigned char>(*c));
  return out;
}

std::u16string window_text(HWND window) {
  // One unit more than the length, because GetWindowTextW also writes a terminator; the resize
  // below cuts the text back to the units really copied.
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  int n = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

int text_width(HDC dc, const std::u16string& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

int line_height(HDC dc) {
  SIZE size{};
  GetTextExtentPoint32W(dc, u"Ag", 2, &size);
  // A height of 0 would draw all lines over each other and make edit_proc divide by zero, so a
  // failed measurement counts as 14.
  return size.cy > 0 ? size.cy : 14;
}

// The window's text in the rectangle, broken at blanks to fit its width.
void wrapped_text_draw(HDC dc, const std::u16string& text, const RECT& r) {
  int y = r.top, h = line_height(dc);
  for (const std::u16string& paragraph : user_text_lines(text)) {
    std::u16string line;
    size_t i = 0;
    // The bound includes paragraph.size() so that an empty paragraph still makes one pass. For "a
    // b" i goes 0, 2, 4: "a" ends at 1, "b" ends at 3, and 4 ends the loop.
    while (i <= paragraph.size()) {
      size_t end = paragraph.find(u' ', i);
      if (end == std::u16string::npos) end = paragraph.size();
      std::u16string word = paragraph.substr(i, end - i);
      std::u16string tried = line.empty() ? word : line + u' ' + word;
      // A line is broken only when it already holds a word. A single word wider than the rectangle
      // is therefore drawn whole and overruns, instead of being put off forever.
      if (!line.empty() && text_width(dc, tried) > r.right - r.left) {
        TextOutW(dc, r.left, y, line.c_str(), static_cast<int>(line.size()));
        y += h;
        line = word;
      } else {
        line = tried;
      }
      i = end + 1;
    }
    // The loop draws a line only when the next word overflows it, so the last one is still pending
    // here. An empty paragraph passes here too and takes up one blank line.
    TextOutW(dc, r.left, y, line.c_str(), static_cast<int>(line.size()));
    y += h;
  }
}

LRESULT text_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) return DefWindowProcW(window, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  // The previous font must be selected back before EndPaint, since the dialog's font is not owned
  // by this device context.
  HGDIOBJ old = SelectObject(dc, g_dialog ? g_dialog->font : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  wrapped_text_draw(dc, window_text(window), r);
  SelectObject(dc, old);
  EndPaint(window, &ps);
  return 0;
}

// The report: read-only, in the fixed-pitch font, scrolled by the wheel and
// the arrow and page keys.
LRESULT report_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!g_dialog) return DefWindowProcW(window, message, wparam, lparam);
  // A reference into the shared state, so that scrolling persists between messages.
  int& top = g_dialog->report_top;
  auto scroll = [&](int by) {
    int count = static_cast<int>(user_text_lines(window_text(window)).size());
    // With 40 lines top stays within 0 to 39, so the last line can be brought to the upper edge.
    // The inner max keeps the upper bound from falling below 0 when there are no lines, which
    // std::clamp does not allow.
    top = std::clamp(top + by, 0, std::max(0, count - 1));
    InvalidateRect(window, nullptr, TRUE);
  };
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      RECT r;
      HGDIOBJ old;
      HDC dc = user_plain_paint_begin(window, &ps, &r, COLOR_WINDOW, COLOR_WINDOWTEXT, g_dialog->fixed, &old);
      std::vector<std::u16string> lines = user_text_lines(window_text(window));
      int h = line_height(dc);
      // Starts at the scroll position and stops at the first line that would begin below the
      // window, so a long report costs only its visible lines.
      for (int i = top, y = 3; i < static_cast<int>(lines.size()) && y < r.bottom; ++i, y += h)
        TextOutW(dc, 4, y, lines[i].c_str(), static_cast<int>(lines[i].size()));
      SelectObject(dc, old);
      EndPaint(window, &ps);
      return 0;
    }
    // The keyboard scrolls the report only while it has the focus, and a click is how it gets it.
    case WM_LBUTTONDOWN: SetFocus(window); return 0;
    case WM_MOUSEWHEEL: scroll(GET_WHEEL_DELTA_WPARAM(wparam) > 0 ? -3 : 3); return 0;
    case WM_KEYDOWN:
      // Keys that do not scroll go to the parent, so that Enter and Escape work in dialog_proc
      // while the report has the focus.
      if (wparam == VK_UP || wparam == VK_DOWN) scroll(wparam == VK_UP ? -1 : 1);
      else if (wparam == VK_PRIOR || wparam == VK_NEXT) scroll(wparam == VK_PRIOR ? -20 : 20);
      else return SendMessageW(GetParent(window), message, wparam, lparam);
      return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

// The e-mail and comments fields: typing appends, Backspace takes back;
// the comments accept Enter.
LRESULT edit_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      RECT r;
      HGDIOBJ old;
      HDC dc = user_plain_paint_begin(window, &ps, &r, COLOR_WINDOW, COLOR_WINDOWTEXT,
                                      g_dialog ? g_dialog->font : GetStockObject(DEFAULT_GUI_FONT), &old);
      std::vector<std::u16string> lines = user_text_lines(window_text(window));
      // The bar stands in for a caret. It belongs at the end of the last line because typing only
      // ever appends; it is added to the drawn copy, not to the window's text.
      if (GetFocus() == window) lines.back().push_back(u'|');
      int h = line_height(dc);
      // The last lines that fit.
      int fit = std::max(1, static_cast<int>((r.bottom - 6) / h));
      // In a field 70 pixels high with 14-pixel lines, (70 - 6) / 14 gives 4 lines that fit, so of
      // six lines the drawing begins at index 2 and the end being typed stays visible.
      size_t first = lines.size() > static_cast<size_t>(fit) ? lines.size() - static_cast<size_t>(fit) : 0;
      for (size_t i = first, y = 3; i < lines.size(); ++i, y += static_cast<size_t>(h))
        TextOutW(dc, 4, static_cast<int>(y), lines[i].c_str(), static_cast<int>(lines[i].size()));
      SelectObject(dc, old);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: SetFocus(window); return 0;
    case WM_SETFOCUS:
    // Repaints because the caret bar is drawn only in the focused field.
    case WM_KILLFOCUS: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_CHAR: {
      std::u16string text = window_text(window);
      char16_t c = static_cast<char16_t>(wparam);
      bool multi_line = GetDlgCtrlID(window) == kExceptionDlgComments;
      if (c == u'\b') {
        if (!text.empty()) text.pop_back();
        // A line break is stored as "\r\n", so taking back its "\n" must take the "\r" too:
        // "ab\r\n" becomes "ab" with one Backspace.
        if (!text.empty() && text.back() == u'\r') text.pop_back();
      } else if (c == u'\r' && multi_line) {
        text += u"\r\n";
      } else if (c >= 0x20 && c != 0x7F) {
        text.push_back(c);
      } else {
        // Other control characters, and Enter in the e-mail field, leave the text unchanged and
        // need no repaint.
        return 0;
      }
      SetWindowTextW(window, text.c_str());
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case WM_KEYDOWN:
      // Enter is text here, added by WM_CHAR. Passed on to the parent it would press "Inform Us"
      // in the middle of a comment.
      if (wparam == VK_RETURN && GetDlgCtrlID(window) == kExceptionDlgComments) return 0;
      return SendMessageW(GetParent(window), message, wparam, lparam);
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

// A field's text in the ANSI code page.
String narrow(const std::u16string& text) {
  String out;
  wide_to_multibyte(text.c_str(), static_cast<int>(text.size()), &out, 1252, nullptr, 0);
  return out;
}

// Handles the buttons, the keys and closing. It never destroys the window itself: it records an
// answer, and dialog_window_run destroys the window after its loop has seen it.
LRESULT dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DialogState* s = g_dialog;
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT line;
      if (HWND separator = GetDlgItem(window, kSeparator); separator && GetWindowRect(separator, &line)) {
        POINT p{line.left, line.top};
        ScreenToClient(window, &p);
        RECT r{p.x, p.y, p.x + (line.right - line.left), p.y + 1};
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_COMMAND: {
      int id = static_cast<int>(LOWORD(wparam));
      // The flag is checked here as well as on the button, because the command can arrive without
      // a click. The fields are read now, while their windows still exist.
      if (id == kExceptionDlgInformUs && s->inform_enabled) {
        s->email = narrow(window_text(GetDlgItem(window, kExceptionDlgEmail)));
        s->comments = narrow(window_text(GetDlgItem(window, kExceptionDlgComments)));
        s->answer = kExceptionDlgInformUs;
      } else if (id == kExceptionDlgCopyReport) {
        // Leaves the answer at 0, so the dialog stays open after copying.
        clipboard_text_set(s->report, 0, 0);
      } else if (id == kExceptionDlgExit) {
        s->answer = kExceptionDlgExit;
      }
      return 0;
    }
    case WM_KEYDOWN:
      // Posts the same command the button gives, so that the fields are collected in one place.
      if (wparam == VK_RETURN && s->inform_enabled) PostMessageW(window, WM_COMMAND, kExceptionDlgInformUs, 0);
      if (wparam == VK_ESCAPE) s->answer = kExceptionDlgExit;
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of the command are for the system's own use and must be masked off
      // before comparing: 0xF063 and 0xF060 both mean SC_CLOSE.
      if ((wparam & 0xFFF0) == SC_CLOSE) {
        s->answer = kExceptionDlgExit;
        return 0;
      }
      return DefWindowProcW(window, message, wparam, lparam);
    // Not handed to DefWindowProcW, which would destroy the window at once.
    case WM_CLOSE: s->answer = kExceptionDlgExit; return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

void classes_register() {
  static std::atomic<bool> done{false};
  // The exchange lets only the first call register; later dialogs use the same classes.
  if (done.exchange(true)) return;
  const struct {
    const char16_t* name;
    WNDPROC proc;
    int brush;
  } classes[] = {{kDialogClass, dialog_proc, COLOR_BTNFACE},
                 {kTextClass, text_proc, COLOR_BTNFACE},
                 {kReportClass, report_proc, COLOR_WINDOW},
                 {kEditClass, edit_proc, COLOR_WINDOW}};
  for (const auto& c : classes) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = c.proc;
    // A class background may be a system colour index plus one in place of a brush handle; the one
    // keeps colour 0 distinct from "no brush".
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(c.brush + 1));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = c.name;
    RegisterClassExW(&wc);
  }
}

// The dialog as a modal window; its answer.
int dialog_window_run(const ExceptionDialogView& view, String* email, String* comments) {
  classes_register();
  DialogState state;
  state.inform_enabled = view.inform_enabled;
  state.report.assign_cstr(view.report);
  state.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  state.fixed = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, u"Monospace");
  // Must be set before the window is created, because dialog_proc already receives messages during
  // CreateWindowExW.
  g_dialog = &state;
  // Leaves 20 pixels of a small screen free: a screen 480 high gives a height of 460, a larger one
  // at most 560.
  const int width = std::min(620, GetSystemMetrics(SM_CXSCREEN) - 20);
  const int height = std::min(560, GetSystemMetrics(SM_CYSCREEN) - 20);
  const int margin = 12, button_w = 100, button_h = 28;
  int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
  int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
  HWND dialog = CreateWindowExW(WS_EX_TOPMOST, kDialogClass, widen(view.caption).c_str(),
                                WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, width, height, nullptr, nullptr, nullptr,
                                nullptr);
  // Without a window nobody can agree to sending, so this counts as "Exit". The pointer is cleared
  // first because the state ends with this call.
  if (!dialog) {
    g_dialog = nullptr;
    if (state.fixed) DeleteObject(state.fixed);
    return kExceptionDlgExit;
  }
  RECT client;
  GetClientRect(dialog, &client);
  int w = client.right - 2 * margin;
  // For a child window the menu argument carries the control's id, which GetDlgItem, GetDlgCtrlID
  // and WM_COMMAND rely on.
  auto child = [&](const char16_t* cls, const std::u16string& text, int id, int cx, int cy, int cw, int ch) {
    return CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE, cx, cy, cw, ch, dialog,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  };
  int top = margin;
  child(kTextClass, widen(view.apology.c_str()), kExceptionDlgApology, margin, top, w, 48);
  top += 52;
  std::u16string report;
  for (const char* c = view.report; *c; ++c) report.push_back(static_cast<unsigned char>(*c));
  // The report takes the room the other parts leave.
  int report_h = std::max(60, static_cast<int>(client.bottom) - top - 8 - 216 - button_h - margin);
  // In a client area 530 high, with top at 64, the height is 530 - 64 - 8 - 216 - 28 - 12 = 202.
  // On a very low screen it stays at 60.
  child(kReportClass, report, kExceptionDlgReport, margin, top, w, report_h);
  top += report_h + 8;
  child(kTextClass, widen(kExceptionDlgEmailText), kExceptionDlgEmailPrompt, margin, top, w, 32);
  top += 34;
  HWND email_edit = child(kEditClass, u"", kExceptionDlgEmail, margin, top, w, 24);
  top += 30;
  child(kTextClass, widen(kExceptionDlgCommentsText), kExceptionDlgCommentsPrompt, margin, top, w, 18);
  top += 20;
  child(kEditClass, u"", kExceptionDlgComments, margin, top, w, 70);
  top += 78;
  child(kTextClass, u"", kSeparator, margin, top, w, 1);
  // The three buttons are set against the lower right corner. In a client area 600 wide they begin
  // at 272, 380 and 488, and the last ends at 588, one margin from the edge.
  int by = client.bottom - margin - button_h, bx = client.right - margin - 3 * button_w - 2 * 8;
  HWND inform = child(user_plain_button_class(), u"Inform Us", kExceptionDlgInformUs, bx, by, button_w, button_h);
  child(user_plain_button_class(), u"Copy Report", kExceptionDlgCopyReport, bx + button_w + 8, by, button_w, button_h);
  child(user_plain_button_class(), u"Exit", kExceptionDlgExit, bx + 2 * (button_w + 8), by, button_w, button_h);
  if (!view.inform_enabled) EnableWindow(inform, FALSE);
  ShowWindow(dialog, SW_SHOW);
  SetFocus(email_edit);
  MSG msg;
  while (!state.answer && IsWindow(dialog)) {
    // Zero is WM_QUIT and a negative value a failure. Both leave the answer at 0, which is
    // returned as "Exit" below.
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // The order matters: destroying the window still sends messages to procedures that use the state
  // and its font, so the pointer and the font go afterwards.
  if (IsWindow(dialog)) DestroyWindow(dialog);
  g_dialog = nullptr;
  if (state.fixed) DeleteObject(state.fixed);
  if (state.answer == kExceptionDlgInformUs) {
    *email = state.email;
    *comments = state.comments;
    return kExceptionDlgInformUs;
  }
  return kExceptionDlgExit;
}

}  // namespace

void exception_dialog_test_answer_set(ExceptionDialogAnswer answer) { g_answer.store(answer); }

bool exception_dialog_answer_is_set() { return g_answer.load() != nullptr; }

int exception_dialog_show(const char* report, String* email, String* comments, bool window_allowed) {
  ExceptionDialogAnswer answer = g_answer.load();
  // Headless there is no one to answer; nothing is allocated on the way.
  if (!answer && !window_allowed) return kExceptionDlgExit;
  ExceptionDialogView view;
  view.apology.format(
      "We apologize for the inconvenience, but the program has performed an illegal operation and must close.  "
      "Please report this problem to %s by clicking the \"Inform Us\" button below.",
      kProductMakerShortName);
  view.report = report;
  view.inform_enabled = exception_report_can_send();
  // An installed answer takes the place of the window, whether or not a window is allowed.
  int pressed = answer ? answer(view, email, comments) : dialog_window_run(view, email, comments);
  // Checked again because an answer function may return "Inform Us" although it was disabled.
  // Whatever is not an accepted "Inform Us" drops the address and comments already filled in.
  if (pressed == kExceptionDlgInformUs && view.inform_enabled) return kExceptionDlgInformUs;
  email->free();
  comments->free();
  return kExceptionDlgExit;
}
