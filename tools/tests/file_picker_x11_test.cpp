// The file picker, the folder chooser behind Browse and the macro manager
// under an X server (Xvfb), driven by xdotool as a person drives them: the
// Size heading clicked sorts the sizes by their numbers; a click on a row
// and on a heading leaves every heading divider in one colour (no column
// marked as the focused one); a heading dragged onto another moves its
// column there; a row's menu offers no "Duplicate row"; a folder made
// while the picker is open shows once its parent is focused again; the
// band right of the tree's "Network" button shows the window's background;
// in a save's picker, Return runs the "Search Table" prompt and a folder
// typed into the path field (a row chosen or not, made after the picker
// opened or not) opens that folder instead of being the answer;
// Browse from a blank folder box opens the chooser at the home folder, and
// the Browse button's balloon goes when the desktop's chooser opens; the
// macro manager's columns open at their default widths. The picker and the
// macro manager are photographed (file_picker_driven_under_x.png,
// file_picker_typed_folder.png, macro_manager_under_x.png in the build
// tree).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/table/tw_table.h"
#include "controls/window/tw_window.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "system/tw_known_folders.h"
#include "system/tw_message_pump.h"
#include "system/tw_person_paths.h"
#include "tools/macros/tw_macro_manager.h"
#include "tools/paths/tw_folder_browse_editbox.h"
#include "tools/pickers/tw_directory_picker.h"
#include "tools/pickers/tw_file_picker.h"
#include "tools/tw_tools.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_menu.h"
#include "window/tw_menu_window.h"
#include "window/tw_window_commands.h"

namespace {

// What the drive needs while a window's hook runs on the GUI thread: the
// tools' commands and the screen's photograph.
struct Drive {
  std::string display;
  std::string xdotool;
  std::string xwd;
  std::string shot;
  std::string image;
};

Drive& drive() {
  static Drive d;
  return d;
}

// xdotool run while the window takes the events it makes (its messages
// pumped meanwhile, a drag's loop included), then a while for painting.
void xdo(const std::string& args, uint32_t settle_ms = 500) {
  std::atomic<bool> done{false};
  std::thread user([&] {
    std::system((drive().xdotool + args + " >/dev/null 2>&1").c_str());
    done = true;
  });
  while (!done) message_queue_pump_for(30);
  user.join();
  message_queue_pump_for(settle_ms);
}

std::string photo_take() {
  message_queue_pump_for(300);
  drive().image.clear();
  if (std::system(drive().xwd.c_str()) == 0) {
    std::ifstream in(drive().shot, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    drive().image = data.str();
  }
  return drive().image;
}

std::string at(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

Point middle(const Rect& r) { return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// A point of a control's canvas on the screen.
Point on_screen(const Control& c, Point canvas) {
  const Rect screen = c.rect_screen_get();
  return Point(screen.left + canvas.x - c.rect_get().left, screen.top + canvas.y - c.rect_get().top);
}

std::string narrow(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) out.push_back(static_cast<char>(wide.w_str()[i]));
  return out;
}

String wide(const std::string& text) {
  String out;
  out.assign_wide(std::u16string(text.begin(), text.end()).c_str());
  return out;
}

// What the menu test door saw of the last popup's options.
std::vector<std::string>& menu_seen() {
  static std::vector<std::string> seen;
  return seen;
}

void menu_look_and_close(MenuWindow* window) {
  menu_seen().clear();
  if (window && window->menu) {
    for (int i = 0; i < window->menu->count(); ++i) menu_seen().push_back(window->menu->at(i)->text_get());
  }
  menu_popup_close_current();
}

// What the picker's drive found, checked after the picker closed.
struct PickerFindings {
  std::vector<std::string> sizes_after_click;
  std::vector<int64_t> heading_divider_pixels;
  std::vector<std::string> columns_after_drag;
  std::vector<std::string> sizes_after_refill;
  std::vector<std::string> row_menu;
  bool folder_made_later_shown = false;
  int64_t right_of_network = -1;
  int64_t window_background = -1;
};

PickerFindings& found() {
  static PickerFindings f;
  return f;
}

std::string& made_later_path() {
  static std::string path;
  return path;
}

void picker_drive(FilePicker& p) {
  PickerFindings& f = found();
  message_queue_pump_for(800);
  TableControl& table = *p.table;
  // The Size heading clicked: ascending by number.
  xdo("mousemove " + at(middle(table.column_header_get(kFileColumnSize)->rect_screen_get())) + " click 1");
  for (int32_t line = 0; line < table.row_count(); ++line) {
    f.sizes_after_click.push_back(narrow(table.cell_display_text_get(table.row_at_position(line), kFileColumnSize)));
  }
  // A row clicked, then a heading: no divider stands out.
  xdo("mousemove " + at(on_screen(table, middle(table.cell_rect_get(table.row_at_position(1), 0)))) + " click 1");
  xdo("mousemove " + at(middle(table.column_header_get(kFileColumnName)->rect_screen_get())) + " click 1 mousemove " +
      at(on_screen(table, Point(table.rect_get().left + 5, table.rect_get().bottom - 5))));
  const std::string image = photo_take();
  // The dividers between the headings shown whole.
  for (int32_t c = 0; c + 1 < table.column_count(); ++c) {
    const Rect d = table.column_get(c)->divider_rect;
    if (d.right >= table.inner_rect_get().right) break;
    const Point p_at = on_screen(table, Point((d.left + d.right) / 2, table.rows_top_get() - 3));
    f.heading_divider_pixels.push_back(xwd_pixel(image, p_at.x, p_at.y));
  }
  // The Size heading dragged onto the left half of the Type heading (away
  // from the edges, where the columns would scroll under the pointer).
  const Rect type = table.column_header_get(kFileColumnType)->rect_screen_get();
  const Rect size = table.column_header_get(kFileColumnSize)->rect_screen_get();
  const int drop_x = type.left + 15;
  std::string moves;
  for (int x = middle(size).x - 10; x > drop_x; x -= 25) moves += " sleep 0.05 mousemove " + at(Point(x, size.bottom + 30));
  xdo("mousemove " + at(middle(size)) + " mousedown 1 sleep 0.4" + moves + " sleep 0.1 mousemove " +
          at(Point(drop_x, size.bottom + 30)) + " sleep 0.4 mouseup 1",
      1000);
  for (int32_t c = 0; c < table.column_count(); ++c) f.columns_after_drag.push_back(table.column_name_get(c).c_str());
  // A row's menu.
  menu_popup_test_hook_set(menu_look_and_close);
  xdo("mousemove " + at(on_screen(table, middle(table.cell_rect_get(table.row_at_position(0), 0)))) + " click 3");
  menu_popup_test_hook_set(nullptr);
  f.row_menu = menu_seen();
  // A folder made now shows once its parent is focused again (away and
  // back with the keys).
  std::filesystem::create_directories(made_later_path());
  TreeControlBranch* parent = p.tree->focus_get();
  const Rect tree_inner = p.tree->inner_rect_get();
  xdo("mousemove " + at(on_screen(*p.tree, Point(tree_inner.left + 20, tree_inner.bottom - 10))) + " click 1");
  if (p.tree->focus_get() != parent) p.tree->focus_branch_set(parent, TreeFocusFlags(), kTreeReasonKey);
  xdo("key Up");
  xdo("key Down");
  f.folder_made_later_shown =
      p.tree->focus_get() == parent && p.tree->child_find(wide("made later"), p.tree->focus_get()) != nullptr;
  // Focused again, the folder's files were listed anew: each text went
  // into its column where the column is now.
  const int32_t size_column = table.column_find("Size", true);
  for (int32_t line = 0; line < table.row_count(); ++line) {
    f.sizes_after_refill.push_back(narrow(table.cell_display_text_get(table.row_at_position(line), size_column)));
  }
  std::sort(f.sizes_after_refill.begin(), f.sizes_after_refill.end());
  // The band of the Network button.
  const std::string band = photo_take();
  if (!p.tree->feature_buttons().empty()) {
    const Rect button = p.tree->feature_buttons().front()->rect_screen_get();
    f.right_of_network = xwd_pixel(band, button.right + 20, (button.top + button.bottom) / 2);
    const Rect frame = p.tree->rect_screen_get();
    f.window_background = xwd_pixel(band, frame.left + 3, frame.bottom + 3);
  }
  RECT wr;
  GetWindowRect(p.hwnd(), &wr);
  if (!band.empty()) {
    xwd_png_write(band, wr.left, wr.top, wr.right - 1, wr.bottom - 1,
                  std::string(PRAVIX_TOOLS_BINARY_DIR) + "/file_picker_driven_under_x.png");
  }
  p.command_message(kCommandCancel, 0);
}

// ---- Typing into the picker ----

// Pumps the window's messages until the condition holds (true) or the
// X test wait runs out (false).
bool pump_until(const std::function<bool()>& holds) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       std::chrono::steady_clock::now() < end;) {
    if (holds()) return true;
    message_queue_pump_for(30);
  }
  return holds();
}

// A person's steps as one shell script on the display (xdotool, and the
// script's own waits for the windows it needs), run while the windows take
// the events it makes: their messages are pumped meanwhile, a modal
// window's loop included.
void user_steps(const std::string& script) {
  std::atomic<bool> done{false};
  std::thread user([&] {
    const std::string command = "DISPLAY=" + drive().display + " timeout 90 sh -c '" + script + "' >/dev/null 2>&1";
    std::system(command.c_str());
    done = true;
  });
  while (!done) message_queue_pump_for(30);
  user.join();
}

// What the typing drive found, checked after the picker closed.
struct TypedFindings {
  bool rows_shown = false;
  std::string searched_row;          // the focused row after the search ran
  bool stayed_after_folder = false;  // the picker still open after a folder typed
  std::string folder_after_typed;    // the tree's folder then
  std::string field_after_typed;     // the path field then
  std::string folder_after_made;     // after the folder made meanwhile was typed
  std::string field_after_made;
};

TypedFindings& typed() {
  static TypedFindings f;
  return f;
}

struct TypedPaths {
  std::string typed_folder;  // an existing folder typed with a row chosen
  std::string made_folder;   // made after the picker opened
};

TypedPaths& typed_paths() {
  static TypedPaths t;
  return t;
}

std::string field_text_of(Editbox& field) {
  String text;
  field.text_get_wide(text);
  return narrow(text);
}

void typing_drive(FilePicker& p) {
  TypedFindings& f = typed();
  TableControl& table = *p.table;
  // The picker opened at b.dulm: its row chosen once the table is filled.
  f.rows_shown = pump_until([&] { return table.row_count() == 5 && !p.rows_selected().empty(); });
  if (!f.rows_shown) {
    p.command_message(kCommandCancel, 0);
    return;
  }
  auto row_point = [&](int32_t line) {
    return at(on_screen(table, middle(table.cell_rect_get(table.row_at_position(line), kFileColumnName))));
  };
  const std::string field = at(middle(p.path_field->rect_screen_get()));
  // A row clicked, Ctrl+F, the text typed into "Search Table" and Return:
  // the search runs and focuses the row holding the text. A window that
  // comes up drops the keys typed while it does, and nothing shows when
  // that ends: the text goes again (over itself) while the prompt stays,
  // up to five times. (A prompt that does not go is closed with Escape,
  // so that the drive goes on.)
  user_steps("xdotool mousemove " + row_point(2) +
             " click 1 key ctrl+f; "
             "for i in $(seq 300); do [ \"$(xdotool getwindowfocus getwindowname)\" = \"Search Table\" ] && break; "
             "sleep 0.1; done; "
             "for round in 1 2 3 4 5; do xdotool key ctrl+a; xdotool type --delay 30 e.dulm; xdotool key Return; "
             "for i in $(seq 40); do xdotool search --name \"^Search Table$\" || break; sleep 0.1; done; "
             "xdotool search --name \"^Search Table$\" || break; done; "
             "xdotool search --name \"^Search Table$\" && xdotool key Escape; true");
  pump_until([&] {
    return table.single_focus_row() >= 0 &&
           narrow(table.cell_display_text_get(table.single_focus_row(), kFileColumnName)) == "e.dulm";
  });
  if (const int32_t row = table.single_focus_row(); row >= 0) {
    f.searched_row = narrow(table.cell_display_text_get(row, kFileColumnName));
  }
  // A row clicked, then a folder typed into the path field with "/" at its
  // end, and Return: the folder opens, the chosen name goes along.
  user_steps("xdotool mousemove " + row_point(0) + " click 1 mousemove " + field +
             " click 1 key ctrl+a; "
             "xdotool type --delay 20 \"" +
             typed_paths().typed_folder + "/\"; xdotool key Return");
  const String typed_folder = path_from_person(wide(typed_paths().typed_folder));
  pump_until([&] { return !p.hwnd() || p.is_closing() || narrow(p.tree->path_get()) == narrow(typed_folder); });
  f.stayed_after_folder = p.hwnd() && !p.is_closing();
  if (!f.stayed_after_folder) return;
  f.folder_after_typed = narrow(p.tree->path_get());
  f.field_after_typed = field_text_of(*p.path_field);
  // A folder made now, typed the same way, opens as itself.
  std::filesystem::create_directories(typed_paths().made_folder);
  user_steps("xdotool mousemove " + field + " click 1 key ctrl+a; xdotool type --delay 20 \"" +
             typed_paths().made_folder + "/\"; xdotool key Return");
  const String made_folder = path_from_person(wide(typed_paths().made_folder));
  pump_until([&] { return !p.hwnd() || p.is_closing() || narrow(p.tree->path_get()) == narrow(made_folder); });
  if (!p.hwnd() || p.is_closing()) return;
  f.folder_after_made = narrow(p.tree->path_get());
  f.field_after_made = field_text_of(*p.path_field);
  const std::string image = photo_take();
  RECT wr;
  GetWindowRect(p.hwnd(), &wr);
  if (!image.empty()) {
    xwd_png_write(image, wr.left, wr.top, wr.right - 1, wr.bottom - 1,
                  std::string(PRAVIX_TOOLS_BINARY_DIR) + "/file_picker_typed_folder.png");
  }
  // Return once more: the name in the folder is the answer.
  user_steps("xdotool key Return");
  pump_until([&] { return !p.hwnd() || p.is_closing(); });
}

class FilePickerUnderX : public X11WindowTest {
 protected:
  void SetUp() override {
    X11WindowTest::SetUp();
    folder_ = root_ + "/site";
    std::filesystem::create_directories(folder_ + "/sub folder");
    const struct {
      const char* name;
      size_t size;
    } files[] = {{"a.dulm", 1000}, {"b.dulm", 3000}, {"c.dulm", 500}, {"d.dulm", 10}, {"e.dulm", 123456}};
    for (const auto& f : files) std::ofstream(folder_ + "/" + f.name) << std::string(f.size, 'x');
    drive() = Drive();
    drive().shot = root_ + "/shot.xwd";
    drive().display = xvfb_.display;
    drive().xdotool = "DISPLAY=" + xvfb_.display + " timeout 30 xdotool ";
    drive().xwd = "xwd -root -silent -display " + xvfb_.display + " > '" + drive().shot + "'";
    found() = PickerFindings();
    typed() = TypedFindings();
    made_later_path() = folder_ + "/made later";
  }
  void TearDown() override {
    file_picker_window_hook_set(nullptr);
    directory_picker_window_hook_set(nullptr);
    macro_manager_hook_set(nullptr);
    menu_popup_test_hook_set(nullptr);
    X11WindowTest::TearDown();
  }
  bool can_drive() { return started_ && program_on_path("xdotool") && program_on_path("xwd"); }
  String person_path(const std::string& linux_path) { return path_from_person(wide(linux_path)); }
  std::string folder_;
};

TEST_F(FilePickerUnderX, HeadingsRowsTheTreeAndItsBandAsAPersonMeetsThem) {
  if (!can_drive()) GTEST_SKIP() << "no Xvfb, xdotool or xwd here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  file_picker_window_hook_set(picker_drive);
  String start = person_path(folder_ + "/");
  EXPECT_FALSE(file_picker_run_wide(nullptr, &start, nullptr, FilePickerFlag::Wide));
  const PickerFindings& f = found();
  EXPECT_EQ(f.sizes_after_click, (std::vector<std::string>{"10", "500", "1000", "3000", "123,456"}));
  ASSERT_GE(f.heading_divider_pixels.size(), 2u);
  EXPECT_GE(f.heading_divider_pixels[0], 0);
  for (int64_t pixel : f.heading_divider_pixels) EXPECT_EQ(pixel, f.heading_divider_pixels[0]);
  EXPECT_EQ(f.columns_after_drag, (std::vector<std::string>{"Filename", "Size", "Type", "Date"}));
  EXPECT_EQ(f.sizes_after_refill, (std::vector<std::string>{"10", "1000", "123,456", "3000", "500"}));
  ASSERT_FALSE(f.row_menu.empty()) << "the row's menu did not show";
  for (const std::string& item : f.row_menu) EXPECT_EQ(item.find("Duplicate"), std::string::npos) << item;
  EXPECT_TRUE(f.folder_made_later_shown);
  EXPECT_NE(f.right_of_network, 0) << "black right of the Network button";
  EXPECT_EQ(f.right_of_network, f.window_background);
}

// A save's picker at b.dulm, as a person types into it: a row clicked,
// Ctrl+F and the text typed, Return runs the "Search Table" prompt; a row
// clicked and a folder typed with "/" at its end, Return opens that folder
// (never the answer "<folder>/"), the row's name going along; a folder made
// after the picker opened opens the same way; Return then answers the
// name in that folder. Photographed: file_picker_typed_folder.png.
TEST_F(FilePickerUnderX, TypedFoldersOpenAndReturnRunsTheTableSearch) {
  if (!can_drive()) GTEST_SKIP() << "no Xvfb, xdotool or xwd here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  typed_paths().typed_folder = folder_ + "/sub folder";
  typed_paths().made_folder = folder_ + "/made after";
  // The table's search asks through the tools' prompt.
  tools_install();
  file_picker_window_hook_set(typing_drive);
  String chosen = person_path(folder_ + "/b.dulm");
  const bool answered =
      file_picker_run_wide(nullptr, &chosen, u"Save Project", FilePickerFlag::Wide | FilePickerFlag::Save);
  tools_uninstall();
  const TypedFindings& f = typed();
  ASSERT_TRUE(f.rows_shown) << "the picker did not show the folder's files with b.dulm chosen";
  EXPECT_EQ(f.searched_row, "e.dulm") << "Return did not run the search";
  ASSERT_TRUE(f.stayed_after_folder) << "the typed folder was taken as the answer: " << narrow(chosen);
  EXPECT_EQ(f.folder_after_typed, narrow(person_path(typed_paths().typed_folder)));
  EXPECT_EQ(f.field_after_typed, typed_paths().typed_folder + "/a.dulm");
  EXPECT_EQ(f.folder_after_made, narrow(person_path(typed_paths().made_folder))) << "the new folder did not open";
  EXPECT_EQ(f.field_after_made, typed_paths().made_folder + "/a.dulm");
  EXPECT_TRUE(answered);
  EXPECT_EQ(narrow(chosen), narrow(person_path(typed_paths().made_folder + "/a.dulm")));
  EXPECT_FALSE(std::filesystem::exists(typed_paths().typed_folder + "/.dulm"));
}

TEST_F(FilePickerUnderX, BrowseFromABlankFolderBoxOpensTheChooserAtHome) {
  if (!can_drive()) GTEST_SKIP() << "no Xvfb, xdotool or xwd here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  Window owner;
  owner.title_set("Pravix");
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  FolderBrowseEditbox box;
  box.browse_mode = 3;
  box.window_set(&owner);
  box.rect_set(Rect(10, 10, 400, 34));
  box.display_set(true);
  box.relayout();
  message_queue_pump_for(500);
  static String opened_at;
  opened_at.free();
  directory_picker_window_hook_set([](DirectoryPicker& p) {
    message_queue_pump_for(300);
    opened_at = p.tree->path_get();
    p.command_message(kCommandCancel, 0);
  });
  xdo("mousemove " + at(middle(box.browse_button.rect_screen_get())) + " click 1", 1500);
  String home;
  user_profile_folder_get_w(&home);
  EXPECT_EQ(narrow(opened_at), narrow(home));
  box.window_set(nullptr);
  owner.close(CloseFlag::None);
}

TEST_F(FilePickerUnderX, TheMacroManagerOpensWithItsColumnsAtTheirDefaultWidths) {
  if (!can_drive()) GTEST_SKIP() << "no Xvfb, xdotool or xwd here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  tools_install();
  Window owner;
  owner.title_set("Macro owner");
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  Editbox field;
  field.window_set(&owner);
  field.rect_set(Rect(10, 10, 300, 30));
  field.display_set(true);
  message_queue_pump_for(500);
  static std::vector<int32_t> widths, defaults;
  widths.clear();
  defaults.clear();
  macro_manager_hook_set([](MacroManager& m) {
    const std::string image = photo_take();
    for (int32_t c = 0; c < m.table->column_count(); ++c) {
      widths.push_back(m.table->column_width_get(c));
      defaults.push_back(m.table->column_default_width(c));
    }
    RECT wr;
    GetWindowRect(m.hwnd(), &wr);
    if (!image.empty()) {
      xwd_png_write(image, wr.left, wr.top, wr.right - 1, wr.bottom - 1,
                    std::string(PRAVIX_TOOLS_BINARY_DIR) + "/macro_manager_under_x.png");
    }
    m.command_message(kCommandCancel, 0);
  });
  // Ctrl+Shift+M in the editbox opens the macro manager.
  xdo("search --name '^Macro owner$' windowfocus mousemove " + at(middle(field.rect_screen_get())) +
          " click 1 sleep 0.3 key ctrl+shift+m",
      1500);
  ASSERT_EQ(widths.size(), 5u) << "the macro manager did not open";
  EXPECT_EQ(widths, defaults);
  // The slot number and the hotkeys have room for their headings.
  for (int32_t w : widths) EXPECT_GT(w, 40);
  field.window_set(nullptr);
  owner.close(CloseFlag::None);
  tools_uninstall();
}

// The desktop's chooser (here a stand-in "zenity" on PATH that keeps the
// chooser up a moment and cancels) leaves the folder box's window active:
// the Browse button's balloon must not stay drawn over the chooser.
TEST_F(FilePickerUnderX, TheBrowseButtonsBalloonGoesWhenTheChooserOpens) {
  if (!can_drive()) GTEST_SKIP() << "no Xvfb, xdotool or xwd here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  const std::string bin = root_ + "/bin";
  const std::string shown = root_ + "/chooser-shown";
  std::filesystem::create_directories(bin);
  {
    std::ofstream script(bin + "/zenity");
    script << "#!/bin/sh\ntouch '" << shown << "'\nsleep 3\nexit 1\n";
  }
  std::filesystem::permissions(bin + "/zenity", std::filesystem::perms::owner_all);
  const char* old_path = std::getenv("PATH");
  const std::string saved_path = old_path ? old_path : "";
  setenv("PATH", (bin + ":" + saved_path).c_str(), 1);
  const char* old_bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string saved_bus = old_bus ? old_bus : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");

  Window owner;
  owner.title_set("Balloon owner");
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  FolderBrowseEditbox box;
  box.window_set(&owner);
  box.rect_set(Rect(10, 10, 400, 34));
  box.display_set(true);
  box.relayout();
  message_queue_pump_for(500);
  // The pointer rests on Browse until its balloon shows.
  const Point browse = middle(box.browse_button.rect_screen_get());
  xdo("search --name '^Balloon owner$' windowfocus mousemove " + at(Point(browse.x - 40, browse.y)) +
          " click 1 sleep 0.3 mousemove " + at(Point(browse.x - 4, browse.y)) + " sleep 0.2 mousemove " + at(browse),
      3500);
  BalloonWindow* balloon = balloon_window_get();
  ASSERT_TRUE(balloon && balloon->hwnd() && IsWindowVisible(balloon->hwnd())) << "no balloon over Browse";
  RECT br;
  GetWindowRect(balloon->hwnd(), &br);
  const Point inside((br.left + br.right) / 2, br.top + (br.bottom - br.top) * 3 / 4);
  const int64_t balloon_pixel = xwd_pixel(photo_take(), inside.x, inside.y);
  // Browse clicked: while the chooser is up, the screen where the balloon
  // was is photographed.
  static std::string during;
  during.clear();
  std::atomic<bool> looked{false};
  std::thread eye([&] {
    for (int i = 0; i < 400 && !std::filesystem::exists(shown); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    if (std::system(drive().xwd.c_str()) == 0) {
      std::ifstream in(drive().shot, std::ios::binary);
      std::stringstream data;
      data << in.rdbuf();
      during = data.str();
    }
    looked = true;
  });
  xdo("click 1", 500);
  while (!looked) message_queue_pump_for(50);
  eye.join();
  setenv("PATH", saved_path.c_str(), 1);
  if (!saved_bus.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", saved_bus.c_str(), 1);
  ASSERT_TRUE(std::filesystem::exists(shown)) << "the chooser did not run";
  ASSERT_FALSE(during.empty());
  EXPECT_NE(xwd_pixel(during, inside.x, inside.y), balloon_pixel) << "the balloon stayed over the chooser";
  box.window_set(nullptr);
  owner.close(CloseFlag::None);
}

}  // namespace
