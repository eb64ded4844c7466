// A framework program for the input tests under X: a window with an
// "Input Folder" editbox (holding the focus), a "Minify HTML" check box, a
// "Dulm" button (command 100), a "Notes" editbox holding "alpha beta" and a
// "Password" field holding "secret". Once painted it reports "ready x y
// width height presenter", then "edit x y", "box x y" and "button x y" (the
// middles of the controls on the screen), "word x y" (the middle of "beta")
// and "password x y". It prints "checked <0|1>" when the
// box changes and "command 100" when the button runs; Escape (which the
// editbox leaves to the window) or the time given as its argument, in
// milliseconds, close it, after "text <the editbox's text>" and "done
// <exit code>".
#include <cstdio>
#include <cstdlib>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/tests/smoke/smoke_window.h"
#include "controls/window/tw_window.h"
#include "window/tw_framework.h"

namespace {

void input_say(const char* format, int a = 0, int b = 0) {
  std::printf(format, a, b);
  std::printf("\n");
  std::fflush(stdout);
}

// The box reports its changes to the window's log.
class SmokeCheckbox : public CheckboxControl {
 protected:
  void check_changed_notice(Control* source, bool checked) override {
    if (source == this) input_say("checked %d", checked ? 1 : 0);
  }
};

class InputSmokeWindow : public SmokeClosingWindow {
 public:
  static constexpr const char* kTitle = "Pravix input test";
  Editbox input_folder;
  SmokeCheckbox minify;
  ButtonControl dulm;
  Editbox notes;
  Editbox password;

  InputSmokeWindow() : SmokeClosingWindow(SmokeCloseKey::Escape) {
    input_folder.name_set("Input Folder");
    minify.name_set("Minify HTML");
    minify.text_set("Minify HTML");
    dulm.name_set("Dulm");
    dulm.text_set("Dulm");
    dulm.commands.main = 100;
    notes.name_set("Notes");
    password.name_set("Password");
    password.password_set();
  }

  void after_create_complete() override {
    SmokeClosingWindow::after_create_complete();
    int top = 20;
    for (Control* c : {static_cast<Control*>(&input_folder), static_cast<Control*>(&minify), static_cast<Control*>(&dulm),
                       static_cast<Control*>(&notes), static_cast<Control*>(&password)}) {
      c->window_set(this);
      c->rect_set(Rect(20, top, 260, top + 25));
      c->display_set(true);
      top += 40;
    }
    notes.text_set("alpha beta");
    password.text_set("secret");
  }

  void report() override {
    input_folder.focus_request();
    Rect r = input_folder.rect_screen_get();
    input_say("edit %d %d", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    r = minify.rect_screen_get();
    input_say("box %d %d", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    r = dulm.rect_screen_get();
    input_say("button %d %d", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The middle of "beta" (characters 6 to 10) on the screen.
    Point text_at = notes.text_origin();
    int32_t middle = (notes.text_box.index_x_get(6, 0) + notes.text_box.index_x_get(10, 0)) / 2;
    Point word(text_at.x + middle, text_at.y + notes.text_box.line_height_get() / 2);
    point_client_to_screen(word);
    input_say("word %d %d", word.x, word.y);
    r = password.rect_screen_get();
    input_say("password %d %d", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  void command(int id) override {
    if (id == 100) {
      input_say("command 100");
      return;
    }
    SmokeClosingWindow::command(id);
  }

  void finish_print() override {
    String text;
    input_folder.text_get(text);
    std::printf("text %s\n", text.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) { return smoke_window_program<InputSmokeWindow>(argc, argv); }
