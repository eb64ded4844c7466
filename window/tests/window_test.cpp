/*
 * Drives native windows through ProbeWindow objects and checks how a window is bound to its
 * handle, dispatches messages, is created, closes and runs its loop. Handlers and overrides note
 * what reached them in lists such as commands, hooked, timers and log, and the checks compare
 * those lists. SendMessageW runs the window procedure before it returns, so its effect can be
 * checked on the next line; PostMessageW only queues, so the test must then pump or run a loop.
 * Some state lies outside the window objects (the main window, the message table, the clock, the
 * shutdown flag) and is shared by whatever windows a test creates.
 */
#include <memory>

#include "platform/threads.h"
#include "storage/tw_config.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"

namespace {

// Holds neither Modal nor Child, so a window created with it needs no owner or parent; the modal
// tests add that bit themselves.
constexpr WindowStyle kPlain = WindowStyle::Caption | WindowStyle::SystemMenu;

// ---- Objects and handles ----

TEST_F(WindowTest, LiveCheckRefusesDeletedAndForeignPointers) {
  // On the heap, because the test needs the address after the object is gone.
  auto* w = new ProbeWindow;
  EXPECT_TRUE(WindowBase::is_alive(w));
  ASSERT_TRUE(w->create(kPlain));
  // Copied now: once w is deleted its members can no longer be read.
  HWND hwnd = w->hwnd();
  EXPECT_EQ(window_from_hwnd(hwnd), w);
  delete w;
  // Only the pointer's value is passed. The check has to answer without reading through it, since
  // the memory is already freed.
  EXPECT_FALSE(WindowBase::is_alive(w));
  EXPECT_FALSE(IsWindow(hwnd));  // deleting closed the native window
  EXPECT_EQ(window_from_hwnd(hwnd), nullptr);
  // An int is far smaller than a window, so reading it as one would run past its end; the refusal
  // must come from the address alone.
  int on_stack = 0;
  EXPECT_FALSE(WindowBase::is_alive(reinterpret_cast<WindowBase*>(&on_stack)));
  EXPECT_FALSE(WindowBase::is_alive(nullptr));
}

TEST_F(WindowTest, MessagesForAHandleBoundToADeletedObjectGoToTheDefault) {
  ProbeWindow live;
  ASSERT_TRUE(live.create(kPlain));
  auto* gone = new ProbeWindow;
  delete gone;
  // The handle's user data now names freed memory: the procedure must not
  // read it (the sanitizer would see that), only pass the message on.
  SetWindowLongPtrA(live.hwnd(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(gone));
  // Both sends expect 0, the default procedure's answer for a message it has no work for. The
  // empty lists below show that live did not get them either, although the handle is its own.
  EXPECT_EQ(SendMessageW(live.hwnd(), WM_COMMAND, 4242, 0), 0);
  EXPECT_EQ(SendMessageW(live.hwnd(), WM_USER + 1, 0, 0), 0);
  EXPECT_TRUE(live.commands.empty());
  EXPECT_TRUE(live.hooked.empty());
  // Binds the handle to its real object again. The same command now arrives, which proves that the
  // earlier silence came from the binding and not from the command.
  SetWindowLongPtrA(live.hwnd(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&live));
  SendMessageW(live.hwnd(), WM_COMMAND, 4242, 0);
  EXPECT_EQ(live.commands, std::vector<int>{4242});
}

// The window created first becomes the main window. Its close ends even a loop that another window
// runs, and that loop returns the main window's exit code.
TEST_F(WindowTest, FirstWindowBecomesMainAndItsCloseEndsTheLoopWithItsExitCode) {
  ProbeWindow main;
  ProbeWindow second;
  ASSERT_TRUE(main.create(kPlain));
  ASSERT_TRUE(second.create(kPlain));
  EXPECT_EQ(main_window_get(), &main);
  EXPECT_EQ(main_window_handle_get(), main.hwnd());
  main.window_identity().exit_code = 23;
  // Posted, not sent, so that the close happens inside the loop started below and not before it.
  PostMessageW(main.hwnd(), WM_CLOSE, 0, 0);
  // second never closes, so its loop can only end here through the main window; 23 is the code
  // stored in main above.
  EXPECT_EQ(second.message_loop_run(), 23);
  EXPECT_EQ(main.hwnd(), nullptr);
  EXPECT_EQ(main_window_get(), nullptr);
  EXPECT_EQ(main_window_handle_get(), nullptr);
}

// ---- The window procedure ----

TEST_F(WindowTest, DispatchOrderTableThenBroadcastMessageThenHookThenDefault) {
  ProbeWindow w;
  ASSERT_TRUE(w.create(kPlain));
  // The table's fixed answers.
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_ERASEBKGND, 0, 0), 1);
  // The high word of this answer is 1, MNC_CLOSE, which tells Windows to close the active menu.
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_MENUCHAR, 0, 0), 0x10000);
  // A table entry wins over the window's hook.
  message_handler_set(WM_USER + 5, [](WindowBase*, WPARAM, LPARAM) -> LRESULT { return 77; });
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_USER + 5, 0, 0), 77);
  // The hook notes what it gets, so an empty list shows that the table's answer ended the
  // dispatch.
  EXPECT_TRUE(w.hooked.empty());
  // No entry: the hook.
  SendMessageW(w.hwnd(), WM_USER + 6, 0, 0);
  EXPECT_EQ(w.hooked, std::vector<uint32_t>{WM_USER + 6});
  // The settings broadcast: reloaded for another process only.
  w.command_state().settings_broadcast_message = RegisterWindowMessageA("Probe Settings Saved");
  // The first message parameter carries the sender's process id. A window ignores the broadcast of
  // its own process, so reloads stays 0.
  SendMessageW(w.hwnd(), w.command_state().settings_broadcast_message, GetCurrentProcessId(), 0);
  EXPECT_EQ(w.reloads, 0);
  // Any id other than our own counts as another process; adding 1 is enough to get one.
  SendMessageW(w.hwnd(), w.command_state().settings_broadcast_message, GetCurrentProcessId() + 1, 0);
  EXPECT_EQ(w.reloads, 1);
}

TEST_F(WindowTest, CommandsReachTheCommandOperationAndRecentEntriesTheStringCommand) {
  struct Recent : ProbeWindow {
    std::vector<std::string> strings;
    void string_command(const String& text) override { strings.push_back(text.c_str()); }
  } w;
  ASSERT_TRUE(w.create(kPlain));
  w.command_state().recent_entries = {String("first"), String("second")};
  w.on_command = [](ProbeWindow* p, int id) { p->command_state().result = id + p->command_state().argument; };
  // The second message parameter becomes the command's argument and the handler's result becomes
  // the message's answer: 100 + 5 = 105.
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_COMMAND, 100, 5), 105);
  // The entry index is the id minus kCommandRecentFirst, here 1, so the text passed on is
  // "second". The command operation is skipped, which is why commands still holds only 100 below.
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_COMMAND, kCommandRecentFirst + 1, 0), 0);
  EXPECT_EQ(w.strings, std::vector<std::string>{"second"});
  EXPECT_EQ(w.commands, std::vector<int>{100});
  SendMessageW(w.hwnd(), WM_COMMAND, kCommandRecentFirst + 2, 0);  // past the entries: a plain command
  EXPECT_EQ(w.commands.back(), kCommandRecentFirst + 2);
}

// Timer 1's handler queues both timers and pumps while it is still running. The nested 1 is
// dropped, the nested 2 is delivered.
TEST_F(WindowTest, ATimerWhoseHandlerPumpsIsNotEnteredAgainOtherTimersStillRun) {
  ProbeWindow w;
  ASSERT_TRUE(w.create(kPlain));
  w.on_timer = [](ProbeWindow* p, uint32_t id) {
    // Only timer 1 posts and pumps; timer 2 is just noted.
    if (id != 1) return;
    PostMessageW(p->hwnd(), WM_TIMER, 1, 0);
    PostMessageW(p->hwnd(), WM_TIMER, 2, 0);
    message_queue_pump();
  };
  SendMessageW(w.hwnd(), WM_TIMER, 1, 0);
  // 1 comes before 2, so an id is noted before its handler runs.
  EXPECT_EQ(w.timers, (std::vector<uint32_t>{1, 2}));
  EXPECT_TRUE(WindowTestAccess::window_guards(&w).timers_running.empty());
  SendMessageW(w.hwnd(), WM_TIMER, 1, 0);  // free again once its handler returned
  // The second send adds 1 and 2 again, so 2 + 2 = 4. A guard left set for timer 1 would have kept
  // the size at 2.
  EXPECT_EQ(w.timers.size(), 4u);
}

// The list of running timers belongs to the window, so after the handler returns the dispatch must
// find out that the window is gone before it clears its entry there.
TEST_F(WindowTest, ATimerHandlerMayDeleteItsWindow) {
  auto* w = new ProbeWindow;
  ASSERT_TRUE(w->create(kPlain));
  HWND hwnd = w->hwnd();
  w->on_timer = [](ProbeWindow* p, uint32_t) { delete p; };
  SendMessageW(hwnd, WM_TIMER, 9, 0);
  EXPECT_FALSE(WindowBase::is_alive(w));
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, WindowTimersRunOnTheInjectedClock) {
  // Static, so that the lambda below can read it without a capture.
  static DWORD now = 1000;
  user_clock_set([]() -> DWORD { return now; });
  ProbeWindow w;
  ASSERT_TRUE(w.create(kPlain));
  SetTimer(w.hwnd(), 31, 500, nullptr);
  // The clock still says 1000 and the timer is due at 1500, so this pump delivers nothing.
  message_queue_pump();
  EXPECT_TRUE(w.timers.empty());
  now += 500;
  message_queue_pump();
  EXPECT_EQ(w.timers, std::vector<uint32_t>{31});
  KillTimer(w.hwnd(), 31);
  // The clock is not tied to w and would otherwise stay in place after this test.
  user_clock_set(nullptr);
}

// ---- Creation ----

TEST_F(WindowTest, ModalWithoutALiveOwnerIsAPlainTopLevelWindow) {
  auto* gone = new ProbeWindow;
  ProbeWindow w;
  // Linked while the owner is still alive; it is deleted before create, so create meets a link to
  // a dead object.
  w.owner_link_set(gone);
  delete gone;
  ASSERT_TRUE(w.create(kPlain | WindowStyle::Modal));
  EXPECT_EQ(w.owner(), nullptr);
  // Without an owner there is nothing to be modal to, so create drops both the style bit and the
  // flag, and the window joins the top-level list.
  EXPECT_FALSE(w.state_words().style.has(WindowStyle::Modal));
  EXPECT_EQ(w.state_words().flags & kStateModalToOwner, 0u);
  const auto& tops = top_level_windows();
  EXPECT_NE(std::find(tops.begin(), tops.end(), &w), tops.end());
}

// Closing ends the native window, not the object. The closing mark stays set until the next create
// clears it.
TEST_F(WindowTest, AWindowCreatedAgainAfterClosingGetsANewNativeWindow) {
  ProbeWindow w;
  ASSERT_TRUE(w.create(kPlain));
  HWND first = w.hwnd();
  ASSERT_TRUE(w.close(CloseFlag::None));
  EXPECT_TRUE(w.is_closing());
  EXPECT_FALSE(w.window_identity().created);
  ASSERT_TRUE(w.create(kPlain));
  EXPECT_NE(w.hwnd(), first);
  EXPECT_FALSE(w.is_closing());
  EXPECT_TRUE(w.window_identity().created);
  EXPECT_EQ(window_from_hwnd(w.hwnd()), &w);
}

TEST_F(WindowTest, UnknownClassOrChildWithoutParentFailsAndStaysClosed) {
  ProbeWindow w;
  w.window_identity().class_name = "No Such Class";
  EXPECT_FALSE(w.create(kPlain));
  EXPECT_EQ(w.hwnd(), nullptr);
  ProbeWindow child;
  // The class name is left as it was here, so the missing parent alone makes this create fail.
  EXPECT_FALSE(child.create(WindowStyle::Child));
  EXPECT_EQ(child.hwnd(), nullptr);
}

// ---- Closing ----

TEST_F(WindowTest, MayCloseVetoesUnlessForced) {
  ProbeWindow w;
  ASSERT_TRUE(w.create(kPlain));
  w.veto = true;
  // A vetoed close stops after may_close: neither closing nor after_close is logged, and the
  // window is not left marked as closing.
  EXPECT_FALSE(w.close(CloseFlag::None));
  EXPECT_NE(w.hwnd(), nullptr);
  EXPECT_FALSE(w.is_closing());
  EXPECT_EQ(w.log, std::vector<std::string>{"may_close"});
  EXPECT_TRUE(w.close(CloseFlag::Forced));
  EXPECT_EQ(w.hwnd(), nullptr);
  // The first entry is from the vetoed attempt. The forced close adds only the last two, so it
  // never asks may_close.
  EXPECT_EQ(w.log, (std::vector<std::string>{"may_close", "closing", "after_close"}));
}

TEST_F(WindowTest, ExitFlagSendsTheExitCommandInsteadOfClosing) {
  ProbeWindow w;
  ASSERT_TRUE(w.create(kPlain));
  // True here means that the command was sent, not that the window closed; the handle is still
  // there afterwards.
  EXPECT_TRUE(w.close(CloseFlag::AsExitCommand));
  EXPECT_NE(w.hwnd(), nullptr);
  EXPECT_EQ(w.commands, std::vector<int>{kCommandExit});
}

TEST_F(WindowTest, ModalChildIsAskedFirstAndItsVetoKeepsBothOpen) {
  ProbeWindow owner;
  ASSERT_TRUE(owner.create(kPlain));
  ProbeWindow modal;
  // The link must be set before create, which uses it to disable the owner and to enter the window
  // as the owner's modal child.
  modal.owner_link_set(&owner);
  ASSERT_TRUE(modal.create(kPlain | WindowStyle::Modal));
  EXPECT_EQ(owner.window_links().modal_child, &modal);
  EXPECT_TRUE(owner.is_disabled());

  modal.veto = true;
  EXPECT_FALSE(owner.close(CloseFlag::None));
  EXPECT_NE(owner.hwnd(), nullptr);
  EXPECT_NE(modal.hwnd(), nullptr);
  EXPECT_TRUE(owner.log.empty());  // the owner was not asked

  modal.veto = false;
  EXPECT_TRUE(modal.close(CloseFlag::None));
  EXPECT_FALSE(owner.is_disabled());  // re-enabled by the modal window's close
  EXPECT_EQ(owner.window_links().modal_child, nullptr);
  EXPECT_TRUE(owner.window_links().owned_windows.empty());
  // The owner hears of the modal window's end through this command, and only once.
  EXPECT_EQ(owner.commands, std::vector<int>{kCommandOwnedClosed});
}

TEST_F(WindowTest, OwnedWindowsCloseLastFirstBeforeTheOwnerLosesItsWindow) {
  // A local struct cannot use the automatic variables of the function around it, so the list is
  // static, and it is cleared in case the test runs more than once.
  static std::vector<std::string> order;
  order.clear();
  struct Owned : ProbeWindow {
    std::string name;
    void closing() override {
      // The owner is checked for life before its handle is read.
      order.push_back(name + (is_alive(owner()) && owner()->hwnd() ? " (owner open)" : " (owner gone)"));
    }
  };
  ProbeWindow owner;
  ASSERT_TRUE(owner.create(kPlain));
  // Declared after owner, so both are destroyed before it.
  Owned a, b;
  a.name = "a";
  b.name = "b";
  a.owner_link_set(&owner);
  b.owner_link_set(&owner);
  ASSERT_TRUE(a.create(kPlain));
  ASSERT_TRUE(b.create(kPlain));
  EXPECT_EQ(owner.window_links().owned_windows, (std::vector<WindowBase*>{&a, &b}));
  EXPECT_TRUE(owner.close(CloseFlag::None));
  // a was linked first and b second, so the close runs backwards through the list, while the owner
  // still has its handle.
  EXPECT_EQ(order, (std::vector<std::string>{"b (owner open)", "a (owner open)"}));
  EXPECT_EQ(a.hwnd(), nullptr);
  EXPECT_EQ(b.hwnd(), nullptr);
  EXPECT_TRUE(owner.window_links().owned_windows.empty());
}

// Deletes the owned window without closing it first. If its entry stayed, the owner would keep a
// pointer to freed memory and use it at its own close.
TEST_F(WindowTest, DeletingAnOwnedWindowUnlinksItFromItsOwner) {
  ProbeWindow owner;
  ASSERT_TRUE(owner.create(kPlain));
  auto* owned = new ProbeWindow;
  owned->owner_link_set(&owner);
  ASSERT_TRUE(owned->create(kPlain));
  ASSERT_EQ(owner.window_links().owned_windows.size(), 1u);
  delete owned;
  EXPECT_TRUE(owner.window_links().owned_windows.empty());
}

TEST_F(WindowTest, ASecondCloseWhileOneRunsIsRefused) {
  struct Reentrant : ProbeWindow {
    // Starts as true, so that false can only come from the refused inner call.
    bool inner = true;
    // Runs in the middle of the outer close. Without the refusal each inner close would call
    // closing again without end.
    void closing() override { inner = close(CloseFlag::None); }
  } w;
  ASSERT_TRUE(w.create(kPlain));
  EXPECT_TRUE(w.close(CloseFlag::None));
  EXPECT_FALSE(w.inner);
}

TEST_F(WindowTest, WmCloseAndSystemCloseGoThroughTheVetoes) {
  ProbeWindow w;
  ASSERT_TRUE(w.create(kPlain));
  w.veto = true;
  SendMessageW(w.hwnd(), WM_CLOSE, 0, 0);
  SendMessageW(w.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_NE(w.hwnd(), nullptr);
  WindowTestAccess::close_disabled_set(&w, true);  // the system menu's close is refused outright
  // With the veto lifted, only the disabled flag can still keep the window open.
  w.veto = false;
  SendMessageW(w.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_NE(w.hwnd(), nullptr);
  WindowTestAccess::close_disabled_set(&w, false);
  SendMessageW(w.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(w.hwnd(), nullptr);
}

// ---- The message loop ----

TEST_F(WindowTest, LoopWithoutNativeWindowReturnsAtOnce) {
  ProbeWindow w;
  EXPECT_EQ(w.message_loop_run(), 0);
}

TEST_F(WindowTest, QuitInANestedModalLoopEndsOnlyThatLoop) {
  // Static for the captureless lambda below; -1 tells a loop that never ran from one that returned
  // 7.
  static int inner_result = -1;
  ProbeWindow main;
  ASSERT_TRUE(main.create(kPlain));
  main.on_command = [](ProbeWindow* p, int id) {
    // Closing the modal window can send its owner kCommandOwnedClosed; only 500 may open a modal
    // window.
    if (id != 500) return;
    ProbeWindow modal;
    modal.owner_link_set(p);
    ASSERT_TRUE(modal.create(kPlain | WindowStyle::Modal));
    // Queued before the inner loop starts, so that loop is the one that meets the quit and returns
    // 7.
    PostQuitMessage(7);
    inner_result = modal.message_loop_run();
    modal.close(CloseFlag::Forced);
    PostMessageW(p->hwnd(), WM_CLOSE, 0, 0);
  };
  main.window_identity().exit_code = 3;
  PostMessageW(main.hwnd(), WM_COMMAND, 500, 0);
  // 3 is main's own exit code. Had the quit been passed on to the outer loop, the result would be
  // 7.
  EXPECT_EQ(main.message_loop_run(), 3);
  EXPECT_EQ(inner_result, 7);
}

TEST_F(WindowTest, ClosingTheWindowFromAHandlerEndsItsLoopWithZero) {
  ProbeWindow main;
  ASSERT_TRUE(main.create(kPlain));
  // Created second, so w is not the main window and its loop must end because of its own close.
  ProbeWindow w;
  ASSERT_TRUE(w.create(kPlain));
  w.on_command = [](ProbeWindow* p, int) { p->close(CloseFlag::None); };
  PostMessageW(w.hwnd(), WM_COMMAND, 1, 0);
  EXPECT_EQ(w.message_loop_run(), 0);
}

TEST_F(WindowTest, IdleRunsWhileItAsksAndEndIdleWakesAWaitingLoop) {
  ProbeWindow main;
  ASSERT_TRUE(main.create(kPlain));
  // Three idle calls answer true; the fourth posts the End-Idle message and
  // answers false, so the loop waits, gets End-Idle and idles once more;
  // the fifth posts the command that closes the window.
  struct Idler : ProbeWindow {
    // True asks for another call at once; false lets the loop wait for the next message.
    bool idle() override {
      ++idle_calls;
      if (idle_calls <= 3) return true;
      if (idle_calls == 4) PostMessageW(hwnd(), end_idle_message_get(), 0, 0);
      if (idle_calls == 5) PostMessageW(hwnd(), WM_COMMAND, 1, 0);
      return false;
    }
  } w;
  ASSERT_TRUE(w.create(kPlain));
  w.on_command = [](ProbeWindow* p, int) { p->close(CloseFlag::None); };
  EXPECT_EQ(w.message_loop_run(), 0);
  // The command posted by the fifth call closes the window, and the loop ends before it would idle
  // a sixth time.
  EXPECT_EQ(w.idle_calls, 5);
  EXPECT_EQ(w.commands, std::vector<int>{1});
}

TEST_F(WindowTest, ShutdownEndsEveryLoopAndEveryPump) {
  ProbeWindow w;
  ASSERT_TRUE(w.create(kPlain));
  w.on_command = [](ProbeWindow*, int) { framework_shutting_down_set(true); };
  PostMessageW(w.hwnd(), WM_COMMAND, 1, 0);
  // Queued behind the first command, whose handler sets the flag, so it shows whether a loop takes
  // anything more after that.
  PostMessageW(w.hwnd(), WM_COMMAND, 2, 0);
  EXPECT_EQ(w.message_loop_run(), 0);
  EXPECT_EQ(w.commands, std::vector<int>{1});
  EXPECT_EQ(message_queue_pump(), 0);  // the second command still waits
  framework_shutting_down_set(false);
  EXPECT_EQ(message_queue_pump(), 1);
}

}  // namespace
