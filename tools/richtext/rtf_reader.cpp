// The RTF reader: groups, control words and text into runs.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "tools/richtext/tw_rtf_reader.h"

namespace {

// Longer font names and link addresses are cut, so that copying a style
// stays cheap whatever the document holds.
constexpr size_t kRtfMaxFontName = 64;
constexpr size_t kRtfMaxLink = 2048;

// Code page 1252's characters 0x80-0x9F (0 for the unassigned ones).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80-0x9F the code page agrees with Unicode's first 256 characters, so the byte is its
// own value; 0x93 becomes U+201C through the table.
char16_t rtf_cp1252(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kCp1252High[byte - 0x80] ? kCp1252High[byte - 0x80] : u'?';
  return byte;
}

// Where a group's characters go. Groups opened inside inherit it, so one Skip covers everything
// nested below it.
enum class Destination { Text, FontTable, ColorTable, FieldInstruction, Skip };

// Copied when a group opens and dropped when it closes, which is how formatting set inside a group
// ends with it.
struct GroupState {
  RtfStyle style;
  Destination destination = Destination::Text;
  int uc = 1;  // characters that follow a \u in place of readers without Unicode
};

// Walks the bytes once. run() handles braces itself and hands backslashes to control_read, which
// sends words to control_word and symbols to control_symbol; characters end up in text_char or
// text_unit, and the group's destination decides whether they reach emit. Tables must come before
// the words that use them, because \f and \cf are looked up as they are read.
class RtfReader {
 public:
  RtfReader(std::string_view bytes, RtfDocument* out) : in_(bytes), out_(out) {}

  bool run(std::string* error) {
    // The check also guarantees that the first character opens a group, so text has a state to
    // land in.
    if (in_.substr(0, 5) != "{\\rtf") return fail(error, "not an RTF document");
    while (at_ < in_.size()) {
      const char c = in_[at_];
      if (c == '{') {
        ++at_;
        if (stack_.size() >= static_cast<size_t>(kRtfMaxDepth)) return fail(error, "groups nested too deeply");
        stack_.push_back(stack_.empty() ? GroupState() : stack_.back());
        style_touched_ = true;
      } else if (c == '}') {
        ++at_;
        if (stack_.empty()) return fail(error, "a group closed that was never opened");
        group_close();
        style_touched_ = true;
        // Whatever follows the outermost group is not read.
        if (stack_.empty()) break;  // the document's own group ended
      } else if (c == '\\') {
        if (!control_read(error)) return false;
      } else if (c == '\r' || c == '\n') {
        ++at_;
      } else {
        ++at_;
        if (!stack_.empty()) text_char(static_cast<unsigned char>(c));
      }
    }
    // Input that ends with groups still open is accepted with the runs read so far.
    return true;
  }

 private:
  bool fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    // A failed read leaves no partial document behind.
    out_->runs.clear();
    return false;
  }

  GroupState& state() { return stack_.back(); }

  void group_close() {
    Destination closing = stack_.back().destination;
    stack_.pop_back();
    // An entry's own small group closes back into the table and leaves the entry alone; only
    // leaving the table finishes a last name that had no semicolon.
    if (closing == Destination::FontTable && (stack_.empty() || stack_.back().destination != Destination::FontTable)) {
      font_entry_end();
    }
  }

  // ---- Control words and symbols ----

  bool control_read(std::string* error) {
    ++at_;  // the backslash
    if (at_ >= in_.size()) return true;
    const char c = in_[at_];
    if (!is_letter(c)) {
      ++at_;
      return control_symbol(c);
    }
    size_t start = at_;
    while (at_ < in_.size() && is_letter(in_[at_])) {
      if (at_ - start >= static_cast<size_t>(kRtfMaxWord)) return fail(error, "a control word is too long");
      ++at_;
    }
    std::string_view word = in_.substr(start, at_ - start);
    bool has_parameter = false;
    bool negative = false;
    int64_t parameter = 0;
    if (at_ < in_.size() && in_[at_] == '-') {
      negative = true;
      ++at_;
    }
    size_t digits = 0;
    while (at_ < in_.size() && in_[at_] >= '0' && in_[at_] <= '9') {
      // Counting digits bounds the sum below: kRtfMaxDigits must stay at 18 or less for 64 bits to
      // hold it.
      if (++digits > static_cast<size_t>(kRtfMaxDigits)) return fail(error, "a number is too long");
      parameter = parameter * 10 + (in_[at_] - '0');
      ++at_;
      has_parameter = true;
    }
    if (negative) parameter = -parameter;
    if (parameter > INT32_MAX) parameter = INT32_MAX;
    if (parameter < INT32_MIN) parameter = INT32_MIN;
    // Just one space is taken; a second one is text.
    if (at_ < in_.size() && in_[at_] == ' ') ++at_;  // the delimiter belongs to the word
    if (stack_.empty()) return true;
    control_word(word, has_parameter, static_cast<int32_t>(parameter));
    return true;
  }

  bool control_symbol(char c) {
    if (stack_.empty()) return true;
    switch (c) {
      case '\\':
      case '{':
      case '}': text_unit(static_cast<char16_t>(c)); break;
      case '~': text_unit(0x00A0); break;
      case '_': text_unit(0x2011); break;
      // Remembered until the next control word, which reads and clears it.
      case '*': star_ = true; break;
      case '\'': {
        int value = 0;
        int count = 0;
        while (count < 2 && at_ < in_.size() && hex_value(in_[at_]) >= 0) {
          value = value * 16 + hex_value(in_[at_]);
          ++at_;
          ++count;
        }
        if (count > 0) text_byte(static_cast<unsigned char>(value));
        break;
      }
      case '\r':
      case '\n': paragraph(RtfRun::Kind::Paragraph); break;
      default: break;  // \- \| \: and the like
    }
    return true;
  }

  void control_word(std::string_view w, bool has_parameter, int32_t n) {
    style_touched_ = true;
    const bool star = star_;
    star_ = false;
    GroupState& s = state();
    // Destinations.
    if (w == "fonttbl") {
      s.destination = Destination::FontTable;
      return;
    }
    if (w == "colortbl") {
      s.destination = Destination::ColorTable;
      colors_.clear();
      color_pending_ = false;
      return;
    }
    // Tested before the star, since the instruction is normally written as \*\fldinst and would
    // otherwise be skipped.
    if (w == "fldinst") {
      s.destination = Destination::FieldInstruction;
      return;
    }
    if (w == "fldrslt") {
      s.destination = Destination::Text;
      // The instruction has been collected by now. Putting the link in the group's style hands it
      // to all the runs and inner groups of the result.
      s.style.link = field_link();
      return;
    }
    if (w == "field") {
      field_instruction_.clear();
      return;
    }
    // A starred word not handled above skips its group, even when the word is known further down.
    if (star || w == "info" || w == "stylesheet" || w == "pict" || w == "object" || w == "header" ||
        w == "footer" || w == "headerl" || w == "headerr" || w == "footerl" || w == "footerr" || w == "footnote" ||
        w == "listtable" || w == "listoverridetable" || w == "revtbl" || w == "xe" || w == "tc" ||
        w == "private" || w == "themedata" || w == "colorschememapping" || w == "latentstyles" ||
        w == "datastore" || w == "generator") {
      s.destination = Destination::Skip;
      return;
    }
    // Must come before the Skip return: binary data often sits in skipped groups, and its bytes
    // could pass for braces or backslashes. The count is cut to what remains of the input.
    if (w == "bin") {
      // Binary data: skipped as it stands.
      size_t skip = has_parameter && n > 0 ? static_cast<size_t>(n) : 0;
      at_ += std::min(skip, in_.size() - at_);
      return;
    }
    if (s.destination == Destination::Skip) return;
    if (s.destination == Destination::FontTable) {
      if (w == "f" && has_parameter) {
        // A new \f also ends an entry whose semicolon is missing.
        font_entry_end();
        font_number_ = n;
        font_name_.clear();
        font_open_ = true;
      }
      return;
    }
    if (s.destination == Destination::ColorTable) {
      int v = std::clamp<int32_t>(n, 0, 255);
      if (w == "red") color_red_ = v, color_pending_ = true;
      if (w == "green") color_green_ = v, color_pending_ = true;
      if (w == "blue") color_blue_ = v, color_pending_ = true;
      return;
    }
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !has_parameter || n != 0;
    if (w == "par") {
      paragraph(RtfRun::Kind::Paragraph);
    } else if (w == "line") {
      paragraph(RtfRun::Kind::LineBreak);
    } else if (w == "tab") {
      paragraph(RtfRun::Kind::Tab);
    } else if (w == "b") {
      s.style.bold = on;
    } else if (w == "i") {
      s.style.italic = on;
    } else if (w == "ul") {
      s.style.underline = on;
    } else if (w == "ulnone") {
      s.style.underline = false;
    } else if (w == "fs") {
      // Sizes are in half points, so the 24 used without a number is 12 points.
      s.style.half_points = has_parameter ? std::clamp<int32_t>(n, 2, 3276) : 24;
    } else if (w == "f") {
      auto found = fonts_.find(n);
      s.style.font = found != fonts_.end() ? found->second : std::u16string();
    } else if (w == "cf") {
      // Entry 0, like a number beyond the table, means the automatic colour.
      s.style.color = n > 0 && static_cast<size_t>(n) < colors_.size() ? colors_[n] : 0xFFFFFFFFu;
    } else if (w == "plain") {
      // The link belongs to the field, not to the character formatting, and rtf_write puts a
      // \plain inside each link's result.
      std::u16string link = s.style.link;
      s.style = RtfStyle();
      s.style.link = link;
    } else if (w == "uc") {
      s.uc = std::clamp<int32_t>(n, 0, 8);
    } else if (w == "u" && has_parameter) {
      int32_t unit = n < 0 ? n + 65536 : n;
      text_unit(static_cast<char16_t>(unit & 0xFFFF));
      // Set after text_unit, so that only the characters that follow are dropped.
      skip_ = s.uc;
    } else if (w == "emdash") {
      text_unit(0x2014);
    } else if (w == "endash") {
      text_unit(0x2013);
    } else if (w == "bullet") {
      text_unit(0x2022);
    } else if (w == "lquote") {
      text_unit(0x2018);
    } else if (w == "rquote") {
      text_unit(0x2019);
    } else if (w == "ldblquote") {
      text_unit(0x201C);
    } else if (w == "rdblquote") {
      text_unit(0x201D);
    }
  }

  // ---- Text ----

  void text_char(unsigned char c) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    GroupState& s = state();
    switch (s.destination) {
      case Destination::FontTable:
        if (c == ';') {
          font_entry_end();
        } else if (font_open_ && font_name_.size() < kRtfMaxFontName) {
          font_name_.push_back(rtf_cp1252(c));
        }
        return;
      case Destination::ColorTable:
        if (c == ';') {
          // An entry without components still takes its place in the table, which keeps indexes
          // equal to the \cf numbers; the usual empty first entry becomes the automatic colour.
          colors_.push_back(color_pending_ ? static_cast<uint32_t>(color_red_ | (color_green_ << 8) | (color_blue_ << 16))
                                           : 0xFFFFFFFFu);
          color_pending_ = false;
          // Cleared so that an entry naming only red does not inherit green and blue from the one
          // before.
          color_red_ = color_green_ = color_blue_ = 0;
        }
        return;
      case Destination::FieldInstruction:
        // The 64 units over the link limit leave room for the keyword, blanks and quotes around a
        // longest address.
        if (field_instruction_.size() < kRtfMaxLink + 64) field_instruction_.push_back(rtf_cp1252(c));
        return;
      case Destination::Skip: return;
      case Destination::Text: break;
    }
    emit(rtf_cp1252(c));
  }

  void text_byte(unsigned char c) { text_char(c); }

  // Takes characters that are already Unicode, so there is no code page step and skip_ is left
  // alone.
  void text_unit(char16_t unit) {
    GroupState& s = state();
    if (s.destination == Destination::FieldInstruction) {
      if (field_instruction_.size() < kRtfMaxLink + 64) field_instruction_.push_back(unit);
      return;
    }
    if (s.destination == Destination::FontTable) {
      if (font_open_ && font_name_.size() < kRtfMaxFontName) font_name_.push_back(unit);
      return;
    }
    if (s.destination != Destination::Text) return;
    emit(unit);
  }

  void emit(char16_t unit) {
    const RtfStyle& style = state().style;
    // The styles are compared only after a group or a control word may have
    // changed them, so that text costs the same whatever its style holds.
    const bool same = !style_touched_ && !out_->runs.empty() && out_->runs.back().kind == RtfRun::Kind::Text;
    style_touched_ = false;
    // A touched style that turns out equal still continues the last run, so groups that change
    // nothing do not split the text.
    if (!same && (out_->runs.empty() || out_->runs.back().kind != RtfRun::Kind::Text ||
                  !(out_->runs.back().style == style))) {
      RtfRun run;
      run.style = style;
      out_->runs.push_back(std::move(run));
    }
    out_->runs.back().text.push_back(unit);
  }

  // Serves tabs and line breaks too. The added run is not text, so the next character starts a new
  // run without style_touched_ being set.
  void paragraph(RtfRun::Kind kind) {
    if (state().destination != Destination::Text) return;
    RtfRun run;
    run.kind = kind;
    run.style = state().style;
    out_->runs.push_back(std::move(run));
  }

  // ---- Tables and fields ----

  void font_entry_end() {
    // The semicolon, the next \f and the table's end may all call this for one entry; only the
    // first call stores it.
    if (!font_open_) return;
    while (!font_name_.empty() && font_name_.back() == u' ') font_name_.pop_back();
    // A number defined twice keeps its later name.
    fonts_[font_number_] = font_name_;
    font_open_ = false;
    font_name_.clear();
  }

  // The address of a HYPERLINK field instruction: its first quoted text,
  // else its first word after the keyword.
  std::u16string field_link() const {
    const std::u16string& t = field_instruction_;
    size_t at = t.find(u"HYPERLINK");
    if (at == std::u16string::npos) return std::u16string();
    at += 9;
    size_t open = t.find(u'"', at);
    std::u16string link;
    if (open != std::u16string::npos) {
      size_t close = t.find(u'"', open + 1);
      // For HYPERLINK "abc" the quotes are at 10 and 14, giving 3 units from 11. Without a closing
      // quote the rest is taken.
      link = t.substr(open + 1, close == std::u16string::npos ? std::u16string::npos : close - open - 1);
    } else {
      while (at < t.size() && t[at] == u' ') ++at;
      size_t end = t.find(u' ', at);
      link = t.substr(at, end == std::u16string::npos ? std::u16string::npos : end - at);
    }
    // An address over the limit is dropped whole, and its text stays as ordinary text.
    if (link.size() > kRtfMaxLink) link.clear();
    return link;
  }

  static bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // A view only: the caller's bytes must outlive the reader.
  std::string_view in_;
  RtfDocument* out_;
  size_t at_ = 0;
  std::vector<GroupState> stack_;
  bool star_ = false;
  bool style_touched_ = true;
  int skip_ = 0;
  std::map<int32_t, std::u16string> fonts_;
  int32_t font_number_ = 0;
  std::u16string font_name_;
  bool font_open_ = false;
  // Holds the automatic entry too, so \cf1 is index 1.
  std::vector<uint32_t> colors_;
  bool color_pending_ = false;
  int color_red_ = 0, color_green_ = 0, color_blue_ = 0;
  std::u16string field_instruction_;
};

}  // namespace

std::u16string RtfDocument::plain_text() const {
  std::u16string out;
  for (const RtfRun& run : runs) {
    switch (run.kind) {
      case RtfRun::Kind::Text: out += run.text; break;
      case RtfRun::Kind::Tab: out.push_back(u'\t'); break;
      case RtfRun::Kind::LineBreak:
      // A break is two units here but one in rtf_length, so offsets in this text are not document
      // positions.
      case RtfRun::Kind::Paragraph: out += u"\r\n"; break;
    }
  }
  return out;
}

// error may be null, out may not. Earlier runs are gone even when the read fails.
bool rtf_read(std::string_view bytes, RtfDocument* out, std::string* error) {
  out->runs.clear();
  RtfReader reader(bytes, out);
  return reader.run(error);
}
