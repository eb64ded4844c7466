// The statistics report of an editbox and of a combobox: the figures of
// the whole text, the caret's place and the character after it, and the
// figures of the selection. A password field refuses the report (its
// command is refused before it gets here). The report shows in the report
// window, whose Copy puts the whole report on the clipboard.
#include <cstdio>
#include <string>

#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/editbox/tw_text_stats.h"
#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_statistics_window.h"
#include "core/tw_codepage_convert.h"
#include "system/tw_message_pump.h"
#include "window/tw_window.h"

namespace {

std::u16string edit_stats_ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Non-overlapping occurrences of the needle in the text, ASCII letters
// compared without case.
int32_t edit_stats_occurrences(const char* text, int32_t length, const char* needle, int32_t needle_length) {
  if (needle_length <= 0) return 0;
  auto fold = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  int32_t count = 0;
  for (int32_t i = 0; i + needle_length <= length;) {
    int32_t k = 0;
    while (k < needle_length && fold(text[i + k]) == fold(needle[k])) ++k;
    if (k == needle_length) {
      ++count;
      i += needle_length;
    } else {
      ++i;
    }
  }
  return count;
}

}  // namespace

void Editbox::statistics_text(String& wide_out) {
  wide_out.free();
  if (!is_displayed() || text_is_empty()) return;
  wait_cursor_begin();
  std::u16string report;
  TextStats all;
  const bool wide_text = is_wide();
  if (wide_text) {
    all.compute_wide(text.w_str(), 0, text_units());
  } else {
    all.compute(text.c_str(), 0, text_units());
  }
  // The lines as laid out (wrapped lines too), without an empty last one.
  int32_t laid_out = line_count();
  if (ends_with_line_break() && laid_out > 0) --laid_out;
  all.lines = laid_out;
  all.lines_append(report, u"All/");

  const bool caret_shown = !edit_options.has(EditOption::NoCaret) && !is_read_only() && is_enabled();
  if (caret_shown) {
    report += u"Cursor/Column (starts at 0):\t" + edit_stats_ascii(std::to_string(caret_column())) + u"\r\n";
    if (is_multi_line()) {
      report += u"Cursor/Line (starts at 1):\t" + stats_count_text(caret_line() + 1) + u"\r\n";
      report += u"Cursor/Index (starts at 0):\t" + stats_count_text(caret) + u"\r\n";
    }
    if (caret < text_units()) {
      const char16_t c = wide_text ? text.w_str()[caret] : static_cast<unsigned char>(text.c_str()[caret]);
      std::u16string quoted(1, c);
      char code[64];
      std::snprintf(code, sizeof code, " (%d, 0x%02X)", static_cast<int>(c), static_cast<unsigned>(c));
      std::string codes = code;
      if (wide_text && c >= 0xD800 && c <= 0xDBFF && caret + 1 < text_units()) {
        const char16_t low = text.w_str()[caret + 1];
        if (low >= 0xDC00 && low <= 0xDFFF) {
          quoted.push_back(low);
          std::snprintf(code, sizeof code, " (%d, 0x%02X)", static_cast<int>(low), static_cast<unsigned>(low));
          codes += code;
        }
      }
      if (!wide_text && c >= 0x80) {
        // An 8-bit character shows as the ANSI page gives it.
        const char one = static_cast<char>(c);
        String widened;
        multibyte_to_wide(&one, 1, &widened, 1252);
        if (widened.length_wide() > 0) quoted.assign(1, widened.w_str()[0]);
      }
      report += u"Cursor/Character after:\t'" + quoted + u"'" + edit_stats_ascii(codes) + u"\r\n";
    }
  }

  if (selection_exists() && selection_length() > 0) {
    const int32_t start = selection_start();
    const int32_t count = selection_end() - start;
    TextStats selected;
    if (wide_text) {
      selected.compute_wide(text.w_str(), start, count);
    } else {
      selected.compute(text.c_str(), start, count);
    }
    selected.lines = selection_line_count();
    selected.lines_append(report, u"Selection/");
    if (!wide_text) {
      const int32_t occurrences = edit_stats_occurrences(text.c_str(), text_units(), text.c_str() + start, count);
      if (occurrences > 1) {
        report += u"Selection/Occurrences:\t" + edit_stats_ascii(std::to_string(occurrences)) + u"\r\n";
      }
    }
  }
  wait_cursor_end();
  stats_text_to_string(report, wide_out);
}

void Editbox::statistics_show(const String& wide_text, const char* title) {
  if (wide_text.length == 0) return;
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  statistics_window_show(owner, title ? title : "Editbox Statistics", wide_text,
                         StatisticsWindowLook{.copy_button = true, .width_units = 104, .height_units = 31,
                                              .as_table = true, .table_kind = StatisticsTableKind::Editbox});
}

void Editbox::statistics() {
  ControlRef self(this);
  String report;
  statistics_text(report);
  if (self.alive()) statistics_show(report, nullptr);
}

void Combobox::statistics() {
  ControlRef self(this);
  drop_close();
  if (!self.alive()) return;
  String report;
  statistics_text(report);
  if (self.alive()) statistics_show(report, "Combobox Statistics");
}
