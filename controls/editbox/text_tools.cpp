// Editbox: the text tools. One engine (text_tool_apply) cuts the working
// text out of the editbox (the selection, or the whole text), converts it
// into the form the tool expects, runs the tool, converts the result back
// and puts it in place as one undoable change. The tools are the core's
// whole-text operations and codecs: case, indenting, shuffling and sorting
// lines, trimming line ends, MIME header words and the transfer encodings.
#include <algorithm>
#include <unordered_map>

#include "controls/editbox/tw_editbox.h"
#include "controls/editbox/tw_text_tools.h"
#include "controls/host/tw_control_host.h"
#include "controls/services/tw_control_services.h"
#include "core/tw_codec.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_html_escape.h"
#include "core/tw_lines.h"
#include "net/tw_encoded_word.h"
#include "system/tw_codepage.h"
#include "system/tw_message_pump.h"
#include "system/tw_sound.h"
#include "window/tw_window.h"

namespace {

constexpr char kTrimTitle[] = "Trim Trailing Spaces";
constexpr int32_t kUtf8CodePage = 65001;

// String lengths are in bytes, while positions in this file are in units, so lengths pass through
// here before they are compared with positions.
int32_t tools_units(const String& s, bool wide) { return wide ? s.length / 2 : s.length; }

int32_t tools_unit(const String& s, bool wide, int32_t i) {
  // The byte is read as unsigned, so characters from 0x80 up come out as positive values in both
  // widths.
  return wide ? static_cast<int32_t>(s.wdata()[i]) : static_cast<int32_t>(static_cast<uint8_t>(s.data[i]));
}

bool tools_is_break(int32_t unit) { return unit == '\r' || unit == '\n'; }

// Takes one line break (a CR LF or LF CR pair counts as one) off the end.
void tools_final_break_remove(String& s, bool wide) {
  int32_t n = tools_units(s, wide);
  if (n == 0 || !tools_is_break(tools_unit(s, wide, n - 1))) return;
  int32_t cut = 1;
  // Only two different break units form a pair: "a\r\n" loses both, while "a\n\n" is two breaks
  // and loses one.
  if (n >= 2 && tools_is_break(tools_unit(s, wide, n - 2)) && tools_unit(s, wide, n - 2) != tools_unit(s, wide, n - 1)) {
    cut = 2;
  }
  s.set_length((n - cut) * (wide ? 2 : 1));
}

void tools_widen(String& s, int32_t code_page) {
  String wide;
  string_to_wide(s, &wide, code_page);
  String::swap(s, wide);
}

void tools_narrow(String& s, int32_t code_page) {
  String narrow;
  // A character the code page lacks becomes "?", so this step can lose text. Callers that must not
  // lose any check the way back themselves.
  wide_string_to_multibyte(s, &narrow, code_page, "?", 0);
  String::swap(s, narrow);
}

// Whether a UTF-16 unit survives the way into the code page and back.
bool tools_unit_fits(char16_t unit, int32_t code_page) {
  String narrow, back;
  if (!wide_to_multibyte(&unit, 1, &narrow, code_page, "?", 1) || !string_to_wide(narrow, &back, code_page)) {
    return false;
  }
  // Comparing with the original unit also catches a substitute: a letter replaced by "?" converts
  // without an error but comes back as another unit.
  return back.length == 2 && back.wdata()[0] == unit;
}

// A case tool on 8-bit text of a code page whose characters may take several
// bytes: the whole text goes to UTF-16, is changed there and comes back. A
// letter whose new case the code page lacks keeps its old case, so that no
// letter turns into the default character. Text that does not come back from
// UTF-16 byte for byte (bytes that are no character of the code page) is not
// touched: the tool fails rather than change those bytes.
int32_t tools_case_through_wide(String& s, int (*wide_tool)(String&), int32_t code_page) {
  String before, back;
  if (!string_to_wide(s, &before, code_page) || !wide_string_to_multibyte(before, &back, code_page, "?", 1) ||
      !back.equals(s)) {
    return -1;
  }
  String after = before;
  int32_t r = wide_tool(after);
  // Old and new units are compared by position below, which works only while the tool keeps the
  // length.
  if (after.length != before.length) return -1;
  // Remembers the answer for each new unit, so a letter that occurs many times is sent through the
  // code page once.
  std::unordered_map<char16_t, bool> fits;
  const char16_t* old_units = before.wdata();
  char16_t* new_units = after.wdata();
  for (int32_t i = 0; i < after.length / 2; ++i) {
    if (new_units[i] == old_units[i]) continue;
    auto known = fits.find(new_units[i]);
    bool ok = known != fits.end() ? known->second
                                  : fits.emplace(new_units[i], tools_unit_fits(new_units[i], code_page)).first->second;
    if (!ok) new_units[i] = old_units[i];
  }
  String narrow;
  if (!wide_string_to_multibyte(after, &narrow, code_page, "?", 1)) return -1;
  // The caller's string is changed only here, after the last step that can fail, so a return of -1
  // leaves it as it was.
  String::swap(s, narrow);
  return r;
}

// A case tool: the Latin-1 rules on 8-bit text of the ANSI code page and the
// UTF-16 rules on UTF-16 text. 8-bit text of a code page of one byte a
// character is changed a character at a time through that code page (a
// letter whose other case the page lacks stays as it is); text of a code page
// of several bytes a character goes through UTF-16 as a whole.
EditTool tools_case(int (*latin)(String&), int (*wide_tool)(String&), int (*code_page_tool)(String&, int),
                    int32_t code_page) {
  // The lambda captures by value because it runs after this function has returned; the code page
  // is therefore the one in force when the tool was built.
  return [=](String& s, bool& wide) -> int32_t {
    if (wide) return wide_tool(s);
    // 1252 is itself a page of one byte a character, so it has to be tested first, or the Latin-1
    // tool would not be reached.
    if (code_page_resolved(code_page) == 1252) return latin(s);
    if (code_page_is_single_byte(code_page)) return code_page_tool(s, code_page);
    return tools_case_through_wide(s, wide_tool, code_page);
  };
}

// A line tool with an 8-bit and a UTF-16 form.
EditTool tools_lines(int (*narrow_tool)(String&), int (*wide_tool)(String&)) {
  return [=](String& s, bool& wide) -> int32_t { return wide ? wide_tool(s) : narrow_tool(s); };
}

}  // namespace

// ---- Pure helpers ----

String tool_result_next_line(const String& result, bool wide, int32_t& position) {
  int32_t n = tools_units(result, wide);
  // The position is counted in units and moves on with each call. "ab\r\ncd" read from 0 gives
  // "ab" and position 4, then "cd" and 6, then empty lines with the position staying at 6. A block
  // with more rows than the result has lines thus gets empty rows.
  int32_t start = std::min(std::max(position, 0), n);
  int32_t end = start;
  while (end < n && !tools_is_break(tools_unit(result, wide, end))) ++end;
  String line;
  int unit = wide ? 2 : 1;
  line.assign(result.data + start * unit, (end - start) * unit);
  if (end < n) {
    int32_t first = tools_unit(result, wide, end);
    ++end;
    if (end < n && tools_is_break(tools_unit(result, wide, end)) && tools_unit(result, wide, end) != first) ++end;
  }
  position = end;
  return line;
}

void text_reverse_characters_wide(String& wide) { wide_string_reverse(wide); }

// ---- The engine ----

bool Editbox::tool_text_fetch(ToolText& out, FlagWord<ToolRun> flags) {
  // Fills the working text and remembers where it came from, so that tool_text_store can put the
  // result back. The steps run in a fixed order: cut, keep the original, add a break or remove
  // blanks, change the width, swap bytes. It returns false when there is nothing to work on.
  out = ToolText();
  out.wide = is_wide();
  const int unit = is_wide() ? 2 : 1;
  if (flags.has(ToolRun::WholeText) || !selection_exists()) {
    out.kind = ToolTextKind::Whole;
    out.start = 0;
    // The end is inclusive here and for a stream selection, so the store step computes the count
    // as end - start + 1.
    out.end = text_units() - 1;
    out.text = text;
  } else if (selection_mode == SelectionMode::Block) {
    out.kind = ToolTextKind::Block;
    // No start or end is set for a block; the store step asks for its rows again.
    selected_text_get(out.text);
    if (flags.has(ToolRun::FinalBreakLeftOut)) tools_final_break_remove(out.text, out.wide);
  } else {
    out.kind = ToolTextKind::Stream;
    int32_t low = selection_start(), high = selection_end();
    // Notes that the caret stood before the anchor, so that the new selection can run the same
    // way.
    out.reversed = anchor > caret;
    if (flags.has(ToolRun::FinalBreakLeftOut) && high > low && tools_is_break(unit_at(high - 1))) {
      // The max keeps the range from turning negative, however far char_previous steps back over
      // the break.
      high = std::max(low, char_previous(high));
    }
    out.start = low;
    out.end = high - 1;
    out.text.assign(text.data + low * unit, (high - low) * unit);
  }
  if (out.text.length == 0) return false;
  // Kept before any break, blank or width change, because tool_run compares it with the result in
  // the editbox's own form.
  out.original = out.text;
  if (!flags.has(ToolRun::NoBreakAdded) && !flags.has(ToolRun::BlanksRemoved) &&
      !tools_is_break(tools_unit(out.text, out.wide, tools_units(out.text, out.wide) - 1))) {
    out.wide ? out.text.append_wide(u"\n", 1) : out.text.append("\n", 1);
    // The last line is thus ended like the others while lines move: "b\na" is handed over as
    // "b\na\n", sorts to "a\nb\n" and is stored as "a\nb". The flag makes sure that only an added
    // break is taken off again.
    out.newline_added = true;
  }
  if (flags.has(ToolRun::BlanksRemoved)) {
    out.wide ? out.text.remove_chars_wide(u" \r\n\t") : out.text.remove_chars(" \r\n\t");
  }
  const int32_t code_page = code_page_get();
  if (out.wide && flags.has(ToolRun::WideToNarrow)) {
    tools_narrow(out.text, code_page);
    out.wide = false;
  } else if (!out.wide && flags.has(ToolRun::NarrowToWide)) {
    tools_widen(out.text, code_page);
    out.wide = true;
  }
  // Comes after the width change, as bytes are swapped only in text that is still UTF-16.
  if (out.wide && flags.has(ToolRun::BytesSwapped)) out.text.swap_byte_pairs();
  return true;
}

// Brings the result to the editbox's width, but only where the tool's flags allow it; a result
// left in the other width is refused, and tool_run then stores nothing.
bool Editbox::tool_result_convert(ToolText& result, FlagWord<ToolRun> flags) {
  const int32_t code_page = code_page_get();
  if (is_wide() && !result.wide && flags.has(ToolRun::NarrowResultWidened)) {
    tools_widen(result.text, code_page);
    result.wide = true;
  } else if (!is_wide() && result.wide && flags.has(ToolRun::WideResultNarrowed)) {
    tools_narrow(result.text, code_page);
    result.wide = false;
  }
  if (is_wide() && result.wide && flags.has(ToolRun::ResultBytesSwapped)) result.text.swap_byte_pairs();
  // A result of the other width, or half a UTF-16 unit, cannot go in.
  return result.wide == is_wide() && (!result.wide || result.text.length % 2 == 0);
}

void Editbox::tool_text_store(ToolText& in, FlagWord<ToolRun> flags) {
  // Opening and closing the change can end the editbox's life, so self is asked before members are
  // used again.
  ControlRef self(this);
  const bool wide = is_wide();
  const int unit = wide ? 2 : 1;
  if (in.kind == ToolTextKind::Block) {
    std::vector<BlockRow> rows;
    block_rows_get(rows);
    String assembled = text;
    int32_t position = 0, shift = 0;
    // Row positions refer to the old text, and shift carries them over to the assembled one. If a
    // row of 2 units at 0 grows to 3, shift is 1, and a row that started at 10 is replaced at 11.
    // This relies on the rows coming in ascending order.
    for (const BlockRow& row : rows) {
      String line = tool_result_next_line(in.text, wide, position);
      int32_t old_units = row.end - row.first;
      assembled.replace_range((row.first + shift) * unit, old_units * unit, line.data, line.length);
      shift += tools_units(line, wide) - old_units;
    }
    // Tested before change_begin, so a block whose rows come out the same opens no change.
    if (assembled.equals(text)) return;
    CaretState kept = caret_state_get();
    change_begin(true);
    if (!self.alive()) return;
    text_replace_whole(std::move(assembled), text_width);
    caret_state_set(kept);
    // The new text may be shorter than the old, so the restored caret has to be brought back
    // inside it.
    caret_clamp();
    change_end();
  } else {
    if (in.newline_added) tools_final_break_remove(in.text, wide);
    int32_t prefix = 0;
    // A range that starts in the middle of a line gets a break in front. With "b\na" selected in
    // "xb\na", sorting gives "a\nb", and the text becomes "x\na\nb" instead of joining "x" and
    // "a". The test for start > 0 also keeps unit_at from reading before the text.
    if (flags.has(ToolRun::StartsOnNewLine) && in.start > 0 && !tools_is_break(unit_at(in.start - 1))) {
      String line_break;
      const char16_t* wide_break = crlf_kept() ? u"\r\n" : u"\n";
      wide ? line_break.assign_wide(wide_break) : line_break.assign_cstr(crlf_kept() ? "\r\n" : "\n");
      prefix = tools_units(line_break, wide);
      line_break.append_string(in.text);
      String::swap(in.text, line_break);
    }
    int32_t old_caret = caret;
    change_begin(true);
    if (!self.alive()) return;
    int32_t count = in.end - in.start + 1;
    wide ? range_replace_wide(in.text, in.start, count, false) : range_replace(in.text, in.start, count, false);
    // Bounded by the real text length, so the selection cannot reach past the end even if fewer
    // units went in.
    int32_t result_end = std::min(in.start + tools_units(in.text, wide), text_units());
    if (in.kind == ToolTextKind::Stream && !edit_options.has(EditOption::SelectionBlocked)) {
      // The break put in front is left out of the new selection, which covers the tool's result
      // alone.
      int32_t first = std::min(in.start + prefix, result_end);
      in.reversed ? selection_set(result_end, first) : selection_set(first, result_end);
    } else {
      selection_cancel();
      // Without CaretKept the caret goes to the start of the text; with it, the old position is
      // cut to the new length.
      caret_set(flags.has(ToolRun::CaretKept) ? std::min(old_caret, text_units()) : 0, true);
    }
    change_end();
  }
  if (!self.alive()) return;
  caret_refresh();
  if (ControlHost* host = window()) host->host_input_discard();
}

// Runs fetch, tool, conversion, comparison and store in that order; a failure before the store
// leaves the editbox's text untouched. True does not promise that the editbox still exists, so
// callers that go on using it check first.
bool Editbox::tool_run(const EditTool& tool, FlagWord<ToolRun> flags, int32_t* result) {
  ToolText working;
  if (!tool_text_fetch(working, flags)) return false;
  // The tool may change both the text and its width flag, and has to set the flag to match what it
  // leaves. A negative answer means failure; other values matter only to a caller that passes
  // result.
  int32_t answer = tool(working.text, working.wide);
  if (result) *result = answer;
  if (answer < 0 || !tool_result_convert(working, flags)) return false;
  // The added break is taken off a copy, because tool_text_store takes it off the working text
  // itself; doing both on one string could remove a break that belongs to the result.
  String compared = working.text;
  if (working.newline_added) tools_final_break_remove(compared, is_wide());
  if (compared.equals(working.original)) return flags.has(ToolRun::SameIsSuccess);
  tool_text_store(working, flags);
  return true;
}

// The gate in front of tool_run: each requirement is checked before any text is copied, and a
// refusal looks to the caller like a tool that changed nothing.
bool Editbox::text_tool_apply(const EditTool& tool, FlagWord<ToolRun> flags, int32_t* result) {
  if (text_units() == 0 || !tool || !edit_rules().writable) return false;
  if (flags.has(ToolRun::NeedsTabs) && !edit_options.has(EditOption::Tabs)) return false;
  if (flags.has(ToolRun::NeedsMultiLine) && !is_multi_line()) return false;
  if (flags.has(ToolRun::NeedsSelection) && !selection_exists()) return false;
  // Lives until the return, so it spans the whole run of the tool.
  BusyIndicator busy;
  return tool_run(tool, flags, result);
}

// ---- The tools ----

bool Editbox::lower_case_convert() {
  return text_tool_apply(tools_case(text_tool_lower_latin, text_tool_lower_wide, string_to_lower_cp, code_page_get()),
                         ToolRun::None);
}

bool Editbox::upper_case_convert() {
  // Because no flag is set, the case tools also see the temporary final break, which goes again
  // before the result is compared.
  return text_tool_apply(tools_case(text_tool_upper_latin, text_tool_upper_wide, string_to_upper_cp, code_page_get()),
                         ToolRun::None);
}

bool Editbox::sentence_case_convert() {
  return text_tool_apply(
      tools_case(text_tool_sentence_latin, text_tool_sentence_wide, string_sentence_case_cp, code_page_get()),
      ToolRun::None);
}

bool Editbox::title_case_convert() {
  return text_tool_apply(tools_case(text_tool_title_latin, text_tool_title_wide, string_title_case_cp, code_page_get()),
                         ToolRun::None);
}

bool Editbox::case_toggle() {
  return text_tool_apply(
      tools_case(text_tool_swap_case_latin, text_tool_swap_case_wide, string_toggle_case_cp, code_page_get()),
      ToolRun::None);
}

bool Editbox::indent_with_tab() {
  // Needs the Tabs option, as it puts tab characters into the text; indenting with spaces does
  // without that check.
  return text_tool_apply(tools_lines(text_tool_indent_tab, text_tool_indent_tab_wide),
                         ToolRun::NeedsTabs | ToolRun::NeedsMultiLine);
}

bool Editbox::indent_with_space() {
  return text_tool_apply(tools_lines(text_tool_indent_space, text_tool_indent_space_wide), ToolRun::NeedsMultiLine);
}

bool Editbox::unindent() {
  return text_tool_apply(tools_lines(text_tool_unindent, text_tool_unindent_wide), ToolRun::NeedsMultiLine);
}

bool Editbox::lines_shuffle() {
  return text_tool_apply(tools_lines(text_tool_shuffle_lines, text_tool_shuffle_lines_wide),
                         ToolRun::StartsOnNewLine);
}

bool Editbox::paragraphs_alphabetize() {
  ControlRef self(this);
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  bool busy = control_services().busy_open(owner, "Alphabetize Paragraphs", "Working...") == ServiceResult::Done;
  // The answer is kept in a local so that the busy window is closed whatever the outcome, and only
  // if it was opened.
  bool changed = text_tool_apply(tools_lines(text_tool_sort_lines, text_tool_sort_lines_wide),
                                 ToolRun::NeedsMultiLine | ToolRun::StartsOnNewLine);
  if (busy) control_services().busy_close();
  // Reports false if the editbox went away meanwhile, even though the lines had been sorted.
  return changed && self.alive();
}

bool Editbox::paragraphs_reverse() {
  return text_tool_apply(tools_lines(text_tool_reverse_lines, text_tool_reverse_lines_wide),
                         ToolRun::NeedsMultiLine | ToolRun::StartsOnNewLine);
}

bool Editbox::characters_reverse() {
  EditTool reverse = [](String& s, bool& wide) -> int32_t {
    wide ? text_reverse_characters_wide(s) : static_cast<void>(text_tool_reverse(s));
    return 0;
  };
  // An added break would be reversed along with the text: "ab\n" becomes "\nba", and the step that
  // removes the final break would no longer find it.
  return text_tool_apply(reverse, ToolRun::NoBreakAdded);
}

bool Editbox::trailing_spaces_trim() {
  int32_t removed = 0;
  ControlRef self(this);
  // SameIsSuccess lets a text with nothing to trim reach the message below; without it the
  // function would return false, and the command would beep instead.
  bool ran = text_tool_apply(tools_lines(text_tool_trim_line_ends, text_tool_trim_line_ends_wide),
                             ToolRun::StartsOnNewLine | ToolRun::SameIsSuccess, &removed);
  // Storing the text may have destroyed the editbox, and window() below is a member call.
  if (!ran || !self.alive()) return false;
  String message;
  if (removed > 0) {
    message.assign_cstr(std::to_string(removed).c_str());
    message.append(" whitespace characters were deleted.");
  } else {
    message.assign_cstr("No changes were made.");
  }
  if (WindowBase* owner = window() ? window()->dialog_owner() : nullptr) owner->message_box(message.c_str(), kTrimTitle);
  return true;
}

bool Editbox::mime_header_decode() {
  EditTool decode = [](String& s, bool& wide) -> int32_t {
    encoded_words_decode_1252(&s, 0);
    // The decoder leaves UTF-16, and the flag has to say so: a UTF-16 editbox takes the result as
    // it is, an 8-bit one has it narrowed through its code page.
    wide = true;
    return 0;
  };
  return text_tool_apply(decode, ToolRun::WideToNarrow | ToolRun::WideResultNarrowed);
}

bool Editbox::mime_header_encode() {
  EditTool encode = [](String& s, bool& wide) -> int32_t {
    String out;
    encoded_word_utf8(&out, s.length ? s.w_str() : u"", s.length_wide());
    String::swap(s, out);
    wide = false;
    return 0;
  };
  // The encoder reads UTF-16 and writes 8-bit text, hence both conversions. An added break would
  // be encoded into the word, where it could not be taken off again.
  return text_tool_apply(encode, ToolRun::NarrowToWide | ToolRun::NarrowResultWidened | ToolRun::NoBreakAdded);
}

bool Editbox::encoding_convert(bool decode, TextEncoding encoding) {
  const int32_t code_page = code_page_get();
  const bool editbox_wide = is_wide();
  // These flags serve the UTF-7 and UTF-8 cases; the other encodings set their own below.
  FlagWord<ToolRun> flags =
      decode ? (ToolRun::WideToNarrow | ToolRun::NoBreakAdded) : (ToolRun::NarrowResultWidened | ToolRun::NoBreakAdded);
  EditTool tool;
  switch (encoding) {
    case TextEncoding::Base64:
      // Base64 works on bytes in both directions, so UTF-16 text first goes through the code page,
      // and a character the page lacks is encoded as "?".
      flags = ToolRun::WideToNarrow | ToolRun::NarrowResultWidened | ToolRun::NoBreakAdded;
      tool = [decode](String& s, bool&) -> int32_t {
        decode ? static_cast<void>(base64_decode(&s)) : base64_encode(&s, true);
        return 0;
      };
      break;
    case TextEncoding::QuotedPrintable:
      // Text that needs no quoting comes back the same, and SameIsSuccess keeps that from sounding
      // like a failure.
      flags = ToolRun::WideToNarrow | ToolRun::NarrowResultWidened | ToolRun::NoBreakAdded | ToolRun::SameIsSuccess;
      tool = [decode](String& s, bool&) -> int32_t {
        if (decode) return quoted_printable_decode(&s) ? 0 : -1;
        quoted_printable_encode(&s, false);
        return 0;
      };
      break;
    case TextEncoding::Uuencode:
      flags = ToolRun::WideToNarrow | ToolRun::NarrowResultWidened | ToolRun::NoBreakAdded;
      // A refused text gives -1, at which tool_run stops before anything is stored.
      tool = [decode](String& s, bool&) -> int32_t { return (decode ? uudecode(&s) : uuencode(&s)) ? 0 : -1; };
      break;
    case TextEncoding::Url:
      flags = ToolRun::WideToNarrow | ToolRun::NarrowResultWidened | ToolRun::NoBreakAdded;
      tool = [decode](String& s, bool&) -> int32_t {
        decode ? url_decode(&s) : url_encode(&s, 0);
        return 0;
      };
      break;
    case TextEncoding::Html:
      // The HTML functions work on UTF-16, so an 8-bit editbox's text is widened first. Decoding
      // leaves UTF-16 and escaping 8-bit text, which is why the flags differ by direction as well
      // as by width.
      if (editbox_wide) {
        flags = decode ? FlagWord<ToolRun>(ToolRun::NoBreakAdded)
                       : (ToolRun::NarrowResultWidened | ToolRun::NoBreakAdded);
      } else {
        flags = decode ? (ToolRun::NarrowToWide | ToolRun::WideResultNarrowed | ToolRun::NoBreakAdded)
                       : (ToolRun::NarrowToWide | ToolRun::NarrowResultWidened | ToolRun::NoBreakAdded);
      }
      tool = [decode](String& s, bool& wide) -> int32_t {
        if (decode) {
          html_references_decode(&s, 1200);
        } else {
          html_escape_wide(&s, 0);
          wide = false;
        }
        return 0;
      };
      break;
    case TextEncoding::Hex:
      if (decode) {
        flags = ToolRun::WideToNarrow | ToolRun::BlanksRemoved | ToolRun::NoBreakAdded;
        // Digits give the high byte of a unit first, while memory holds the low byte first: "0041"
        // decodes to the bytes 00 41 and is swapped to 41 00, the letter A. Encoding swaps before
        // the tool runs, for the same reason.
        if (editbox_wide) flags.add(ToolRun::ResultBytesSwapped);
      } else {
        flags = ToolRun::NarrowResultWidened | ToolRun::NoBreakAdded;
        if (editbox_wide) flags.add(ToolRun::BytesSwapped);
      }
      // Decoded bytes are the units of a UTF-16 editbox's text.
      tool = [decode, editbox_wide](String& s, bool& wide) -> int32_t {
        // Decoded bytes in a UTF-16 editbox are marked wide as they stand, so no code page
        // conversion touches them. Encoding leaves 8-bit digits, which are widened afterwards.
        wide = decode && editbox_wide;
        return decode ? text_tool_hex_decode(s) : text_tool_hex_encode(s);
      };
      break;
    case TextEncoding::Utf7:
    case TextEncoding::Utf8: {
      // These two convert outside the engine's busy indicator and play no
      // sound: the text is put back only when the conversion worked and
      // changed it.
      const bool utf7 = encoding == TextEncoding::Utf7;
      EditTool convert = [=](String& s, bool& wide) -> int32_t {
        String out;
        bool done = false;
        if (!decode) {
          if (!wide) {
            done = utf7 ? text_to_utf7(&s, code_page) : text_to_utf8(&s, code_page);
          } else {
            done = utf7 ? wide_string_to_utf7(&out, &s) : wide_string_to_multibyte(s, &out, kUtf8CodePage, nullptr, 0);
            // The swap happens even after a failed conversion; that does no harm, as s is only the
            // working copy and -1 discards it.
            String::swap(s, out);
          }
          wide = false;
          return done ? 0 : -1;
        }
        // The working text is 8-bit here (UTF-16 was narrowed first).
        done = utf7 ? utf7_to_wide(&out, &s) : (utf8_is_valid(&s) && string_to_wide(s, &out, kUtf8CodePage));
        if (!done) return -1;
        String::swap(s, out);
        wide = true;
        // The flags for decoding hold no WideResultNarrowed, so an 8-bit editbox's result has to
        // be narrowed here, or tool_result_convert would refuse it.
        if (!editbox_wide) {
          tools_narrow(s, code_page);
          wide = false;
        }
        return 0;
      };
      // Repeats the checks of text_tool_apply that matter here, since tool_run makes none of its
      // own. Returning directly also passes by the sound below.
      if (text_units() == 0 || !edit_rules().writable) return false;
      return tool_run(convert, flags, nullptr);
    }
    default:
      return false;
  }
  if (text_tool_apply(tool, flags)) return true;
  system_sound_hand_play();
  return false;
}

// ---- The commands ----

bool Editbox::command_text_tools(int32_t id) {
  // Returns whether the id belongs to this group, not whether the tool worked: a tool that fails
  // still counts as handled, and false leaves the id to the caller.
  CommandId command = static_cast<CommandId>(id);
  struct Codec {
    CommandId id;
    bool decode;
    TextEncoding encoding;
  };
  static constexpr Codec kCodecs[] = {
      {CommandId::DecodeBase64, true, TextEncoding::Base64},
      {CommandId::EncodeBase64, false, TextEncoding::Base64},
      {CommandId::DecodeQuotedPrintable, true, TextEncoding::QuotedPrintable},
      {CommandId::EncodeQuotedPrintable, false, TextEncoding::QuotedPrintable},
      {CommandId::DecodeUtf7, true, TextEncoding::Utf7},
      {CommandId::EncodeUtf7, false, TextEncoding::Utf7},
      {CommandId::DecodeUuencode, true, TextEncoding::Uuencode},
      {CommandId::EncodeUuencode, false, TextEncoding::Uuencode},
      {CommandId::DecodeHtml, true, TextEncoding::Html},
      {CommandId::EncodeHtml, false, TextEncoding::Html},
      {CommandId::DecodeUrl, true, TextEncoding::Url},
      {CommandId::EncodeUrl, false, TextEncoding::Url},
      {CommandId::DecodeUtf8, true, TextEncoding::Utf8},
      {CommandId::EncodeUtf8, false, TextEncoding::Utf8},
      {CommandId::DecodeHex, true, TextEncoding::Hex},
      {CommandId::EncodeHex, false, TextEncoding::Hex},
  };
  for (const Codec& codec : kCodecs) {
    if (codec.id == command) {
      // The result is dropped on purpose: encoding_convert plays its own sound where one is due,
      // and the beep at the end would double it.
      encoding_convert(codec.decode, codec.encoding);
      return true;
    }
  }
  bool done = false;
  switch (command) {
    case CommandId::LowerCase: done = lower_case_convert(); break;
    case CommandId::UpperCase: done = upper_case_convert(); break;
    case CommandId::SentenceCase: done = sentence_case_convert(); break;
    case CommandId::TitleCase: done = title_case_convert(); break;
    case CommandId::ToggleCase: done = case_toggle(); break;
    case CommandId::IndentTab: done = indent_with_tab(); break;
    case CommandId::IndentSpace: done = indent_with_space(); break;
    case CommandId::Unindent: done = unindent(); break;
    case CommandId::ShuffleParagraphs: done = lines_shuffle(); break;
    case CommandId::TrimTrailingSpaces: done = trailing_spaces_trim(); break;
    case CommandId::Alphabetize: done = paragraphs_alphabetize(); break;
    case CommandId::ReverseParagraphs: done = paragraphs_reverse(); break;
    case CommandId::ReverseCharacters: done = characters_reverse(); break;
    case CommandId::DecodeMimeHeader: done = mime_header_decode(); break;
    case CommandId::EncodeMimeHeader: done = mime_header_encode(); break;
    case CommandId::DiscardDuplicateParagraphs: done = duplicate_paragraphs_discard(); break;
    case CommandId::DiscardParagraphs:
      // Returns at once and gives no result to test, so this command does not reach the beep.
      paragraphs_containing_discard();
      return true;
    default:
      return false;
  }
  // A tool that changed nothing, or could not run, beeps.
  if (!done) system_sound_hand_play();
  return true;
}
