// Windows, classes, creation and destruction, data, text, geometry,
// showing, z-order, focus, activation and capture, headless.
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>
#include <thread>

#include "platform/kernel.h"
#include "platform/tests/user_test_support.h"

namespace {

using Pairs = std::vector<std::pair<HWND, UINT>>;

// Each phase reads its own slice of the log, because `take` empties it. The first list holds just
// what making a hidden window sends. WM_GETMINMAXINFO comes even before WM_NCCREATE, so a window
// procedure must cope with a message before its creation has begun.
TEST_F(UserTest, CreationAndDestructionSendTheirMessagesInOrder) {
  HWND top = make_window(WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
  ASSERT_NE(top, nullptr);
  std::vector<UINT> kinds;
  for (const Seen& s : MessageLog::get().take()) kinds.push_back(s.message);
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));

  // The child and grandchild give the destruction a three-deep chain. With two levels, a wrong
  // order among the descendants could go unnoticed.
  HWND child = make_window(WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, top, 0, 7);
  HWND grandchild = make_window(WS_CHILD | WS_VISIBLE, 1, 1, 10, 10, child);
  ASSERT_TRUE(child && grandchild);
  MessageLog::get().take();
  // One call on the top window has to take the whole chain down. The filter below drops other
  // kinds of message, so new ones sent during destruction do not upset the expected list.
  ASSERT_TRUE(DestroyWindow(top));
  // WM_DESTROY parents first, WM_NCDESTROY children first.
  EXPECT_EQ(MessageLog::get().take_only({WM_DESTROY, WM_NCDESTROY}), (Pairs{{top, WM_DESTROY},
                                                                            {child, WM_DESTROY},
                                                                            {grandchild, WM_DESTROY},
                                                                            {grandchild, WM_NCDESTROY},
                                                                            {child, WM_NCDESTROY},
                                                                            {top, WM_NCDESTROY}}));
  for (HWND h : {top, child, grandchild}) EXPECT_FALSE(IsWindow(h));
}

// A handle must name one window for good. Were a reused slot to give the old value again, code
// that kept a dead handle would silently act on a stranger's window.
TEST_F(UserTest, StaleHandlesAreRefusedEvenWhenTheirSlotIsReused) {
  HWND first = make_window(WS_POPUP, 0, 0, 10, 10);
  ASSERT_TRUE(DestroyWindow(first));
  // Made straight after the first is destroyed, so that the freed slot is there to be taken again.
  HWND second = make_window(WS_POPUP, 0, 0, 10, 10);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // Zero is also a valid user data value, so the return alone cannot tell failure. Clearing the
  // error first proves that the code read afterwards was set by this call.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(first, GWLP_USERDATA), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(SendMessageW(first, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessageW(first, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(first));
  RECT r;
  EXPECT_FALSE(GetWindowRect(first, &r));
  // Handles nobody made are refused the same way.
  for (HWND bogus : {reinterpret_cast<HWND>(0x1234), reinterpret_cast<HWND>(~uintptr_t{0} - 13), HWND_BROADCAST})
    EXPECT_FALSE(IsWindow(bogus));
  // Succeeds only if the refused DestroyWindow on the stale handle left the second window alone.
  EXPECT_TRUE(DestroyWindow(second));
}

// Runs once for each message that can refuse creation. The caller gets null in both cases, and the
// fixture's window count at the end shows whether a half-made window was left behind.
TEST_F(UserTest, CreationVetoesDestroyTheWindowAndReturnNull) {
  for (UINT veto : {WM_NCCREATE, WM_CREATE}) {
    // The two messages refuse in different ways: WM_NCCREATE with FALSE, WM_CREATE with -1. A 0
    // from WM_CREATE means go on, so one shared value would not do. Other messages return false
    // here and reach the default procedure.
    MessageLog::get().answer = [veto](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (m != veto) return false;
      *r = veto == WM_CREATE ? -1 : FALSE;
      return true;
    };
    EXPECT_EQ(make_window(WS_POPUP, 0, 0, 10, 10), nullptr) << veto;
    // Exactly one WM_NCDESTROY is expected, so the window is neither skipped nor torn down twice.
    // Taking the log also empties it for the next veto.
    auto seen = MessageLog::get().take_only({WM_NCDESTROY});
    EXPECT_EQ(seen.size(), 1u) << veto;
  }
}

TEST_F(UserTest, ClassesAreFoundWithoutRegardToCaseAndKeptWhileInUse) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcW;
  // Serves as a mark: reading 8 back through GetClassInfoExW shows that the lookup found this
  // registration.
  wc.cbClsExtra = 8;
  wc.lpszClassName = u"Test Class";
  ATOM atom = RegisterClassExW(&wc);
  ASSERT_NE(atom, 0);
  // The same structure with the name in capitals, so the spelling is the one thing that differs
  // between the two registrations.
  wc.lpszClassName = u"TEST CLASS";
  SetLastError(0);
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  EXPECT_TRUE(GetClassInfoExW(nullptr, u"test class", &info));
  EXPECT_EQ(info.cbClsExtra, 8);
  // Looks the class up through the 8-bit call and in mixed case at once, though it was registered
  // with a UTF-16 name.
  HWND w = CreateWindowExA(0, "tEsT cLaSs", "x", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  HWND by_atom = CreateWindowExW(0, MAKEINTATOM(atom), u"y", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(by_atom, nullptr);
  // Two windows of the class still live, so it has to stay. After both are destroyed the same call
  // succeeds, and the name is then unknown to CreateWindowExW.
  EXPECT_FALSE(UnregisterClassW(u"Test Class", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(w);
  DestroyWindow(by_atom);
  EXPECT_TRUE(UnregisterClassW(u"Test Class", nullptr));
  EXPECT_EQ(CreateWindowExW(0, u"Test Class", u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

// The setters return the value they replace, so the 0 from a first write also shows that user data
// and extra bytes start out cleared.
TEST_F(UserTest, WindowDataExtraBytesAndProperties) {
  HWND w = make_window(WS_POPUP, 0, 0, 10, 10);
  EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 0x1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 0x1234);
  EXPECT_EQ(SetWindowLongPtrW(w, 8, -5), 0);  // the class gives 16 extra bytes
  // A pointer-sized value takes 8 bytes. At index 8 it fills bytes 8 to 15, the last that fit in
  // 16; at index 12 it would need bytes 12 to 19.
  EXPECT_EQ(GetWindowLongPtrW(w, 8), -5);
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(w, 12), 0);  // would reach past the extra bytes
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  int value = 0;
  // The property holds the address itself. It is set, read and removed under three spellings, one
  // of them 8-bit, so names must match without regard to case in both kinds of call.
  EXPECT_TRUE(SetPropW(w, u"Owner", &value));
  EXPECT_EQ(GetPropA(w, "OWNER"), &value);
  EXPECT_EQ(RemovePropW(w, u"owner"), &value);
  EXPECT_EQ(GetPropW(w, u"Owner"), nullptr);
  // Styles read back as set; WS_CHILD stays what the window was made as.
  SetWindowLongW(w, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_CHILD | WS_BORDER));
  // WS_CHILD was asked for along with the other two bits and must be missing from the answer,
  // while the newly added WS_BORDER is there.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_BORDER));
  DestroyWindow(w);
}

// The 8-bit counterpart of a window procedure: it passes on to DefWindowProcA, so text in its
// messages is taken as 8-bit. It does not write to the message log.
LRESULT ansi_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// Both windows are put through the same calls, so one of the two always needs a conversion: the
// wide calls on the 8-bit window, the 8-bit calls on the wide one.
TEST_F(UserTest, TextCrossesBetweenEightBitAndUtf16Windows) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = ansi_proc;
  wc.lpszClassName = "Ansi Test";
  ASSERT_NE(RegisterClassExA(&wc), 0);
  HWND ansi = CreateWindowExA(0, "Ansi Test", "caf\xE9", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  HWND wide = make_window(WS_POPUP, 0, 0, 5, 5);
  ASSERT_TRUE(ansi && wide);
  EXPECT_FALSE(IsWindowUnicode(ansi));
  EXPECT_TRUE(IsWindowUnicode(wide));
  for (HWND h : {ansi, wide}) {
    // Two characters lie outside ASCII. In code page 1252 the e with acute is byte E9 and the euro
    // sign byte 80, so the text is six units long in either form.
    SetWindowTextW(h, u"caf\u00E9 \u20AC");
    WCHAR w[32];
    // The count returned leaves out the terminator: 6, although seven units are written.
    EXPECT_EQ(GetWindowTextW(h, w, 32), 6);
    EXPECT_EQ(std::u16string(w), u"caf\u00E9 \u20AC");
    char a[32];
    EXPECT_EQ(GetWindowTextA(h, a, 32), 6);
    EXPECT_STREQ(a, "caf\xE9 \x80");  // 1252
    EXPECT_EQ(GetWindowTextLengthA(h), 6);
    // A short buffer gets what fits, terminated.
    EXPECT_EQ(GetWindowTextW(h, w, 3), 2);
    // Room for 3 units means two characters and the terminator, so the text is cut after "ca".
    EXPECT_EQ(std::u16string(w), u"ca");
  }
  DestroyWindow(ansi);
  DestroyWindow(wide);
  // Classes belong to the process, so this one would outlast the test. It can go only once its
  // window has been destroyed.
  EXPECT_TRUE(UnregisterClassA("Ansi Test", nullptr));
}

// The windows have no border or caption, so client and window origins coincide and the sums stay
// simple. The child's place on the screen is the parent's corner plus its own offset: 100 + 10 and
// 50 + 20 give (110, 70).
TEST_F(UserTest, ChildGeometryFollowsTheParent) {
  HWND top = make_window(WS_POPUP | WS_VISIBLE, 100, 50, 400, 300);
  HWND child = make_window(WS_CHILD | WS_VISIBLE, 10, 20, 100, 80, top);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{110, 70, 210, 150}));
  GetClientRect(child, &r);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 100, 80}));
  POINT p{1, 2};
  // Adds the child's screen origin to the point: (1, 2) becomes (111, 72). Going back through the
  // parent takes off (100, 50) and leaves (11, 22), the same spot in the parent's coordinates.
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 111);
  EXPECT_EQ(p.y, 72);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 22);
  POINT pts[1] = {{0, 0}};
  MapWindowPoints(child, top, pts, 1);
  EXPECT_EQ(pts[0].x, 10);
  EXPECT_EQ(pts[0].y, 20);
  // Only the parent is moved. The child keeps its offset, so its left edge on the screen goes from
  // 110 to 10.
  MoveWindow(top, 0, 0, 400, 300, TRUE);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 10);
  // The child now covers x 10 to 110 and y 20 to 100. The first point lies inside it; the second
  // is over the parent alone.
  EXPECT_EQ(WindowFromPoint(POINT{15, 25}), child);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), top);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetAncestor(child, GA_ROOT), top);
  EXPECT_TRUE(IsChild(top, child));
  // `make_window` gives a window the id 0 unless told otherwise, so that is the id to look for.
  EXPECT_EQ(GetDlgItem(top, 0), child);
  DestroyWindow(top);
}

TEST_F(UserTest, SetWindowPosLetsTheWindowChangeThePlacementAndReportsIt) {
  HWND w = make_window(WS_POPUP, 0, 0, 100, 100);
  MessageLog::get().take();
  // Changes the proposal through the pointer in lparam, then returns false so that the default
  // procedure still gets the message. The edit alone must be enough to alter the result.
  MessageLog::get().answer = [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lp)->cx = 150;  // a size rule of the window's
    return false;
  };
  SetWindowPos(w, nullptr, 30, 40, 120, 120, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r;
  GetWindowRect(w, &r);
  // The width comes from the window's answer, the rest from the call: 30 + 150 = 180 on the right,
  // 40 + 120 = 160 at the bottom.
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{30, 40, 180, 160}));
  std::vector<Seen> seen = MessageLog::get().take();
  std::vector<UINT> kinds;
  // WM_SIZE and WM_MOVE pack plain numbers into lparam, so they can be read from the log later.
  // The lparam of the position messages is a pointer good only while the message is handled, and
  // is not followed here.
  LPARAM size = 0, move = 0;
  for (const Seen& s : seen) {
    kinds.push_back(s.message);
    if (s.message == WM_SIZE) size = s.lparam;
    if (s.message == WM_MOVE) move = s.lparam;
  }
  // WM_MOVE comes before WM_SIZE here, the other way round from creation.
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  EXPECT_EQ(size, MAKELPARAM(150, 120));
  EXPECT_EQ(move, MAKELPARAM(30, 40));
  DestroyWindow(w);
}

// Walks through normal, maximised, minimised, maximised and normal again. The placement from
// before the first step has to survive all of it.
TEST_F(UserTest, MaximiseAndMinimiseKeepTheRestoredPlacement) {
  HWND w = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 300, 200);
  MessageLog::get().take();
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(w));
  RECT r, work;
  GetWindowRect(w, &r);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Its sizing frame lies beyond the work area, as Windows places it.
  RECT beyond = work;
  // Grows the work area outwards on all four sides by the frame's thickness, which gives the
  // rectangle a maximised window is expected to fill.
  InflateRect(&beyond, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
  EXPECT_TRUE(EqualRect(&r, &beyond));
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMAXIMIZED));
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  // Asked while the window is maximised, this still reports the normal rectangle. It counts from
  // the work area's corner, so the work area's left edge is added to get back to the screen's 50.
  GetWindowPlacement(w, &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(wp.rcNormalPosition.left + work.left, 50);  // in workspace coordinates
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_FALSE(IsZoomed(w));
  ShowWindow(w, SW_RESTORE);  // back to maximised, as it was before
  EXPECT_TRUE(IsZoomed(w));
  // The first restore merely undid the minimising. It takes this second one to return to the
  // normal rectangle, 50 + 300 = 350 and 60 + 200 = 260.
  ShowWindow(w, SW_RESTORE);
  GetWindowRect(w, &r);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{50, 60, 350, 260}));
  std::vector<WPARAM> sizes;
  for (const Seen& s : MessageLog::get().take())
    if (s.message == WM_SIZE) sizes.push_back(s.wparam);
  // One WM_SIZE per ShowWindow call. The third says maximised rather than restored, since that is
  // the state the window came back to.
  EXPECT_EQ(sizes, (std::vector<WPARAM>{SIZE_MAXIMIZED, SIZE_MINIMIZED, SIZE_MAXIMIZED, SIZE_RESTORED}));
  DestroyWindow(w);
}

// A new window goes to the front of its own group, topmost or plain. Made in the order a, b, c,
// they stand as b, c, a from the front.
TEST_F(UserTest, TopmostWindowsStayInFront) {
  HWND a = make_window(WS_POPUP, 0, 0, 10, 10);
  HWND b = make_window(WS_POPUP, 0, 0, 10, 10, nullptr, WS_EX_TOPMOST);
  HWND c = make_window(WS_POPUP, 0, 0, 10, 10);
  EXPECT_EQ(GetTopWindow(nullptr), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), a);
  // The zeros for place and size are ignored because of the SWP_NOMOVE and SWP_NOSIZE flags; just
  // the order changes.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);  // top of the plain windows, still behind b
  SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(GetWindowLongW(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // With b made plain just before, c is the one topmost window left and must come first.
  SetWindowPos(c, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), c);
  for (HWND h : {a, b, c}) DestroyWindow(h);
}

TEST_F(UserTest, ActivationAndFocusMessagesComeInOrder) {
  HWND a = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  // Made without WS_VISIBLE, so it does not take the activation and `a` stays active until b is
  // shown.
  HWND b = make_window(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  HWND edit = make_window(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, b);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  MessageLog::get().take();
  // Showing b activates it and gives it the focus; SetFocus then passes the focus to its child.
  // That is why b appears in the list with both WM_SETFOCUS and WM_KILLFOCUS.
  ShowWindow(b, SW_SHOW);
  SetFocus(edit);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), edit);
  // The old window hears of its loss before the new one hears of its gain, for activation and for
  // focus alike. Both activation steps are done before the focus moves.
  EXPECT_EQ(MessageLog::get().take_only({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}),
            (Pairs{{a, WM_NCACTIVATE},
                   {a, WM_ACTIVATE},
                   {b, WM_NCACTIVATE},
                   {b, WM_ACTIVATE},
                   {a, WM_KILLFOCUS},
                   {b, WM_SETFOCUS},
                   {b, WM_KILLFOCUS},
                   {edit, WM_SETFOCUS}}));
  // Destroying the active window hands activation on.
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  DestroyWindow(a);
  // With no window left to take over, activation and focus end up empty rather than holding a dead
  // handle.
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(UserTest, ClosingAnOwnedWindowActivatesItsOwnerAndDisabledWindowsLoseTheFocus) {
  HWND owner = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  HWND other = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  // Without WS_CHILD the parent argument names an owner instead, so this is a top-level window
  // tied to `owner`.
  HWND dialog = make_window(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
  EXPECT_EQ(GetParent(dialog), owner);  // a pop-up answers its owner
  EXPECT_EQ(GetActiveWindow(), dialog);
  EnableWindow(owner, FALSE);
  EXPECT_FALSE(IsWindowEnabled(owner));
  EXPECT_EQ(GetLastActivePopup(owner), dialog);
  // The owner is enabled again before the dialog goes, as a program closing a modal dialog does. A
  // disabled window is no candidate for the activation.
  EnableWindow(owner, TRUE);
  DestroyWindow(dialog);
  // The owner must win over `other`, which was made after it and is visible and enabled too.
  EXPECT_EQ(GetActiveWindow(), owner);
  // Owned windows go with their owner.
  HWND owned = make_window(WS_OVERLAPPED, 0, 0, 5, 5, owner);
  EXPECT_EQ(GetParent(owned), nullptr);  // an overlapped window does not
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
  SetFocus(other);
  HWND child = make_window(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, other);
  SetFocus(child);
  MessageLog::get().take();
  // The focus is not passed to the parent: it is gone altogether, and the child hears of losing it
  // before it hears that it is disabled.
  EnableWindow(child, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(MessageLog::get().take_only({WM_KILLFOCUS, WM_ENABLE}), (Pairs{{child, WM_KILLFOCUS}, {child, WM_ENABLE}}));
  DestroyWindow(other);
}

// An owned window stays in front of its owner when the owner is activated
// (as after a message box it owned closed) or brought to the top: a click
// where the owned window shows reaches it, as its owned windows in turn.
TEST_F(UserTest, OwnedWindowsStayInFrontOfTheirActivatedOwner) {
  // The windows nest as a chain of owners. The point (10, 10) lies in the owner but outside the
  // tool, which covers 50 to 250; (60, 60) is in the tool but outside the box, which covers 100 to
  // 150; (110, 110) is in all of them.
  HWND owner = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
  HWND tool = make_window(WS_POPUP | WS_VISIBLE, 50, 50, 200, 200, owner);
  HWND box = make_window(WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, tool);
  HWND other = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
  struct Case {
    const char* name;
    std::function<void()> step;
  };
  // Two ways to raise the owner. The second passes SWP_NOACTIVATE, so it tests the change of order
  // without an activation to help it.
  const Case cases[] = {
      {"the owner activated", [&] { SetActiveWindow(owner); }},
      {"the owner brought to the top",
       [&] { SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with `other` covering the whole chain. Otherwise the second case could pass
    // on the order left by the first.
    SetActiveWindow(other);
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), other);
    c.step();
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), owner);
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), tool);
    EXPECT_EQ(WindowFromPoint(POINT{110, 110}), box);
  }
  DestroyWindow(other);
  // Takes the tool and, through it, the box along, which the fixture's window count confirms.
  DestroyWindow(owner);
}

TEST_F(UserTest, CaptureTakesTheMouseAndTellsWhoLostIt) {
  HWND a = make_window(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = make_window(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  pump();
  SetCapture(a);
  MessageLog::get().take();
  // b covers x 200 to 300, so without the capture this move would go to b.
  user_input_mouse_move(250, 50);  // over b, but a has the mouse
  pump();
  auto moves = MessageLog::get().take();
  bool seen = false;
  for (const Seen& s : moves)
    if (s.message == WM_MOUSEMOVE) {
      EXPECT_EQ(s.window, a);
      // a sits at the screen's origin without a border, so its client coordinates equal the
      // screen's. The point lies beyond its 100 pixels and is passed on unclipped.
      EXPECT_EQ(s.lparam, MAKELPARAM(250, 50));  // in a's client coordinates
      seen = true;
    }
  // Without this flag the checks in the loop would pass even if no move had come at all.
  EXPECT_TRUE(seen);
  SetCapture(b);
  ReleaseCapture();
  // Taking the capture for b tells a, and releasing it tells b: one message to each loser, none to
  // the winner.
  EXPECT_EQ(MessageLog::get().take_only({WM_CAPTURECHANGED}), (Pairs{{a, WM_CAPTURECHANGED}, {b, WM_CAPTURECHANGED}}));
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(UserTest, MessageOnlyWindowsAreNeitherShownNorListed) {
  HWND m =
      CreateWindowExW(0, kRecordingClass, u"hidden", WS_POPUP, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(m, nullptr);
  ShowWindow(m, SW_SHOW);
  EXPECT_FALSE(IsWindowVisible(m));
  EXPECT_EQ(FindWindowW(kRecordingClass, u"hidden"), nullptr);
  struct Find {
    HWND wanted;
    bool found;
  } find{m, false};
  // The callback is a plain function and can capture nothing, so the search record travels through
  // the LPARAM. It returns TRUE throughout, so the listing runs to its end.
  EnumWindows(
      [](HWND h, LPARAM p) {
        auto* f = reinterpret_cast<Find*>(p);
        if (h == f->wanted) f->found = true;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&find));
  EXPECT_FALSE(find.found);
  // Hidden from the desktop, the window still has a working message queue: the posted message
  // arrives once it is pumped.
  EXPECT_TRUE(PostMessageW(m, WM_USER, 1, 2));
  pump();
  EXPECT_EQ(MessageLog::get().take_only({WM_USER}), (Pairs{{m, WM_USER}}));
  DestroyWindow(m);
}

TEST_F(UserTest, IconsAreMadeFromMaskAndColourBits) {
  // 2 x 2 pixels; the AND rows take 2 bytes, the colour rows 4-byte units.
  const BYTE and_bits[] = {0x40, 0, 0x00, 0};                  // top right transparent
  // The bytes of a pixel run blue, green, red. Two pixels take 6 bytes, padded to 8 so that a row
  // ends on a 4-byte unit. The mask byte 0x40 is binary 01 for the first two pixels, so the green
  // one must vanish.
  const BYTE colour24[] = {0,   0, 255, 0,   255, 0,   0, 0,   // red, green (masked)
                           255, 0, 0,   255, 255, 255, 0, 0};  // blue, white
  // The fourth byte is alpha. Red 255 at alpha 128 is expected premultiplied: 255 * 128 / 255 =
  // 128, hence 0x80800000.
  const BYTE colour32[] = {0, 0, 255, 128, 0, 0, 0, 0,         // half-transparent red, clear
                           0, 0, 0,   0,   0, 0, 0, 0};
  struct Case {
    const char* what;
    BYTE bpp;
    const BYTE* bits;
    uint32_t expected[4];  // premultiplied ARGB, row by row
  } cases[] = {
      {"24 bits with mask", 24, colour24, {0xFFFF0000u, 0x00000000u, 0xFF0000FFu, 0xFFFFFFFFu}},
      {"32 bits with alpha", 32, colour32, {0x80800000u, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    HICON icon = CreateIcon(nullptr, 2, 2, 1, c.bpp, and_bits, c.bits);
    ASSERT_NE(icon, nullptr) << c.what;
    cairo_surface_t* picture = user_icon_surface(icon);
    ASSERT_NE(picture, nullptr);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    int stride = cairo_image_surface_get_stride(picture);
    for (int i = 0; i < 4; ++i) {
      uint32_t p;
      // Rows are `stride` bytes apart and a pixel takes 4 bytes, so pixel 3 is read at stride + 4.
      // Copying avoids reading the byte buffer through a pointer of another type.
      std::memcpy(&p, data + (i / 2) * stride + (i % 2) * 4, 4);
      EXPECT_EQ(p, c.expected[i]) << c.what << " pixel " << i;
    }
    // The caller gives back the surface it was handed. The icon itself lives on and is used by the
    // window below.
    cairo_surface_destroy(picture);
    HWND w = make_window(WS_POPUP, 0, 0, 5, 5);
    SendMessageW(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(w, WM_GETICON, ICON_BIG, 0)), icon);
    DestroyWindow(w);
    // Succeeds after the window has been destroyed, so a window shown with an icon does not take
    // it along; whoever made it must destroy it.
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));  // its handle is dead
    EXPECT_EQ(user_icon_surface(icon), nullptr);
  }
  EXPECT_EQ(CreateIcon(nullptr, 2, 2, 1, 8, and_bits, colour24), nullptr);  // no 8-bit colour
  // Two colour planes are refused, even though 24 bits per pixel is accepted with one.
  EXPECT_EQ(CreateIcon(nullptr, 2, 2, 2, 24, and_bits, colour24), nullptr);
  EXPECT_TRUE(DestroyIcon(LoadIconW(nullptr, IDI_APPLICATION)));  // the system's stay
  EXPECT_NE(LoadIconW(nullptr, IDI_APPLICATION), nullptr);
}

// The headless presenter, noting the moves the desktop is asked to carry.
class MovePresenter : public Presenter {
 public:
  // carries: whether the desktop carries the moves on (a window manager).
  explicit MovePresenter(std::vector<int>* hits, bool carries = true)
      : inner_(presenter_headless_create()), hits_(hits), carries_(carries) {}
  // The inner presenter is made in the constructor and belongs to this object.
  ~MovePresenter() override { delete inner_; }
  const char* name() const override { return "headless"; }
  std::vector<PresenterMonitor> monitors() override { return inner_->monitors(); }
  void window_created(HWND, const RECT&, DWORD, DWORD) override {}
  void window_destroyed(HWND) override {}
  void window_shown(HWND, bool, bool) override {}
  void window_moved(HWND, const RECT&) override {}
  void window_title_set(HWND, const std::u16string&) override {}
  void window_state_set(HWND, bool, bool) override {}
  void window_topmost_set(HWND, bool) override {}
  void window_painted(HWND, cairo_surface_t*, const RECT&) override {}
  void window_activated(HWND) override {}
  void cursor_shape_set(int) override {}
  int message_box(HWND, const std::u16string&, const std::u16string&, UINT) override { return -1; }
  // Notes the hit code, then answers whether the desktop takes the drag over. On false the window
  // has to follow the pointer itself.
  bool window_move_start(HWND, int hit, int, int) override {
    hits_->push_back(hit);
    return carries_;
  }

 private:
  Presenter* inner_;
  // Not owned: the list belongs to the creator and must outlive the presenter.
  std::vector<int>* hits_;
  bool carries_;
};

TEST_F(UserTest, ThePressOnACaptionOrBorderIsHandedToTheDesktop) {
  std::vector<int> hits;
  // The presenter keeps a pointer to the local `hits`, so it must be replaced before the test
  // returns.
  user_presenter_set(new MovePresenter(&hits));
  HWND w = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
  // The window says where its own caption and border are.
  MessageLog::get().answer = [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT* r) {
    if (m != WM_NCHITTEST) return false;
    // The window stands at the screen's origin, so screen and window coordinates agree. The press
    // at (100, 10) falls into the caption strip, the one at (1, 100) onto the left border.
    int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    *r = x < 4 ? HTLEFT : y < 20 ? HTCAPTION : HTCLIENT;
    return true;
  };
  pump();
  MessageLog::get().take();
  user_input_mouse_button(0, true, 100, 10);
  user_input_mouse_button(0, false, 100, 10);
  user_input_mouse_button(0, true, 1, 100);
  pump();
  EXPECT_EQ(hits, (std::vector<int>{HTCAPTION, HTLEFT}));
  std::vector<WPARAM> commands;
  for (const Seen& s : MessageLog::get().take())
    if (s.message == WM_SYSCOMMAND) commands.push_back(s.wparam);
  // The low bits of the command tell where the press was: the caption's hit code for a move, the
  // edge for a sizing.
  EXPECT_EQ(commands, (std::vector<WPARAM>{SC_MOVE | HTCAPTION, SC_SIZE | WMSZ_LEFT}));
  // A double click on the caption maximises, a second restores.
  SendMessageW(w, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(100, 10));
  EXPECT_TRUE(IsZoomed(w));
  SendMessageW(w, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(100, 10));
  EXPECT_FALSE(IsZoomed(w));
  MessageLog::get().answer = nullptr;
  DestroyWindow(w);
  // The fixture installs the headless presenter once per process, not before each test, so it has
  // to be put back here for those that follow.
  user_presenter_set(presenter_headless_create());
}

// The headless presenter, noting the windows the desktop is asked to
// activate.
class ActivationPresenter : public MovePresenter {
 public:
  // The base is constructed before `hits_` exists. That works because the base constructor just
  // stores the address and writes nothing through it.
  explicit ActivationPresenter(std::vector<HWND>* asked) : MovePresenter(&hits_), asked_(asked) {}
  void window_activated(HWND window) override { asked_->push_back(window); }

 private:
  std::vector<int> hits_;
  std::vector<HWND>* asked_;
};

// The program asks the desktop to activate a window it activates itself,
// but not one the desktop reports it activated: an echo would undo a later
// request still on its way, and two windows would take the focus from each
// other for ever.
TEST_F(UserTest, AnActivationTheDesktopReportsIsNotAskedForAgain) {
  std::vector<HWND> asked;
  user_presenter_set(new ActivationPresenter(&asked));
  HWND a = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  pump();
  EXPECT_EQ(GetActiveWindow(), b);
  // Making and showing the two windows may already have asked for activations; those do not count
  // here.
  asked.clear();
  // Plays the desktop's part and reports that it activated `a`. The window must become active
  // without a request going back.
  user_input_window_activated(a, true);
  pump();
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_TRUE(asked.empty());
  SetActiveWindow(b);
  EXPECT_EQ(asked, (std::vector<HWND>{b}));
  DestroyWindow(a);
  DestroyWindow(b);
  user_presenter_set(presenter_headless_create());
}

// Where no desktop carries a drag on (a bare X server), the window follows
// the pointer itself: the caption moves it, a border sizes it (never below
// its least size), each step heard as WM_MOVING or WM_SIZING first (whose
// change of the proposal counts), Escape puts it back. The pointer comes
// from another thread while the drag runs, as from the presenter's.
TEST_F(UserTest, WithoutADesktopToCarryItADragMovesAndSizesTheWindowItself) {
  std::vector<int> hits;
  // With false the presenter still records the hit but declines the drag, which sends the window
  // down its own path.
  user_presenter_set(new MovePresenter(&hits, false));
  HWND w = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  // The same answer serves all four drags. Messages for other windows, and kinds not named here,
  // fall through to the default procedure.
  MessageLog::get().answer = [w](HWND h, UINT m, WPARAM, LPARAM lp, LRESULT* r) {
    if (h != w) return false;
    if (m == WM_SIZING) {
      // The window keeps its height a multiple of 10.
      auto* proposal = reinterpret_cast<RECT*>(lp);
      // Integer division rounds the height down: 234 / 10 * 10 gives 230. The top stays and the
      // bottom edge gives way.
      proposal->bottom = proposal->top + (proposal->bottom - proposal->top) / 10 * 10;
      *r = TRUE;
      return true;
    }
    if (m != WM_NCHITTEST) return false;
    RECT at;
    // The rectangle is fetched anew for each hit test, because the window has moved or changed
    // size between drags.
    GetWindowRect(h, &at);
    int x = GET_X_LPARAM(lp) - at.left, y = GET_Y_LPARAM(lp) - at.top;
    *r = x >= at.right - at.left - 4 && y >= at.bottom - at.top - 4 ? HTBOTTOMRIGHT
         : x < 4                                                    ? HTLEFT
         : y < 20                                                   ? HTCAPTION
                                                                    : HTCLIENT;
    return true;
  };
  pump();
  struct Step {
    int x, y;
    bool escape;
  };
  // Presses at the point, goes through the steps, lets go (or presses
  // Escape first); the rectangle the window has then.
  auto drag = [&](POINT from, std::vector<Step> steps) {
    user_input_mouse_button(0, true, from.x, from.y);
    // The pump below does not return while the drag runs, so the moves have to come from a second
    // thread. It uses `from` and `steps` by reference and is therefore joined before the lambda
    // returns.
    std::thread pointer([&] {
      // Gives the pump time to take the press and enter the drag before the pointer moves.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      POINT last = from;
      for (const Step& s : steps) {
        if (s.escape) {
          user_input_key(VK_ESCAPE, true, 0);
          user_input_key(VK_ESCAPE, false, 0);
          continue;
        }
        user_input_mouse_move(s.x, s.y);
        last = POINT{s.x, s.y};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      // Lets go where the pointer last was. After an Escape the drag is already over and this is a
      // plain release.
      user_input_mouse_button(0, false, last.x, last.y);
    });
    // The press's WM_NCLBUTTONDOWN runs the drag inside this pump.
    pump();
    pointer.join();
    // Handles what arrived after the first pump returned, such as the release that follows an
    // Escape, so that it does not leak into the next drag.
    pump();
    RECT r;
    GetWindowRect(w, &r);
    return r;
  };
  MessageLog::get().take();
  // Pressed at (200, 110) and let go at (310, 170), the window shifts by (110, 60), from (100,
  // 100) to (210, 160).
  RECT moved = drag(POINT{200, 110}, {{250, 140, false}, {310, 170, false}});
  EXPECT_EQ(moved.left, 210);
  EXPECT_EQ(moved.top, 160);
  EXPECT_EQ(moved.right - moved.left, 300);
  std::vector<UINT> heard;
  // Repeats in a row are folded into one, so the result does not depend on how many WM_MOVING
  // messages the steps produce.
  for (const Seen& s : MessageLog::get().take())
    if (s.message == WM_ENTERSIZEMOVE || s.message == WM_EXITSIZEMOVE || s.message == WM_MOVING)
      if (heard.empty() || heard.back() != s.message) heard.push_back(s.message);
  EXPECT_EQ(heard, (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE}));
  // The bottom right corner sizes; the window's own rule holds.
  RECT sized = drag(POINT{moved.right - 1, moved.bottom - 1}, {{moved.right + 47, moved.bottom + 33, false}});
  EXPECT_EQ(sized.left, 210);
  EXPECT_EQ(sized.right - sized.left, 348);
  EXPECT_EQ(sized.bottom - sized.top, 230);
  // The left border cannot take it below the least size of a sizable window.
  RECT least = drag(POINT{sized.left + 1, sized.top + 100}, {{sized.right + 500, sized.top + 100, false}});
  EXPECT_EQ(least.right, sized.right);
  EXPECT_EQ(least.right - least.left, 136);
  // Escape puts it back where the drag began.
  RECT back = drag(POINT{least.left + 50, least.top + 10}, {{least.left + 300, least.top + 200, false}, {0, 0, true}});
  EXPECT_TRUE(EqualRect(&back, &least));
  // The presenter is asked once per drag before the window takes over, so all four hits are
  // listed, the cancelled drag's too.
  EXPECT_EQ(hits, (std::vector<int>{HTCAPTION, HTBOTTOMRIGHT, HTLEFT, HTCAPTION}));
  EXPECT_EQ(GetCapture(), nullptr);
  MessageLog::get().answer = nullptr;
  DestroyWindow(w);
  user_presenter_set(presenter_headless_create());
}

// The headless presenter with a resolution of its own.
class DpiPresenter : public MovePresenter {
 public:
  explicit DpiPresenter(int dpi) : MovePresenter(&hits_), dpi_(dpi) {}
  int dpi() override { return dpi_; }

 private:
  std::vector<int> hits_;
  int dpi_;
};

TEST_F(UserTest, DisplayAndMemoryDcsTakeThePresentersResolution) {
  user_presenter_set(new DpiPresenter(120));
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // The memory context was made from the screen's and must report the same resolution, or text
  // laid out in it would differ in size.
  for (HDC dc : {screen, memory}) {
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);
  }
  // A metric mapping mode maps an inch (254 tenths of a millimetre) to the
  // resolution.
  SetMapMode(memory, MM_LOMETRIC);
  // 254 tenths of a millimetre are 25.4 mm, one inch, so 120 device units. With y at 0 the upward
  // axis of the metric modes does not matter.
  POINT p{254, 0};
  LPtoDP(memory, &p, 1);
  EXPECT_EQ(p.x, 120);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  user_presenter_set(presenter_headless_create());
  // Fetched after the change of presenter, so a resolution remembered from the earlier one would
  // show up here.
  HDC again = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(again, LOGPIXELSY), 96);
  ReleaseDC(nullptr, again);
}

TEST(PresenterDpi, XftDpiIsTakenFromTheXResources) {
  struct Case {
    const char* resources;
    int dpi;
  };
  // Fractions are rounded to the nearest whole number: 144.4 gives 144 and 96.6 gives 97. A
  // missing text or entry, a longer name that merely starts alike, a value that is no number and
  // one far too large fall back to 96.
  const Case cases[] = {
      {nullptr, 96},
      {"", 96},
      {"Xft.dpi:\t120\n", 120},
      {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi: 144.4\nXft.hinting:\t1\n", 144},
      {"Xft.dpi:\t96.6", 97},
      {"Xft.dpis:\t120\n", 96},
      {"Xft.dpi:\tlarge\n", 96},
      {"Xft.dpi:\t5000\n", 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resources ? c.resources : "(none)");
    EXPECT_EQ(presenter_xft_dpi_parse(c.resources), c.dpi);
  }
}

TEST_F(UserTest, ChildWindowsNeedAParent) {
  SetLastError(0);
  // The parent defaults to null, and a child window without one is refused before any handle is
  // given out.
  EXPECT_EQ(make_window(WS_CHILD, 0, 0, 5, 5), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
}

}  // namespace
