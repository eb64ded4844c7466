// The document view on a real window under Xvfb: a laid-out document of
// thirty lines drawn with its highlights (looked at in a screenshot,
// document_view_under_x.png), a click on a link through the window's mouse
// route reported to the window as the link's index, scrolling by the keys
// and by revealing a rectangle, a selection dragged by xdotool and copied
// by Ctrl+C, a plain click selecting nothing, select all in Block mode, a
// mode change clearing the selection, and the menu of an empty view.
#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "controls/control/tw_command_ids.h"
#include "controls/docview/tw_document_view.h"
#include "controls/window/tw_window.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"

namespace {

constexpr int kLines = 30;
// In twips, the view's units: 20 pixels at 96 dots per inch and zoom 1.
constexpr int kLineHeight = 300;

// A window that keeps the links its controls report.
class LinkWindow : public Window {
 public:
  std::vector<int> links;
  bool item_event_notice(Control* control, int32_t event, void* item, int32_t detail) override {
    if (event == kDocumentViewLinkClicked) links.push_back(*static_cast<int32_t*>(item));
    return true;
  }
};

// Thirty lines "Line NN alpha beta", each run measured in DejaVu Sans 11
// on a canvas mapping twips; the word runs' rectangles by name.
struct TestDocument {
  Rendition list;
  std::vector<Rect> alpha, beta;

  TestDocument() {
    Canvas canvas;
    EXPECT_TRUE(canvas.memory_dc_create_screen());
    canvas.mapping_twips_set();
    FontDescriptor font;
    font.set("DejaVu Sans", 11, 0);
    FontData* f = canvas.font_push(font, true);
    EXPECT_NE(f, nullptr);
    list.font_add(font);
    list.text_color_add(0);
    for (int line = 0; line < kLines; ++line) {
      int x = 60, top = line * kLineHeight;
      char head[16];
      std::snprintf(head, sizeof head, "Line %02d ", line);
      for (const std::string& word : {std::string(head), std::string("alpha "), std::string("beta")}) {
        std::vector<int32_t> w(word.size());
        int32_t leading = 0;
        int width = f ? f->char_advances_get(word.data(), static_cast<int>(word.size()), w.data(), leading) : 0;
        Rect r(x, top, x + width, top + kLineHeight - 1);
        list.text_add(r, word.data(), static_cast<int>(word.size()), w.data(), 0);
        if (word == "alpha ") alpha.push_back(r);
        if (word == "beta") beta.push_back(r);
        x += width;
      }
      list.line_break_add();
    }
    if (f) canvas.font_pop();
  }
};

class DocumentViewUnderX : public X11WindowTest {
 protected:
  // A window with the view 10 pixels in from its edges, 200 pixels high.
  void view_open(Window& w, DocumentViewControl& view) {
    w.title_set("Document view");
    ASSERT_TRUE(w.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
    w.client_size_set(Size(420, 220));
    x11_messages_pump();
    view.window_set(&w);
    view.rect_set(Rect(10, 10, 409, 209));
    view.display_set(true);
    view.layout_apply();
    x11_messages_pump();
  }
  // Screenshots of the display, the window repainted before each, until
  // one passes the check (tens of seconds at most); the last is left in
  // *image.
  bool shot_until(Window& w, const std::function<bool(const std::string&)>& check, std::string* image) {
    const std::string shot = root_ + "/screen.xwd";
    const std::string xwd = "xwd -root -silent -display " + xvfb_.display + " > '" + shot + "'";
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
         std::chrono::steady_clock::now() < end;) {
      w.invalidate();
      x11_messages_pump();
      message_queue_pump_for(50);
      if (std::system(xwd.c_str()) != 0) continue;
      std::ifstream in(shot, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      *image = bytes.str();
      if (check(*image)) return true;
    }
    return false;
  }
  void pump_until(const std::function<bool()>& done) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
         !done() && std::chrono::steady_clock::now() < end;) {
      x11_messages_pump();
      message_queue_pump_for(20);
    }
  }
};

void docview_click(Window& w, Point p, uint32_t time) {
  LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | static_cast<uint32_t>(p.x));
  w.button_message(0, true, MK_LBUTTON, lparam, time);
  w.button_message(0, false, 0, lparam, time + 10);
}

// The middle of a document rectangle where the view shows it now.
Point docview_centre(const DocumentViewControl& view, const Rect& r) {
  Rect at = view.document_rect_to_canvas(r);
  return Point((at.left + at.right) / 2, (at.top + at.bottom) / 2);
}

TEST_F(DocumentViewUnderX, DrawsHighlightsReportsLinkClicksAndScrolls) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd")) GTEST_SKIP() << "xwd is not installed";
  CairoDisplayCacheLeakPass cairo_display_cache;
  TestDocument doc;
  LinkWindow w;
  DocumentViewControl view;
  ASSERT_NO_FATAL_FAILURE(view_open(w, view));
  view.document_set(&doc.list);
  view.links_set({{doc.beta[2], 7}, {doc.beta[3], 8}});
  view.highlights_set({{doc.alpha[0], 0}, {doc.alpha[1], 2}}, 1);
  view.layout_apply();

  // The first highlight in its kind's colour, the current one red, and the
  // text drawn over them.
  POINT origin{0, 0};
  ClientToScreen(w.hwnd(), &origin);
  Rect inner = view.rect_get();
  inner.deflate(view.border_px());
  const Rect a0 = view.document_rect_to_canvas(doc.alpha[0]), a1 = view.document_rect_to_canvas(doc.alpha[1]);
  std::string image;
  int64_t yellow = -1, red = -1;
  shot_until(
      w,
      [&](const std::string& shown) {
        yellow = xwd_pixel(shown, origin.x + a0.right - 1, origin.y + a0.top + 1);
        red = xwd_pixel(shown, origin.x + a1.right - 1, origin.y + a1.top + 1);
        return yellow == 0xFFFF6E && red == 0xFF0000;
      },
      &image);
  EXPECT_EQ(yellow, 0xFFFF6E);
  EXPECT_EQ(red, 0xFF0000);
  int dark = 0;
  for (int x = a0.left; x <= a0.right; ++x)
    for (int y = a0.top; y <= a0.bottom; ++y) dark += xwd_pixel(image, origin.x + x, origin.y + y) == 0;
  EXPECT_GT(dark, 5) << "the text is not drawn over the highlight";
  if (!image.empty())
    xwd_png_write(image, origin.x, origin.y, origin.x + 419, origin.y + 219,
                  std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/document_view_under_x.png");

  // A click on a link reports its index to the window; a click beside it
  // reports nothing.
  docview_click(w, docview_centre(view, doc.beta[2]), 1000);
  docview_click(w, docview_centre(view, doc.alpha[2]), 2000);
  docview_click(w, docview_centre(view, doc.beta[3]), 3000);
  EXPECT_EQ(w.links, (std::vector<int>{7, 8}));
  EXPECT_EQ(view.selecting(), DocumentSelecting::None);

  // Scrolling: End shows the last line at the bottom; the other scrolling
  // keys are the scrollbar's, by its line and page steps, and to its ends
  // with Ctrl; revealing a rectangle moves the least.
  ASSERT_TRUE(view.focus_request());
  const int height = view.document_height(), visible = view.visible_height();
  ASSERT_GT(height, visible);
  EXPECT_EQ(height, static_cast<int>(std::ceil((doc.list.extent + 1) / view.scale_y())));
  w.key_route(kKeyEnd, 0);
  EXPECT_EQ(view.scroll_position(), height - visible);
  EXPECT_EQ(view.scrollbar.position, height - visible);
  // A page less a pixel, a line a tenth of that.
  const int line = view.scrollbar.line_step, page = view.scrollbar.page_step;
  EXPECT_EQ(page, visible - 1);
  EXPECT_EQ(line, (visible - 1) / 10);
  struct KeyCase {
    int32_t key;
    int32_t flags;
    int expected;
  };
  const KeyCase keys[] = {
      {kKeyHome, 0, 0},
      {kKeyDown, 0, line},
      {kKeyPageDown, 0, line + page},
      {kKeyUp, 0, page},
      {kKeyPageDown, kKeyFlagCtrl, height - visible},
      {kKeyEnd, kKeyFlagCtrl, height - visible},  // the scrollbar's: nothing
      {kKeyPageUp, kKeyFlagCtrl, 0},
      {kKeyDown, kKeyFlagShift, page},
      {kKeyPageUp, 0, 0},
  };
  for (const KeyCase& k : keys) {
    SCOPED_TRACE(k.key);
    w.key_route(k.key, k.flags);
    EXPECT_EQ(view.scroll_position(), k.expected);
    EXPECT_EQ(view.scrollbar.position, k.expected);
  }
  // Revealed rectangles are document units, shown in pixels.
  auto px = [&](int units) { return static_cast<int>(units / view.scale_y()); };
  view.rect_reveal(doc.beta[20]);
  EXPECT_EQ(view.scroll_position(), px(doc.beta[20].bottom) - visible + 1);
  view.rect_reveal(doc.beta[19]);  // in view already: no movement
  EXPECT_EQ(view.scroll_position(), px(doc.beta[20].bottom) - visible + 1);
  view.rect_reveal(doc.beta[2]);
  EXPECT_EQ(view.scroll_position(), px(doc.beta[2].top));
  // A link is found where it is shown after scrolling.
  docview_click(w, docview_centre(view, doc.beta[2]), 4000);
  EXPECT_EQ(w.links.back(), 7);
}

// The zoom follows the font-size step: the document is drawn larger, its
// highlights and links where it is drawn, and the picture kept of the
// last paint is not shown once the view changed.
TEST_F(DocumentViewUnderX, TheFontSizeStepZoomsDrawingHighlightsAndLinks) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd")) GTEST_SKIP() << "xwd is not installed";
  CairoDisplayCacheLeakPass cairo_display_cache;
  TestDocument doc;
  LinkWindow w;
  DocumentViewControl view;
  ASSERT_NO_FATAL_FAILURE(view_open(w, view));
  view.document_set(&doc.list);
  view.links_set({{doc.beta[3], 8}});
  view.highlights_set({{doc.alpha[3], 1}}, 0);
  view.layout_apply();
  POINT origin{0, 0};
  ClientToScreen(w.hwnd(), &origin);
  // The highlight's last column red at `at`; where `not_at` ends nothing is
  // red (the picture is not one of an earlier state).
  auto painted = [&](const Rect& at, const Rect& not_at, std::string* image) {
    return shot_until(
        w,
        [&](const std::string& shown) {
          return xwd_pixel(shown, origin.x + at.right, origin.y + at.top + 1) == 0xFF0000 &&
                 xwd_pixel(shown, origin.x + not_at.right, origin.y + not_at.top + 1) != 0xFF0000;
        },
        image);
  };

  // Twips at 96 dots per inch: fifteen to the pixel at the normal size.
  EXPECT_DOUBLE_EQ(view.scale_x(), 15.0);
  EXPECT_DOUBLE_EQ(view.scale_y(), 15.0);
  const Rect normal = view.document_rect_to_canvas(doc.alpha[3]);
  std::string image;
  EXPECT_TRUE(painted(normal, view.document_rect_to_canvas(doc.alpha[0]), &image));

  // "Huge" (step 3) zooms by 1.7: the scales, the document's height and
  // every rectangle follow.
  view.size_class_set(3, true);
  EXPECT_DOUBLE_EQ(view.zoom(), 1.7);
  EXPECT_NEAR(view.scale_x(), 15.0 / 1.7, 1e-9);
  EXPECT_EQ(view.document_height(), static_cast<int>(std::ceil((doc.list.extent + 1) / view.scale_y())));
  const Rect zoomed = view.document_rect_to_canvas(doc.alpha[3]);
  EXPECT_NEAR(zoomed.width(), normal.width() * 1.7, 2.0);
  EXPECT_NEAR(zoomed.top - view.document_rect_to_canvas(doc.alpha[0]).top, (normal.top - view.rect_get().top) * 1.7,
              6.0);
  ASSERT_TRUE(painted(zoomed, normal, &image)) << "the zoomed highlight is not drawn at its place";
  // The word drawn over the highlight at the larger size: its dark pixels
  // reach past the end of the unzoomed word.
  int dark_past = 0;
  for (int x = normal.right + 2; x <= zoomed.right; ++x)
    for (int y = zoomed.top; y <= zoomed.bottom; ++y) dark_past += xwd_pixel(image, origin.x + x, origin.y + y) < 0x404040;
  EXPECT_GT(dark_past, 5);
  xwd_png_write(image, origin.x, origin.y, origin.x + 419, origin.y + 219,
                std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/document_view_zoomed.png");

  // A click where the link is drawn now reports it; a click where it was
  // drawn unzoomed does not.
  const Point unzoomed_link = [&] {
    Rect r = doc.beta[3];
    return Point(view.rect_get().left + view.border_px() + (r.left + r.right) / 30,
                 view.rect_get().top + view.border_px() + (r.top + r.bottom) / 30);
  }();
  docview_click(w, unzoomed_link, 1000);
  EXPECT_TRUE(w.links.empty());
  docview_click(w, docview_centre(view, doc.beta[3]), 2000);
  EXPECT_EQ(w.links, std::vector<int>{8});
  // A point of the window and back: the document point lies in the word.
  EXPECT_TRUE(doc.beta[3].contains_point(view.document_point(docview_centre(view, doc.beta[3]))));

  // Back to "Normal": the first picture again.
  view.size_class_set(0, true);
  EXPECT_DOUBLE_EQ(view.zoom(), 1.0);
  EXPECT_EQ(view.document_rect_to_canvas(doc.alpha[3]), normal);
  EXPECT_TRUE(painted(normal, zoomed, &image));
}

TEST_F(DocumentViewUnderX, SelectsByDragCopiesAndChangesModes) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  CairoDisplayCacheLeakPass cairo_display_cache;
  TestDocument doc;
  LinkWindow w;
  DocumentViewControl view;
  ASSERT_NO_FATAL_FAILURE(view_open(w, view));
  view.document_set(&doc.list);
  view.layout_apply();
  ASSERT_TRUE(view.focus_request());

  // A drag from "alpha" on line 1 to the middle of "beta" on line 2.
  POINT origin{0, 0};
  ClientToScreen(w.hwnd(), &origin);
  auto screen = [&](Point p) { return std::to_string(origin.x + p.x) + " " + std::to_string(origin.y + p.y); };
  // Step by step, each step waited for: the press, the move, the release.
  auto xdotool = [&](const std::string& args) {
    return std::system(("DISPLAY=" + xvfb_.display + " timeout 60 xdotool " + args).c_str());
  };
  // The same drag at the normal size and zoomed by the "Huge" font-size
  // step: the hits follow the scale.
  Point from;
  std::string selected;
  for (int step : {0, 3}) {
    SCOPED_TRACE(step);
    view.size_class_set(static_cast<int8_t>(step), true);
    ASSERT_EQ(view.zoom(), step == 0 ? 1.0 : 1.7);
    x11_messages_pump();
    from = docview_centre(view, doc.alpha[1]);
    from.x = view.document_rect_to_canvas(doc.alpha[1]).left + 1;
    Point to = docview_centre(view, doc.beta[2]);
    ASSERT_EQ(xdotool("mousemove --sync " + screen(from) + " mousedown 1"), 0);
    pump_until([&] { return view.selecting() == DocumentSelecting::Dragging; });
    ASSERT_EQ(view.selecting(), DocumentSelecting::Dragging);
    ASSERT_EQ(xdotool("mousemove --sync " + screen(to)), 0);
    pump_until([&] { return view.selection_text().length > 10; });
    ASSERT_EQ(xdotool("mouseup 1"), 0);
    pump_until([&] { return view.selecting() == DocumentSelecting::Finished; });
    ASSERT_EQ(view.selecting(), DocumentSelecting::Finished);
    selected = view.selection_text().c_str();
    EXPECT_EQ(selected.rfind("alpha beta", 0), 0u) << selected;
    EXPECT_NE(selected.find("Line 02 alpha be"), std::string::npos) << selected;
    EXPECT_EQ(selected.find("Line 01"), std::string::npos) << selected;
  }

  // The wheel, turned on the display over the text: towards the user
  // (button 5) the view scrolls down, away from the user (button 4) back up.
  view.scroll_to(0);
  const Point middle = docview_centre(view, doc.beta[1]);
  ASSERT_EQ(xdotool("mousemove --sync " + screen(middle) + " click 5"), 0);
  pump_until([&] { return view.scroll_position() > 0; });
  const int scrolled = view.scroll_position();
  EXPECT_GT(scrolled, 0);
  EXPECT_EQ(view.scrollbar.position, scrolled);
  ASSERT_EQ(xdotool("click 4"), 0);
  pump_until([&] { return view.scroll_position() < scrolled; });
  EXPECT_EQ(view.scroll_position(), 0);

  // Ctrl+C puts it on the clipboard.
  w.key_route('C', kKeyFlagCtrl);
  String copied;
  pump_until([&] {
    copied.free();
    return static_cast<ControlHost&>(w).host_clipboard_text_get(copied) && copied.length_wide() > 0;
  });
  String narrow;
  wide_string_to_multibyte(copied, &narrow, 1252, "?", 0);
  EXPECT_EQ(std::string(narrow.c_str() ? narrow.c_str() : ""), selected);

  // Escape drops it; a plain click selects nothing.
  w.key_route(kKeyEsc, 0);
  EXPECT_EQ(view.selecting(), DocumentSelecting::None);
  docview_click(w, from, 5000);
  EXPECT_EQ(view.selecting(), DocumentSelecting::None);

  // Select all in Block mode takes every line; the mode's command clears it.
  view.selection_mode_set(DocumentSelectionMode::Block);
  w.key_route('A', kKeyFlagCtrl);
  ASSERT_EQ(view.selecting(), DocumentSelecting::Finished);
  std::string all = view.selection_text().c_str();
  for (int line = 0; line < kLines; ++line) {
    char head[32];
    std::snprintf(head, sizeof head, "Line %02d alpha beta", line);
    EXPECT_NE(all.find(head), std::string::npos) << head;
  }
  view.command_run(command_value(CommandId::SelectionMode), CommandRunFlag::None, 0);
  EXPECT_EQ(view.selecting(), DocumentSelecting::None);

  // The menu: with a selection Copy and Deselect come first; an empty view
  // offers only "Select all".
  view.select_all();
  Menu menu;
  view.context_menu().build_all(menu, 0, Point());
  std::vector<std::string> items;
  for (int i = 0; i < menu.count(); ++i) items.push_back(menu.at(i)->text.c_str() ? menu.at(i)->text.c_str() : "");
  ASSERT_GE(items.size(), 4u);
  EXPECT_EQ(items[0], "Copy\tCtrl+C");
  EXPECT_EQ(items[1], "Deselect\tEsc");
  EXPECT_EQ(items[2], "Select &all\tCtrl+A");
  EXPECT_EQ(items[3], "Selection mode");
  view.document_set(nullptr);
  Menu empty;
  view.context_menu().build_all(empty, 0, Point());
  std::vector<std::string> empty_items;
  for (int i = 0; i < empty.count(); ++i)
    if (empty.at(i)->text.length) empty_items.push_back(empty.at(i)->text.c_str());
  ASSERT_GE(empty_items.size(), 1u);
  EXPECT_EQ(empty_items[0], "Select &all\tCtrl+A");
  EXPECT_EQ(std::count(empty_items.begin(), empty_items.end(), std::string("Copy\tCtrl+C")), 0);
}

}  // namespace
