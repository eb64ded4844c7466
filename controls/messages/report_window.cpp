// ReportWindow: a message window with a long report in a read-only,
// word-wrapping editbox under its message.
#include <cstdio>

#include "controls/messages/tw_message_window.h"
#include "core/tw_codepage_convert.h"

namespace {

// Reports longer than this take the wide window.
constexpr int kReportWideLength = 1024;

bool report_is_blank(const String& wide) {
  std::u16string t(wide.length ? wide.w_str() : u"");
  for (char16_t c : t) {
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  }
  return true;
}

std::string report_utf8(const String& wide) {
  String out;
  if (wide.length) wide_to_multibyte(wide.w_str(), INT_MAX, &out, CP_UTF8, nullptr, 0);
  return std::string(out.c_str());
}

}  // namespace

ReportWindow::ReportWindow() {
  maximizable_set(true);
  report.edit_options.add(EditOption::MultiLine | EditOption::ReadOnly);
  report.edit_options.remove(EditOption::SelectOnFocus);
  report.word_wrap_set(true);
  report.height_lines = 6;
  report.window_set(this);
  spacer_set(0.7);
}

void ReportWindow::report_set_wide(const char16_t* text) {
  String wide;
  if (text) wide.assign_wide(text);
  report.text_set_wide(wide.length ? wide.w_str() : u"");
  report_width = wide.length_wide() > kReportWideLength ? 1024 : 512;
  layout_flags_set(FlagWord<ArrangeFlag>(report_is_blank(wide) ? ArrangeFlag::WindowFits : ArrangeFlag::WindowGrows));
}

void ReportWindow::report_set(const char* text) {
  String wide;
  if (text) multibyte_to_wide(text, INT_MAX, &wide, 1252);
  report_set_wide(wide.length ? wide.w_str() : u"");
}

void ReportWindow::arrange_after_text(ArrangeList& list) {
  // A box shows what it has: without a report there is no framed area
  // under the message.
  String text;
  report.text_get_wide(text);
  if (report_is_blank(text)) {
    report.hidden_set(true);
    return;
  }
  report.hidden_set(false);
  bool single = !report.is_multi_line() || report.height_lines < 2;
  // A report of many lines takes the height the window has to spare: the
  // more of it shows, the less there is to scroll.
  list.entry_add(&report, single ? LayoutFlag::NewRow
                                 : LayoutFlag::NewRow | LayoutFlag::NoVerticalGap | LayoutFlag::FillsRowHeight);
}

int32_t ReportWindow::report_show_wide(WindowBase* owner_window, const char16_t* title_text, const char16_t* text,
                                       const char16_t* report_text, FlagWord<MessageFlag> display_flags,
                                       Picture* picture) {
  if (buttons.empty()) {
    ok_button_add(1);
    display_flags.add(MessageFlag::Closable);
  }
  if (report_text && *report_text) {
    report_set_wide(report_text);
    display_flags.add(MessageFlag::Unwrapped);
    if (report_width == 1024 && !display_flags.has(MessageFlag::WidthMask)) display_flags.add(MessageFlag::WidthWide);
  }
  return show_wide(owner_window, text, title_text, display_flags, picture);
}

String ReportWindow::copy_text() const {
  String text = message_text_wide();
  String report_text;
  const_cast<Editbox&>(report).text_get_wide(report_text);
  if (report_text.length) {
    if (text.length) text.append_wide(u"\r\n\r\n");
    text.append_string(report_text);
  }
  return text;
}

int32_t ReportWindow::report_show(WindowBase* owner_window, const char* title_text, const char* text,
                                  const char* report_text, FlagWord<MessageFlag> display_flags) {
  auto wide = [](const char* s) {
    String out;
    if (s) multibyte_to_wide(s, INT_MAX, &out, 1252);
    return out;
  };
  String t = wide(title_text), m = wide(text), r = wide(report_text);
  return report_show_wide(owner_window, title_text ? (t.length ? t.w_str() : u"") : nullptr,
                          text ? (m.length ? m.w_str() : u"") : nullptr, r.length ? r.w_str() : nullptr,
                          display_flags);
}

void ReportWindow::headless_write() {
  // Nobody can read a report window: its text goes to standard output.
  String body = message_text_wide();
  String report_text;
  report.text_get_wide(report_text);
  if (report_text.length) {
    body.append_wide(u"\r\n\r\n");
    body.append_string(report_text);
  }
  std::string caption = report_utf8(caption_wide());
  std::string text = report_utf8(body);
  std::fprintf(stdout, "%s\n%s\n", caption.c_str(), text.c_str());
  std::fflush(stdout);
}
