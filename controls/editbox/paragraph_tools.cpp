// Editbox: the paragraph tools. A paragraph is the text from a line's start
// to just after its line break (the last one may lack it). "Discard
// duplicate paragraphs" keeps the first of equal paragraphs; "Discard
// paragraphs containing..." asks for a test of the text or of the length
// and discards the paragraphs that meet it. Both run through the text-tool
// engine (one undoable change on the selection or the whole text) and
// report what they did. The Encode/Decode submenu is built here too.
#include <algorithm>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_message_window.h"
#include "controls/services/tw_control_services.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_compare.h"
#include "core/tw_format.h"
#include "core/tw_lines.h"
#include "core/tw_pattern.h"
#include "storage/tw_config.h"
#include "window/tw_menu.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window.h"

namespace {

// Removes whole paragraphs from an editbox's text, either repeated ones or those that meet a test
// of text or length. For the tests, the text is cut into spans, the spans to keep are copied into
// a new string, and that string replaces the old one. This work is wrapped as a tool for
// text_tool_apply, which reports the number removed. Templates serve both narrow and UTF-16 text,
// so a search text is first brought to the width of the editbox's text. The dialog function
// collects and stores the answers, runs one test and offers an undo.
constexpr char kDuplicatesTitle[] = "Discard Duplicate Paragraphs";
constexpr char kContainingTitle[] = "Discard Paragraphs Containing";
constexpr char kParagraphSection[] = "Editbox";
// Texts this long show a busy window while the duplicates go.
constexpr int32_t kDuplicatesBusyLength = 500000;

// The search text of the dialog, kept for the rest of the run.
String& paragraph_search_text() {
  // The string is allocated once and not deleted, so no destructor runs for it at program exit.
  // The dialog writes to it through the returned reference.
  static String* text = new String();
  return *text;
}

WindowBase* paragraph_owner(Control* control) {
  return control->window() ? control->window()->dialog_owner() : nullptr;
}

// " was" for one, "s were" for any other count.
const char* paragraph_plural(int count) { return count == 1 ? " was" : "s were"; }

// Only carriage return and line feed end a paragraph; the template lets the same test serve both
// character widths.
template <class U>
bool paragraph_is_break(U u) {
  return u == U('\r') || u == U('\n');
}

// Cuts the text into paragraphs: for each, where it starts, where its
// content ends (before the line break) and where the next one starts.
struct ParagraphSpan {
  int32_t start;
  int32_t content_end;
  int32_t end;
};

// Works in units of U, not bytes. "ab\r\ncd" gives {0, 2, 4} and {4, 6, 6}: the first paragraph
// has a break of two units, the last has none. Empty text gives no spans, and a break at the very
// end adds no empty paragraph after it.
template <class U>
std::vector<ParagraphSpan> paragraph_spans(const U* p, int32_t n) {
  std::vector<ParagraphSpan> spans;
  for (int32_t pos = 0; pos < n;) {
    int32_t content_end = pos;
    while (content_end < n && !paragraph_is_break(p[content_end])) ++content_end;
    int32_t end = content_end;
    if (end < n) {
      ++end;
      // Two different break characters in a row count as one break, so "\r\n" is taken whole. Two
      // equal ones are two breaks: "\n\n" gives the empty paragraphs {0, 0, 1} and {1, 1, 2}.
      if (end < n && paragraph_is_break(p[end]) && p[end] != p[content_end]) ++end;
    }
    spans.push_back({pos, content_end, end});
    pos = end;
  }
  return spans;
}

// Keeps the paragraphs the test refuses; the number discarded.
template <class U, class Test>
int32_t paragraphs_filter(String& s, Test discard) {
  // p points into s, so s must stay unchanged until the loop is over; that is why the kept text is
  // built in a second string. String lengths count bytes here, hence the division by the unit size
  // and the multiplication when appending.
  const U* p = reinterpret_cast<const U*>(s.data);
  int32_t n = s.length / static_cast<int32_t>(sizeof(U));
  String kept;
  kept.reserve(s.length);
  int32_t removed = 0;
  for (const ParagraphSpan& span : paragraph_spans(p, n)) {
    if (discard(p, span)) {
      ++removed;
    } else {
      // The copy runs to the span's end, so a kept paragraph brings its own line break along.
      kept.append(p + span.start, (span.end - span.start) * static_cast<int32_t>(sizeof(U)));
    }
  }
  // With nothing removed, the original string is left as it was and the copy is dropped.
  if (removed > 0) String::swap(s, kept);
  return removed;
}

// Whether the paragraph meets the text test.
template <class U>
bool paragraph_text_test(const U* p, const ParagraphSpan& span, const String& pattern, FindFlags flags, int method) {
  const U* text = p + span.start;
  int32_t length = span.end - span.start;
  // Two lengths are in use: "length" includes the line break, "content" does not. The contains,
  // prefix and member tests search the full length, so a pattern may match the break as well; the
  // suffix test must leave the break out.
  int32_t content = span.content_end - span.start;
  int32_t pattern_length = pattern.length / static_cast<int32_t>(sizeof(U));
  auto find = [&](int32_t n, int32_t from, FindFlags f) {
    if constexpr (sizeof(U) == 1) {
      return text_find(text, n, pattern.data, pattern_length, from, f);
    } else {
      return text_find_wide(text, n, pattern.wdata(), pattern_length, from, f);
    }
  };
  // The method arrives as a plain number from the dialog or a caller. One that matches no case
  // ends in the default, which discards nothing.
  switch (static_cast<ParagraphTest>(method)) {
    case ParagraphTest::Contains: return find(length, 0, flags) >= 0;
    case ParagraphTest::DoesNotContain: return find(length, 0, flags) < 0;
    // The first match has to be at 0. A later match, such as one at 5, means that the paragraph
    // does not begin with the pattern.
    case ParagraphTest::HasPrefix: return find(length, 0, flags) == 0;
    case ParagraphTest::HasSuffix:
      // The search starts at the only place where a suffix can begin: with 10 units of content and
      // a pattern of 3, that is 7. The length comparison comes first because a longer pattern
      // would make the start negative.
      return content >= pattern_length && find(content, content - pattern_length, flags) == content - pattern_length;
    case ParagraphTest::ContainsMember: return find(length, 0, flags | kFindSet) >= 0;
    default: return false;
  }
}

EditTool paragraph_duplicates_tool() {
  // The working text's width, not the editbox, decides which version runs, since the tool is
  // handed both the string and its width.
  return [](String& s, bool& wide) -> int32_t {
    return wide ? text_tool_remove_duplicate_lines_wide(s) : text_tool_remove_duplicate_lines(s);
  };
}

}  // namespace

// ---- Discard duplicate paragraphs ----

bool Editbox::duplicate_paragraphs_discard() {
  ControlRef self(this);
  WindowBase* owner = paragraph_owner(this);
  // The busy window is asked for only above the limit, so exactly 500000 units do not open it. The
  // result is remembered because only a window that did open may be closed afterwards.
  bool busy = text_units() > kDuplicatesBusyLength &&
              control_services().busy_open(owner, kDuplicatesTitle, "Working...") == ServiceResult::Done;
  // Starting at -1 keeps two outcomes apart: a tool that never ran leaves it at -1 and nothing is
  // shown, while 0 means that it ran and found no duplicates.
  int32_t removed = -1;
  bool changed = text_tool_apply(paragraph_duplicates_tool(), ToolRun::NeedsMultiLine, &removed);
  if (busy) control_services().busy_close();
  // A tool that could not run shows nothing.
  if (removed < 0 || !self.alive()) return false;
  String message;
  // The count and the ending fit together: 1 gives "1 duplicate paragraph was discarded." and 3
  // gives "3 duplicate paragraphs were discarded."
  if (removed > 0) {
    message = int_to_string_grouped_wide(removed);
    message.append_wide(u" duplicate paragraph");
    String tail;
    tail.assign_widened_cstr(paragraph_plural(removed));
    message.append_string(tail);
    message.append_wide(u" discarded.");
  } else {
    message.assign_wide(u"No duplicate paragraphs were found.");
  }
  // The owner is looked up again, because the first pointer was taken before the tool ran.
  owner = paragraph_owner(this);
  if (owner) owner->message_box_wide(message.w_str(), u"Discard Duplicate Paragraphs", MessageFlag::IconInformation);
  return changed;
}

// ---- Discard by text and by length ----

namespace {

FindFlags paragraph_find_flags(FlagWord<ParagraphTextFlag> flags) {
  return (flags.has(ParagraphTextFlag::IgnoreCase) ? kFindNoCase : 0) |
         (flags.has(ParagraphTextFlag::WholeWord) ? kFindWholeWord : 0);
}

// The filter that discards the paragraphs meeting a text test; the
// pattern has the working text's width.
EditTool paragraph_text_filter(const String& pattern, FindFlags flags, int method) {
  // The capture is by value, so the returned tool owns its copy of the pattern and stays usable
  // after this function's arguments are gone. The inner lambdas may capture by reference, as they
  // are used only during the call.
  return [=](String& s, bool& wide) -> int32_t {
    if (wide) {
      return paragraphs_filter<char16_t>(s, [&](const char16_t* p, const ParagraphSpan& span) {
        return paragraph_text_test(p, span, pattern, flags, method);
      });
    }
    return paragraphs_filter<char>(
        s, [&](const char* p, const ParagraphSpan& span) { return paragraph_text_test(p, span, pattern, flags, method); });
  };
}

// Runs a filter as a text tool (one undo step); the number discarded.
// When none was, the input that waits is thrown away.
int paragraphs_discard_run(Editbox& box, const EditTool& filter) {
  // Unlike the duplicates command, this starts at 0, so a tool that could not run and one that
  // discarded nothing look the same to the caller.
  int32_t removed = 0;
  box.text_tool_apply(filter, ToolRun::NoBreakAdded, &removed);
  if (removed <= 0 && box.window()) box.window()->host_input_discard();
  return std::max(removed, 0);
}

}  // namespace

int Editbox::paragraphs_discard_by_text(const char* search, FlagWord<ParagraphTextFlag> flags, int method) {
  if (!search || !*search) return 0;
  // This function and its wide twin hand over to each other when the search text's width differs
  // from the editbox's. The second one then finds the width it wants and runs the filter, so there
  // is at most one conversion. A search text that fails to convert, or converts to nothing,
  // discards nothing.
  if (is_wide()) {
    String wide;
    if (!multibyte_to_wide(search, INT_MAX, &wide, code_page_get()) || wide.length == 0) return 0;
    return paragraphs_discard_by_text_wide(wide.w_str(), flags, method);
  }
  return paragraphs_discard_run(*this, paragraph_text_filter(String(search), paragraph_find_flags(flags), method));
}

int Editbox::paragraphs_discard_by_text_wide(const char16_t* search, FlagWord<ParagraphTextFlag> flags, int method) {
  if (!search || !*search) return 0;
  if (!is_wide()) {
    String narrow;
    if (!wide_to_multibyte(search, INT_MAX, &narrow, code_page_get(), "?", 0) || narrow.length == 0) return 0;
    return paragraphs_discard_by_text(narrow.c_str(), flags, method);
  }
  String pattern;
  pattern.assign_wide(search);
  return paragraphs_discard_run(*this, paragraph_text_filter(pattern, paragraph_find_flags(flags), method));
}

int Editbox::paragraphs_discard_by_length(int comparison, int limit) {
  // Other comparison values are refused here, since the lambda below would treat any of them as
  // "less".
  if (comparison != kCompareLess && comparison != kCompareGreater) return 0;
  auto meets = [comparison, limit](int32_t length) {
    // Both comparisons are strict. With a limit of 100, a paragraph of exactly 100 units is kept
    // either way, while 101 goes under "greater" and 99 under "less".
    return comparison == kCompareGreater ? length > limit : length < limit;
  };
  // This tool refers to the local "meets" by reference, so it must run before the function returns
  // and must not be stored.
  return paragraphs_discard_run(*this, [&](String& s, bool& wide) -> int32_t {
    if (wide) {
      // The length is that of the content alone, so a paragraph holding only a line break counts
      // as 0. It is measured in units of the text's width: bytes for narrow text, UTF-16 units for
      // wide.
      return paragraphs_filter<char16_t>(
          s, [&](const char16_t*, const ParagraphSpan& span) { return meets(span.content_end - span.start); });
    }
    return paragraphs_filter<char>(
        s, [&](const char*, const ParagraphSpan& span) { return meets(span.content_end - span.start); });
  });
}

// ---- The dialog ----

namespace {

// The dialog's answers checked in order; the first that fails is shown
// and the dialog opens again.
const char* paragraph_dialog_error(DiscardParagraphsDialog& d) {
  // Only the fields of the chosen mode are checked, so an unusable limit in the other mode does
  // not hold up the dialog.
  bool by_text = d.text_radio->checked_get();
  bool longer = d.longer_radio->checked_get();
  bool shorter = d.shorter_radio->checked_get();
  if (by_text && d.search_text->text_is_empty()) return "A search string must be entered.";
  if (longer && DiscardParagraphsDialog::limit_get(d.longer_limit) < DiscardParagraphsDialog::kLengthMinimum) {
    return "The length limit must be entered.";
  }
  if (shorter && DiscardParagraphsDialog::limit_get(d.shorter_limit) < DiscardParagraphsDialog::kLengthMinimum) {
    return "The minimum length must be entered.";
  }
  if (!by_text && !longer && !shorter) return "You have not specified any requirements.";
  if (by_text && d.method_get() < 0) return "You must specify the test method.";
  return nullptr;
}

}  // namespace

void Editbox::paragraphs_containing_discard() {
  // A block selection, an empty text or an editbox that may not be written to ends the command
  // before any dialog appears.
  if (selection_mode == SelectionMode::Block || text_units() == 0 || !edit_rules().writable) return;
  ControlRef self(this);
  DiscardParagraphsDialog dialog(selection_exists());
  // Mode 1 is "longer", 2 is "shorter", and any other stored value falls back to the text test.
  // The same numbers are written back below.
  int mode = global_int_get(kParagraphSection, "DPC_Mode", 0);
  (mode == 1 ? dialog.longer_radio : mode == 2 ? dialog.shorter_radio : dialog.text_radio)->checked_set(true);
  dialog.method_set(global_int_get(kParagraphSection, "DPC_How", 0));
  dialog.case_sensitive->checked_set(global_bool_get(kParagraphSection, "DPC_CS", false));
  dialog.whole_word->checked_set(global_bool_get(kParagraphSection, "DPC_WW", false));
  dialog.longer_limit->text_set(std::to_string(global_int_get(kParagraphSection, "DPC_LenMax", 100)).c_str());
  dialog.shorter_limit->text_set(std::to_string(global_int_get(kParagraphSection, "DPC_LenMin", 100)).c_str());
  const String& kept = paragraph_search_text();
  dialog.search_text->text_set_wide(kept.length ? kept.w_str() : u"");

  for (;;) {
    int32_t code = dialog.run(paragraph_owner(this), kContainingTitle);
    // The editbox can be destroyed while the dialog is open, so this test must come before any
    // further use of the object, even after a cancel.
    if (!self.alive()) return;
    if (code != Dialog::kExitOk) return;
    // The search text is stored before the answers are checked, so it is remembered even if they
    // are refused. The search further down reads it from this string too.
    dialog.search_text->text_get_wide(paragraph_search_text());
    const char* error = paragraph_dialog_error(dialog);
    if (!error) break;
    if (WindowBase* owner = paragraph_owner(this)) owner->message_box(error, kContainingTitle, MessageFlag::IconError);
    if (!self.alive()) return;
  }

  // All answers are copied into locals here, because the dialog is cleared before the discarding
  // starts.
  int mode_chosen = dialog.shorter_radio->checked_get() ? 2 : dialog.longer_radio->checked_get() ? 1 : 0;
  bool case_sensitive = dialog.case_sensitive->checked_get();
  bool whole_word = dialog.whole_word->checked_get();
  int method = dialog.method_get();
  int longer = DiscardParagraphsDialog::limit_get(dialog.longer_limit);
  int shorter = DiscardParagraphsDialog::limit_get(dialog.shorter_limit);
  global_int_set(kParagraphSection, "DPC_Mode", mode_chosen);
  // With a length mode the method may be unset, that is negative; it is stored as 0 so that the
  // next dialog starts with a usable choice.
  global_int_set(kParagraphSection, "DPC_How", std::max(method, 0));
  global_bool_set(kParagraphSection, "DPC_CS", case_sensitive);
  global_bool_set(kParagraphSection, "DPC_WW", whole_word);
  global_int_set(kParagraphSection, "DPC_LenMax", longer);
  global_int_set(kParagraphSection, "DPC_LenMin", shorter);
  dialog.dialog_clear();

  int removed = 0;
  if (mode_chosen == 0) {
    FlagWord<ParagraphTextFlag> flags;
    // The sense is turned round: the dialog asks for case sensitivity, while the flag asks to
    // ignore case.
    flags.set(ParagraphTextFlag::IgnoreCase, !case_sensitive);
    flags.set(ParagraphTextFlag::WholeWord, whole_word);
    removed = paragraphs_discard_by_text_wide(paragraph_search_text().w_str(), flags, method);
  } else {
    removed = paragraphs_discard_by_length(mode_chosen == 1 ? kCompareGreater : kCompareLess,
                                           mode_chosen == 1 ? longer : shorter);
  }
  if (!self.alive()) return;
  WindowBase* owner = paragraph_owner(this);
  if (!owner) return;
  if (removed == 0) {
    owner->message_box(mode_chosen == 0 ? "The search string was not found." : "No paragraphs were discarded.",
                       kContainingTitle, MessageFlag::IconInformation);
    return;
  }
  String message(std::to_string(removed).c_str());
  message.append(" paragraph");
  message.append(paragraph_plural(removed));
  message.append(" discarded.");
  std::vector<String> buttons = {String("OK"), String("`Undo~!~Recover the discarded paragraphs.")};
  int answer = message_box_buttons_show(message.c_str(), kContainingTitle, buttons,
                                        MessageFlag::Notice | MessageFlag::DefaultFirst | MessageFlag::IconInformation, owner, nullptr);
  // Answer 1 is the second button, Undo. One undo is enough, because the whole discard was a
  // single step; the editbox must still exist after the message box.
  if (answer == 1 && self.alive()) undo();
}

// ---- The Encode/Decode submenu ----

void Editbox::encode_decode_menu_build(Menu* menu) {
  if (!menu) return;
  struct Codec {
    const char* label;
    CommandId id;
  };
  static constexpr Codec kDecode[] = {
      {"Decode from BASE64", CommandId::DecodeBase64},
      {"Decode from hex", CommandId::DecodeHex},
      {"Decode from HTML", CommandId::DecodeHtml},
      {"Decode from MIME header", CommandId::DecodeMimeHeader},
      {"Decode from Quoted-Printable", CommandId::DecodeQuotedPrintable},
      {"Decode from URL", CommandId::DecodeUrl},
      {"Decode from UTF-7", CommandId::DecodeUtf7},
      {"Decode from UTF-8", CommandId::DecodeUtf8},
      {"Decode from UUENCODE", CommandId::DecodeUuencode},
  };
  static constexpr Codec kEncode[] = {
      {"Encode to BASE64", CommandId::EncodeBase64},
      {"Encode to hex", CommandId::EncodeHex},
      {"Encode to MIME header", CommandId::EncodeMimeHeader},
      {"Encode to HTML", CommandId::EncodeHtml},
      {"Encode to Quoted-Printable", CommandId::EncodeQuotedPrintable},
      {"Encode to URL", CommandId::EncodeUrl},
      {"Encode to UTF-7", CommandId::EncodeUtf7},
      {"Encode to UTF-8", CommandId::EncodeUtf8},
      {"Encode to UUENCODE", CommandId::EncodeUuencode},
  };
  for (const Codec& c : kDecode) menu->option_add(c.label, command_value(c.id));
  // The separator keeps the decode commands, added first, apart from the encode commands.
  menu->separator_add();
  for (const Codec& c : kEncode) menu->option_add(c.label, command_value(c.id));
}
