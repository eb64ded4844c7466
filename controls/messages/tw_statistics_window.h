// StatisticsWindow: the window a control's statistics report shows in when
// it is not shown as a table (the tool windows' table of statistics and
// values, reached through the control services). The report's lines, read-only, with "Copy" (the whole report to the
// clipboard, then closed) where the control offers it and "Close"; sized in
// text units when the control gives a size, else by the text. Run
// modally by statistics_window_show; without a display its text goes to
// standard output, as every text window's does.
#pragma once

#include <functional>

#include "controls/messages/tw_text_window.h"
#include "controls/services/tw_control_services.h"
#include "core/tw_string.h"

// What a control's report window offers.
struct StatisticsWindowLook {
  bool copy_button = false;   // "Copy" before "Close"
  double width_units = 0;     // above 0: the window's size in text units
  double height_units = 0;
  // Shown as a table of statistics and values where the tool windows offer
  // one (the editbox family's and the table's reports); the text window
  // otherwise.
  bool as_table = false;
  StatisticsTableKind table_kind = StatisticsTableKind::Editbox;
};

class StatisticsWindow : public TextWindow {
 public:
  ButtonControl* copy_button = nullptr;  // null without Copy
  ButtonControl* close_button = nullptr;

  StatisticsWindow(const String& wide_report, const StatisticsWindowLook& look);
  // Shows it (not yet run): the report, the title, the owner, its size.
  void open(WindowBase* owner, const char* title);
  // True once Copy put the report on the clipboard.
  bool copied() const { return copied_; }

 protected:
  void command(int id) override;
  bool button_pressed(ButtonControl* button) override;

 private:
  String report_;
  StatisticsWindowLook look_;
  bool copied_ = false;
  void copy_and_close();
};

// Shows a report in its window and runs it: true when Copy closed it. An
// empty report shows nothing.
bool statistics_window_show(WindowBase* owner, const char* title, const String& wide_report,
                            const StatisticsWindowLook& look);

// Tests: called with the open window before it runs (null: none).
void statistics_window_test_hook_set(std::function<void(StatisticsWindow&)> hook);
