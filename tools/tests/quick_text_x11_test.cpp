// The Quick Text window on a real window under Xvfb: Ctrl+Space in an
// editbox through its window's key route opens it on the snippets file,
// the entries' names and the chosen one's text are drawn (dark ink in the
// list and in the editor, photographed into quick_text_under_x.png in the
// build tree), and Insert Text puts the text into the editbox.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "controls/editbox/tw_editbox.h"
#include "controls/window/tw_window.h"
#include "core/tw_codepage_convert.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "storage/tw_config.h"
#include "tools/named/tw_named_text_list.h"
#include "tools/quicktext/tw_quick_text.h"
#include "tools/tw_tools.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

// A hook lambda that captures nothing does the work inside the Quick Text window, so it shares one
// static record with the test body: the test puts its folder and display in, and the hook puts two
// drawn flags out. The test saves two entries, focuses an editbox and sends Ctrl+Space; the hook
// then picks an entry, photographs the screen until both parts show dark ink, and presses OK. The
// record has to be filled before the key is sent, and the flags are read once the key call has
// returned.
struct QuickTextX11Seen {
  std::string root;
  std::string display;
  bool list_drawn = false;
  bool editor_drawn = false;
};
QuickTextX11Seen& quick_text_x11_seen() {
  static QuickTextX11Seen seen;
  return seen;
}

// Dark ink somewhere in the rectangle of the picture.
bool quick_text_x11_ink(const std::string& image, POINT origin, const Rect& r) {
  // Two pixels are left out along each edge, so that a dark border line is not taken for text.
  for (int y = r.top + 2; y < r.bottom - 2; ++y) {
    for (int x = r.left + 2; x < r.right - 2; ++x) {
      const int64_t p = xwd_pixel(image, origin.x + x, origin.y + y);
      // A negative pixel value is passed over. Red, green and blue must each lie below 0x60, so
      // black 0x000000 counts as ink while pure blue 0x0000FF does not.
      if (p >= 0 && ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) return true;
    }
  }
  return false;
}

class QuickTextUnderX : public X11WindowTest {
 protected:
  void TearDown() override {
    // The hook is cleared first, so that it does not stay set for a later test; the base class
    // takes its own part down last.
    quick_text_window_hook_set(nullptr);
    if (started_) tools_uninstall();
    X11WindowTest::TearDown();
  }
};

TEST_F(QuickTextUnderX, TheSnippetsAreDrawnAndTheChosenOneInserted) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd")) GTEST_SKIP() << "xwd is not installed";
  tools_install();
  String wide_path;
  quick_text_path_get(&wide_path);
  std::vector<QuickTextEntry> entries = {{String(), String()}, {String(), String()}};
  entries[0].name.assign_wide(u"greeting");
  entries[0].text.assign_wide(u"Hello and welcome");
  entries[1].name.assign_wide(u"signature");
  entries[1].text.assign_wide(u"Kind regards, Ann");
  ASSERT_EQ(quick_text_file_save(wide_path, entries), 2);

  Window w;
  w.title_set("Editbox");
  ASSERT_TRUE(w.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  w.client_size_set(Size(400, 80));
  x11_messages_pump();
  Editbox field;
  field.text_width_set(TextWidth::Wide);
  field.window_set(&w);
  field.rect_set(Rect(10, 10, 389, 35));
  field.display_set(true);
  ASSERT_TRUE(field.focus_request());

  // Assigning a fresh record clears the flags of an earlier run before the hook can read them.
  quick_text_x11_seen() = QuickTextX11Seen();
  quick_text_x11_seen().root = root_;
  quick_text_x11_seen().display = xvfb_.display;
  quick_text_window_hook_set([](QuickTextWindow& q) {
    QuickTextX11Seen& seen = quick_text_x11_seen();
    // Index 1 is the second entry, "signature", so the text expected in the editbox at the end is
    // "Kind regards, Ann".
    q.editor->select(1);
    const std::string shot = seen.root + "/quick.xwd";
    const std::string xwd = "xwd -root -silent -display " + seen.display + " > '" + shot + "'";
    std::string image;
    POINT origin{0, 0};
    // Both flags are set anew from each photograph, so the loop ends early only when one picture
    // shows ink in both places; otherwise it ends after kX11WaitMs.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
         !(seen.list_drawn && seen.editor_drawn) && std::chrono::steady_clock::now() < end;) {
      q.invalidate();
      x11_messages_pump();
      message_queue_pump_for(50);
      origin = POINT{0, 0};
      ClientToScreen(q.hwnd(), &origin);
      if (std::system(xwd.c_str()) != 0) continue;
      std::ifstream in(shot, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      image = s.str();
      seen.list_drawn = quick_text_x11_ink(image, origin, q.editor->list.rect_get());
      seen.editor_drawn = quick_text_x11_ink(image, origin, q.editor->editor()->rect_get());
    }
    // The picture is written even when no ink was found, which leaves something to look at after a
    // failure. The right and bottom bounds are the last pixels: a width of 300 from x 20 gives 20
    // to 319.
    if (!image.empty()) {
      Rect r;
      q.client_rect_get(&r);
      xwd_png_write(image, origin.x, origin.y, origin.x + r.width() - 1, origin.y + r.height() - 1,
                    std::string(PRAVIX_TOOLS_BINARY_DIR) + "/quick_text_under_x.png");
    }
    q.command_message(kCommandOk, 0);
  });
  w.key_route(' ', kKeyFlagCtrl);
  EXPECT_TRUE(quick_text_x11_seen().list_drawn) << "no names in the list on the screen";
  EXPECT_TRUE(quick_text_x11_seen().editor_drawn) << "no text in the editor on the screen";
  String inserted;
  field.text_get_wide(inserted);
  EXPECT_EQ(std::u16string(inserted.w_str(), inserted.length_wide()), u"Kind regards, Ann");
  field.window_set(nullptr);
}

}  // namespace
