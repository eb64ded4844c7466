// Message boxes, message windows, report and text windows without a
// display: the answers a test gives and the answers nobody gives, what goes
// to standard error and standard output, buttons from their texts, the
// layout of button rows and of long texts, keys, commands and timers.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "controls/messages/tw_message_window.h"
#include "controls/menus/tw_popup_menu_window.h"
#include "controls/messages/tw_text_window.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/input_test_support.h"
#include "storage/tw_temp_file.h"
#include "window/tw_error_box.h"
#include "window/tw_keys.h"
#include "window/tw_framework.h"
#include "window/tw_menu_window.h"
#include "window/tw_window_commands.h"
#include "window/tw_message_box_hook.h"

namespace {

// The answer every box gets next, and what the boxes showed.
int g_messages_answer = IDOK;

// Stands in for the person at the box: each call adds one record to boxes_seen() and returns
// g_messages_answer as the button pressed. A test sets the global before it shows a box and reads
// the record after.
int messages_answer(const std::u16string& caption, const std::u16string& text, UINT type) {
  boxes_seen().push_back({caption, text, type});
  return g_messages_answer;
}

// The length is asked first, so an empty String gives an empty text without w_str being called.
// The result is built from a bare pointer and so ends at the first zero unit.
std::u16string u16_of(const String& s) { return std::u16string(s.length ? s.w_str() : u""); }

// A balloon text held as FF FE and UTF-16.
std::u16string balloon_u16(const String& s) {
  // A text without the mark comes back as "?", which none of the expected balloon texts equals, so
  // the comparison fails instead of reading 8-bit text as UTF-16. With the mark, 10 bytes give (10
  // - 2) / 2 = 4 units.
  if (s.length < 2 || static_cast<unsigned char>(s.c_str()[0]) != 0xFF) return u"?";
  return std::u16string(reinterpret_cast<const char16_t*>(s.c_str() + 2), static_cast<size_t>(s.length - 2) / 2);
}

// Gives each test the message boxes and messages_answer as the one who answers them.
// g_messages_answer is not reset here, so it keeps its value from one test to the next: a test
// whose result depends on the answer sets it first.
class MessagesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    message_boxes_install();
    user_test_message_box_answer_set(messages_answer);
  }
};

// ---- Answers ----

TEST_F(MessagesTest, EveryKindOfBoxMapsTheTestsAnswerToItsResult) {
  // One row for each box function and answer. The run member is a plain function pointer, so the
  // lambdas cannot capture anything, and they return int whatever the box function itself returns.
  struct Case {
    const char* name;
    int answer;      // what the test presses
    int expected;    // what the box returns
    UINT type;       // the box type it was shown as
    int (*run)();
  };
  static const Case cases[] = {
      {"confirm OK", IDOK, 1, MB_OKCANCEL,
       [] { return int(message_box_confirm(u"Dulm", u"Sure?", MessageFlag::None, nullptr, nullptr)); }},
      {"confirm Cancel", IDCANCEL, 0, MB_OKCANCEL,
       [] { return int(message_box_confirm_narrow("Dulm", "Sure?", MessageFlag::None, nullptr, nullptr)); }},
      {"retry Retry", IDRETRY, 1, MB_RETRYCANCEL,
       [] { return int(message_box_retry(u"Upload", u"Failed.", MessageFlag::None, nullptr, nullptr)); }},
      {"retry Abort", IDCANCEL, 0, MB_RETRYCANCEL,
       [] { return int(message_box_retry(u"Upload", u"Failed.", MessageFlag::None, nullptr, nullptr)); }},
      {"yes/no Yes", IDYES, 1, MB_YESNO, [] { return int(message_box_yes_no("Q", "Go on?", MessageFlag::None, nullptr, nullptr)); }},
      {"yes/no No", IDNO, 0, MB_YESNO, [] { return int(message_box_yes_no("Q", "Go on?", MessageFlag::None, nullptr, nullptr)); }},
      {"yes/no/cancel Yes", IDYES, 1, MB_YESNOCANCEL,
       [] { return message_box_yes_no_cancel("Save", "Save it?", MessageFlag::None, nullptr, nullptr); }},
      {"yes/no/cancel No", IDNO, 0, MB_YESNOCANCEL,
       [] { return message_box_yes_no_cancel("Save", "Save it?", MessageFlag::None, nullptr, nullptr); }},
      {"yes/no/cancel Cancel", IDCANCEL, -1, MB_YESNOCANCEL,
       [] { return message_box_yes_no_cancel_wide(u"Save", u"Save it?", MessageFlag::None, nullptr, nullptr); }},
      {"yes/no/cancel closed", IDABORT, -1, MB_YESNOCANCEL,
       [] { return message_box_yes_no_cancel_wide(u"Save", u"Save it?", MessageFlag::None, nullptr, nullptr); }},
      {"own buttons, the third", kMessageAnswerButton + 2, 2, MB_OK, [] {
         // An answer of kMessageAnswerButton + n presses the box's own button n, counted from 0.
         // Here + 2 presses the third, "T`hree", and the function returns its index, 2. The type
         // recorded for such a box is MB_OK, whatever its buttons are.
         return message_box_buttons_show("Which?", "Pick", {String("`One"), String("`Two"), String("T`hree")}, MessageFlag::None,
                                         nullptr, nullptr);
       }},
      {"notice", IDOK, 0, MB_OK, [] {
         // A notice has no result to compare, so the lambda returns a fixed 0. What this row
         // really checks is that one box was shown, of type MB_OK.
         message_box_show("Note", "Done.", MessageFlag::None, nullptr, nullptr);
         return 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The records are cleared for each row; without that the size check below would also count the
    // boxes of the rows before, and entry 0 would be an old one.
    boxes_seen().clear();
    g_messages_answer = c.answer;
    EXPECT_EQ(c.run(), c.expected);
    ASSERT_EQ(boxes_seen().size(), 1u);
    // The type also carries icon and default-button bits. The mask leaves just the set of buttons,
    // so the row need not name the others.
    EXPECT_EQ(boxes_seen()[0].type & MB_TYPEMASK, c.type);
  }
}

TEST_F(MessagesTest, WindowShortcutsAndErrorBoxesShowMessageWindows) {
  PaintLogWindow owner;
  ASSERT_TRUE(owner.create(kControlsTestStyle));
  struct Case {
    int answer;
    int yes_no_cancel;
    bool yes_no;
  };
  // One answer serves both shortcuts in a round. Cancel is where they differ: yes_no_cancel tells
  // it from No (-1 against 0), while yes_no gives false for both.
  for (Case c : {Case{IDYES, 1, true}, Case{IDNO, 0, false}, Case{IDCANCEL, -1, false}}) {
    g_messages_answer = c.answer;
    EXPECT_EQ(owner.yes_no_cancel("Save the project?", "Project"), c.yes_no_cancel) << c.answer;
    EXPECT_EQ(owner.yes_no("Replicate now?", "Replicate"), c.yes_no) << c.answer;
  }
  // The loop above left the records of its own boxes, so they go before the error box is counted.
  boxes_seen().clear();
  g_messages_answer = IDOK;
  error_box_show(&owner, nullptr, "The Input Folder does not exist.", nullptr);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Error");
  EXPECT_EQ(boxes_seen()[0].text, u"The Input Folder does not exist.");
  EXPECT_EQ(boxes_seen()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  // The 8-bit texts are code page 1252: 0xE9 is e with acute accent.
  boxes_seen().clear();
  // The same character goes in as one 8-bit byte and must reach the answer function as the single
  // unit U+00E9, in the caption and in the text alike.
  message_box_show("Caf\xE9", "Caf\xE9 au lait", MessageFlag::None, nullptr, nullptr);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Caf\u00E9");
  EXPECT_EQ(boxes_seen()[0].text, u"Caf\u00E9 au lait");
}

// ---- Nobody answers ----

class HeadlessMessagesTest : public MessagesTest {
 protected:
  // The base class sets messages_answer, so its SetUp has to run first; the answer is then taken
  // away again, and the boxes are left with nobody to answer them. A skip raised here also keeps
  // the test body from running.
  void SetUp() override {
    MessagesTest::SetUp();
    user_test_message_box_answer_set(nullptr);
    if (!window_system_is_headless()) GTEST_SKIP() << "the tests run under a display";
  }
};

// Runs each box with no answer set and checks three things: the result it falls back on, the
// caption and text on standard error, and that no quit message is left behind. The result follows
// the default button, so the yes/no/cancel box gives 1 and the retry box, which has none, gives 0.
TEST_F(HeadlessMessagesTest, BoxesWriteToStandardErrorAndAnswerTheirDefaultAtOnce) {
  struct Case {
    const char* name;
    int expected;
    int (*run)();
  };
  static const Case cases[] = {
      {"notice", 0, [] {
         message_box_show("Caf\xE9", "Caf\xE9 is open.", MessageFlag::None, nullptr, nullptr);
         return 0;
       }},
      {"yes/no/cancel: Yes, the default", 1,
       [] { return message_box_yes_no_cancel("Caf\xE9", "Caf\xE9 is open.", MessageFlag::None, nullptr, nullptr); }},
      {"confirm: OK", 1, [] { return int(message_box_confirm_narrow("Caf\xE9", "Caf\xE9 is open.", MessageFlag::None, nullptr, nullptr)); }},
      // No default button: the box ends as if closed.
      {"retry: not retried", 0, [] { return int(message_box_retry(u"Caf\u00E9", u"Caf\u00E9 is open.", MessageFlag::None, nullptr, nullptr)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    int result = c.run();
    // Taking the captured text also ends the capture, so this comes before the checks and whatever
    // is written after it goes to the real standard error again.
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.expected);
    // The caption and the text each stand on a line of their own, in UTF-8: the byte E9 given to
    // the box comes out as C3 A9. The search allows other output around them.
    EXPECT_NE(err.find("Caf\xC3\xA9\nCaf\xC3\xA9 is open.\n"), std::string::npos) << err;
    // A box shown while no main window exists does not end the program's
    // loop when it closes.
    MSG msg;
    // The filter looks at WM_QUIT alone, so other waiting messages do not matter. PM_REMOVE takes
    // a quit message out if there is one, which keeps a failure in one row from failing the next.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  }
}

TEST_F(HeadlessMessagesTest, LongErrorsBecomeReportsOnStandardOutput) {
  struct Case {
    int length;
    bool report;
  };
  // The threshold itself still belongs to the plain error box; one character more makes a report.
  // The two cases stand on either side of that edge.
  for (Case c : {Case{kErrorBoxReportThreshold, false}, Case{kErrorBoxReportThreshold + 1, true}}) {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'x');
    // Both streams are captured in each case because the text must appear on one and be absent
    // from the other. A check of one stream alone would miss a text written twice.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    error_box_show(nullptr, nullptr, text.c_str(), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    if (c.report) {
      // The report puts its own opening sentence and an empty line between the caption and the
      // text, where the plain box below goes straight from one to the other.
      EXPECT_NE(out.find("Error\nAn error has occurred.\r\n\r\n" + text + "\n"), std::string::npos);
      EXPECT_EQ(err.find(text), std::string::npos);
    } else {
      EXPECT_NE(err.find("Error\n" + text + "\n"), std::string::npos);
      EXPECT_EQ(out.find(text), std::string::npos);
    }
  }
}

TEST_F(HeadlessMessagesTest, TextWindowsWriteTheirTextToStandardOutput) {
  // A text given as FF FE and UTF-16 is UTF-16; an 8-bit text is code page
  // 1252; an empty text shows nothing.
  std::string with_mark("\xFF\xFE", 2);
  for (char16_t c : std::u16string(u"\u0428\u0440\u0438\u0444\u0442 \u20AC")) {
    // The low byte goes first, as the mark FF FE announces: U+0428 is stored as 28 04.
    with_mark.push_back(static_cast<char>(c & 0xFF));
    with_mark.push_back(static_cast<char>(c >> 8));
  }
  // The text is passed as a bare pointer with no length, so a zero unit has to end it. The two
  // bytes are added here because a std::string promises just one zero byte after its contents.
  with_mark.append(2, '\0');
  struct Case {
    // The same parameter takes 8-bit text, marked UTF-16 and char16_t text, hence the untyped
    // pointer. The mark tells the second kind by itself; the third has no mark and needs
    // TextWindowFlag::Wide.
    const void* text;
    TextWindowFlag flags;
    const char* shown;
  };
  const Case cases[] = {
      {with_mark.data(), TextWindowFlag::None, "\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82 \xE2\x82\xAC\n"},
      {u"wide \u00FC", TextWindowFlag::Wide, "wide \xC3\xBC\n"},
      {"caf\xE9", TextWindowFlag::None, "caf\xC3\xA9\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    // Without ReturnOpen the caller gets no window back: the text has been written when the call
    // returns, followed by one line end.
    EXPECT_EQ(text_window_show(nullptr, "Dulm Log", c.text, nullptr, c.flags), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.shown);
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(text_window_show(nullptr, "Empty", "", nullptr, TextWindowFlag::None), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Left open on request; its text is the UTF-16 one.
  std::unique_ptr<TextWindow> open(
      text_window_show(nullptr, "Open", with_mark.data(), nullptr, TextWindowFlag::ReturnOpen));
  // With ReturnOpen the window comes back and the unique_ptr takes it over, so it is destroyed at
  // the end of the test.
  ASSERT_NE(open, nullptr);
  EXPECT_NE(open->hwnd(), nullptr);
  String shown;
  open->text_control.text_get_wide(shown);
  EXPECT_EQ(u16_of(shown), u"\u0428\u0440\u0438\u0444\u0442 \u20AC");
}

// ---- Buttons ----

TEST_F(MessagesTest, ButtonTextsGiveCaptionsHotkeysAndTooltips) {
  MessageWindow w;
  // The first "~!~" divides caption from tooltip and later ones stay in the tooltip, so "Twice."
  // is still part of it. The balloon's title is the caption without its backtick: "`Save" gives
  // "Save".
  ButtonControl* save = w.button_add("`Save~!~Saves the project.~!~Twice.");
  ButtonControl* plain = w.button_add("Plain", nullptr);
  ButtonControl* described = w.button_add("`Keep", "Keeps it.");
  EXPECT_EQ(u16_of(save->caption), u"`Save");
  EXPECT_EQ(balloon_u16(save->balloon().title), u"Save");
  EXPECT_EQ(balloon_u16(save->balloon().text), u"Saves the project.~!~Twice.");
  EXPECT_TRUE(plain->balloon().text.is_empty());
  EXPECT_EQ(balloon_u16(described->balloon().text), u"Keeps it.");
  EXPECT_EQ(balloon_u16(described->balloon().title), u"Keep");
  // Results are the indexes in order of adding.
  EXPECT_EQ(w.buttons.size(), 3u);
  EXPECT_EQ(w.buttons[2], described);
  // Only buttons added while CopyButtons is set offer copying.
  w.flags.add(MessageFlag::CopyButtons);
  // The flag is read when a button is added and not afterwards: save was added before it was set
  // and stays without the copy item, while this button gets it.
  ButtonControl* later = w.ok_button_add(1);
  EXPECT_FALSE(save->button_flags.has(ButtonFlag::CopyTextItem));
  EXPECT_TRUE(later->button_flags.has(ButtonFlag::CopyTextItem));
  // The standard buttons: OK and Yes share a picture, Retry and Continue too.
  ButtonControl* yes = w.yes_button_add(1);
  ButtonControl* retry = w.retry_button_add(1);
  ButtonControl* cont = w.continue_button_add(1);
  ButtonControl* no = w.no_button_add(2);
  // The pointers are compared, not what the pictures look like: OK and Yes hold the very same
  // picture object. No has no picture object at all and carries an icon number instead.
  EXPECT_EQ(later->picture.get(), yes->picture.get());
  EXPECT_EQ(retry->picture.get(), cont->picture.get());
  EXPECT_NE(later->picture.get(), retry->picture.get());
  EXPECT_EQ(no->picture.get(), nullptr);
  EXPECT_EQ(no->icon, 1);
  EXPECT_EQ(u16_of(cont->caption), u"Continue");
}

TEST_F(MessagesTest, ButtonSetUpAndTheMessageLook) {
  ButtonControl ok, cancel;
  ok.make_ok();
  cancel.make_cancel();
  EXPECT_EQ(u16_of(ok.caption), u"OK");
  EXPECT_EQ(ok.commands.main, kCommandOk);
  EXPECT_EQ(cancel.commands.main, kCommandCancel);
  EXPECT_NE(ok.picture.get(), nullptr);
  // make_ok gives the button a picture it does not own, which fits the sharing of one picture
  // between several buttons.
  EXPECT_FALSE(ok.picture.owned);
  EXPECT_NE(ok.picture.get(), cancel.picture.get());
  ok.message_style_apply();
  EXPECT_EQ(ok.skin().normal_background, 58);
  EXPECT_EQ(ok.skin().normal_text, 58);
  EXPECT_TRUE(ok.is_transparent());
  EXPECT_DOUBLE_EQ(ok.font_choice().scale, 0.85);
  ok.caption_margins_default();
  EXPECT_DOUBLE_EQ(ok.caption_box.margins.left, 0.25);
  EXPECT_DOUBLE_EQ(ok.caption_box.margins.top, 0.09);
  DividerControl divider;
  // A negative thickness is raised to 0 rather than refused or kept: -3 gives 0, while 6 is taken
  // as it is.
  divider.thickness_set(-3);
  EXPECT_EQ(divider.thickness, 0);
  divider.thickness_set(6);
  EXPECT_EQ(divider.thickness, 6);
  EXPECT_EQ(ok.half_gap(), 1);  // no window
}

// ---- Layout ----

// A message window prepared and displayed (not run).
std::unique_ptr<MessageWindow> messages_displayed(int buttons, const char16_t* text, MessageFlag flags) {
  // The buttons go in before prepare and display, since a window that has none by then gets an OK
  // of its own. The parameter may be at most 4, the number of captions here. The caller owns the
  // window returned.
  auto w = std::make_unique<MessageWindow>();
  const char* captions[] = {"`Yes", "`No", "`Cancel", "`Help me"};
  for (int i = 0; i < buttons; ++i) w->button_add(captions[i]);
  w->prepare(nullptr, flags, nullptr);
  w->display_wide(u"Layout", text);
  return w;
}

// Lays out one to four buttons and checks the row by relations instead of fixed pixels, so that
// the checks do not depend on the font. The shared width must be enough for each caption,
// including the long "`Help me" that joins the row at four.
TEST_F(MessagesTest, ButtonRowsAlignRightAndShareOneWidth) {
  for (int count = 1; count <= 4; ++count) {
    SCOPED_TRACE(count);
    auto w = messages_displayed(count, u"Shall the project be saved?", MessageFlag::DefaultFirst);
    ASSERT_NE(w->hwnd(), nullptr);
    const Rect first = w->buttons[0]->rect_get();
    for (ButtonControl* b : w->buttons) {
      EXPECT_TRUE(b->is_shown());
      EXPECT_EQ(b->rect_get().width(), first.width());
      EXPECT_EQ(b->rect_get().top, first.top);
      EXPECT_GE(b->rect_get().width(), b->natural_width_get());
    }
    // The comparison is strict, so neighbouring buttons neither overlap nor share an edge column,
    // and their order from left to right is their order in the list.
    for (int i = 1; i < count; ++i) EXPECT_GT(w->buttons[i]->rect_get().left, w->buttons[i - 1]->rect_get().right);
    // The row ends at the right of the content, under the text.
    Rect client;
    w->client_rect_get(&client);
    int right_room = client.right - w->buttons.back()->rect_get().right;
    EXPECT_LT(right_room, client.width() / 4);
    EXPECT_GT(first.top, w->message.rect_get().top);
    EXPECT_GE(client.height(), w->buttons.back()->rect_get().bottom);
  }
}

// The text window's menu button: with any of the standard buttons the row
// gets a button without caption or balloon (glyph 77, command 11214) at
// the left end of the row, apart from the others at its right end. Pressed
// through the window's mouse route it opens the context menu of the text
// editbox and leaves the window open; Enter still presses the first button
// that closes.
TEST_F(MessagesTest, TheTextWindowsMenuButtonOpensTheTextsMenu) {
  const int32_t menu_command = command_value(CommandId::ContextMenuKeyboard);
  struct Case {
    TextWindowFlag flags;
    bool menu;
  } cases[] = {{TextWindowFlag::None, false},
               {TextWindowFlag::CopyButton, true},
               {TextWindowFlag::ExitButton, true},
               {TextWindowFlag::PrintButton | TextWindowFlag::SaveAsButton, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(flag_bits(c.flags));
    std::unique_ptr<TextWindow> shown(
        text_window_show(nullptr, "Log", "a line", nullptr, TextWindowFlag::ReturnOpen | c.flags));
    ASSERT_NE(shown, nullptr);
    int menus = 0;
    for (ButtonControl* b : shown->buttons) {
      // The menu button is known by its command and not by its place in the list, so the same loop
      // also covers the case without it, where the count has to stay 0.
      if (b->commands.main != menu_command) continue;
      ++menus;
      EXPECT_TRUE(b->caption.is_empty());
      EXPECT_EQ(b->icon, 77);
      EXPECT_TRUE(b->balloon().text.is_empty());
    }
    EXPECT_EQ(menus, c.menu ? 1 : 0);
  }

  popup_menu_windows_install();
  // The popups that open, and the control the last was for.
  static int opened;
  // These are static because the hook below is a lambda without captures, and such a lambda can
  // still reach static locals. They are set again by hand, as statics would keep their values if
  // the test ran twice in one process.
  static Control* opened_for;
  opened = 0;
  opened_for = nullptr;
  // The hook notes the popup and closes it straight away, so nothing is chosen from it and the
  // press can be checked for its side effects on the window.
  menu_popup_test_hook_set([](MenuWindow* window) {
    ++opened;
    opened_for = window->control;
    menu_popup_close_current();
  });
  std::unique_ptr<TextWindow> log(
      text_window_show(nullptr, "Log", "first line\r\nsecond line", nullptr,
                       TextWindowFlag::ReturnOpen | TextWindowFlag::CopyButton | TextWindowFlag::ExitButton));
  ASSERT_NE(log, nullptr);
  ASSERT_EQ(log->buttons.size(), 3u);
  ButtonControl* copy = log->buttons[0];
  ButtonControl* exit = log->buttons[1];
  // The list order is not the order on the screen: the menu button is the last one in the list but
  // stands leftmost in the row.
  ButtonControl* menu = log->buttons[2];
  ASSERT_EQ(menu->commands.main, menu_command);
  // Apart at the left end, the others together at the right end.
  const Rect text = log->text_control.rect_get();
  EXPECT_EQ(menu->rect_get().left, text.left);
  EXPECT_EQ(exit->rect_get().right, text.right);
  EXPECT_EQ(menu->rect_get().top, copy->rect_get().top);
  // The room between the menu button and Copy is larger than one ordinary gap, which is what sets
  // it apart from a button that is simply first in the row.
  EXPECT_LT(menu->rect_get().right + log->gap_get(), copy->rect_get().left);
  EXPECT_LT(menu->rect_get().width(), copy->rect_get().width());

  const Rect r = menu->rect_get();
  // A mouse position is packed with y in the high 16 bits and x in the low 16. For a button from
  // 10 to 30 across and 100 to 120 down, the middle is x 20, y 110, packed as (110 << 16) | 20.
  const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>((r.top + r.bottom) / 2) << 16) |
                                        static_cast<uint32_t>((r.left + r.right) / 2));
  log->button_message(0, true, MK_LBUTTON, at, 2000);
  if (WindowBase::is_alive(log.get())) log->button_message(0, false, 0, at, 2050);
  // The hook goes before the ASSERT lines that follow, because a failed ASSERT leaves the test at
  // once and would leave the hook set for later tests.
  menu_popup_test_hook_set(nullptr);
  ASSERT_TRUE(WindowBase::is_alive(log.get()));
  EXPECT_FALSE(log->is_closing());
  EXPECT_NE(log->window_identity().exit_code, menu_command);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(opened_for, static_cast<Control*>(&log->text_control));

  // Copy comes first in the list but does not close the window, so Enter passes over it and the
  // exit code is that of the Exit button.
  log->key_route(kKeyEnter, 0);
  EXPECT_EQ(log->window_identity().exit_code, kCommandExit);
}

// "Open in external editor" heads the text's context menu, a separator
// after it, the editbox's items below. Chosen through the menu opened by a
// right click on the text, it writes the text to a new temporary text file
// (UTF-16 after its byte-order mark, or 8-bit as the text is held) and hands
// that file to the desktop's opener (here a stand-in xdg-open on PATH that
// notes its arguments); the file stays while the program runs and goes with
// the program's temporary files at exit. Without an opener an error box
// says so.
TEST_F(MessagesTest, OpenInExternalEditorHandsTheTextToTheDesktopsOpener) {
  // mkdtemp writes the real name over the X characters, so this has to be a writable array and not
  // a pointer to a literal.
  char folder[] = "/tmp/pravix-editor-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string root = folder, bin = root + "/bin", noted = root + "/opened";
  std::filesystem::create_directories(bin);
  {
    // The block ends the stream's life, which writes the script out and closes it before anything
    // tries to run it. Each run of the script appends one line such as "1|/tmp/a.txt": the number
    // of arguments, a bar, the first argument.
    std::ofstream script(bin + "/xdg-open");
    script << "#!/bin/sh\necho \"$#|$1\" >> '" << noted << "'\n";
  }
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin + ":" + old_path).c_str(), 1);

  popup_menu_windows_install();
  menu_popup_test_hook_set(menu_test_answer_give);
  struct Case {
    const char* what;
    bool wide;
    // The expected bytes contain zeros, so the UTF-16 row gives its length: 2 for the mark and 2
    // for each of 9 units, 20 in all. Its literal is split before "C", a hexadecimal digit that
    // would otherwise be read as part of the escape \xFE.
    std::string bytes;  // the file's
  } cases[] = {
      {"UTF-16", true, std::string("\xFF\xFE" "C\0a\0f\0\xE9\0 \0\xAC\x20\r\0\n\0." "\0", 20)},
      {"8-bit", false, "Caf\xE9 \x80 ."},
  };
  std::vector<std::string> opened;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TextWindow> log(text_window_show(nullptr, "Dulm", u"Caf\u00E9 \u20AC\r\n.", nullptr,
                                                     TextWindowFlag::ReturnOpen | TextWindowFlag::Wide |
                                                         TextWindowFlag::CopyButton | TextWindowFlag::ExitButton));
    ASSERT_NE(log, nullptr);
    // Setting an 8-bit text turns the control from wide to 8-bit, and the file is then expected
    // without a mark, byte for byte as the control holds it.
    if (!c.wide) log->text_control.text_set("Caf\xE9 \x80 .");
    ASSERT_EQ(log->text_control.is_wide(), c.wide);
    const Rect r = log->text_control.rect_get();
    const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>(r.top + 5) << 16) | static_cast<uint32_t>(r.left + 5));
    // The choice has to be in place before the click, because the menu opens and is answered while
    // the button messages are handled.
    menu_test_answer().choice = "Open in external editor";
    log->button_message(1, true, MK_RBUTTON, at, 3000);
    if (WindowBase::is_alive(log.get())) log->button_message(1, false, 0, at, 3050);
    const std::vector<std::string> items = menu_test_answer().items;
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0], "Open in external editor");
    EXPECT_EQ(items[1], "-");
    // rfind with position 0 tests only the beginning, so the item may carry more text after "Copy
    // all".
    EXPECT_EQ(items[2].rfind("Copy all", 0), 0u) << items[2];
    // The opener runs on its own: its note comes when it has run.
    std::vector<std::string> notes;
    // Reads the notes again every 10 ms until there is one more line than in the earlier rounds.
    // That is immediate when the opener was quick and gives up after about 30 seconds.
    for (int i = 0; i < 3000 && notes.size() <= opened.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      notes.clear();
      std::ifstream in(noted);
      for (std::string line; std::getline(in, line);) notes.push_back(line);
    }
    std::string boxes;
    for (const BoxSeen& b : boxes_seen()) {
      // This text serves just the failure message below. Characters outside ASCII become question
      // marks there, which is enough to tell which box came up.
      for (char16_t c : b.caption + u": " + b.text + u"\n") boxes += c < 0x80 ? static_cast<char>(c) : '?';
    }
    ASSERT_EQ(notes.size(), opened.size() + 1) << "the opener was not called; boxes shown:\n" << boxes;
    const std::string& line = notes.back();
    ASSERT_EQ(line.rfind("1|", 0), 0u) << "one argument, the file: " << line;
    const std::string file = line.substr(2);
    EXPECT_EQ(std::filesystem::path(file).extension(), ".txt");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.bytes);
    opened.push_back(file);
    EXPECT_FALSE(log->is_closing());
    log->close(CloseFlag::Forced);
  }
  menu_popup_test_hook_set(nullptr);
  // The files live until the program's temporary files go at its end.
  for (const std::string& file : opened) EXPECT_TRUE(std::filesystem::exists(file)) << file;
  // Called directly, in place of the program's end, so that the test can see the files go. Closing
  // the windows above has not removed them, as the loop before this shows.
  temp_files_delete();
  for (const std::string& file : opened) EXPECT_FALSE(std::filesystem::exists(file)) << file;

  // No opener at all: the error box names the file.
  setenv("PATH", root.c_str(), 1);
  boxes_seen().clear();
  std::unique_ptr<TextWindow> log(text_window_show(nullptr, "Dulm", "a line", nullptr, TextWindowFlag::ReturnOpen));
  ASSERT_NE(log, nullptr);
  EXPECT_FALSE(log->external_editor_open());
  // PATH is put back before the next ASSERT, which could leave the test early and let the
  // following tests run with the shortened one.
  setenv("PATH", old_path.c_str(), 1);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Open in external editor");
  // The slash at the end of the compared part shows that the box gives an absolute path; the rest
  // of the file name differs from run to run and is not checked.
  EXPECT_EQ(boxes_seen()[0].text.rfind(u"Unable to open file:\r\n/", 0), 0u);
  log->close(CloseFlag::Forced);
  temp_files_delete();
  std::filesystem::remove_all(root);
}

// A text window starts high enough for its text (at least its minimum) and
// all its button rows: several rows make it as much higher as they add, and
// every button lies within it.
TEST_F(MessagesTest, TheTextWindowIsAsHighAsItsButtonRows) {
  // Four buttons are laid out with different limits for a row. Both -1, which sets no limit, and 4
  // give a single row; 2 gives two rows and 1 gives four.
  struct Case {
    int32_t per_row;
    int rows;
  } cases[] = {{-1, 1}, {4, 1}, {2, 2}, {1, 4}};
  int one_row_height = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.per_row);
    TextWindow w;
    w.buttons_per_row = c.per_row;
    for (const char* caption : {"One", "Two", "Three", "Four"}) w.button_add(caption, kCommandOk);
    w.prepare(nullptr, "Rows", "A line of text.", TextWindowFlag::None);
    ASSERT_TRUE(w.hwnd());
    // One row costs a button's height and a gap, and one more gap closes the block. With buttons
    // 24 high and a gap of 6, two rows take 2 * 30 + 6 = 66.
    const int row = w.buttons[0]->natural_height_get(0) + w.gap_get();
    EXPECT_EQ(w.button_rows_height(), c.rows * row + w.gap_get());
    Rect frame;
    w.window_rect_get(&frame);
    // The case with -1 has to stay first in the table: it sets the height against which the others
    // are measured, and each further row must add exactly one row height.
    if (c.per_row == -1) one_row_height = frame.height();
    EXPECT_EQ(frame.height() - one_row_height, (c.rows - 1) * row);
    Rect client;
    w.client_area_canvas_get(&client);
    EXPECT_LE(w.text_control.rect_get().bottom, w.buttons[0]->rect_get().top);
    for (ButtonControl* b : w.buttons) EXPECT_LE(b->rect_get().bottom, client.bottom);
    w.close(CloseFlag::Forced);
  }
  TextWindow empty;
  // Without buttons the height is 0, not the one gap that the sum above would leave for zero rows.
  EXPECT_EQ(empty.button_rows_height(), 0);
}

TEST_F(MessagesTest, ALongTextWrapsWithinItsWidthClass) {
  std::u16string sentence = u"The Output Folder holds files that the Input Folder does not have. ";
  std::u16string longer;
  for (int i = 0; i < 12; ++i) longer += sentence;
  int widths[4] = {0, 0, 0, 0};
  // The classes stand in ascending order, with None as the ordinary width between narrow and wide;
  // the checks after the loop rely on that order. widths[1] is therefore the ordinary width, used
  // again for the short and the tabbed text.
  const MessageFlag classes[4] = {MessageFlag::WidthNarrow, MessageFlag::None, MessageFlag::WidthWide,
                                  MessageFlag::WidthWidest};
  for (int i = 0; i < 4; ++i) {
    auto w = messages_displayed(1, longer.c_str(), classes[i]);
    Rect r;
    w->window_rect_get(&r);
    widths[i] = r.width();
    // Wrapped: several lines, and the text stays within the window.
    EXPECT_GT(w->message.rect_get().height(), 3 * w->message.line_height_ensure());
    EXPECT_LE(w->message.rect_get().right, r.width());
  }
  EXPECT_LT(widths[0], widths[1]);
  EXPECT_LT(widths[1], widths[2]);
  EXPECT_LT(widths[2], widths[3]);
  // A short text keeps the window narrower than its class.
  auto short_one = messages_displayed(1, u"Done.", MessageFlag::None);
  Rect r;
  short_one->window_rect_get(&r);
  EXPECT_LT(r.width(), widths[1]);
  // A tab keeps the text on its lines: the window takes its class's width.
  auto tabbed = messages_displayed(1, u"Files:\t3", MessageFlag::None);
  // Nobody asked for Unwrapped here: the window set it itself on finding the tab. The short text
  // above shrinks its window, but this equally short one must have the full ordinary width.
  EXPECT_TRUE(tabbed->flags.has(MessageFlag::Unwrapped));
  tabbed->window_rect_get(&r);
  EXPECT_EQ(r.width(), widths[1]);
}

TEST_F(MessagesTest, TitleLinesCheckboxRowsAndReports) {
  MessageWindow titled;
  // With this option text_set_wide divides the text at its first line end: the first line goes to
  // the heading and the rest to the message. A single line leaves the message empty, and in the
  // second text the blanks and line end after "The text." are trimmed.
  titled.layout_options.add(MessageLayoutOption::TitleLine);
  String text;
  text.assign_wide(u"Heading only");
  titled.text_set_wide(text);
  String got;
  titled.heading.text_get_wide(got);
  EXPECT_EQ(u16_of(got), u"Heading only");
  titled.message.text_get_wide(got);
  EXPECT_EQ(u16_of(got), u"");
  text.assign_wide(u"Heading\r\nThe text.  \r\n");
  titled.text_set_wide(text);
  titled.message.text_get_wide(got);
  EXPECT_EQ(u16_of(got), u"The text.");

  // Five check boxes, two per row: rows of 2, 2 and 1.
  MessageWindow boxes;
  boxes.checkboxes_per_row = 2;
  for (int i = 0; i < 5; ++i) boxes.checkbox_add("Option", nullptr, nullptr);
  boxes.prepare(nullptr, MessageFlag::DefaultFirst | MessageFlag::CheckboxRow, nullptr);
  boxes.display_wide(u"Boxes", u"Pick.");
  // A new row is counted whenever the top differs from that of the box before. The starting value
  // lies far outside any layout, so the first box counts as a row too.
  int rows = 0, last_top = -100000;
  for (CheckboxControl* c : boxes.checkboxes) {
    if (c->rect_get().top != last_top) ++rows;
    last_top = c->rect_get().top;
  }
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(boxes.checkboxes[0]->rect_get().top, boxes.checkboxes[1]->rect_get().top);
  EXPECT_NE(boxes.checkboxes[1]->rect_get().top, boxes.checkboxes[2]->rect_get().top);

  ReportWindow blank, full;
  // Blanks, a tab and line ends alone count as no report, and the layout then gets WindowFits
  // where a real text gets WindowGrows.
  blank.report_set(" \r\n\t");
  full.report_set("Line one.");
  EXPECT_TRUE(blank.layout_flags().has(ArrangeFlag::WindowFits));
  EXPECT_TRUE(full.layout_flags().has(ArrangeFlag::WindowGrows));
}

// ---- Behaviour ----

TEST_F(MessagesTest, KeysCommandsAndTheirExitCodes) {
  struct Case {
    const char* name;
    MessageFlag flags;
    int command;   // 0: a key instead
    int32_t key;
    int32_t key_flags;
    bool closes;
    int32_t code;
  };
  // The exit code of a command is its distance from 11287: 11296 gives 9, even though this window
  // has just two buttons, and 11297 no longer closes. Escape in a closable box gives -1, which is
  // no button's index. The code is compared only in rows that close.
  const Case cases[] = {
      {"11287", MessageFlag::None, 11287, 0, 0, true, 0},
      {"11296", MessageFlag::None, 11296, 0, 0, true, 9},
      {"11297", MessageFlag::None, 11297, 0, 0, false, 0},
      {"Escape, closable", MessageFlag::Closable, 0, kKeyEsc, 0, true, -1},
      {"Escape, not closable", MessageFlag::None, 0, kKeyEsc, 0, false, 0},
      {"Shift+Escape", MessageFlag::Closable, 0, kKeyEsc, kKeyFlagShift, false, 0},
      {"Alt+F4, not closable", MessageFlag::None, 0, kKeyF4, kKeyFlagAlt, false, 0},
      {"Enter: the default", MessageFlag::DefaultFirst, 0, kKeyEnter, 0, true, 0},
      {"hotkey N", MessageFlag::None, 0, 'n', 0, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageWindow w;
    w.yes_no_buttons_add();
    w.prepare(nullptr, c.flags, nullptr);
    w.display_wide(u"Keys", u"Press.");
    ASSERT_NE(w.hwnd(), nullptr);
    if (c.command) {
      w.command_send(c.command, 0);
    } else {
      w.key_route(c.key, c.key_flags);
    }
    // Closing may have destroyed the window already or only marked it as closing; either counts.
    // The MessageWindow object itself outlives this, so its exit code can still be read.
    EXPECT_EQ(w.hwnd() == nullptr || w.is_closing(), c.closes);
    if (c.closes) {
      EXPECT_EQ(w.window_identity().exit_code, c.code);
    }
  }
  // Escape presses Cancel in a box that cannot be closed.
  MessageWindow three;
  three.yes_button_add(1);
  three.no_button_add(1);
  three.cancel_button_add(1);
  three.prepare(nullptr, MessageFlag::DefaultFirst, nullptr);
  three.display_wide(u"Keys", u"Press.");
  three.key_route(kKeyEsc, 0);
  // The code is 2, the index of Cancel, and not the -1 that Escape gives in a closable box: here
  // the key acts through the button.
  EXPECT_EQ(three.window_identity().exit_code, 2);
  // Enter and Space press the focused default of a Yes/No/Cancel box (the
  // "Save changes?" question): Yes.
  for (int32_t key : {kKeyEnter, int32_t{' '}}) {
    SCOPED_TRACE(key);
    MessageWindow box;
    box.yes_button_add(1);
    box.no_button_add(1);
    box.cancel_button_add(1);
    box.prepare(nullptr, MessageFlag::DefaultFirst, nullptr);
    box.display_wide(u"Save changes?", u"Save the changes to the project?");
    box.key_route(key, 0);
    EXPECT_TRUE(box.hwnd() == nullptr || box.is_closing());
    EXPECT_EQ(box.window_identity().exit_code, 0);
  }
}

TEST_F(MessagesTest, PendingOptionsEnableButtonsAndCloseInTime) {
  MessageWindow held;
  held.ok_button_add(1);
  // Both flags are given on purpose: NotClosable wins and Closable is taken out again. It also
  // holds the buttons disabled for the first three seconds.
  held.prepare(nullptr, MessageFlag::NotClosable | MessageFlag::Closable, nullptr);
  held.display_wide(u"Wait", u"Read this first.");
  EXPECT_FALSE(held.flags.has(MessageFlag::Closable));
  EXPECT_FALSE(held.buttons[0]->is_enabled());
  EXPECT_FALSE(held.button_press(held.buttons[0]));  // a click in the first three seconds does nothing
  // pending_step is handed the time, so the test needs no waiting. It returns true while something
  // is still to come; at exactly 3000 ms it enables the button and returns false.
  EXPECT_TRUE(held.pending_step(held.shown_tick + 2999));
  EXPECT_FALSE(held.buttons[0]->is_enabled());
  EXPECT_FALSE(held.pending_step(held.shown_tick + 3000));
  EXPECT_TRUE(held.buttons[0]->is_enabled());

  struct Case {
    MessageFlag flag;
    int32_t code;
  };
  // Both flags close the window at 30000 ms and differ in the button they stand for: index 0 for
  // AutoCloseOk, which is Yes in this window, and index 1 for AutoCloseNo.
  for (Case c : {Case{MessageFlag::AutoCloseOk, 0}, Case{MessageFlag::AutoCloseNo, 1}}) {
    MessageWindow w;
    w.yes_no_buttons_add();
    w.prepare(nullptr, c.flag, nullptr);
    w.display_wide(u"Soon", u"Closing by itself.");
    EXPECT_TRUE(w.pending_step(w.shown_tick + 29999));
    EXPECT_NE(w.hwnd(), nullptr);
    EXPECT_FALSE(w.pending_step(w.shown_tick + 30000));
    EXPECT_EQ(w.window_identity().exit_code, c.code);
  }
}

TEST_F(MessagesTest, SoundsFollowTheIconKind) {
  struct Case {
    MessageFlag flags;
    const char* alias;
  };
  const Case cases[] = {
      {MessageFlag::None, nullptr},
      {MessageFlag::IconError, "SystemHand"},
      {MessageFlag::IconInformation, "SystemAsterisk"},
      {MessageFlag::IconWarning, "SystemExclamation"},
      {MessageFlag::IconQuestion, "SystemQuestion"},
      {MessageFlag::IconAbort, "SystemQuestion"},
      {MessageFlag::IconAbort | MessageFlag::NoSound, nullptr},
  };
  for (const Case& c : cases) {
    const char* alias = MessageWindow::sound_alias(c.flags);
    // sound_alias returns null for silence, and a std::string must not be made from a null
    // pointer, so both sides turn null into an empty text first.
    EXPECT_EQ(alias ? std::string(alias) : std::string(), c.alias ? std::string(c.alias) : std::string()) << flag_bits(c.flags);
  }
}

TEST_F(MessagesTest, AWindowWithoutButtonsGetsOKAndTheCheckboxReportsBack) {
  // Declared outside the block so that it outlives the window, which keeps its address. The check
  // box takes its first state from it, here checked, and the new state has been written back by
  // the time the window has ended and gone.
  bool remember = true;
  {
    MessageWindow w;
    CheckboxControl* box = w.checkbox_add("Do not ask again", &remember, "Never asks again.");
    EXPECT_TRUE(box->checked_get());
    w.prepare(nullptr, MessageFlag::DefaultFirst, nullptr);
    w.display_wide(u"Ask", u"Go?");
    ASSERT_EQ(w.buttons.size(), 1u);
    EXPECT_EQ(u16_of(w.buttons[0]->caption), u"`OK");
    EXPECT_TRUE(w.buttons[0]->is_default());
    box->checked_set(false);
    w.end(0);
  }
  EXPECT_FALSE(remember);
}

// ---- The nested mouse capture ----

TEST_F(MessagesTest, CapturesNestAndUnwindWhenACapturingControlGoes) {
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  RecordingControl outer(nullptr, "outer");
  outer.window_set(&w);
  auto inner = std::make_unique<RecordingControl>(nullptr, "inner");
  inner->window_set(&w);
  // The stack holds the controls waiting beneath the capturing one, not that one itself. So it is
  // 0 while outer captures alone, however often it asks, and 1 once inner has taken over.
  EXPECT_TRUE(outer.mouse_capture_begin());
  EXPECT_TRUE(outer.mouse_capture_begin());  // already capturing: one entry
  EXPECT_EQ(w.capture_stack_size(), 0u);
  EXPECT_TRUE(inner->mouse_capture_begin());
  EXPECT_EQ(w.capture_control(), inner.get());
  EXPECT_EQ(w.capture_stack_size(), 1u);
  EXPECT_TRUE(inner->mouse_capture_end());
  // Inner no longer captures, so a second end is refused and must not take the capture away from
  // outer.
  EXPECT_FALSE(inner->mouse_capture_end());
  EXPECT_EQ(w.capture_control(), &outer);
  // The capturing control is destroyed: the one before captures again.
  EXPECT_TRUE(inner->mouse_capture_begin());
  // Inner is held by a unique_ptr just so that it can be destroyed here in the middle of a
  // capture. If its entry stayed, the window would go on sending the mouse to a control that no
  // longer exists.
  inner.reset();
  EXPECT_EQ(w.capture_control(), &outer);
  EXPECT_EQ(w.capture_stack_size(), 0u);
  EXPECT_TRUE(outer.mouse_capture_end());
  EXPECT_EQ(w.capture_control(), nullptr);
  EXPECT_EQ(outer.capture_holder_get(), nullptr);
}


namespace {

TEST_F(MessagesTest, TheTextIsPaintedInItsArea) {
  auto w = messages_displayed(1, u"Save the changes to the project before it closes?", MessageFlag::DefaultFirst);
  // Lets the waiting messages, painting among them, be handled before pixels are read.
  controls_pump();
  Rect text = w->message.rect_get();
  ASSERT_FALSE(text.is_empty());
  EXPECT_TRUE(w->message.is_shown());
  // The corner pixel of the text area serves as the background colour, and each pixel that differs
  // from it counts as ink. More than 20 are asked for, so a few stray pixels do not pass as text.
  uint32_t background = user_test_pixel(w->hwnd(), text.left, text.top);
  int ink = 0;
  for (int y = text.top; y <= text.bottom; ++y) {
    for (int x = text.left; x <= text.right; ++x) {
      if (user_test_pixel(w->hwnd(), x, y) != background) ++ink;
    }
  }
  EXPECT_GT(ink, 20) << text.left << "," << text.top << " " << text.width() << "x" << text.height();
}

}  // namespace

}  // namespace
