// CSS value checkers for layout and text: grid lines and track lists,
// alignment keywords, font families and font-variant keyword groups,
// counters and generated text, and animation timing functions and items.
#include "dulm/tw_css_validate.h"

#include <initializer_list>

#include "dulm/tw_css.h"
#include "dulm/tw_css_validate_internal.h"

// ---- Grid ----

bool css_line_names(Streng& s) {
  // A failed return leaves m unkept, so the scanner goes back to before "[". Names may be missing
  // altogether: "[]" passes, because the loop may run zero times.
  Mark m(s);
  if (!ch(s, '[')) return false;
  blanks(s);
  while (css_name_read(s, nullptr)) blanks(s);
  return ch(s, ']') && m.ok();
}

namespace {

// These two wrappers fix the flags of css_length_percentage, so that it can be passed as a plain
// bool (*)(Streng&) to minmax() and repeat_tail().
bool fr_length_percentage(Streng& s) { return css_length_percentage(s, kCssAllowFr); }
bool plain_length_percentage(Streng& s) { return css_length_percentage(s, 0); }

// any() matches a bare prefix, so "autox" is accepted up to "x". The caller must check what
// follows.
bool track_breadth(Streng& s) { return any(s, {"auto", "max-content", "min-content"}) || fr_length_percentage(s); }
bool inflexible_breadth(Streng& s) {
  return any(s, {"auto", "max-content", "min-content"}) || plain_length_percentage(s);
}

// The two checkers decide what each side may be. css_track_size() passes inflexible_breadth first
// and track_breadth second, so "minmax(100px, 1fr)" passes while a keyword or plain length is
// needed on the left.
bool minmax(Streng& s, bool (*first)(Streng&), bool (*second)(Streng&)) {
  Mark m(s);
  if (!lit(s, "minmax(")) return false;
  blanks(s);
  if (!first(s) || !bch(s, ',')) return false;
  blanks(s);
  if (!second(s)) return false;
  return bch(s, ')') && m.ok();
}

bool fit_content_function(Streng& s) {
  Mark m(s);
  if (!lit(s, "fit-content(")) return false;
  blanks(s);
  return css_length_percentage(s) && bch(s, ')') && m.ok();
}

// A fixed size: a length-percentage, or minmax() with a fixed side.
bool fixed_size(Streng& s) {
  // The two minmax() tries cover a fixed side on the left or on the right: "minmax(10px, auto)"
  // passes the first, "minmax(auto, 10px)" the second, and "minmax(auto, auto)" neither. The
  // failed first try puts the scanner back at "minmax(" for the second.
  return plain_length_percentage(s) || minmax(s, plain_length_percentage, track_breadth) ||
         minmax(s, inflexible_breadth, plain_length_percentage);
}

// Optional blanks and line names; always true.
void line_names_optional(Streng& s) {
  Mark m(s);
  blanks(s);
  // Without names the blanks are given back too. track_items() relies on this, as it needs to see
  // those blanks as the separator before its next item.
  if (css_line_names(s)) m.ok();
}

// "repeat(" head "," then one or more [line names] size, optional trailing
// names, ")".
bool repeat_tail(Streng& s, bool (*size)(Streng&)) {
  Mark m(s);
  if (!bch(s, ',')) return false;
  int sizes = 0;
  for (;;) {
    // Names read here stay read even when no size follows, which is how trailing names before ")"
    // are allowed. In "repeat(2, [a] 10px [b])" the second round keeps "[b]", finds no size and
    // leaves the loop with sizes at 1.
    line_names_optional(s);
    Mark item(s);
    blanks(s);
    if (!size(s)) {
      item.back();
      break;
    }
    item.ok();
    ++sizes;
  }
  // At least one size is needed, so "repeat(2, [a])" fails here and the whole tail is given back.
  return sizes > 0 && bch(s, ')') && m.ok();
}

bool track_repeat(Streng& s, bool (*size)(Streng&)) {
  Mark m(s);
  if (!lit(s, "repeat(")) return false;
  blanks(s);
  return css_integer(s, kCssNoSign) && repeat_tail(s, size) && m.ok();
}

bool auto_repeat(Streng& s) {
  Mark m(s);
  if (!lit(s, "repeat(")) return false;
  blanks(s);
  // Only fixed sizes may stand in an auto-fill or auto-fit repeat, so a track such as "auto" is
  // refused here though flexible_repeat() would take it.
  return any(s, {"auto-fill", "auto-fit"}) && repeat_tail(s, fixed_size) && m.ok();
}

bool fixed_repeat(Streng& s) { return track_repeat(s, fixed_size); }
bool flexible_repeat(Streng& s) { return track_repeat(s, css_track_size); }

// Items separated by blanks, each followed by optional line names; at
// least one.
int track_items(Streng& s, bool (*item)(Streng&)) {
  // Returns the number of items read and leaves the scanner after the last one and its names.
  // Blanks before something that is not an item are given back, so callers must skip them
  // themselves.
  int count = 0;
  for (;;) {
    Mark m(s);
    // Two items need a blank between them unless line names have just closed: "10px[a]20px" gives
    // two items, while "10px20px" stops after the first with the scanner before "20px".
    if (count > 0 && blanks(s) == 0 && peek(s, -1) != ']') return count;
    blanks(s);
    if (!item(s)) return count;
    m.ok();
    line_names_optional(s);
    ++count;
  }
}

bool fixed_item(Streng& s) { return fixed_repeat(s) || fixed_size(s); }
bool track_item(Streng& s) { return flexible_repeat(s) || css_track_size(s); }

bool auto_track_list(Streng& s) {
  Mark m(s);
  if (css_line_names(s)) blanks(s);
  // The count is ignored because fixed tracks before the auto repeat are optional. In "100px
  // repeat(auto-fill, 50px)" the list stops after "100px", since fixed_repeat() wants an integer
  // count, and auto_repeat() then takes the rest.
  track_items(s, fixed_item);
  blanks(s);
  if (!auto_repeat(s)) return false;
  line_names_optional(s);
  Mark rest(s);
  // Fixed tracks after the auto repeat are optional as well, but need a blank first. If none
  // follow, only the blanks are given back and the list still counts as read.
  if (blanks(s) > 0 && track_items(s, fixed_item) > 0)
    rest.ok();
  else
    rest.back();
  return m.ok();
}

bool name_repeat(Streng& s) {
  Mark m(s);
  if (!lit(s, "repeat(")) return false;
  blanks(s);
  if (!lit(s, "auto-fill")) {
    double v;
    int start = s.pos;
    if (!css_integer(s, kCssNoSign)) return false;
    // css_integer() only reports a match, so the count's own text is read again by number_read()
    // to get its value. A count of 0 gives v < 1 and is refused.
    Streng n;
    n.buffer.assign(s.buffer.data + start, s.pos - start);
    if (!number_read(n, &v, false) || v < 1) return false;
  }
  if (!bch(s, ',')) return false;
  int names = 0;
  for (;;) {
    Mark item(s);
    blanks(s);
    if (!css_line_names(s)) {
      item.back();
      break;
    }
    item.ok();
    ++names;
  }
  return names > 0 && bch(s, ')') && m.ok();
}

// Unlike the names inside name_repeat(), the entries here must be separated by blanks: "[a][b]"
// stops after "[a]" and leaves "[b]" to the caller.
bool subgrid_name_list(Streng& s) {
  int count = 0;
  for (;;) {
    Mark m(s);
    if (count > 0 && blanks(s) == 0) break;
    blanks(s);
    if (!css_line_names(s) && !name_repeat(s)) break;
    m.ok();
    ++count;
  }
  return count > 0;
}

}  // namespace

bool css_track_size(Streng& s) {
  // The functions are tried before the bare breadths, and each gives back what it read when it
  // fails, so every try starts at the same place.
  return fit_content_function(s) || minmax(s, inflexible_breadth, track_breadth) || track_breadth(s);
}

bool css_track_list(Streng& s) {
  Mark m(s);
  if (css_line_names(s)) blanks(s);
  return track_items(s, track_item) > 0 && m.ok();
}

bool css_template_rows_columns(Streng& s) {
  if (any_word(s, {"none", "masonry"})) return true;
  Mark m(s);
  if (lit(s, "subgrid")) {
    Mark names(s);
    // The name list is optional. When it does not match, the scanner returns to just after
    // "subgrid", and the keyword alone is accepted.
    if (blanks(s) > 0 && subgrid_name_list(s)) names.ok();
    return m.ok();
  }
  // The form with an auto repeat counts only if it uses up the input. Otherwise the ordinary list
  // is tried, which takes repeats with an integer count only and may leave text behind.
  if (whole(s, auto_track_list)) return m.ok();
  return m.pass(css_track_list(s));
}

bool css_grid_line(Streng& s) {
  if (any_word(s, {"auto"})) return true;
  Mark m(s);
  bool span = false, name = false, number = false;
  // Up to three parts in any order, each kind at most once and separated by blanks, as in "span 2
  // foo" or "foo 2". "span" is tested before the name so that its first use counts as the keyword.
  for (int i = 0; i < 3; ++i) {
    Mark item(s);
    if (i > 0 && blanks(s) == 0) break;
    if (!span && any_word(s, {"span"})) {
      span = true;
    } else if (!number && css_integer(s)) {
      number = true;
    } else if (!name && css_name_read(s, nullptr)) {
      name = true;
    } else {
      item.back();
      break;
    }
    item.ok();
  }
  // "span" by itself is not a line; it needs a number or a name beside it.
  return (name || number) && m.ok();
}

bool css_width_keywords(Streng& s) {
  return fit_content_function(s) ||
         any_alone(s,
                   {"auto", "max-content", "min-content", "fit-content", "-webkit-max-content", "-moz-max-content"}) ||
         css_length_percentage(s);
}

bool css_width_keywords_whole(Streng& s) { return whole(s, css_width_keywords); }

// ---- Alignment ----

namespace {

bool baseline_position(Streng& s) {
  Mark m(s);
  // "first" and "last" are only valid with a blank and "baseline" after them; alone they fail and
  // are given back.
  if (any(s, {"first", "last"})) {
    if (blanks(s) == 0 || !lit(s, "baseline")) return false;
    return m.ok();
  }
  return m.pass(lit(s, "baseline"));
}

bool overflow_position(Streng& s, std::initializer_list<const char*> words) {
  Mark m(s);
  // The blank is demanded only when "safe" or "unsafe" was read: "safe center" and "center" pass,
  // "safecenter" does not.
  if (any(s, {"unsafe", "safe"}) && blanks(s) == 0) return false;
  // The first word that is a prefix wins, so a list in which one word begins another must put the
  // longer one first.
  for (const char* w : words) {
    if (lit(s, w)) return m.ok();
  }
  return false;
}

}  // namespace

bool css_content_alignment(Streng& s) {
  // "safe" and "unsafe" go only with the positions in the last list, so "safe stretch" and "safe
  // baseline" are refused.
  return any(s, {"normal", "space-between", "space-around", "space-evenly", "stretch"}) || baseline_position(s) ||
         overflow_position(s, {"center", "start", "end", "flex-start", "flex-end"});
}

bool css_self_alignment(Streng& s) {
  return any(s, {"normal", "stretch"}) || baseline_position(s) ||
         overflow_position(s, {"center", "start", "end", "self-start", "self-end", "flex-start", "flex-end"});
}

bool css_items_alignment(Streng& s) { return lit(s, "auto") || css_self_alignment(s); }

// ---- Fonts ----

bool css_font_family_list(Streng& s) {
  Mark m(s);
  for (;;) {
    blanks(s);
    if (!css_string(s)) {
      int start = s.pos;
      // The run takes in spaces, so an unquoted family of several words is one entry. Any other
      // character, such as "_", ends it and makes the list fail at the comma or end check below.
      while (!end(s) && peek(s) != ',' && (is_letter(peek(s)) || is_digit(peek(s)) || peek(s) == '-' || peek(s) == ' '))
        ++s.pos;
      bool letters = false;
      // An entry without a visible character is refused. This catches an empty value, a doubled
      // comma and a trailing comma, since each leaves an empty run.
      for (int i = start; i < s.pos; ++i) letters = letters || s.buffer.data[i] != ' ';
      if (!letters) return false;
    }
    blanks(s);
    if (!ch(s, ',')) break;
  }
  return end(s) && m.ok();
}

namespace {

// A set of keyword groups: each keyword followed by a blank or the end, at
// most one keyword of each group, at least one, and the value used up.
bool keyword_groups(Streng& s, std::initializer_list<std::initializer_list<const char*>> groups) {
  Mark m(s);
  unsigned used = 0;
  int count = 0;
  for (;;) {
    blanks(s);
    if (end(s)) break;
    // Each group owns the bit of its place in the list, so an unsigned must have a bit for every
    // group passed in.
    unsigned bit = 1;
    bool found = false;
    for (auto group : groups) {
      // A used group is skipped, so a second keyword from it matches nothing and the value fails.
      // For css_font_east_asian(), "jis78 ruby" passes but "jis78 simplified" does not, as both
      // belong to the second group.
      if (!(used & bit) && any_alone(s, group)) {
        used |= bit;
        found = true;
        break;
      }
      bit <<= 1;
    }
    if (!found) return false;
    ++count;
  }
  return count > 0 && m.ok();
}

// One of the words standing alone, then only blanks up to the end; the
// position is left alone when that is not so.
bool font_keyword_to_end(Streng& s, std::initializer_list<const char*> words) {
  Mark m(s);
  return any_alone(s, words) && end_after_blanks(s) && m.ok();
}

}  // namespace

bool css_font_caps(Streng& s) {
  Mark m(s);
  return any_alone(s, {"normal", "small-caps", "all-small-caps", "petite-caps", "all-petite-caps", "unicase",
                       "titling-caps"}) &&
         end_after_blanks(s) && m.ok();
}

bool css_font_east_asian(Streng& s) {
  // "normal" must stand alone: it is in none of the groups, so "normal ruby" fails both tries.
  return font_keyword_to_end(s, {"normal"}) ||
         keyword_groups(s, {{"ruby"},
                            {"jis78", "jis83", "jis90", "jis04", "simplified", "traditional"},
                            {"full-width", "proportional-width"}});
}

bool css_font_ligatures(Streng& s) {
  return font_keyword_to_end(s, {"normal", "none"}) ||
         keyword_groups(s, {{"common-ligatures", "no-common-ligatures"},
                            {"discretionary-ligatures", "no-discretionary-ligatures"},
                            {"historical-ligatures", "no-historical-ligatures"},
                            {"contextual", "no-contextual"}});
}

bool css_font_numeric(Streng& s) {
  return font_keyword_to_end(s, {"normal"}) || keyword_groups(s, {{"lining-nums", "oldstyle-nums"},
                                                                  {"proportional-nums", "tabular-nums"},
                                                                  {"diagonal-fractions", "stacked-fractions"},
                                                                  {"ordinal"},
                                                                  {"slashed-zero"}});
}

namespace {

// An alternates function: "name(" identifiers ")", one identifier or a
// comma list of them.
bool alternates_function(Streng& s, bool list) {
  // The caller has already read the name and "(", and a failure goes back to just after that "(",
  // not to the name.
  Mark m(s);
  do {
    blanks(s);
    if (!css_identifier_read(s, nullptr)) return false;
    blanks(s);
  } while (list && ch(s, ','));
  // The blank or end after ")" keeps functions apart from what follows, as any_alone() does for
  // keywords.
  return ch(s, ')') && (end(s) || is_blank(peek(s))) && m.ok();
}

}  // namespace

bool css_font_alternates(Streng& s) {
  if (font_keyword_to_end(s, {"normal"})) return true;
  Mark m(s);
  unsigned used = 0;
  int count = 0;
  for (;;) {
    blanks(s);
    if (end(s)) break;
    unsigned bit;
    if (!(used & 1) && any_alone(s, {"historical-forms"})) {
      bit = 1;
    } else {
      int f = any(s, {"stylistic(", "styleset(", "character-variant(", "swash(", "ornaments(", "annotation("});
      if (!f) return false;
      // f runs from 1 to 6, so the functions use bits 2 to 7 and cannot meet bit 0 of
      // "historical-forms": "stylistic(" gives 2u << 1 = 4, "annotation(" gives 128.
      bit = 2u << f;
      // Only "styleset(" (2) and "character-variant(" (3) may hold a comma list.
      if ((used & bit) || !alternates_function(s, f == 2 || f == 3)) return false;
    }
    used |= bit;
    ++count;
  }
  return count > 0 && m.ok();
}

bool css_font_variant(Streng& s) {
  if (font_keyword_to_end(s, {"normal", "none"})) return true;
  Mark m(s);
  // The keyword groups of the caps, East Asian, ligatures and numeric sets,
  // and the alternates; each group at most once.
  static const std::initializer_list<const char*> kGroups[] = {
      {"small-caps", "all-small-caps", "petite-caps", "all-petite-caps", "unicase", "titling-caps"},
      {"ruby"},
      {"jis78", "jis83", "jis90", "jis04", "simplified", "traditional"},
      {"full-width", "proportional-width"},
      {"common-ligatures", "no-common-ligatures"},
      {"discretionary-ligatures", "no-discretionary-ligatures"},
      {"historical-ligatures", "no-historical-ligatures"},
      {"contextual", "no-contextual"},
      {"lining-nums", "oldstyle-nums"},
      {"proportional-nums", "tabular-nums"},
      {"diagonal-fractions", "stacked-fractions"},
      {"ordinal"},
      {"slashed-zero"},
      {"historical-forms"},
  };
  // The 14 rows of kGroups use bits 0 to 13 and the functions bits 17 to 22. A table of more than
  // 17 rows would run into the function bits and refuse valid combinations.
  uint32_t used = 0;
  int count = 0;
  for (;;) {
    blanks(s);
    if (end(s)) break;
    bool found = false;
    uint32_t bit = 1;
    for (const auto& group : kGroups) {
      if (!(used & bit) && any_alone(s, group)) {
        used |= bit;
        found = true;
        break;
      }
      bit <<= 1;
    }
    if (!found) {
      int f = any(s, {"stylistic(", "styleset(", "character-variant(", "swash(", "ornaments(", "annotation("});
      // "stylistic(" gives 0x10000 << 1, which is bit 17. With f at 0 the bit is meaningless, but
      // the next line returns before using it.
      bit = 0x10000u << f;
      if (!f || (used & bit) || !alternates_function(s, f == 2 || f == 3)) return false;
      used |= bit;
    }
    ++count;
  }
  return m.pass(count > 0);
}

// ---- Counters and generated text ----

namespace {

// symbols() goes first, so that its name is not offered to the identifier reader while the "(" is
// left behind.
bool counter_style(Streng& s) { return css_symbols(s) || css_identifier_read(s, nullptr); }

}  // namespace

bool css_counter(Streng& s) {
  Mark m(s);
  // The "(" in both words keeps "counter(" from matching the start of "counters(", so kind is
  // reliably 1 or 2.
  int kind = any(s, {"counter(", "counters("});
  if (!kind) return false;
  blanks(s);
  if (!css_identifier_read(s, nullptr)) return false;
  // Only counters() has a separator string, and there it is required: 'counters(item, ".")'
  // passes, "counters(item)" does not. The style after it is optional in both forms.
  if (kind == 2) {
    if (!bch(s, ',')) return false;
    blanks(s);
    if (!css_string(s)) return false;
  }
  if (bch(s, ',')) {
    blanks(s);
    if (!counter_style(s)) return false;
  }
  return bch(s, ')') && m.ok();
}

bool css_symbols(Streng& s) {
  Mark m(s);
  if (!lit(s, "symbols(")) return false;
  blanks(s);
  // The type word is required here. The symbols after it are strings or images in any number, and
  // the loop ends at ")" or at the first thing that is neither.
  if (!any_word(s, {"cyclic", "numeric", "alphabetic", "symbolic", "fixed"})) return false;
  for (;;) {
    blanks(s);
    if (ch(s, ')')) return m.ok();
    if (!css_string(s) && !css_image(s)) return false;
  }
}

bool css_symbol_or_string(Streng& s) { return css_symbols(s) || css_string(s) || css_name_read(s, nullptr); }

bool css_leader(Streng& s) {
  Mark m(s);
  if (!lit(s, "leader(")) return false;
  // No blanks are skipped inside these parentheses, so "leader( dotted )" is refused.
  if (!any(s, {"dotted", "solid", "space"}) && !css_string(s)) return false;
  return ch(s, ')') && m.ok();
}

bool css_attr(Streng& s) {
  Mark m(s);
  if (!lit(s, "attr(")) return false;
  blanks(s);
  // Only a single name is accepted; anything more before ")", such as a comma and a fallback,
  // fails.
  return css_name_read(s, nullptr) && bch(s, ')') && m.ok();
}

bool css_emphasis_style(Streng& s) {
  Mark m(s);
  if (lit(s, "none") || css_string(s)) return end_after_blanks(s) && m.ok();
  bool fill = false, shape = false;
  for (int i = 0; i < 2; ++i) {
    Mark item(s);
    // The two words need a blank between them. "filleddot" leaves the loop with "dot" unread, and
    // the end check then refuses it.
    if (i > 0 && blanks(s) == 0) break;
    if (!fill && any(s, {"filled", "open"})) {
      fill = true;
    } else if (!shape && any(s, {"dot", "circle", "double-circle", "triangle", "sesame"})) {
      shape = true;
    } else {
      item.back();
      break;
    }
    item.ok();
  }
  // A repeated kind is left unread by the loop, so "open filled" fails at the end check, while
  // "open dot" and "dot open" both pass.
  return (fill || shape) && end_after_blanks(s) && m.ok();
}

// ---- Animation ----

bool css_timing_function(Streng& s) {
  // These words must be the whole rest of the text, so s has to hold one item only, and "ease"
  // cannot match the start of "ease-in".
  if (any_whole(s, {"linear", "ease", "ease-in", "ease-out", "ease-in-out", "step-start", "step-end"})) return true;
  Mark m(s);
  if (lit(s, "steps(")) {
    blanks(s);
    if (!css_integer(s)) return false;
    // The second argument is optional, but after a comma it must be "start" or "end": "steps(4)"
    // and "steps(4, end)" pass, "steps(4,)" does not.
    if (bch(s, ',')) {
      blanks(s);
      if (!any(s, {"start", "end"})) return false;
    }
    blanks(s);
    return ch(s, ')') && end(s) && m.ok();
  }
  if (lit(s, "cubic-bezier(")) {
    for (int i = 0; i < 4; ++i) {
      // A comma is needed before all but the first number, and with the ")" check this makes
      // exactly four.
      if (i > 0 && !ch(s, ',')) return false;
      blanks(s);
      if (!number_read(s, nullptr, true)) return false;
      blanks(s);
    }
    return ch(s, ')') && m.ok();
  }
  return false;
}

bool css_animation_item(Streng& s) {
  Mark m(s);
  // The name comes last of all tries, because words like "ease" or "infinite" could otherwise be
  // taken for an animation name.
  if (css_timing_function(s)) return m.ok();
  if (any_whole(s, {"forwards", "backwards", "both", "infinite", "paused", "running"})) return m.ok();
  // whole() takes a plain function pointer, so a lambda without captures carries the kCssTimeSign
  // flag.
  if (whole(s, [](Streng& t) { return css_time(t, kCssTimeSign); })) return m.ok();
  if (number_read(s, nullptr, true) && end_after_blanks(s)) return m.ok();
  // The number try may have moved the scanner without reaching the end, as with "2x", so the name
  // must be tried from the start again. back() spends the mark, and pass() arms it again if the
  // name fails too.
  m.back();
  return m.pass(css_name_read_whole(s, nullptr));
}
