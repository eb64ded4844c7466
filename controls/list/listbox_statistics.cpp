// The listbox's reports: its statistics (the entries, the selected ones,
// their lengths, the focused entry) in the report window, and the entry texts
// that occur more than once in the text window.
#include <cstdio>
#include <map>
#include <string>

#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "controls/messages/tw_statistics_window.h"
#include "controls/messages/tw_text_window.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_picture_globals.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window.h"

// Two reports are built as text and handed to windows. statistics_text and duplicates_text only
// read the entries and fill a string, while statistics and duplicates_report fetch that string and
// show it, with a null owner if the list has no window. Report lines end in CR LF, and a tab parts
// label from value in the statistics.
void Listbox::statistics_text(String& out8) {
  std::string text = "Number of entries:\t" + std::to_string(entries.size()) + "\r\n";
  if (!entries.empty()) {
    if (list_flags.has(ListFlag::MultipleSelection)) {
      text += "Number of selected entries:\t" + std::to_string(selected_count()) + "\r\n";
    }
    int64_t total = 0;
    // The loop runs at least once because the list is not empty here, so the starting value of
    // shortest is always replaced.
    int32_t shortest = INT32_MAX, longest = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
      const int32_t length = text_get(i).length;
      total += length;
      shortest = std::min(shortest, length);
      longest = std::max(longest, length);
    }
    char average[64];
    // Two decimals: lengths 3 and 4 give 7 / 2 = "3.50". The division needs a list that is not
    // empty, which the enclosing test ensures.
    std::snprintf(average, sizeof average, "%.2f", static_cast<double>(total) / static_cast<double>(entries.size()));
    text += std::string("Average entry length:\t") + average + "\r\n";
    text += "Shortest entry length:\t" + std::to_string(shortest) + "\r\n";
    text += "Longest entry length:\t" + std::to_string(longest) + "\r\n";
    if (focus_index >= 0 && focus_index < static_cast<int32_t>(entries.size())) {
      // Shown counting from 1, so focus_index 0 is reported as 1.
      text += "Currently selected index:\t" + std::to_string(focus_index + 1) + "\r\n";
      const int32_t length = text_get(focus_index).length;
      if (length > 0) text += "Length of current selection:\t" + std::to_string(length) + "\r\n";
    }
  }
  out8.assign(text.data(), static_cast<int>(text.size()));
}

void Listbox::statistics() {
  if (!is_displayed()) return;
  String text8;
  statistics_text(text8);
  String text;
  // The report holds nothing but ASCII labels and numbers, so reading it as code page 1252 changes
  // no character.
  multibyte_to_wide(text8.c_str(), text8.length, &text, 1252);
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  statistics_window_show(owner, "Listbox Statistics", text, StatisticsWindowLook{});
}

void Listbox::duplicates_text(String& wide_out) {
  std::map<std::u16string, int> seen;
  std::vector<std::u16string> order;
  for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
    const String w = display_text_get(i);
    std::u16string key(w.length ? w.w_str() : u"", static_cast<size_t>(w.length_wide()));
    // A text is listed at the moment its count reaches 2, so one that occurs five times appears
    // once. The order is that of second occurrences: a, b, b, a gives b, then a. Comparison is
    // exact, including case, and two empty texts count as duplicates.
    if (++seen[key] == 2) order.push_back(key);
  }
  std::u16string report;
  if (order.empty()) {
    report = u"There are no duplicates.";
  } else {
    report = u"The following duplicates were found:\r\n";
    for (const std::u16string& text : order) report += text + u"\r\n";
  }
  wide_out.assign_wide(report.data(), static_cast<int>(report.size()));
}

void Listbox::duplicates_report() {
  String text;
  duplicates_text(text);
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  text_window_show(owner, "Duplicates", text.w_str(), &g_picture_statistics,
                   TextWindowFlag::Wide | TextWindowFlag::NoCaret);
}
