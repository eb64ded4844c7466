// The standard message box as a window of the manager: the caption as its
// title, the text line by line, and a row of buttons (child windows whose
// ids are the ID* answers). Enter picks the default button, Escape the
// Cancel button when there is one. The owner is disabled while the box is
// open. The X11 presenter shows it; headless, nobody could answer it.
#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/user.h"
#include "platform/user_plain.h"
#include "platform/user_private.h"

namespace {

// The class name Windows itself gives to dialog boxes, so a search by that class name, such as
// FindWindowW, can find this box.
constexpr const char16_t* kBoxClass = u"#32770";

// What one open box needs to paint and to collect its answer. It lives on the stack of
// user_message_box_window and box_proc reaches it through GWLP_USERDATA, so it must outlast every
// message that still finds the pointer.
struct BoxState {
  std::u16string text;
  std::vector<int> buttons;
  int default_button = 0;
  // Stays 0 while the box is open; the ID* values are nonzero, so the first nonzero value ends the
  // loop in user_message_box_window.
  int answer = 0;
  HFONT font = nullptr;
};

const char16_t* button_text(int id) {
  switch (id) {
    case IDOK: return u"OK";
    case IDCANCEL: return u"Cancel";
    case IDABORT: return u"Abort";
    case IDRETRY: return u"Retry";
    case IDIGNORE: return u"Ignore";
    case IDYES: return u"Yes";
    case IDNO: return u"No";
    case IDTRYAGAIN: return u"Try Again";
    case IDCONTINUE: return u"Continue";
    default: return u"";
  }
}

// Null until user_message_box_window has stored the pointer, which happens after CreateWindowExW
// returns, and null again just before the box is destroyed. Messages arrive in both phases, so
// box_proc has to test the result.
BoxState* box_of(HWND box) { return reinterpret_cast<BoxState*>(GetWindowLongPtrW(box, GWLP_USERDATA)); }

// Never closes the box itself: a button, a key or WM_CLOSE only records state->answer, and the
// loop in user_message_box_window sees it and does the tearing down.
LRESULT box_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  BoxState* state = box_of(window);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      if (state) {
        HGDIOBJ old = SelectObject(dc, state->font ? state->font : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        int y = 16;
        for (const std::u16string& line : user_text_lines(state->text)) {
          SIZE size{};
          // The line step comes from a fixed sample, not from the line, so an empty line still
          // moves y down.
          GetTextExtentPoint32W(dc, u"Ag", 2, &size);
          TextOutW(dc, 16, y, line.c_str(), static_cast<int>(line.size()));
          y += size.cy;
        }
        // The previous font goes back into the DC before EndPaint gives the DC up.
        SelectObject(dc, old);
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_COMMAND:
      // Takes only ids the box really has. The whole wparam is compared, so a command with a
      // notification code in its high word does not match; plain_button_proc posts the bare id.
      if (state &&
          std::find(state->buttons.begin(), state->buttons.end(), static_cast<int>(wparam)) != state->buttons.end())
        state->answer = static_cast<int>(wparam);
      return 0;
    case WM_KEYDOWN:
      if (!state) return 0;
      if (wparam == VK_RETURN) state->answer = state->default_button;
      if (wparam == VK_ESCAPE) {
        // Escape needs a Cancel button or a lone OK. With Yes and No there is neither, so the
        // answer stays 0 and the box remains open.
        for (int id : state->buttons)
          if (id == IDCANCEL || (state->buttons.size() == 1 && id == IDOK)) state->answer = id;
      }
      return 0;
    case WM_CLOSE:
      // Closing the box answers Cancel, or OK for a box that has only OK.
      if (state)
        for (int id : state->buttons)
          if (id == IDCANCEL || (state->buttons.size() == 1 && id == IDOK)) state->answer = id;
      // Returning here keeps WM_CLOSE from DefWindowProcW, which would destroy the window; a
      // Yes/No box therefore ignores the request.
      return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

void classes_register() {
  static std::atomic<bool> done{false};
  // exchange hands back the earlier value, so just the first call goes on to register the class.
  if (done.exchange(true)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = box_proc;
  // A class background may be a system colour index plus one in place of a brush; the one is added
  // so that index 0 differs from no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kBoxClass;
  RegisterClassExW(&wc);
}

// A button without pressed or focus state: it paints its label and turns a mouse release inside it
// into a WM_COMMAND for its parent. The command is posted, so it reaches the parent through the
// message loop and not from within this call.
LRESULT plain_button_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      RECT r;
      auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
      HGDIOBJ old;
      HDC dc = user_plain_paint_begin(window, &ps, &r, COLOR_BTNFACE,
                                      IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT,
                                      font ? font : GetStockObject(DEFAULT_GUI_FONT), &old);
      // Room for the text and its terminator, then cut to what was copied: for OK the buffer is 3
      // long, GetWindowTextW returns 2 and the label ends with length 2. The max keeps a negative
      // result from becoming a huge size_t.
      std::u16string label(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
      label.resize(static_cast<size_t>(std::max(0, GetWindowTextW(window, label.data(), static_cast<int>(label.size())))));
      SIZE size{};
      GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size);
      // The client area starts at 0,0, so half the spare space centres the label: a label 18 wide
      // in a button 88 wide starts at x = 35.
      TextOutW(dc, (r.right - size.cx) / 2, (r.bottom - size.cy) / 2, label.c_str(), static_cast<int>(label.size()));
      SelectObject(dc, old);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONUP: {
      POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      RECT r;
      GetClientRect(window, &r);
      // A release outside the client area does not count, so dragging off the button before
      // letting go cancels the click.
      if (IsWindowEnabled(window) && PtInRect(&r, p))
        PostMessageW(GetParent(window), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(window)), 0);
      return 0;
    }
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

const char16_t* user_plain_button_class() {
  // The initialiser of a static local runs once, even with several threads, so the class is
  // registered on the first call and later calls just return the name.
  static const char16_t* const kName = [] {
    const char16_t* name = u"#PlainButton";
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = plain_button_proc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
    return name;
  }();
  return kName;
}

// Draws a one pixel border just inside r, which must start at 0,0 since only right and bottom are
// read. FillRect leaves out the right and bottom edge, so for 88 by 26 the lower line is {0, 25,
// 88, 26}. The brush belongs to the system and is not deleted.
void user_plain_frame_draw(HDC dc, const RECT& r) {
  HBRUSH frame = GetSysColorBrush(COLOR_BTNSHADOW);
  const RECT edges[4] = {{0, 0, r.right, 1},
                         {0, r.bottom - 1, r.right, r.bottom},
                         {0, 0, 1, r.bottom},
                         {r.right - 1, 0, r.right, r.bottom}};
  for (const RECT& e : edges) FillRect(dc, &e, frame);
}

// Opens a paint pass for a plain control; background and text are COLOR_* indexes. The caller must
// select *old_font back and call EndPaint, as plain_button_proc does.
HDC user_plain_paint_begin(HWND window, PAINTSTRUCT* ps, RECT* client, int background, int text, HGDIOBJ font,
                           HGDIOBJ* old_font) {
  HDC dc = BeginPaint(window, ps);
  GetClientRect(window, client);
  // The fill comes before the frame, which it would otherwise cover.
  FillRect(dc, client, GetSysColorBrush(background));
  user_plain_frame_draw(dc, *client);
  *old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(text));
  return dc;
}

// Splits at each line feed and drops carriage returns, so "a\r\nb" gives two lines. The result has
// at least one line, even for empty text, and a trailing line feed adds an empty one. Measuring
// and painting both use it, so they agree on the lines.
std::vector<std::u16string> user_text_lines(const std::u16string& text) {
  std::vector<std::u16string> lines(1);
  for (char16_t c : text) {
    if (c == u'\n') {
      lines.emplace_back();
    } else if (c != u'\r') {
      lines.back().push_back(c);
    }
  }
  return lines;
}

namespace user_internal {

// Fills the button ids from left to right and returns the id of the default one.
int message_box_buttons(UINT type, std::vector<int>* buttons) {
  static const int kButtons[7][3] = {
      {IDOK, 0, 0},     {IDOK, IDCANCEL, 0},    {IDABORT, IDRETRY, IDIGNORE},      {IDYES, IDNO, IDCANCEL},
      {IDYES, IDNO, 0}, {IDRETRY, IDCANCEL, 0}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};
  UINT kind = type & MB_TYPEMASK;
  // The mask lets values up to 15 through but the table has seven rows; the rest become a plain OK
  // box.
  if (kind > 6) kind = 0;
  buttons->clear();
  for (int id : kButtons[kind])
    if (id) buttons->push_back(id);
  // MB_DEFBUTTON1 to 4; a button the box does not have means the first.
  size_t index = (type & MB_DEFMASK) >> 8;
  // MB_YESNO | MB_DEFBUTTON2 gives index 1 and so IDNO; with MB_DEFBUTTON3 the index 2 is past the
  // two buttons and IDYES is the default.
  if (index >= buttons->size()) index = 0;
  return (*buttons)[index];
}

}  // namespace user_internal

using user_internal::message_box_buttons;

// Runs the box modally on the calling thread and returns the id chosen. The default button's id is
// returned when the window cannot be created or the loop ends without an answer.
int user_message_box_window(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) {
  std::vector<int> buttons;
  int default_button = message_box_buttons(type, &buttons);
  classes_register();
  BoxState state;
  state.text = text;
  state.buttons = buttons;
  state.default_button = default_button;
  state.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // Measure the text and the buttons.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, state.font);
  int width = 0, height = 0, line_height = 16;
  for (const std::u16string& line : user_text_lines(text)) {
    SIZE size{};
    // An empty line is measured as a space so that it still adds its height.
    GetTextExtentPoint32W(dc, line.empty() ? u" " : line.c_str(), line.empty() ? 1 : static_cast<int>(line.size()),
                          &size);
    width = std::max<int>(width, size.cx);
    height += size.cy;
    line_height = size.cy;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const int button_w = 88, button_h = std::max(26, line_height + 10), gap = 8;
  // Each button brings a gap except the last: three take 3 * 96 - 8 = 280.
  int buttons_w = static_cast<int>(buttons.size()) * (button_w + gap) - gap;
  int client_w = std::min(std::max(width, buttons_w) + 32, GetSystemMetrics(SM_CXSCREEN) - 40);
  // Margins of 16 lie above the text, between text and buttons, and below them. Two lines of 16
  // give 32 + 32 + 26 + 16 = 106, which puts the buttons at y = 64.
  int client_h = std::min(height + 16 + 16 + button_h + 16, GetSystemMetrics(SM_CYSCREEN) - 40);
  RECT owner_rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // The owner passed in may be a child; the top-level window around it is the one to centre on and
  // disable.
  HWND root_owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  if (root_owner) GetWindowRect(root_owner, &owner_rect);
  int x = owner_rect.left + (owner_rect.right - owner_rect.left - client_w) / 2;
  int y = owner_rect.top + (owner_rect.bottom - owner_rect.top - client_h) / 2;
  DWORD ex_style = (type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0;
  HWND box = CreateWindowExW(ex_style, kBoxClass, caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, std::max(0, x),
                             std::max(0, y), client_w, client_h, root_owner, nullptr, nullptr, nullptr);
  // The owner is not disabled yet, so there is nothing to undo.
  if (!box) return default_button;
  SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  int bx = (client_w - buttons_w) / 2, by = client_h - 16 - button_h;
  for (int id : buttons) {
    // For a child window the menu argument carries its id, which GetDlgCtrlID reads back on a
    // click.
    CreateWindowExW(0, user_plain_button_class(), button_text(id), WS_CHILD | WS_VISIBLE, bx, by, button_w, button_h, box,
                    reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    bx += button_w + gap;
  }
  // Remembered so that an owner that was already disabled, say by another box, is not enabled at
  // the end.
  bool owner_was_enabled = root_owner && IsWindowEnabled(root_owner);
  if (owner_was_enabled) EnableWindow(root_owner, FALSE);
  ShowWindow(box, SW_SHOW);
  // The box and not a button gets the focus, so Enter and Escape arrive in box_proc.
  SetFocus(box);
  // The box's own loop: it ends with an answer; a WM_QUIT ends it too and
  // is posted again for the loop outside.
  MSG msg;
  bool quit = false;
  int quit_code = 0;
  while (!state.answer && IsWindow(box)) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // 0 means WM_QUIT and -1 an error. Both end the loop, but only WM_QUIT is passed on.
    if (got <= 0) {
      quit = got == 0;
      quit_code = static_cast<int>(msg.wParam);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // The owner is enabled before the box goes away; a disabled owner could not take the activation
  // and another window might come forward.
  if (owner_was_enabled) EnableWindow(root_owner, TRUE);
  if (IsWindow(box)) {
    // Messages sent during destruction then find no state.
    SetWindowLongPtrW(box, GWLP_USERDATA, 0);
    DestroyWindow(box);
  }
  if (root_owner && IsWindow(root_owner)) SetActiveWindow(root_owner);
  if (quit) PostQuitMessage(quit_code);
  return state.answer ? state.answer : default_button;
}
