// The boxes of a search under Xvfb, on an editbox of a real window through
// its key route: the not-found box that offers Revise, and the replace
// prompt with Yes, No, Stop and "Undo All". Each is photographed while it
// asks (search_not_found_under_x.png, search_replace_prompt_under_x.png in
// the build tree) once its buttons are drawn; their captions carry the
// access-key mark the buttons draw (a backtick, never "&") and their
// tooltips.
#include <string>
#include <utility>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/tests/message_buttons_test_support.h"
#include "platform/tests/x11_desktop.h"
#include "tools/search/tw_search_window.h"
#include "tools/tw_tools.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

struct SearchX11Seen {
  std::string display;
  std::vector<std::pair<std::u16string, std::vector<MessageButtonSeen>>> boxes;
  std::vector<std::string> photographed;
  int prompts = 0;
};
SearchX11Seen& search_x11_seen() {
  static SearchX11Seen seen;
  return seen;
}

bool search_x11_text_drawn(XObserver& desktop, const Rect& r) {
  return desktop.text_drawn(r.left, r.top, r.width(), r.height());
}

// Notes the box's buttons, photographs it once every caption is drawn, and
// answers: Revise at the not-found box; Yes at the first prompt and Stop at
// the second.
int search_x11_answer(const std::u16string& caption, const std::u16string& text, UINT) {
  SearchX11Seen& seen = search_x11_seen();
  seen.boxes.push_back({text, message_box_buttons_seen(caption)});
  auto* box = dynamic_cast<MessageWindow*>(window_from_hwnd(FindWindowW(nullptr, caption.c_str())));
  if (!box || box->buttons.empty()) return IDCANCEL;
  XObserver desktop(seen.display);
  const bool drawn = x11_wait_until(
      [&] {
        for (ButtonControl* b : box->buttons)
          if (!search_x11_text_drawn(desktop, b->rect_screen_get())) return false;
        return true;
      },
      kX11WaitMs, [] { x11_messages_pump(); });
  const bool not_found = text == u"No occurrences have been found.";
  if (drawn) {
    RECT r;
    GetWindowRect(box->hwnd(), &r);
    const std::string name = not_found ? "search_not_found_under_x.png" : "search_replace_prompt_under_x.png";
    if (desktop.png_write(std::string(PRAVIX_TOOLS_BINARY_DIR) + "/" + name, r.left, r.top, r.right - r.left,
                          r.bottom - r.top))
      seen.photographed.push_back(name);
  }
  if (not_found) return kMessageAnswerButton + 1;
  return kMessageAnswerButton + (seen.prompts++ == 0 ? 0 : 2);
}

class SearchBoxesUnderX : public X11WindowTest {
 protected:
  void TearDown() override {
    user_test_message_box_answer_set(nullptr);
    search_window_hook_set(nullptr);
    if (started_) tools_uninstall();
    X11WindowTest::TearDown();
  }
};

TEST_F(SearchBoxesUnderX, TheNotFoundBoxAndTheReplacePromptShowTheirButtons) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  tools_install();
  search_settings_global().reset();
  search_x11_seen() = SearchX11Seen();
  search_x11_seen().display = xvfb_.display;

  Window owner;
  owner.title_set("Pravix");
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  owner.client_size_set(Size(500, 200));
  Editbox field;
  field.name_set("field");
  field.text_width_set(TextWidth::Wide);
  field.window_set(&owner);
  field.rect_set(Rect(10, 10, 480, 40));
  field.display_set(true);
  field.text_set("cat one cat two");
  ASSERT_TRUE(field.focus_request());
  field.caret_set(0, true);
  x11_messages_pump();
  user_test_message_box_answer_set(search_x11_answer);

  // A search for what is not there, revised into one that is (the window
  // opens again and is cancelled).
  static int opened = 0;
  opened = 0;
  search_window_hook_set([](SearchReplaceWindow& w) {
    if (++opened > 1) {
      w.command_message(kCommandCancel, 0);
      return;
    }
    w.search_box->text_set_wide(u"emu");
    w.replace->checked_set(false);
    w.command_message(kCommandOk, 0);
  });
  owner.key_route('F', kKeyFlagCtrl);
  x11_messages_pump();
  EXPECT_EQ(opened, 2);

  // Replacing every occurrence, asking: Yes, then Stop.
  search_window_hook_set([](SearchReplaceWindow& w) {
    w.search_box->text_set_wide(u"cat");
    w.replace->checked_set(true);
    w.replace_box->text_set_wide(u"dog");
    w.replace_all->checked_set(true);
    w.prompt->checked_set(true);
    w.command_message(kCommandOk, 0);
  });
  owner.key_route('R', kKeyFlagCtrl);
  x11_messages_pump();
  String text;
  field.text_get_wide(text);
  EXPECT_EQ(std::u16string(text.w_str(), static_cast<size_t>(text.length_wide())), u"dog one cat two");

  const MessageButtonSeen yes{u"`Yes", u"Replace the occurrence."};
  const MessageButtonSeen no{u"`No", u"Ignore the occurrence."};
  const MessageButtonSeen stop{u"`Stop", u"Ignore the occurrence, and stop searching."};
  const MessageButtonSeen undo{u"Undo All", u"Stop, and undo all replacements that have been made."};
  const std::vector<std::pair<std::u16string, std::vector<MessageButtonSeen>>> expected = {
      {u"No occurrences have been found.", {{u"OK", u""}, {u"`Revise", u"Change the search parameters."}}},
      {u"Replace this occurrence?", {yes, no, stop}},
      {u"Replace this occurrence?", {yes, no, stop, undo}},
  };
  EXPECT_EQ(search_x11_seen().boxes, expected);
  EXPECT_EQ(search_x11_seen().photographed,
            (std::vector<std::string>{"search_not_found_under_x.png", "search_replace_prompt_under_x.png",
                                      "search_replace_prompt_under_x.png"}));
  field.window_set(nullptr);
  owner.close(CloseFlag::None);
}

}  // namespace
