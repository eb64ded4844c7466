// The dialog-layout language: the scanner, the statement reader, the
// builder of each control type and the error report.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/factory/tw_control_factory.h"
#include "controls/forms/tw_form_builder.h"
#include "controls/forms/tw_layout_language.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_gdi_font.h"

namespace {

using LayoutText = std::u16string;
using LayoutProperties = std::unordered_map<LayoutText, LayoutText>;

constexpr int kLayoutCodePage = 1252;

bool layout_is_letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool layout_is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool layout_is_space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The scanner over the UTF-16 text: a position and the token readers. A
// reader that finds nothing leaves the position where it was.
struct LayoutScanner {
  const char16_t* p;
  int32_t n;
  int32_t pos = 0;

  bool at_end() const { return pos >= n; }
  // Gives 0 at the end of the text, which equals none of the delimiters, so callers can compare
  // without testing for the end first.
  char16_t peek() const { return pos < n ? p[pos] : 0; }
  void spaces_skip() {
    while (pos < n && layout_is_space(p[pos])) ++pos;
  }
  bool take(char16_t c) {
    if (pos < n && p[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  // A type name may hold "-" ("bar-start"); a property name may not.
  bool name_read(LayoutText& out, bool dashes) {
    if (pos >= n || !(layout_is_letter(p[pos]) || p[pos] == u'_')) return false;
    int32_t start = pos++;
    while (pos < n && (layout_is_letter(p[pos]) || layout_is_digit(p[pos]) || p[pos] == u'_' ||
                       (dashes && p[pos] == u'-'))) {
      ++pos;
    }
    out.assign(p + start, p + pos);
    return true;
  }
  // Works on a copy of the position and stores it only on success. "-12.5" and ".5" are read
  // whole; from "5." just the "5" is taken, since a point needs a digit behind it. The text is
  // kept as written, sign included, and converted later by whoever uses the property.
  bool number_read(LayoutText& out) {
    int32_t start = pos;
    int32_t i = pos;
    if (i < n && (p[i] == u'+' || p[i] == u'-')) ++i;
    bool digits = false;
    while (i < n && layout_is_digit(p[i])) {
      ++i;
      digits = true;
    }
    if (i + 1 < n && p[i] == u'.' && layout_is_digit(p[i + 1])) {
      ++i;
      while (i < n && layout_is_digit(p[i])) ++i;
      digits = true;
    }
    if (!digits) return false;
    out.assign(p + start, p + i);
    pos = i;
    return true;
  }
  // Text in tick marks, a doubled tick standing for one; without its
  // closing tick it is no quoted text.
  bool quoted_read(LayoutText& out) {
    // 'it''s' gives it's. The text is gathered in a local string, so out and the position stay
    // unchanged when the closing tick is missing.
    if (peek() != u'\'') return false;
    LayoutText value;
    int32_t i = pos + 1;
    while (i < n) {
      if (p[i] == u'\'') {
        if (i + 1 < n && p[i + 1] == u'\'') {
          value.push_back(u'\'');
          i += 2;
          continue;
        }
        out = std::move(value);
        pos = i + 1;
        return true;
      }
      value.push_back(p[i++]);
    }
    return false;
  }
};

// ---- Property values ----

const LayoutText* layout_prop(const LayoutProperties& props, const char16_t* name) {
  // Null means the property was not written; a bare word gives a pointer to an empty text. The
  // pointer refers into the map and stays valid as long as the entry does.
  auto it = props.find(name);
  return it == props.end() ? nullptr : &it->second;
}

// Tests presence alone and ignores the value, so checked=0 still checks a box.
bool layout_has(const LayoutProperties& props, const char16_t* name) { return props.count(name) != 0; }

LayoutText layout_trimmed(const LayoutText& text) {
  size_t a = 0, b = text.size();
  while (a < b && layout_is_space(text[a])) ++a;
  while (b > a && layout_is_space(text[b - 1])) --b;
  return text.substr(a, b - a);
}

// A whole number: optional blanks, sign and digits; anything else reads 0.
int32_t layout_int(const LayoutText& text) {
  // Reading stops at the first character that does not fit and keeps what came before: "12px"
  // reads 12.
  size_t i = 0;
  while (i < text.size() && layout_is_space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  while (i < text.size() && layout_is_digit(text[i])) {
    // Digits past the 32-bit range are skipped over rather than added, so the 64-bit sum cannot
    // overflow however long the text is; the limits below then clamp it. "99999999999" reads as
    // 2147483647.
    if (value < 0x80000000LL) value = value * 10 + (text[i] - u'0');
    ++i;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<int32_t>(value);
}

// Converts the leading ASCII part, so text behind the number is ignored. The fallback is returned
// when no number starts the text or when it is infinite or not a number, as strtod also accepts
// "inf" and "nan".
double layout_double(const LayoutText& text, double fallback) {
  std::string ascii;
  for (char16_t c : layout_trimmed(text)) {
    if (c > 0x7F) break;
    ascii.push_back(static_cast<char>(c));
  }
  char* end = nullptr;
  double value = std::strtod(ascii.c_str(), &end);
  if (end == ascii.c_str() || !std::isfinite(value)) return fallback;
  return value;
}

// Folds the ASCII letters of both sides. The test at the end demands that both run out together,
// so "no" does not equal "none".
bool layout_equal_nocase(const LayoutText& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char16_t x = a[i], y = static_cast<unsigned char>(b[i]);
    if (x >= u'A' && x <= u'Z') x += 32;
    if (y >= u'A' && y <= u'Z') y += 32;
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

// Whether the text holds the word anywhere, without regard to case.
bool layout_contains_nocase(const LayoutText& text, const char* word) {
  const size_t n = std::strlen(word);
  for (size_t at = 0; at + n <= text.size(); ++at) {
    if (layout_equal_nocase(text.substr(at, n), word)) return true;
  }
  return false;
}

// The kinds of faces a font field offers, from its "fontspec" value: the
// filter bits of the font enumeration.
int32_t layout_font_families(const LayoutText& spec) {
  int32_t families = 0;
  if (layout_contains_nocase(spec, "fixed")) families |= kFontFamiliesFixed;
  if (layout_contains_nocase(spec, "variable")) families |= kFontFamiliesVariable;
  if (layout_contains_nocase(spec, "raster")) families |= kFontFamiliesRaster;
  if (layout_contains_nocase(spec, "device")) families |= kFontFamiliesDevice;
  if (layout_contains_nocase(spec, "truetype")) families |= kFontFamiliesTrueType;
  // Fixed and variable together ask for every pitch (the enumeration would
  // read both bits as a face of both pitches at once: none).
  const int32_t both = kFontFamiliesFixed | kFontFamiliesVariable;
  if ((families & both) == both) families &= ~both;
  return families;
}

// False for an empty text, "0", "n", "no", "f" and "false" (any case).
bool layout_bool(const LayoutText& text) {
  LayoutText t = layout_trimmed(text);
  if (t.empty() || t == u"0") return false;
  for (const char* word : {"n", "no", "f", "false"}) {
    if (layout_equal_nocase(t, word)) return false;
  }
  return true;
}

String layout_wide(const LayoutText& text) {
  String out;
  if (!text.empty()) out.assign_wide(text.data(), static_cast<int>(text.size()));
  return out;
}

String layout_narrow(const LayoutText& text, int code_page) {
  String out;
  if (!text.empty()) wide_to_multibyte(text.data(), static_cast<int>(text.size()), &out, code_page, "?", 0);
  return out;
}

// A UTF-16 text held behind the byte-order mark (the balloon's texts).
String layout_marked_wide(const LayoutText& text) {
  String out;
  // The two bytes are the UTF-16 little-endian mark; the text follows as raw bytes, hence twice
  // its length in units.
  out.assign("\xFF\xFE", 2);
  if (!text.empty()) out.append(text.data(), static_cast<int>(text.size() * 2));
  return out;
}

Var layout_wide_var(const LayoutText& text) {
  Var v;
  v.set_wide(text.data(), static_cast<int>(text.size()));
  return v;
}

// Every number in the text, in order.
std::vector<double> layout_numbers(const LayoutText& text) {
  std::vector<double> out;
  size_t i = 0;
  while (i < text.size()) {
    // A sign counts as part of a number only directly before a digit or a point, so "0 - 100"
    // gives 0 and 100, but "0-100" gives 0 and -100.
    bool sign = (text[i] == u'-' || text[i] == u'+') && i + 1 < text.size() &&
                (layout_is_digit(text[i + 1]) || text[i + 1] == u'.');
    if (!layout_is_digit(text[i]) && !sign && !(text[i] == u'.' && i + 1 < text.size() && layout_is_digit(text[i + 1]))) {
      ++i;
      continue;
    }
    size_t start = i;
    if (sign) ++i;
    while (i < text.size() && layout_is_digit(text[i])) ++i;
    if (i + 1 < text.size() && text[i] == u'.' && layout_is_digit(text[i + 1])) {
      ++i;
      while (i < text.size() && layout_is_digit(text[i])) ++i;
    }
    out.push_back(layout_double(text.substr(start, i - start), 0.0));
  }
  return out;
}

// The pieces between commas: a doubled comma is a comma of the piece,
// every piece trimmed, empty pieces dropped.
std::vector<LayoutText> layout_split(const LayoutText& text) {
  // "Red,,Green, Blue" gives "Red,Green" and "Blue". The last piece has no comma behind it and is
  // stored by the flush after the loop.
  std::vector<LayoutText> out;
  LayoutText piece;
  auto flush = [&] {
    LayoutText t = layout_trimmed(piece);
    if (!t.empty()) out.push_back(std::move(t));
    piece.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u',') {
      if (i + 1 < text.size() && text[i + 1] == u',') {
        piece.push_back(u',');
        ++i;
        continue;
      }
      flush();
      continue;
    }
    piece.push_back(text[i]);
  }
  flush();
  return out;
}

// An entry's id: the number in brackets at its end ("Borderless[1]", the
// brackets taken off its text), else the one after the entry before.
int32_t layout_entry_id_split(LayoutText& piece, int32_t next) {
  // Without a well-formed number the piece keeps its brackets as text and gets the next id:
  // "Size[]", "Size[x]" and "Size[-]" all count as plain text. The first test also makes sure
  // there is a character between the brackets before it is read.
  const size_t open = piece.rfind(u'[');
  if (piece.size() < 3 || piece.back() != u']' || open == LayoutText::npos || open + 2 > piece.size() - 1) return next;
  size_t i = open + 1;
  const bool negative = piece[i] == u'-';
  if (negative) ++i;
  if (i == piece.size() - 1) return next;
  int64_t number = 0;
  for (; i < piece.size() - 1; ++i) {
    if (piece[i] < u'0' || piece[i] > u'9') return next;
    // Clamped at each digit, so a long number ends at INT32_MAX instead of overflowing, and its
    // negative still fits.
    number = std::min<int64_t>(number * 10 + (piece[i] - u'0'), INT32_MAX);
  }
  piece.resize(open);
  while (!piece.empty() && piece.back() == u' ') piece.pop_back();
  return static_cast<int32_t>(negative ? -number : number);
}

void layout_entries_add(Listbox& list, const LayoutText& value, bool sorted) {
  // Numbering goes on from the entries already in the list. On an empty list "A, B[5], C" gets the
  // ids 0, 5 and 6.
  int32_t next = static_cast<int32_t>(list.entries.size());
  for (LayoutText piece : layout_split(value)) {
    ListboxEntry entry;
    // The id comes first because the split also takes the brackets off the piece, which then
    // becomes the entry's text.
    entry.data = layout_entry_id_split(piece, next);
    // At INT32_MAX the counter stays put, since adding 1 would overflow.
    next = entry.data == INT32_MAX ? entry.data : entry.data + 1;
    entry.text_wide = layout_wide(piece);
    entry.text = layout_narrow(piece, kLayoutCodePage);
    list.entries.push_back(std::move(entry));
  }
  // Sorting comes after the ids are given, so entries move but keep the ids of their written
  // order. The order is by UTF-16 code unit, which puts "Zoo" before "apple"; entries with equal
  // text stay in written order.
  if (sorted) {
    list.list_flags.add(ListFlag::Sorted);
    std::stable_sort(list.entries.begin(), list.entries.end(), [](const ListboxEntry& a, const ListboxEntry& b) {
      return std::u16string_view(a.text_wide.w_str(), a.text_wide.length_wide()) <
             std::u16string_view(b.text_wide.w_str(), b.text_wide.length_wide());
    });
  }
}

// ---- The statement reader and builder ----

class LayoutReader {
 public:
  // The scanner points into the given string without copying it, so that string must outlive the
  // reader.
  LayoutReader(FormBuilder& form, const String& wide) : form_(form) {
    scan_.p = wide.w_str();
    scan_.n = wide.length_wide();
  }

  // True when the whole text was read; otherwise error_ holds the text.
  bool run();

  LayoutScanner scan_;
  LayoutText error_;

 private:
  FormBuilder& form_;
  int32_t built_ = 0;

  // Returns false so that a caller can set the error and leave in one statement. The position is
  // not touched; build moves it back to the type name itself before failing.
  bool fail(const char* text) {
    error_.clear();
    for (const char* c = text; *c; ++c) error_.push_back(static_cast<unsigned char>(*c));
    return false;
  }
  // Builds the statement's control; false (error_ set) for an unknown type.
  bool build(const LayoutText& type, int32_t type_position, LayoutProperties& props);
  void common_apply(Control* c, const LayoutProperties& props, Control* previous);
  Control* edit_build(FlagWord<LayoutFlag> flags, const LayoutText& text, const LayoutProperties& props);
  Control* combo_build(FlagWord<LayoutFlag> flags, const LayoutText& text, const LayoutProperties& props);
  Control* list_build(FlagWord<LayoutFlag> flags, const LayoutProperties& props);
  Control* scroll_build(FlagWord<LayoutFlag> flags, const LayoutProperties& props);
};

// Reads statements separated by ";", and each is built as soon as it is read. For
// edit{label='Name'; limit=20}; 'Done' the reader makes an editbox and then a text. After an error
// the controls of the earlier statements are therefore already in the form. An empty text succeeds
// with nothing built, and a ";" after the last statement is allowed.
bool LayoutReader::run() {
  for (;;) {
    if (scan_.at_end()) return true;
    scan_.spaces_skip();
    LayoutProperties props;
    LayoutText type;
    // Kept so that an error about the type can point at its name, although the scanner has moved
    // past the braces by then.
    int32_t type_position = scan_.pos;
    LayoutText quoted;
    // A quoted text alone is short for a text statement: 'Name:' equals text{text='Name:'}.
    if (scan_.quoted_read(quoted)) {
      type = u"text";
      props[u"text"] = std::move(quoted);
    } else {
      if (!scan_.name_read(type, true)) return fail(kLayoutErrorTypeExpected);
      scan_.spaces_skip();
      if (scan_.take(u'{')) {
        scan_.spaces_skip();
        // Testing for the brace here covers empty braces and a ";" before the closing brace.
        while (!scan_.take(u'}')) {
          LayoutText name;
          if (!scan_.name_read(name, false)) return fail(kLayoutErrorPropertyExpected);
          scan_.spaces_skip();
          LayoutText value;
          if (scan_.take(u'=')) {
            scan_.spaces_skip();
            // A value must be a number or a quoted text. A property without "=" keeps an empty
            // value, which layout_has still finds.
            if (!scan_.number_read(value) && !scan_.quoted_read(value)) return fail(kLayoutErrorValueExpected);
          }
          // A property written twice keeps the later value.
          props[std::move(name)] = std::move(value);
          scan_.spaces_skip();
          if (scan_.take(u';')) {
            scan_.spaces_skip();
            continue;
          }
          if (scan_.peek() == u'}') continue;
          return fail(kLayoutErrorSemicolonOrBrace);
        }
      } else if (!scan_.at_end() && scan_.peek() != u';') {
        return fail(kLayoutErrorBraceOrSemicolon);
      }
    }
    if (!build(type, type_position, props)) return false;
    scan_.spaces_skip();
    if (scan_.take(u';')) {
      scan_.spaces_skip();
      continue;
    }
    if (scan_.at_end()) return true;
    return fail(kLayoutErrorSemicolon);
  }
}

// Checks the type and the limits first, then handles the container statements that return at once,
// and last makes a control, to which common_apply adds the shared properties. Nothing has been
// added to the form when one of the checks fails. A group-start returns before common_apply, so it
// takes its title and no other property.
bool LayoutReader::build(const LayoutText& type, int32_t type_position, LayoutProperties& props) {
  static const char16_t* const kKnown[] = {u"text",  u"edit",      u"checkbox",  u"button",       u"radio",
                                           u"divider", u"spacer",  u"combo",     u"list",         u"scroll",
                                           u"glyph", u"color",     u"bar-start", u"bar-stop",     u"folder-start",
                                           u"cb-start", u"cb-stop", u"group-start", u"group-stop", u"texture"};
  bool known = false;
  for (const char16_t* k : kKnown) known = known || type == k;
  // A class the layers above registered is made by its class name.
  const ControlFactory* registered = nullptr;
  if (!known) {
    std::string name;
    for (char16_t ch : type) name.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    registered = control_factory_find_name(name.c_str());
  }
  if (!known && !registered) {
    scan_.pos = type_position;
    fail(kLayoutErrorInvalidType);
    error_ += type;
    return false;
  }
  bool opens = type == u"bar-start" || type == u"group-start";
  // These types can push an entry on the form's container stack, so the depth is checked before
  // anything is opened. Containers opened by the caller before parsing count as well.
  if ((opens || type == u"cb-start") && static_cast<int32_t>(form_.containers.size()) >= kLayoutNestingLimit) {
    scan_.pos = type_position;
    return fail(kLayoutErrorTooDeep);
  }
  // These five only steer containers and do not count against the control limit; a bar-start or
  // group-start does.
  bool builds = type != u"bar-stop" && type != u"folder-start" && type != u"cb-start" && type != u"cb-stop" &&
                type != u"group-stop";
  if (builds && built_ >= kLayoutControlLimit) {
    scan_.pos = type_position;
    return fail(kLayoutErrorTooManyControls);
  }

  // The statement's layout flags.
  FlagWord<LayoutFlag> flags;
  if (!layout_has(props, u"samerow")) flags.add(LayoutFlag::NewRow);
  if (layout_has(props, u"indent")) flags.add(LayoutFlag::Indent);
  if (const LayoutText* group = layout_prop(props, u"widthgroup")) {
    int32_t n = layout_int(*group);
    // A widthgroup from 1 to 7 joins that group; anything else, the bare word included, means a
    // fixed width.
    flags.add((n >= 1 && n <= 7) ? layout_width_group(n) : LayoutFlag::FixedWidth);
  }
  const LayoutText* text_prop = layout_prop(props, u"text");
  LayoutText text = text_prop ? *text_prop : LayoutText();
  // Must be taken before the new control is added, since control_last would then return that one.
  // common_apply uses it as the master of a dependency.
  Control* previous = form_.control_last();
  Control* c = nullptr;

  if (type == u"bar-stop") {
    form_.drawer_close();
    return true;
  }
  if (type == u"folder-start") {
    form_.folder_add(text_prop ? text.c_str() : nullptr);
    return true;
  }
  if (type == u"cb-start") {
    form_.checkbox_container_open();
    return true;
  }
  if (type == u"cb-stop" || type == u"group-stop") {
    form_.container_close();
    return true;
  }
  if (type == u"group-start") {
    Groupbox* g = form_.groupbox_add(LayoutFlag::NewRow, nullptr, nullptr, nullptr);
    g->title = layout_wide(text);
    ++built_;
    return true;
  }

  if (type == u"text") {
    flags.add(LayoutFlag::FixedWidth);
    bool center = layout_has(props, u"center");
    bool right = layout_has(props, u"right");
    if (layout_has(props, u"fancy")) {
      c = form_.fancy_text_add(flags, text.c_str(),
                               center ? TextBox::kAlignCentre : right ? TextBox::kAlignRight : 0);
    } else {
      TextControl* t = form_.text_add_wide(flags, text.c_str());
      if (center) {
        t->text_box.alignment_set(TextBox::kAlignCentre);
      } else if (right) {
        t->text_box.alignment_set(TextBox::kAlignRight);
      }
      const LayoutText* style = layout_prop(props, u"style");
      if (style && layout_int(*style) == 1) t->large_set();
      c = t;
    }
  } else if (type == u"edit") {
    c = edit_build(flags, text, props);
  } else if (type == u"checkbox" || type == u"radio") {
    CheckboxControl* box;
    if (type == u"radio") {
      RadioControl* r = form_.radio_add(flags, "");
      if (const LayoutText* group = layout_prop(props, u"group")) r->group = layout_int(*group);
      box = r;
    } else {
      box = form_.checkbox_add(flags, "");
      if (layout_has(props, u"right")) box->caption_box.alignment_set(TextBox::kAlignRight);
    }
    box->text_set_wide(text.c_str());
    if (layout_has(props, u"checked")) box->checked_set(true);
    if (layout_has(props, u"advance")) box->check_flags.add(CheckFlag::FocusNextWhenChecked);
    c = box;
  } else if (type == u"button") {
    if (layout_has(props, u"brab")) flags.add(LayoutFlag::ButtonRow);
    if (layout_has(props, u"center")) {
      flags.add(LayoutFlag::FixedWidth | LayoutFlag::NaturalWidth | LayoutFlag::CentreRow);
    }
    // Created without a caption and given its UTF-16 text afterwards, so the balloon title that
    // button_add derives stays empty until common_apply sets one.
    ButtonControl* b = form_.button_add(flags, "");
    b->text_set_wide(text.c_str());
    if (layout_has(props, u"default")) b->default_set(true);
    if (const LayoutText* topic = layout_prop(props, u"showhelp")) {
      b->button_flags.add(ButtonFlag::HelpButton);
      b->help_edit().topic = layout_narrow(*topic, kLayoutCodePage);
      b->picture.set_borrowed(&g_picture_help);
    }
    // Comes after showhelp, so a picture named here takes the place of the help picture. -1 to -4
    // are the shared pictures; other numbers go to icon_set.
    if (const LayoutText* icon = layout_prop(props, u"icon")) {
      switch (int32_t n = layout_int(*icon)) {
        case -1: b->picture.set_borrowed(&g_picture_ok); break;
        case -2: b->picture.set_borrowed(&g_picture_no); break;
        case -3: b->picture.set_borrowed(&g_picture_cancel); break;
        case -4: b->picture.set_borrowed(&g_picture_abort); break;
        default: b->icon_set(n); break;
      }
    }
    c = b;
  } else if (type == u"divider") {
    c = form_.divider_add(flags);
  } else if (type == u"spacer") {
    const LayoutText* amount = layout_prop(props, u"amount");
    c = form_.spacer_add(amount ? layout_double(*amount, 0.33) : 0.33, LayoutFlag::NewRow);
  } else if (type == u"combo") {
    c = combo_build(flags, text, props);
  } else if (type == u"list") {
    c = list_build(flags, props);
  } else if (type == u"scroll") {
    c = scroll_build(flags, props);
  } else if (type == u"glyph") {
    c = form_.glyph_combobox_add(flags);
  } else if (type == u"color") {
    // The format first: the value is read in it.
    const LayoutText* format = layout_prop(props, u"format");
    c = form_.color_add(flags, format ? layout_int(*format) : 1);
    if (const LayoutText* color = layout_prop(props, u"color")) c->value_set(layout_wide_var(*color));
  } else if (type == u"bar-start") {
    // The result is null when the tools make no drawer; the container is open all the same, and
    // common_apply is skipped.
    c = form_.drawer_add(LayoutFlag::NewRow);
  } else if (type == u"texture") {
    c = form_.texture_add(flags);
  } else if (registered) {
    c = form_.add(registered->create(), flags);
    if (c && text_prop) c->text_set_wide(text.c_str());
  }
  ++built_;
  if (c) common_apply(c, props, previous);
  return true;
}

// dirspec wins over filespec, and filespec with multiline gives a file list instead of a single
// file field. The text is set last, after the limit, the numeric range and the other settings are
// in place.
Control* LayoutReader::edit_build(FlagWord<LayoutFlag> flags, const LayoutText& text, const LayoutProperties& props) {
  Editbox* e;
  const LayoutText* multiline = layout_prop(props, u"multiline");
  if (layout_has(props, u"dirspec")) {
    e = form_.folder_field_add(flags);
  } else if (const LayoutText* filespec = layout_prop(props, u"filespec")) {
    if (multiline) {
      e = form_.file_list_add(flags);
    } else {
      e = form_.file_field_add(flags);
      static const char16_t* const kFilters[] = {
          u"Text Files (*.txt)", u"Text Log Files (*.log;*.txt)", u"Image Files (*.jpg;*.gif;*.png)",
          u"HTML Files (*.htm;*.html)"};
      int32_t kind = layout_int(*filespec);
      // Kind 2 gives "Text Log Files (*.log;*.txt)|*.log;*.txt|All Files (*.*)|*.*". Other numbers
      // leave the field's own filter.
      if (kind >= 1 && kind <= 4) {
        // Pairs of a title and its patterns, then "All Files".
        LayoutText filter = kFilters[kind - 1];
        // The pattern is what stands between the brackets of the title; the length leaves out the
        // part up to the opening bracket and the closing one. It must be cut before the title is
        // extended.
        LayoutText pattern = kind == 4 ? LayoutText(u"*.htm;*.html")
                                       : filter.substr(filter.find(u'(') + 1, filter.size() - filter.find(u'(') - 2);
        filter += u'|';
        filter += pattern;
        filter += u"|All Files (*.*)|*.*";
        e->file_filter = layout_wide(filter);
      }
    }
  } else {
    e = form_.editbox_add(flags);
    if (multiline) e->edit_options.add(EditOption::MultiLine);
  }
  if (multiline) {
    int32_t lines = layout_int(*multiline);
    // A bare multiline reads as 0 and leaves the height as it is. A line count fixes the height,
    // so the box must not fill its row as well.
    if (lines > 0) {
      e->state_set(ControlState::FillsRowHeight, false);
      e->height_lines = lines;
    }
  }
  if (layout_has(props, u"fixed")) e->fixed_pitch_set(true);
  if (layout_has(props, u"password")) e->password_set();
  const LayoutText* incdec = layout_prop(props, u"incdec");
  if (incdec) {
    std::vector<double> numbers = layout_numbers(*incdec);
    e->numeric_with_buttons_set(e->value_minimum, e->value_maximum);
    // incdec=2 is a step kind; incdec='0,100' is a range, and '0,100,5' adds the step 5. A bare
    // incdec keeps the field's present limits.
    if (numbers.size() == 1) {
      e->value_step_kind = static_cast<ValueStepKind>(static_cast<int32_t>(std::lround(numbers[0])));
    } else if (numbers.size() >= 2) {
      e->value_range_set(numbers[0], numbers[1]);
      if (numbers.size() >= 3) e->value_step = numbers[2];
    }
  }
  if (const LayoutText* label = layout_prop(props, u"label")) e->label = layout_wide(*label);
  if (const LayoutText* limit = layout_prop(props, u"limit")) e->limit_set(layout_int(*limit));
  if (layout_has(props, u"wide") && !incdec) {
    e->text_set_wide(text.c_str());
  } else {
    e->text_set(layout_narrow(text, e->code_page_get()).c_str());
  }
  return e;
}

// The settings come in layers: the kind of field gives the defaults, storage may change them, and
// editable has the last word on typing. Entries and kind are set before the value is.
Control* LayoutReader::combo_build(FlagWord<LayoutFlag> flags, const LayoutText& text, const LayoutProperties& props) {
  Combobox* c;
  ComboKind kind = ComboKind::Text;
  bool editable = true;
  if (const LayoutText* font = layout_prop(props, u"fontspec")) {
    c = form_.font_field_add(flags, layout_font_families(*font), layout_contains_nocase(*font, "append"));
  } else if (layout_has(props, u"charsetspec")) {
    c = form_.charset_combobox_add(flags);
    editable = false;
    kind = ComboKind::Data;
  } else {
    c = form_.combobox_add_editable(flags);
  }
  // id, index and alias also make the box pick-only, while text changes the kind alone. An unknown
  // word changes nothing.
  if (const LayoutText* storage = layout_prop(props, u"storage")) {
    if (layout_equal_nocase(*storage, "id")) {
      kind = ComboKind::Data;
      editable = false;
    } else if (layout_equal_nocase(*storage, "index")) {
      kind = ComboKind::Index;
      editable = false;
    } else if (layout_equal_nocase(*storage, "alias")) {
      kind = ComboKind::EntryText;
      editable = false;
    } else if (layout_equal_nocase(*storage, "text")) {
      kind = ComboKind::Text;
    }
  }
  if (const LayoutText* label = layout_prop(props, u"label")) c->label = layout_wide(*label);
  const LayoutText* sorted = layout_prop(props, u"sorted");
  if (const LayoutText* entries = layout_prop(props, u"entries")) {
    // Needs a true value such as sorted=1; the bare word is an empty text, which layout_bool reads
    // as false.
    layout_entries_add(c->list, *entries, sorted && layout_bool(*sorted));
  }
  if (const LayoutText* e = layout_prop(props, u"editable")) editable = layout_bool(*e);
  if (editable) {
    c->editable_set(true);
  } else {
    c->pick_only_set();
  }
  c->kind = kind;
  if (layout_has(props, u"wide")) {
    c->text_set_wide(text.c_str());
  } else if (!text.empty()) {
    c->value_set(layout_wide_var(text));
  }
  return c;
}

Control* LayoutReader::list_build(FlagWord<LayoutFlag> flags, const LayoutProperties& props) {
  Listbox* l = form_.listbox_add(flags);
  if (const LayoutText* caption = layout_prop(props, u"caption")) {
    l->texts[0] = layout_wide(*caption);
    l->caption.text = l->texts[0];
  }
  if (const LayoutText* entries = layout_prop(props, u"entries")) layout_entries_add(*l, *entries, false);
  if (layout_has(props, u"dclick")) l->list_flags.add(ListFlag::DoubleClickEnds);
  if (const LayoutText* storage = layout_prop(props, u"storage")) {
    static const struct {
      const char* word;
      ListValueKind kind;
    } kKinds[] = {{"id", ListValueKind::FocusedData},
                  {"index", ListValueKind::FocusedIndex},
                  {"alias", ListValueKind::FocusedText},
                  {"text", ListValueKind::FocusedDataText},
                  {"all", ListValueKind::JoinedTexts}};
    // A word not in the table leaves the kind set by listbox_add, FocusedDataText.
    for (const auto& k : kKinds) {
      if (layout_equal_nocase(*storage, k.word)) l->value_kind = k.kind;
    }
  }
  if (const LayoutText* buttons = layout_prop(props, u"fb")) {
    // Comma-separated button names, each compared exactly.
    size_t start = 0;
    // The pieces are not trimmed, so 'add,delete' gives two buttons but 'add, delete' only the
    // first. After the last piece start is one past the size, which ends the loop.
    while (start <= buttons->size()) {
      size_t end = buttons->find(u',', start);
      if (end == LayoutText::npos) end = buttons->size();
      const LayoutText piece = buttons->substr(start, end - start);
      if (piece == u"add") l->add_button_add(1);
      if (piece == u"delete") l->delete_button_add(1);
      if (piece == u"move") l->move_buttons_add(6);
      if (piece == u"rename") l->rename_button_add(1);
      start = end + 1;
    }
  }
  if (const LayoutText* selection = layout_prop(props, u"selection")) l->value_set(layout_wide_var(*selection));
  return l;
}

Control* LayoutReader::scroll_build(FlagWord<LayoutFlag> flags, const LayoutProperties& props) {
  Scrollbar* s = form_.scrollbar_add(flags);
  s->focusable_set(true);
  s->vertical_set(layout_has(props, u"vertical"));
  const LayoutText* min = layout_prop(props, u"min");
  const LayoutText* max = layout_prop(props, u"max");
  int32_t low = min ? layout_int(*min) : 0;
  int32_t high = max ? layout_int(*max) : 100;
  // The range goes in first, because the page size is clamped against it and the position falls
  // back to its minimum.
  s->range_set(low, high);
  if (const LayoutText* notches = layout_prop(props, u"notches")) {
    int32_t count = layout_int(*notches);
    s->notches_set(count > 0 ? count : 0);
  }
  if (const LayoutText* bsize = layout_prop(props, u"bsize")) {
    // Widened to 64 bits because the difference of two 32-bit limits can exceed 32 bits: from
    // -2000000000 to 2000000000 it is 4000000000. The page ends up between 1 and the range, or at
    // 1 when the range is 0.
    int64_t range = static_cast<int64_t>(s->maximum) - s->minimum;
    int64_t size = layout_int(*bsize);
    if (size > range) size = range;
    if (size < 1) size = 1;
    s->page = static_cast<int32_t>(size);
  }
  // A click on the track jumps there: the bare word, or a true value.
  if (const LayoutText* leap = layout_prop(props, u"leaptoclick")) {
    // layout_bool alone would read the bare word as false, hence the test for an empty value.
    s->flags.set(ScrollbarFlag::PageJumps, leap->empty() || layout_bool(*leap));
  }
  const LayoutText* value = layout_prop(props, u"value");
  s->position_set(value ? layout_int(*value) : s->minimum, true);
  return s;
}

// Runs after the type's own builder, so the control's text is already there to be read. previous
// is the control that was last in the form before this one was added, and may be null.
void LayoutReader::common_apply(Control* c, const LayoutProperties& props, Control* previous) {
  // Dependencies: the first keyword that applies wins.
  static const struct {
    const char16_t* name;
    int32_t kind;
  } kLinked[] = {{u"depend_cb", 2}, {u"depend_eb", 4}, {u"depend_rb", 3}};
  bool done = false;
  for (const auto& k : kLinked) {
    const LayoutText* v = layout_prop(props, k.name);
    // A value of 0 switches the keyword off and lets the next one be tried.
    if (!v || *v == u"0") continue;
    c->dependency_edit().kind = k.kind;
    // The control before this one becomes the master if it is of the wanted type; otherwise the
    // dependency has its kind but gets no master here. So depend_cb belongs directly after its
    // checkbox.
    if (previous && previous->type_code() == k.kind) c->dependency_master_set(previous);
    if (*v == u"2") c->options_set(ControlOption::InvertedDependency, true);
    done = true;
    break;
  }
  if (!done) {
    if (const LayoutText* combo = layout_prop(props, u"depend_combo")) {
      int32_t n = layout_int(*combo);
      c->dependency_edit().kind = 6;
      // A negative number means the inverted condition: -3 stores 3 and inverts. INT32_MIN has no
      // positive counterpart in 32 bits, so it is replaced before std::abs can see it.
      c->dependency_edit().data = n == INT32_MIN ? INT32_MAX : std::abs(n);
      c->options_set(ControlOption::InvertedDependency, n < 0);
      if (previous && previous->type() == ControlType::Combobox) c->dependency_master_set(previous);
    } else if (const LayoutText* name = layout_prop(props, u"depend")) {
      LayoutText target = *name;
      // '~Name' depends on Name inverted. The mark is removed before the name is stored, and an
      // empty name gives kind 0 in place of 35.
      bool inverted = !target.empty() && target[0] == u'~';
      if (inverted) target.erase(0, 1);
      c->options_set(ControlOption::InvertedDependency, inverted);
      c->dependency_set(layout_narrow(target, kLayoutCodePage).c_str());
      c->dependency_edit().kind = target.empty() ? 0 : 35;
    }
  }
  if (layout_has(props, u"depend_ignore")) c->options_set(ControlOption::NeverDependencyMaster, true);

  uint32_t style = 0;
  if (layout_has(props, u"bold")) style |= 1;
  if (layout_has(props, u"italics")) style |= 2;
  if (layout_has(props, u"underline")) style |= 4;
  if (style) c->font_style_bits_add(style);

  // One scale applies: with several words given, the first in this order wins.
  if (layout_has(props, u"small")) {
    c->font_choice_edit().scale = kFormScaleSmall;
  } else if (layout_has(props, u"big")) {
    c->font_choice_edit().scale = kFormScaleBig;
  } else if (layout_has(props, u"large")) {
    c->font_choice_edit().scale = kFormScaleLarge;
  } else if (layout_has(props, u"huge")) {
    c->font_choice_edit().scale = kFormScaleHuge;
  }

  // When more than one statement has focus, the last one built holds it.
  if (layout_has(props, u"focus")) form_.focus_control = c;
  if (const LayoutText* tips = layout_prop(props, u"tips")) {
    c->balloon_edit().text = layout_marked_wide(*tips);
    if (const LayoutText* title = layout_prop(props, u"title")) c->balloon_edit().title = layout_marked_wide(*title);
  }
  if (const LayoutText* help = layout_prop(props, u"help")) {
    // This value asks for the control's own text as the topic, trimmed and without one closing
    // colon: " File name: " becomes "File name".
    if (*help == u"~*~") {
      String own;
      c->text_get(own);
      int a = 0, b = own.length;
      const char* s = own.c_str();
      while (a < b && (s[a] == ' ' || s[a] == '\r' || s[a] == '\n' || s[a] == '\t')) ++a;
      while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\r' || s[b - 1] == '\n' || s[b - 1] == '\t')) --b;
      if (b > a && s[b - 1] == ':') --b;
      c->help_edit().topic.assign(s + a, b - a);
    } else {
      c->help_edit().topic = layout_narrow(*help, kLayoutCodePage);
    }
  }
  if (const LayoutText* name = layout_prop(props, u"name")) c->identifier_set(layout_narrow(*name, kLayoutCodePage));
}

// The report: the error text, a blank line, and the text with the marker
// at the position; both outputs are optional.
void layout_error_report(const LayoutScanner& scan, const LayoutText& message, int32_t* error_position,
                         String* error_message) {
  if (error_position) *error_position = scan.pos;
  if (!error_message) return;
  LayoutText report = message;
  report += u"\r\n\r\n";
  int32_t at = scan.pos < 0 ? 0 : scan.pos > scan.n ? scan.n : scan.pos;
  report.append(scan.p, scan.p + at);
  report += kLayoutErrorMarker;
  report.append(scan.p + at, scan.p + scan.n);
  *error_message = layout_narrow(report, 0);
}

}  // namespace

bool FormBuilder::layout_parse(const char* text, int32_t* error_position, String* error_message) {
  String wide;
  const char* source = text ? text : "";
  // A null text is treated as an empty one. When the conversion fails there is no position to
  // give, so 0 is reported.
  if (!multibyte_to_wide(source, INT_MAX, &wide, kLayoutCodePage)) {
    if (error_position) *error_position = 0;
    if (error_message) *error_message = kLayoutErrorConversion;
    return false;
  }
  return layout_parse_wide(wide, error_position, error_message);
}

bool FormBuilder::layout_parse_wide(const String& wide, int32_t* error_position, String* error_message) {
  if (wide.length_wide() > kLayoutTextLimit) {
    if (error_position) *error_position = 0;
    if (error_message) *error_message = kLayoutErrorTooLong;
    return false;
  }
  LayoutReader reader(*this, wide);
  // On failure the controls already built stay in the form; clear would remove them together with
  // all the others.
  if (reader.run()) return true;
  layout_error_report(reader.scan_, reader.error_, error_position, error_message);
  return false;
}
