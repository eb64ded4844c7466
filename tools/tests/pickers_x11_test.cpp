// The file picker, the directory picker and the image preview on an X
// server (Xvfb), photographed for looking at (file_picker_under_x.png,
// directory_picker_under_x.png, image_preview_under_x.png in the build
// tree): each window shown with its parts laid out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "controls/plain/tw_plain.h"
#include "draw/tw_image.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "system/tw_message_pump.h"
#include "system/tw_person_paths.h"
#include "tools/pickers/tw_directory_picker.h"
#include "tools/pickers/tw_file_picker.h"
#include "tools/pickers/tw_image_preview.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_window_commands.h"

namespace {

// What the window hooks photograph: the whole screen, cut to the window.
struct Photo {
  std::string command;
  std::string file;
  std::string image;
  Rect window;
  bool laid_out = false;
};

Photo& photo() {
  static Photo p;
  return p;
}

void photo_take(WindowBase& w) {
  // The picture is for looking at: give the window time to paint.
  message_queue_pump_for(700);
  RECT wr;
  GetWindowRect(w.hwnd(), &wr);
  photo().window = Rect(wr.left, wr.top, wr.right - 1, wr.bottom - 1);
  photo().image.clear();
  if (std::system(photo().command.c_str()) == 0) {
    std::ifstream in(photo().file, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    photo().image = data.str();
  }
}

String person_path(const std::string& linux_path) {
  String text;
  text.assign_wide(std::u16string(linux_path.begin(), linux_path.end()).c_str());
  return path_from_person(text);
}

class PickersUnderX : public X11WindowTest {
 protected:
  void SetUp() override {
    X11WindowTest::SetUp();
    folder_ = root_ + "/shots";
    std::filesystem::create_directories(folder_ + "/sub folder");
    for (const char* name : {"index.html", "notes.txt", "site.dulm"}) std::ofstream(folder_ + "/" + name) << name;
    photo() = Photo();
    photo().file = root_ + "/shot.xwd";
    photo().command = "xwd -root -silent -display " + xvfb_.display + " > '" + photo().file + "'";
  }
  bool can_photograph() { return started_ && program_on_path("xwd"); }
  static void save(const char* name) {
    ASSERT_FALSE(photo().image.empty()) << name;
    xwd_png_write(photo().image, photo().window.left, photo().window.top, photo().window.right, photo().window.bottom,
                  std::string(PRAVIX_TOOLS_BINARY_DIR) + "/" + name);
  }
  std::string folder_;
};

// The file picker: the path bar over the tree, the splitter and the table
// side by side, the files listed.
TEST_F(PickersUnderX, TheFilePickerShowsTheTreeBesideTheFiles) {
  if (!can_photograph()) GTEST_SKIP() << "no Xvfb or no xwd here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  file_picker_window_hook_set([](FilePicker& p) {
    photo_take(p);
    photo().laid_out = p.table->rect_get().left > p.tree->rect_get().right && p.table->row_count() == 3 &&
                       !p.path_bar->rect_get().is_empty();
    p.command_message(kCommandCancel, 0);
  });
  String start = person_path(folder_ + "/");
  EXPECT_FALSE(file_picker_run_wide(nullptr, &start, nullptr, FilePickerFlag::Wide));
  file_picker_window_hook_set(nullptr);
  EXPECT_TRUE(photo().laid_out);
  save("file_picker_under_x.png");
}

// The directory picker: the prompt over the tree, OK enabled.
TEST_F(PickersUnderX, TheDirectoryPickerShowsThePromptOverTheTree) {
  if (!can_photograph()) GTEST_SKIP() << "no Xvfb or no xwd here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  directory_picker_window_hook_set([](DirectoryPicker& p) {
    photo_take(p);
    photo().laid_out = p.tree->rect_get().top > p.prompt->rect_get().bottom && p.ok->is_enabled();
    p.command_message(kCommandCancel, 0);
  });
  String where = person_path(folder_);
  EXPECT_FALSE(directory_pick(nullptr, &where, u"Where does the site go?"));
  directory_picker_window_hook_set(nullptr);
  EXPECT_TRUE(photo().laid_out);
  save("directory_picker_under_x.png");
}

// The image preview: half opaque, half translucent over the checkerboard,
// at twice its size.
TEST_F(PickersUnderX, TheImagePreviewShowsThePictureZoomed) {
  if (!can_photograph()) GTEST_SKIP() << "no Xvfb or no xwd here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  Bitmap picture;
  ASSERT_TRUE(picture.create(64, 48, 32));
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) picture.pixel_set(x, y, x < 32 ? 0xFF3070C0u : 0x40C03020u);
  const std::string png = folder_ + "/picture.png";
  ASSERT_TRUE(picture_save_file(person_path(png).w_str(), picture, 100, 0));
  image_preview_window_hook_set([](ImagePreview& p) {
    p.command_message(kCommandPreviewZoomIn, 0);
    photo_take(p);
    photo().laid_out = p.canvas->rect_get().height() > 96 && p.frame_field->is_hidden();
    p.command_message(kCommandCancel, 0);
  });
  EXPECT_TRUE(image_preview_show(nullptr, person_path(png), nullptr));
  image_preview_window_hook_set(nullptr);
  EXPECT_TRUE(photo().laid_out);
  save("image_preview_under_x.png");
}

}  // namespace
