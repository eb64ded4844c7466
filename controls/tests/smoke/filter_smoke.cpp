// A framework program for the filter test under X: a window with a "Date"
// editbox laid out as "##/##/####" (holding the focus) and an "Amount"
// editbox laid out as a calculator display (a sign, fifteen digits grouped
// by ',', the point, ten decimals). Once painted it reports "ready x y
// width height presenter", then "date x y" (the middle of the date field on
// the screen) and "amount x y" (a point near the amount field's left end). Escape or the time given as its argument, in
// milliseconds, close it, after "date <text>" and "amount <text without
// blanks>" and "done <exit code>".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/editbox/tw_editbox.h"
#include "controls/tests/smoke/smoke_window.h"
#include "controls/window/tw_window.h"
#include "window/tw_edit_mask.h"
#include "window/tw_framework.h"

namespace {

constexpr uint32_t kFilterFocusTimer = 2;

class FilterSmokeWindow : public SmokeClosingWindow {
 public:
  static constexpr const char* kTitle = "Pravix filter test";
  Editbox date;
  Editbox amount;

  FilterSmokeWindow() : SmokeClosingWindow(SmokeCloseKey::Escape) {
    date.name_set("Date");
    amount.name_set("Amount");
  }

  void after_create_complete() override {
    SmokeClosingWindow::after_create_complete();
    int top = 20;
    for (Editbox* e : {&date, &amount}) {
      e->window_set(this);
      e->rect_set(Rect(20, top, 300, top + 25));
      e->display_set(true);
      top += 40;
    }
    EditMask mask;
    for (int i = 0; i < 8; ++i) {
      if (i == 2 || i == 4) mask.plain_add('/', 0);
      mask.counted_add('#', 0);
    }
    date.filter_set(mask);
    EditboxFilter calculator;
    calculator.sign_add('-');
    for (int i = 1; i <= 15; ++i) {
      calculator.input_add('#', true);
      if (i % 3 == 0 && i < 15) calculator.literal_add(',', true);
    }
    calculator.split_here();
    calculator.literal_add('.', false);
    for (int i = 0; i < 10; ++i) calculator.input_add('0', true);
    amount.filter_set(calculator);
  }

  void say_point(const char* what, const Control& c, bool middle) {
    Rect r = c.rect_screen_get();
    std::printf("%s %d %d\n", what, middle ? (r.left + r.right) / 2 : r.left + 8, (r.top + r.bottom) / 2);
    std::fflush(stdout);
  }

  void report() override {
    // The focus goes to the date field once the paint is over: a field
    // invalidated while its window paints would stay unpainted.
    SetTimer(hwnd(), kFilterFocusTimer, 10, nullptr);
  }

  void timer(uint32_t id) override {
    if (id == kFilterFocusTimer) {
      KillTimer(hwnd(), kFilterFocusTimer);
      date.focus_request();
      say_point("date", date, true);
      say_point("amount", amount, false);
      return;
    }
    SmokeClosingWindow::timer(id);
  }

  void finish_print() override {
    String text;
    date.text_get(text);
    std::printf("date %s\n", text.c_str());
    amount.text_get(text);
    std::string shown;
    for (const char* p = text.c_str(); *p; ++p) {
      if (*p != ' ') shown += *p;
    }
    std::printf("amount %s\n", shown.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) { return smoke_window_program<FilterSmokeWindow>(argc, argv); }
