// The clipboard inspector headless over the process's own clipboard: the
// formats listed by name with the preferred one chosen, text (with the
// clipboard's locale), a PNG and a DIB as pictures, CSV as a table, a
// format of the program's own in the hex view (bounded, with its note),
// the locale report, and a burst of changes giving one refresh; command
// 11537 opens it.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/input_test_support.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_image.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_clipboard.h"
#include "system/tw_drag.h"
#include "system/tw_user.h"
#include "tools/clipboard/tw_clipboard_inspector.h"
#include "tools/tw_tools.h"
#include "window/tests/window_test_access.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"
#include "window/tw_tool_window_door.h"

namespace {

std::u16string ci_units_of(const String& wide) { return std::u16string(wide.w_str(), wide.length_wide()); }

std::function<void(ClipboardInspector&)>& inspector_act() {
  static std::function<void(ClipboardInspector&)> act;
  return act;
}

class ClipboardInspectorTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    tools_install();
    clipboard_empty();
    inspector_act() = nullptr;
    clipboard_inspector_hook_set([](ClipboardInspector& i) {
      if (inspector_act()) inspector_act()(i);
    });
  }
  void TearDown() override {
    clipboard_inspector_hook_set(nullptr);
    inspector_act() = nullptr;
    clipboard_empty();
    tools_uninstall();
    InputTest::TearDown();
  }
  static std::vector<std::string> names(ClipboardInspector& i) {
    std::vector<std::string> out;
    for (const ListboxEntry& e : i.panes->list.entries) out.push_back(e.text.c_str());
    return out;
  }
  static std::u16string text_view(ClipboardInspector& i) {
    String wide;
    i.panes->text.text_get_wide(wide);
    return ci_units_of(wide);
  }
  static std::string note(ClipboardInspector& i) {
    String text;
    i.panes->note.text_get(text);
    return i.panes->note.is_displayed() ? std::string(text.c_str(), text.length) : std::string();
  }
  // Runs the inspector by its command through the owner's route.
  void run(std::function<void(ClipboardInspector&)> act) {
    bool ran = false;
    inspector_act() = [&](ClipboardInspector& i) {
      ran = true;
      act(i);
    };
    ASSERT_TRUE(tool_window_command_run(&w, kCommandClipboardInspector));
    EXPECT_TRUE(ran);
  }
};

String ci_png_of(int width, int height, uint32_t rgb) {
  Bitmap bitmap;
  EXPECT_TRUE(bitmap.create(width, height, 24));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.pixel_set(x, y, rgb);
  }
  String png;
  EXPECT_TRUE(picture_encode(&png, bitmap, "png", 0, 0));
  return png;
}

TEST_F(ClipboardInspectorTest, TextPngAndAFormatOfOurOwnAreListedAndShown) {
  const uint32_t own = clipboard_format_register("Pravix Remote Paths");
  const uint32_t png_format = clipboard_format_register("image/png");
  String wide = wide_of(u"Grüße from the clipboard");
  ASSERT_TRUE(clipboard_unicode_text_set(wide, 0));
  ASSERT_TRUE(clipboard_data_set(ci_png_of(6, 4, 0x3366CC), png_format, kClipboardKeep));
  String own_bytes;
  for (int i = 0; i < 100000; ++i) own_bytes.append_char(static_cast<char>(i & 0xFF));
  ASSERT_TRUE(clipboard_data_set(own_bytes, own, kClipboardKeep));

  run([&](ClipboardInspector& i) {
    const std::vector<std::string> listed = names(i);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "CF_UNICODETEXT"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "image/png"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Pravix Remote Paths"), listed.end());
    // The text is preferred over the others listed here.
    EXPECT_EQ(i.format_selected(), kClipUnicodeText);
    EXPECT_EQ(i.panes->view(), ClipboardView::Text);
    EXPECT_EQ(text_view(i), u"Grüße from the clipboard");

    ASSERT_TRUE(i.format_select(png_format));
    EXPECT_EQ(i.panes->view(), ClipboardView::Picture);
    EXPECT_EQ(i.panes->picture.picture.width, 6);
    EXPECT_EQ(std::abs(i.panes->picture.picture.height), 4);
    EXPECT_EQ(i.panes->picture.average.word() & 0xFFFFFF, 0x3366CCu);
    EXPECT_DOUBLE_EQ(i.panes->picture.zoom, 1.0);

    // Our own format: the hex view, bounded, with its note.
    ASSERT_TRUE(i.format_select(own));
    EXPECT_EQ(i.panes->view(), ClipboardView::Hex);
    EXPECT_EQ(i.panes->hex.data().length, kClipboardHexLimit);
    EXPECT_EQ(note(i), "Only the first 65,536 of 100,000 bytes are shown.");
    EXPECT_EQ(static_cast<uint8_t>(i.panes->hex.data().data[300]), 300 & 0xFF);

    // Back to the text: no note.
    ASSERT_TRUE(i.format_select(kClipUnicodeText));
    EXPECT_EQ(note(i), "");

    // The arrow keys in the list show the format they reach.
    ASSERT_TRUE(i.panes->list.focus_request());
    const int32_t at = i.panes->list.focus_get();
    i.key_route(at + 1 < static_cast<int32_t>(listed.size()) ? kKeyDown : kKeyUp, 0);
    EXPECT_NE(i.format_selected(), kClipUnicodeText);
    EXPECT_EQ(i.panes->view(), clipboard_view_for(i.format_selected(),
                                                   clipboard_format_display_name(i.format_selected())));
  });
}

TEST_F(ClipboardInspectorTest, TheClipboardsLocaleConvertsItsTextAndIsReported) {
  // The 8-bit text read in the code page of the clipboard's locale, which
  // the report names.
  struct Case {
    uint32_t locale;
    const char* bytes;
    std::u16string shown;
    std::u16string report;
  };
  const Case cases[] = {
      {0x0409, "caf\xE9", u"café", u"Locale ID: 0x00000409\r\nCode page: 1252\r\nLanguage: 1033 - "},
      {0x0419, "\xEF\xF0\xE8\xE2\xE5\xF2", u"привет", u"Locale ID: 0x00000419\r\nCode page: 1251\r\nLanguage: 1049 - "},
      {0x0408, "\xE3\xE5\xE9\xDC", u"γειά", u"Locale ID: 0x00000408\r\nCode page: 1253\r\nLanguage: 1032 - "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    ASSERT_TRUE(clipboard_text_set(String(c.bytes), 0, c.locale));
    run([&](ClipboardInspector& i) {
      ASSERT_TRUE(i.format_select(kClipText));
      EXPECT_EQ(text_view(i), c.shown);
      ASSERT_TRUE(i.format_select(kClipLocale));
      const std::u16string report = text_view(i);
      EXPECT_EQ(report.rfind(c.report, 0), 0u) << std::string(report.begin(), report.end());
      EXPECT_NE(report.find(u"Sort ID: 0\r\nSort version: 0\r\n"), std::u16string::npos);
    });
  }
  String short_locale("\x09\x04", 2);
  String error = clipboard_locale_report(short_locale);
  EXPECT_STREQ(error.c_str(), "Error");
}

TEST_F(ClipboardInspectorTest, FormatsFindTheirViews) {
  struct Case {
    uint32_t format;
    const char* name;
    ClipboardView view;
  };
  const Case cases[] = {
      {kClipText, "", ClipboardView::Text},
      {kClipHdrop, "", ClipboardView::Text},
      {kClipDib, "", ClipboardView::Picture},
      {kClipSylk, "", ClipboardView::Table},
      {0xC001, "Csv", ClipboardView::Table},
      {0xC002, "text/csv", ClipboardView::Table},
      {0xC003, "Rich Text Format", ClipboardView::RichText},
      {0xC004, "text/html", ClipboardView::Text},
      {0xC005, "text/plain;charset=utf-16", ClipboardView::Text},
      {0xC006, "image/png", ClipboardView::Picture},
      {0xC007, "Pravix Remote Paths", ClipboardView::Hex},
      {0xC008, "application/x-kde-cutselection", ClipboardView::Hex},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clipboard_view_for(c.format, String(c.name)), c.view) << c.name << " " << c.format;
  }
  EXPECT_STREQ(clipboard_format_display_name(kClipUnicodeText).c_str(), "CF_UNICODETEXT");
  EXPECT_STREQ(clipboard_format_display_name(kClipDibV5).c_str(), "CF_DIBV5");
  // Text targets: UTF-8, or UTF-16 after its mark; trailing NULs dropped.
  EXPECT_EQ(ci_units_of(clipboard_target_text("<b>\xC3\xBC</b>\0", 11)), u"<b>ü</b>");
  EXPECT_EQ(ci_units_of(clipboard_target_text("\xFF\xFEh\0i\0\0\0", 8)), u"hi");
}

TEST_F(ClipboardInspectorTest, CsvBecomesATableAndABurstOfChangesRefreshesOnce) {
  const uint32_t csv = clipboard_format_csv_get();
  ASSERT_TRUE(clipboard_data_set(String("Name,Size\r\nindex.html,120\r\nlogo.png,4096\r\n"), csv, 0));
  run([&](ClipboardInspector& i) {
    EXPECT_EQ(i.format_selected(), csv);
    EXPECT_EQ(i.panes->view(), ClipboardView::Table);
    EXPECT_EQ(i.panes->table.column_count(), 2);
    EXPECT_EQ(i.panes->table.row_count(), 2);

    // Five changes within a second: one refresh a second after the last.
    const int32_t before = i.refresh_count();
    for (int k = 0; k < 5; ++k) {
      String text("change ");
      text.append_int(k);
      ASSERT_TRUE(clipboard_text_set(text, 0, 0));
      advance(100);
    }
    EXPECT_EQ(i.refresh_count(), before);
    advance(1100);
    EXPECT_EQ(i.refresh_count(), before + 1);
    // The text as UTF-16 is preferred to its 8-bit form.
    EXPECT_EQ(i.format_selected(), kClipUnicodeText);
    EXPECT_EQ(text_view(i), u"change 4");
    advance(3000);
    EXPECT_EQ(i.refresh_count(), before + 1);

    // F5 refreshes at once.
    i.key_route(kKeyF5, 0);
    EXPECT_EQ(i.refresh_count(), before + 2);
  });
}

// Data dropped through the window's drop target at a canvas point, as a drag
// from another program or from inside this one ends; the effect answered.
DWORD ci_drop(ClipboardInspector& i, DataObject& data, Point at) {
  IDropTarget* target = drop_target_of(i.hwnd());
  EXPECT_NE(target, nullptr);
  if (!target) return DROPEFFECT_NONE;
  i.point_client_to_screen(at);
  POINTL point{at.x, at.y};
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  target->DragEnter(&data, MK_LBUTTON, point, &effect);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  target->Drop(&data, MK_LBUTTON, point, &effect);
  controls_pump();
  return effect;
}

Point ci_middle_of(const Control& c) {
  const Rect r = c.rect_get();
  return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST_F(ClipboardInspectorTest, DataDroppedOnTheFormatListIsShownUntilTheNextRefresh) {
  ASSERT_TRUE(clipboard_text_set(String("on the clipboard"), 0, 0));
  const uint32_t own = clipboard_format_register("Pravix Dropped Rows");
  String big;
  for (int k = 0; k < 70000; ++k) big.append_char(static_cast<char>('a' + k % 26));
  run([&](ClipboardInspector& i) {
    ASSERT_EQ(i.format_selected(), kClipUnicodeText);
    DataObject data;
    data.part_add(own, big);
    data.part_add(kClipText, String("dropped text"));
    EXPECT_EQ(ci_drop(i, data, ci_middle_of(i.panes->list)), static_cast<DWORD>(DROPEFFECT_COPY));
    ASSERT_TRUE(i.holds_drop());
    // The object's formats, the first chosen, every one in the hex view.
    EXPECT_EQ(names(i), (std::vector<std::string>{"Pravix Dropped Rows", "CF_TEXT"}));
    EXPECT_EQ(i.format_selected(), own);
    EXPECT_EQ(i.panes->view(), ClipboardView::Hex);
    EXPECT_EQ(i.panes->hex.data().length, kClipboardHexLimit);
    EXPECT_EQ(note(i), "Only the first 65,536 of 70,000 bytes are shown.");
    i.key_route(kKeyDown, 0);
    EXPECT_EQ(i.format_selected(), kClipText);
    EXPECT_EQ(i.panes->view(), ClipboardView::Hex);
    // The raw bytes as the object gave them (its 8-bit text ends in a NUL).
    EXPECT_EQ(std::string(i.panes->hex.data().c_str(), static_cast<size_t>(i.panes->hex.data().length)),
              std::string("dropped text", 13));
    EXPECT_EQ(note(i), "");

    // F5 lets the object go: the clipboard is listed and shown again.
    i.key_route(kKeyF5, 0);
    EXPECT_FALSE(i.holds_drop());
    EXPECT_EQ(i.format_selected(), kClipUnicodeText);
    EXPECT_EQ(i.panes->view(), ClipboardView::Text);
    EXPECT_EQ(text_view(i), u"on the clipboard");

    // Dropped on the view, not the list: not taken.
    EXPECT_EQ(ci_drop(i, data, ci_middle_of(i.panes->text)), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_FALSE(i.holds_drop());
  });
}

TEST_F(ClipboardInspectorTest, TheRefreshButtonStandsInWhereChangesAreNotTold) {
  ASSERT_TRUE(clipboard_text_set(String("first"), 0, 0));
  run([&](ClipboardInspector& i) {
    // The window follows the clipboard: no button.
    EXPECT_EQ(i.refresh_button(), nullptr);
    // A second registration is refused by the window system, as a system
    // without change notices refuses the first: the button comes instead.
    i.listener_start();
    ButtonControl* refresh = i.refresh_button();
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->commands.main, kCommandClipboardRefresh);
    EXPECT_TRUE(refresh->is_displayed());
    i.listener_start();
    EXPECT_EQ(i.refresh_button(), refresh);  // one button
    // Pressed through the window, it refreshes.
    const int32_t before = i.refresh_count();
    const Point at = ci_middle_of(*refresh);
    const LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>(at.y) << 16) | static_cast<uint32_t>(at.x));
    i.button_message(0, true, MK_LBUTTON, lparam, 5000);
    i.button_message(0, false, 0, lparam, 5050);
    controls_pump();
    EXPECT_EQ(i.refresh_count(), before + 1);
  });
}

TEST_F(ClipboardInspectorTest, SizeTableSelectionAndTheWheelZoomOverThePicturePane) {
  const uint32_t csv = clipboard_format_csv_get();
  const uint32_t png_format = clipboard_format_register("image/png");
  ASSERT_TRUE(clipboard_data_set(String("Name,Size\r\nindex.html,120\r\nlogo.png,4096\r\n"), csv, 0));
  ASSERT_TRUE(clipboard_data_set(ci_png_of(8, 8, 0x102030), png_format, kClipboardKeep));
  run([&](ClipboardInspector& i) {
    // Most of the screen.
    Rect area;
    primary_work_area_get(&area);
    const Rect frame = WindowTestAccess::current_rect_get(&i);
    EXPECT_GT(frame.width(), area.width() * 7 / 10);
    EXPECT_LE(frame.width(), area.width());
    EXPECT_EQ(i.caption_state().icon_picture, &g_picture_clipboard_inspect);

    // The table picks several rows and has its row button.
    ASSERT_TRUE(i.format_select(csv));
    ASSERT_EQ(i.panes->view(), ClipboardView::Table);
    EXPECT_EQ(i.panes->table.selection_mode_get(), TableSelection::MultipleRows);
    ASSERT_NE(i.panes->table.row_button_get(), nullptr);
    EXPECT_TRUE(i.panes->table.row_button_get()->is_displayed());

    // The wheel over the picture's pane zooms (a turn toward the user
    // enlarges), within 0.1 ... 100.
    ASSERT_TRUE(i.format_select(png_format));
    ASSERT_EQ(i.panes->view(), ClipboardView::Picture);
    struct Step {
      int notches;
      double zoom;
    };
    for (const Step& step : {Step{1, 1.1}, Step{3, 1.4}, Step{-4, 1.0}, Step{-20, 0.1}, Step{250, 25.1}}) {
      Point at = ci_middle_of(i.panes->picture);
      i.point_client_to_screen(at);
      user_input_mouse_wheel(at.x, at.y, -120 * step.notches, false);
      controls_pump();
      EXPECT_NEAR(i.panes->picture.zoom, step.zoom, 1e-6) << step.notches;
    }
    // Over the list the wheel scrolls the list, not the picture.
    Point over_list = ci_middle_of(i.panes->list);
    i.point_client_to_screen(over_list);
    user_input_mouse_wheel(over_list.x, over_list.y, 120, false);
    controls_pump();
    EXPECT_NEAR(i.panes->picture.zoom, 25.1, 1e-6);
  });
}

}  // namespace
