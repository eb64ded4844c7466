// The rich-text control and the hex view on a real window under Xvfb: the
// document's words drawn with their styles and the dump's lines, looked at
// in a screenshot; a click on a link through the window's mouse route opens
// a web address with the desktop's opener and never a script address; a
// selection dragged by xdotool, drawn and copied by Ctrl+C, moved by the
// keys; the editable control edited through the window's key route and
// typed into by xdotool, its text and caret photographed.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "controls/window/tw_window.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "tools/hex/tw_hex_view.h"
#include "tools/richtext/tw_rich_text_control.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_keys.h"

namespace {

class RichTextUnderX : public X11WindowTest {
 protected:
  void TearDown() override {
    if (!old_path_.empty()) setenv("PATH", old_path_.c_str(), 1);
    X11WindowTest::TearDown();
  }
  // A stand-in for the desktop's opener first on PATH: it writes its
  // arguments, one a line.
  std::string fake_opener() {
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::string bin = root_ + "/bin";
    std::filesystem::create_directories(bin);
    std::string out = root_ + "/opened.txt";
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } >> '"
                                     << out << "'\n";
    chmod((bin + "/xdg-open").c_str(), 0755);
    setenv("PATH", (bin + ":" + old_path_).c_str(), 1);
    return out;
  }
  // A window of the client size with a rich-text control 10 pixels in
  // from its edges.
  void rich_open(Window& w, RichTextControl& rich, const char* title, int width, int height) {
    w.title_set(title);
    ASSERT_TRUE(w.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
    w.client_size_set(Size(width, height));
    x11_messages_pump();
    rich.window_set(&w);
    rich.rect_set(Rect(10, 10, width - 11, height - 11));
    rich.display_set(true);
  }
  // Photographs the screen until `seen` finds what it looks for in the
  // picture (the window repainted before each), or the wait ends; answers
  // the last picture (empty when none could be taken).
  std::string screen_until(Window& w, const std::function<bool(const std::string&)>& seen) {
    const std::string shot = root_ + "/screen.xwd";
    const std::string xwd = "xwd -root -silent -display " + xvfb_.display + " > '" + shot + "'";
    std::string image;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
         std::chrono::steady_clock::now() < end;) {
      w.invalidate();
      x11_messages_pump();
      message_queue_pump_for(50);
      if (std::system(xwd.c_str()) != 0) continue;
      std::ifstream in(shot, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      image = bytes.str();
      if (seen(image)) break;
    }
    return image;
  }
  std::string old_path_;
};

std::string rich_x11_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void rich_x11_click(Window& w, Point p, uint32_t time) {
  LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | static_cast<uint32_t>(p.x));
  w.button_message(0, true, MK_LBUTTON, lparam, time);
  w.button_message(0, false, 0, lparam, time + 10);
}

TEST_F(RichTextUnderX, ADocumentAndADumpAreDrawnAndALinkOpensOnlyAsAWebAddress) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd")) GTEST_SKIP() << "xwd is not installed";
  CairoDisplayCacheLeakPass cairo_display_cache;
  const std::string opened = fake_opener();
  Window w;
  w.title_set("Rich text");
  ASSERT_TRUE(w.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  w.client_size_set(Size(640, 420));
  x11_messages_pump();

  RichTextControl rich;
  rich.window_set(&w);
  rich.rect_set(Rect(10, 10, 449, 209));
  rich.display_set(true);
  ASSERT_TRUE(rich.rtf_set(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}{\\f1 DejaVu Sans Mono;}}"
      "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green128\\blue0;}"
      "\\f0\\fs32\\b Release notes\\b0\\fs20\\par "
      "Plain, \\b bold\\b0 , \\i italic\\i0 , \\ul underlined\\ulnone , \\cf1 red\\cf0  and \\cf2 green\\cf0  words "
      "that wrap when the line is full of them.\\par "
      "\\f1 mono\\tab after a tab\\f0\\par "
      "Visit {\\field{\\*\\fldinst{HYPERLINK \"https://example.com/docs\"}}{\\fldrslt the manual}} "
      "or {\\field{\\*\\fldinst{HYPERLINK \"javascript:alert(1)\"}}{\\fldrslt this}}.\\par}"));
  rich.layout_apply();

  HexView hex;
  hex.window_set(&w);
  hex.rect_set(Rect(10, 220, 629, 409));
  hex.display_set(true);
  std::string bytes = "Pravix\n";
  for (int i = 0; i < 40; ++i) bytes.push_back(static_cast<char>(i * 7));
  String data;
  data.assign(bytes.data(), static_cast<int>(bytes.size()));
  hex.data_set(data);
  hex.layout_apply();
  ASSERT_GT(hex.bytes_per_line(), 0);
  EXPECT_TRUE(hex.show_offsets());
  EXPECT_EQ(hex.line_count(), (hex.bytes_per_line() + 47) / hex.bytes_per_line());
  // The scroll position stays within the lines there are.
  hex.top_line_set(1000);
  EXPECT_EQ(hex.top_line(), std::max(0, hex.line_count() - hex.visible_lines()));
  hex.top_line_set(0);

  // The screenshot: the page's words and the dump, as the user sees them.
  const std::string shot = root_ + "/rich.xwd";
  const std::string xwd = "xwd -root -silent -display " + xvfb_.display + " > '" + shot + "'";
  std::string image;
  POINT origin{0, 0};
  ClientToScreen(w.hwnd(), &origin);
  bool drawn = false;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       !drawn && std::chrono::steady_clock::now() < end;) {
    w.invalidate();
    x11_messages_pump();
    message_queue_pump_for(50);
    if (std::system(xwd.c_str()) != 0) continue;
    std::ifstream in(shot, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    image = s.str();
    // Red ink of the coloured word somewhere in the document.
    for (const auto& piece : rich.pieces()) {
      if (piece.text.rfind(u"red", 0) != 0) continue;
      for (int y = piece.rect.top; y <= piece.rect.bottom && !drawn; ++y) {
        for (int x = piece.rect.left; x <= piece.rect.right && !drawn; ++x) {
          int64_t p = xwd_pixel(image, origin.x + x, origin.y + 10 + 1 + y);
          drawn = p >= 0 && ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
        }
      }
    }
  }
  EXPECT_TRUE(drawn) << "the red word is not on the screen";
  if (const char* keep = std::getenv("PRAVIX_TEST_SHOTS")) {
    xwd_png_write(image, origin.x, origin.y, origin.x + 639, origin.y + 419, std::string(keep) + "/rich_text.png");
  }

  // The click on a link goes through the window's mouse route.
  const RichTextControl::Piece* web = nullptr;
  const RichTextControl::Piece* script = nullptr;
  for (const auto& piece : rich.pieces()) {
    if (piece.link == u"https://example.com/docs" && !web) web = &piece;
    if (piece.link == u"javascript:alert(1)" && !script) script = &piece;
  }
  ASSERT_NE(web, nullptr);
  ASSERT_NE(script, nullptr);
  const int top = rich.rect_get().top + rich.border_px();
  auto middle = [&](const RichTextControl::Piece* p) {
    return Point((p->rect.left + p->rect.right) / 2, top + (p->rect.top + p->rect.bottom) / 2);
  };
  rich_x11_click(w, middle(script), 1000);
  rich_x11_click(w, middle(web), 2000);
  std::string seen;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       seen.empty() && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    seen = rich_x11_text(opened);
  }
  // One opening, of the web address alone, as one argument.
  EXPECT_EQ(seen, "1\nhttps://example.com/docs\n");
  hex.window_set(nullptr);
  rich.window_set(nullptr);
  w.close(CloseFlag::None);
}

// xdotool drags across two paragraphs and presses Ctrl+C: the words between
// the press and the release are selected (drawn on the selection's colour,
// photographed into rich_text_selection_under_x.png) and copied as text
// with the paragraph break between them.
TEST_F(RichTextUnderX, ADraggedSelectionIsDrawnAndCtrlCCopiesItsWords) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd") || !program_on_path("xdotool")) GTEST_SKIP() << "xwd or xdotool is not installed";
  CairoDisplayCacheLeakPass cairo_display_cache;
  Window w;
  RichTextControl rich;
  ASSERT_NO_FATAL_FAILURE(rich_open(w, rich, "Rich selection", 480, 220));
  ASSERT_TRUE(rich.rtf_set("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs28 Alpha beta gamma\\par "
                           "delta\\tab epsilon zeta\\par}"));
  rich.layout_apply();
  x11_messages_pump();
  auto piece_of = [&](const char16_t* text) -> const RichTextControl::Piece* {
    for (const auto& piece : rich.pieces()) {
      if (piece.text.rfind(text, 0) == 0) return &piece;
    }
    return nullptr;
  };
  const RichTextControl::Piece* from = piece_of(u"beta");
  const RichTextControl::Piece* to = piece_of(u"epsilon");
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  POINT origin{0, 0};
  ClientToScreen(w.hwnd(), &origin);
  const int top = rich.rect_get().top + rich.border_px();
  auto screen = [&](const RichTextControl::Piece* p) {
    return std::to_string(origin.x + (p->rect.left + p->rect.right) / 2) + " " +
           std::to_string(origin.y + top + (p->rect.top + p->rect.bottom) / 2);
  };
  const std::string drag = "DISPLAY=" + xvfb_.display + " timeout 60 xdotool mousemove --sync " + screen(from) +
                           " mousedown 1 sleep 0.2 mousemove --sync " + screen(to) + " sleep 0.2 mouseup 1";
  ASSERT_EQ(std::system(drag.c_str()), 0);
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       rich.selected_text() != u"beta gamma\r\ndelta\tepsilon" && std::chrono::steady_clock::now() < end;) {
    x11_messages_pump();
    message_queue_pump_for(20);
  }
  EXPECT_EQ(rich.selected_text(), u"beta gamma\r\ndelta\tepsilon");
  const std::string copy = "DISPLAY=" + xvfb_.display + " timeout 60 xdotool key ctrl+c";
  ASSERT_EQ(std::system(copy.c_str()), 0);
  String copied;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       std::chrono::steady_clock::now() < end;) {
    x11_messages_pump();
    message_queue_pump_for(20);
    copied.free();
    if (static_cast<ControlHost&>(w).host_clipboard_text_get(copied) && copied.length_wide() > 0) break;
  }
  EXPECT_EQ(std::u16string(copied.w_str() ? copied.w_str() : u"", copied.length_wide()), u"beta gamma\r\ndelta\tepsilon");

  // The keys through the window's key route move the selection's end from
  // where the drag started (at "beta").
  struct KeyCase {
    int32_t key;
    int32_t flags;
    const char16_t* selected;
  } keys[] = {
      {kKeyHome, kKeyFlagShift, u"Alpha beta"},
      {kKeyRight, kKeyFlagShift, u"beta"},
      {kKeyRight, kKeyFlagShift, u"beta gamma"},
      {kKeyEnd, kKeyFlagShift, u"beta gamma\r\ndelta\tepsilon zeta"},
      {'A', kKeyFlagCtrl, u"Alpha beta gamma\r\ndelta\tepsilon zeta"},
  };
  for (const KeyCase& k : keys) {
    w.key_route(k.key, k.flags);
    EXPECT_EQ(rich.selected_text(), k.selected);
  }
  rich.select(1, 1);

  // The selection on the screen: the colour behind the first selected word.
  bool marked = false;
  const std::string image = screen_until(w, [&](const std::string& picture) {
    marked = xwd_pixel(picture, origin.x + from->rect.right - 1, origin.y + top + from->rect.top + 1) == 0xB4D5FE;
    return marked;
  });
  EXPECT_TRUE(marked) << "the selection is not drawn";
  if (!image.empty()) {
    xwd_png_write(image, origin.x, origin.y, origin.x + 479, origin.y + 219,
                  std::string(PRAVIX_TOOLS_BINARY_DIR) + "/rich_text_selection_under_x.png");
  }
  rich.window_set(nullptr);
  w.close(CloseFlag::None);
}

// Edit operations through the window's key route on a small document: the
// keys from a caret position, then the text and the caret. Positions count
// the text's characters and one for each break or tab.
TEST_F(RichTextUnderX, KeysEditTheDocumentAtTheCaret) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  Window w;
  RichTextControl rich;
  EXPECT_FALSE(rich.read_only);  // editable unless asked
  ASSERT_NO_FATAL_FAILURE(rich_open(w, rich, "Rich editing", 480, 220));
  const char* doc = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs28 Alpha beta\\par gamma}";
  // "Alpha beta" 0-9, the paragraph break 10, "gamma" 11-15, the end 16.
  struct Key {
    int32_t key;
    int32_t flags;
  };
  struct Case {
    const char* name;
    size_t caret;
    std::vector<Key> keys;
    const char16_t* text;
    size_t caret_after;
  } cases[] = {
      {"typing at the start", 0, {{'x', 0}, {'Y', kKeyFlagShift}}, u"xYAlpha beta\r\ngamma", 2},
      {"End goes to the line's end, before its break", 0, {{kKeyEnd, 0}, {'!', 0}}, u"Alpha beta!\r\ngamma", 11},
      {"Home goes to the line's start", 14, {{kKeyHome, 0}, {'>', 0}}, u"Alpha beta\r\n>gamma", 12},
      {"Backspace at a line's start joins the lines", 11, {{kKeyBackspace, 0}}, u"Alpha betagamma", 10},
      {"Delete at a line's end joins the lines", 10, {{kKeyDelete, 0}}, u"Alpha betagamma", 10},
      {"Backspace at the start does nothing", 0, {{kKeyBackspace, 0}}, u"Alpha beta\r\ngamma", 0},
      {"Delete at the end does nothing", 16, {{kKeyDelete, 0}}, u"Alpha beta\r\ngamma", 16},
      {"Right twice and Backspace", 0, {{kKeyRight, 0}, {kKeyRight, 0}, {kKeyBackspace, 0}}, u"Apha beta\r\ngamma", 1},
      {"Left stops at the start", 1, {{kKeyLeft, 0}, {kKeyLeft, 0}}, u"Alpha beta\r\ngamma", 0},
      {"Enter splits the paragraph", 5, {{kKeyEnter, 0}}, u"Alpha\r\n beta\r\ngamma", 6},
      {"Shift+Enter breaks the line", 5, {{kKeyEnter, kKeyFlagShift}}, u"Alpha\r\n beta\r\ngamma", 6},
      {"Tab is typed", 0, {{kKeyTab, 0}}, u"\tAlpha beta\r\ngamma", 1},
      {"Down goes to the next line", 0, {{kKeyDown, 0}}, u"Alpha beta\r\ngamma", 11},
      {"Up goes to the line above", 11, {{kKeyUp, 0}}, u"Alpha beta\r\ngamma", 0},
      {"Down on the last line stays", 13, {{kKeyDown, 0}}, u"Alpha beta\r\ngamma", 13},
      {"Ctrl+Right goes to the next word", 0, {{kKeyRight, kKeyFlagCtrl}}, u"Alpha beta\r\ngamma", 6},
      {"Ctrl+Left goes to the word's start", 8, {{kKeyLeft, kKeyFlagCtrl}}, u"Alpha beta\r\ngamma", 6},
      {"Ctrl+End and Ctrl+Home", 5, {{kKeyEnd, kKeyFlagCtrl}, {'.', 0}, {kKeyHome, kKeyFlagCtrl}},
       u"Alpha beta\r\ngamma.", 0},
      {"Ctrl+Z undoes a run of typing at once", 0, {{'a', 0}, {'b', 0}, {'Z', kKeyFlagCtrl}}, u"Alpha beta\r\ngamma",
       0},
      {"Ctrl+Z undoes the typing, then the break", 5,
       {{kKeyEnter, 0}, {'x', 0}, {'Z', kKeyFlagCtrl}},
       u"Alpha\r\n beta\r\ngamma", 6},
      {"two Ctrl+Z undo both", 5, {{kKeyEnter, 0}, {'x', 0}, {'Z', kKeyFlagCtrl}, {'Z', kKeyFlagCtrl}},
       u"Alpha beta\r\ngamma", 5},
      {"typing replaces the selected words", 3, {{'A', kKeyFlagCtrl}, {'z', 0}}, u"z", 1},
      {"Delete removes the selected word", 3, {{kKeyRight, kKeyFlagShift}, {kKeyDelete, 0}},
       u"beta\r\ngamma", 0},
      {"Ctrl+X cuts the selected word, Ctrl+V pastes it back elsewhere", 3,
       {{kKeyRight, kKeyFlagShift}, {'X', kKeyFlagCtrl}, {kKeyEnd, kKeyFlagCtrl}, {'V', kKeyFlagCtrl}},
       u"beta\r\ngammaAlpha", 15},
      {"a pasted line end becomes a paragraph break", 0,
       {{'A', kKeyFlagCtrl}, {'C', kKeyFlagCtrl}, {kKeyEnd, kKeyFlagCtrl}, {'V', kKeyFlagCtrl}},
       u"Alpha beta\r\ngammaAlpha beta\r\ngamma", 32},
  };
  ASSERT_TRUE(rich.rtf_set(doc));
  rich.layout_apply();
  rich.focus_request();
  x11_messages_pump();
  ASSERT_TRUE(rich.has_focus());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(rich.rtf_set(doc));
    rich.caret_position_set(c.caret);
    for (const Key& k : c.keys) w.key_route(k.key, k.flags);
    String text;
    rich.value_text_get(text);
    EXPECT_EQ(std::u16string(text.w_str() ? text.w_str() : u"", text.length_wide()), c.text);
    EXPECT_EQ(rich.caret_position(), c.caret_after);
    // What is saved reads back as the same text.
    RtfDocument again;
    ASSERT_TRUE(rtf_read(rich.rtf(), &again, nullptr));
    EXPECT_EQ(again.plain_text(), c.text);
  }
  // A click puts the caret at the nearest position: before "beta"'s "t".
  ASSERT_TRUE(rich.rtf_set(doc));
  rich.layout_apply();
  const RichTextControl::Piece* beta = nullptr;
  for (const auto& piece : rich.pieces()) {
    if (piece.text == u"beta") beta = &piece;
  }
  ASSERT_NE(beta, nullptr);
  rich.caret_position_set(8);
  const Rect at_t = rich.caret_rect();
  ASSERT_FALSE(at_t.is_empty());
  EXPECT_GT(at_t.left, beta->rect.left);
  EXPECT_LT(at_t.left, beta->rect.right);
  rich.caret_position_set(0);
  rich_x11_click(w, Point(at_t.left, (at_t.top + at_t.bottom) / 2), 5000);
  EXPECT_EQ(rich.caret_position(), 8u);
  // Save writes the edited document: it reads back with its edit and its
  // font.
  rich.caret_position_set(5);
  w.key_route('!', 0);
  const std::string saved = root_ + "/edited.rtf";
  const std::u16string wide_saved = wpath(u"edited.rtf");
  String wide_path;
  wide_path.assign_wide(wide_saved.data(), static_cast<int>(wide_saved.size()));
  ASSERT_TRUE(rich.save_to(wide_path));
  RtfDocument read_back;
  ASSERT_TRUE(rtf_read(rich_x11_text(saved), &read_back, nullptr));
  EXPECT_EQ(read_back.plain_text(), u"Alpha! beta\r\ngamma");
  ASSERT_FALSE(read_back.runs.empty());
  EXPECT_EQ(read_back.runs[0].style.font, u"DejaVu Sans");
  EXPECT_EQ(read_back.runs[0].style.half_points, 28);
  ASSERT_TRUE(rich.rtf_set(doc));

  // A read-only control takes no typing.
  rich.read_only = true;
  w.key_route('q', 0);
  String text;
  rich.value_text_get(text);
  EXPECT_EQ(std::u16string(text.w_str(), text.length_wide()), u"Alpha beta\r\ngamma");
  EXPECT_TRUE(rich.caret_rect().is_empty());
  rich.window_set(nullptr);
  w.close(CloseFlag::None);
}

// xdotool types into the editable control: the words arrive at the caret
// and the caret is drawn after them (photographed into
// rich_text_editing_under_x.png).
TEST_F(RichTextUnderX, TypedTextAndTheCaretAreDrawn) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd") || !program_on_path("xdotool")) GTEST_SKIP() << "xwd or xdotool is not installed";
  CairoDisplayCacheLeakPass cairo_display_cache;
  Window w;
  RichTextControl rich;
  ASSERT_NO_FATAL_FAILURE(rich_open(w, rich, "Rich typing", 480, 160));
  ASSERT_TRUE(rich.rtf_set("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs32 Hello\\par}"));
  rich.layout_apply();
  x11_messages_pump();
  // A click at the end of "Hello" gives the control the focus and the caret.
  const RichTextControl::Piece& hello = rich.pieces().at(0);
  POINT origin{0, 0};
  ClientToScreen(w.hwnd(), &origin);
  const int top = rich.rect_get().top + rich.border_px();
  const std::string click = "DISPLAY=" + xvfb_.display + " timeout 60 xdotool mousemove --sync " +
                            std::to_string(origin.x + hello.rect.right + 2) + " " +
                            std::to_string(origin.y + top + (hello.rect.top + hello.rect.bottom) / 2) + " click 1";
  ASSERT_EQ(std::system(click.c_str()), 0);
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       !(rich.has_focus() && rich.caret_position() == 5) && std::chrono::steady_clock::now() < end;) {
    x11_messages_pump();
    message_queue_pump_for(20);
  }
  ASSERT_EQ(rich.caret_position(), 5u);
  const std::string type = "DISPLAY=" + xvfb_.display + " timeout 60 xdotool type --delay 30 ', world'";
  ASSERT_EQ(std::system(type.c_str()), 0);
  String text;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       std::chrono::steady_clock::now() < end;) {
    x11_messages_pump();
    message_queue_pump_for(20);
    text.free();
    rich.value_text_get(text);
    if (std::u16string(text.w_str() ? text.w_str() : u"", text.length_wide()) == u"Hello, world\r\n") break;
  }
  EXPECT_EQ(std::u16string(text.w_str() ? text.w_str() : u"", text.length_wide()), u"Hello, world\r\n");
  EXPECT_EQ(rich.caret_position(), 12u);
  EXPECT_TRUE(rich.modified());

  // The caret on the screen: black at its place after "world".
  const Rect caret = rich.caret_rect();
  ASSERT_FALSE(caret.is_empty());
  bool drawn = false;
  const std::string image = screen_until(w, [&](const std::string& picture) {
    drawn = xwd_pixel(picture, origin.x + caret.left, origin.y + (caret.top + caret.bottom) / 2) == 0;
    return drawn;
  });
  EXPECT_TRUE(drawn) << "the caret is not drawn";
  if (!image.empty()) {
    xwd_png_write(image, origin.x, origin.y, origin.x + 479, origin.y + 159,
                  std::string(PRAVIX_TOOLS_BINARY_DIR) + "/rich_text_editing_under_x.png");
  }
  rich.window_set(nullptr);
  w.close(CloseFlag::None);
}

}  // namespace
