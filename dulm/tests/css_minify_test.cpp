/*
 * Runs the CSS minifiers, and the readers and splitter for rules, tokens and values, over tables
 * of texts and compares the exact bytes that come out. The minifiers, the quoter and the comment
 * remover change a String in place, so each case works on a String of its own. The stream readers
 * move the position of a Streng instead, so calls on one stream carry on from where the last one
 * stopped and their order matters. The table loops use EXPECT checks, so a failing row prints its
 * input and the later rows still run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "dulm/tw_css.h"

namespace {

struct Case {
  const char* input;
  const char* expected;
};

// Ordinary rules and at-rules are shortened differently. A rule loses the blanks around its
// braces, colons and semicolons and its last ";", while an at-rule keeps single blanks there: "{
// color : red ; }" inside @media comes out unchanged, though the comma of "screen ,  print" still
// closes up.
TEST(CssMinify, StyleSheets) {
  const Case cases[] = {
      {"\r\n \t/*comment*/ \tdiv \r\n\t{\t \nfoo \r\t:\n \tbar \t; \rbaz : abc ; \r}\n\t/*comment*/\r span \r|\t"
       " it \r{\n\r nar \t: \rwal ; }\n\r/*comment*/ \t",
       "div{foo:bar;baz:abc}span | it{nar:wal}"},
      // Blanks around the commas of a selector list go; an empty rule stays.
      {"h1 ,\n h2 , h3\t{ }", "h1,h2,h3{}"},
      // An at-rule keeps its braces, shrinks its whitespace and ends at its
      // closing brace or its ";".
      {"@media screen ,  print {\n  div { color : red ; }\n}\np{a:b}",
       "@media screen,print { div { color : red ; } }p{a:b}"},
      {"@import url(a.css) ;\n  @charset \"x\";a{b:c}", "@import url(a.css) ;@charset \"x\";a{b:c}"},
      // A data URI keeps the ";" inside its parentheses.
      {"a { background : url(data:image/png;base64,AAA=) no-repeat ; }",
       "a{background:url(data:image/png;base64,AAA=) no-repeat}"},
      // An unterminated comment between rules ends the sheet there.
      {"a{b:c} /* open", "a{b:c}"},
      // A rule without its braces is dropped with everything after it.
      {"a{b:c} d{e:f", "a{b:c}"},
      {"a{b:c} d e", "a{b:c}"},
      // A comment inside a selector stays.
      {"a/*x*/b{c:d}", "a/*x*/b{c:d}"},
      // Strings are content: their blanks, commas, braces and "/*" stay, in
      // rules and in at-rules alike; braces in them and in comments close
      // nothing.
      {"a { content : \"a , b\" ; }", "a{content:\"a , b\"}"},
      {"a{content:\"}\"} b{c:d}", "a{content:\"}\"}b{c:d}"},
      {"a{content:'/* x */'}", "a{content:'/* x */'}"},
      {"a{content:'it\\'s { }'}", "a{content:'it\\'s { }'}"},
      {"a[title=\"x , {y\"] , b { c : d }", "a[title=\"x , {y\"],b{c:d}"},
      {"a{b:c /* } */ ; d:e}", "a{b:c;d:e}"},
      {"@import \"a , b.css\" ;", "@import \"a , b.css\" ;"},
      {"@font-face {  font-family : \"My  , Font\" }", "@font-face { font-family : \"My  , Font\" }"},
      {"@media print { a { content : \"}\" } }p{q:r}", "@media print { a { content : \"}\" } }p{q:r}"},
      {"", ""},
      {"   \r\n", ""},
  };
  for (const Case& c : cases) {
    String s(c.input);
    css_minify(s);
    EXPECT_EQ(bytes_of(s), c.expected) << "input: " << c.input;
  }
}

// Takes a bare declaration list, as in a style attribute, with no selector or braces. Only the
// edges of a name or value are trimmed: "a : b  c  ; " becomes "a:b  c", with both inner blanks
// kept. A ";" splits nothing inside a string or parentheses or after a backslash, which is why
// "\;b" stays one value.
TEST(CssMinify, Declarations) {
  const Case cases[] = {
      {"\t \nfoo\r\t:\n \tbar baz\n\r;\t ", "foo:bar baz"},
      {"foo: bar", "foo:bar"},
      // Two semicolons at the end both go; two between declarations stay.
      {"a:b;;", "a:b"},
      {"a:b;;c:d", "a:b;;c:d"},
      // Text after the last ";" without a ":" is dropped; so is a list
      // without any ":".
      {"a:b; junk", "a:b"},
      {"no colon here", ""},
      // Comments go wherever they are, strings or not.
      {"a/* x */:/**/b /* y", "a:b"},
      // ... but not inside strings.
      {"content : \"/* a */\" /* b */ ; x:y", "content:\"/* a */\";x:y"},
      {"content: 'a;b' ; x : \"c;d\"", "content:'a;b';x:\"c;d\""},
      {"a: url(x;y) ; b:c", "a:url(x;y);b:c"},
      {"a: \\;b; c:d", "a:\\;b;c:d"},
      {"a : b  c  ; ", "a:b  c"},
      {"", ""},
  };
  for (const Case& c : cases) {
    String s(c.input);
    css_minify_inline(s);
    EXPECT_EQ(bytes_of(s), c.expected) << "input: " << c.input;
  }
}

// Blanks next to a comma vanish, but a run of them elsewhere shrinks to one, since a blank in a
// selector has a meaning: " span \r|\t it " becomes "span | it". The quoted attribute value keeps
// its double blanks.
TEST(CssMinify, Selectors) {
  const Case cases[] = {
      {" span \r|\t it ", "span | it"},
      {"a[title=\"x  ,  y\"] ,\tb", "a[title=\"x  ,  y\"],b"},
      {"a ,\tb , c", "a,b,c"},
      {"\r\n", ""},
  };
  for (const Case& c : cases) {
    String s(c.input);
    css_selector_minify(s);
    EXPECT_EQ(bytes_of(s), c.expected) << "input: " << c.input;
  }
}

// The position moves to the ";" that ends the value, or to the end of the text when there is none.
// In "url(a;b);" the ";" at 5 lies within parentheses, so the answer is 8; in "\"it's;\";" the
// apostrophe opens no string inside double quotes, so it is 7.
TEST(CssMinify, ValueEnd) {
  struct EndCase {
    const char* text;
    // May lie past the end of the text: 7 in "abc" is brought back to the length, 3.
    int from;
    int expected;
  } cases[] = {
      {"red; x", 0, 3},     {"url(a;b);", 0, 8}, {"'a;b';", 0, 5},
      {"\"it's;\";", 0, 7}, {"a\\;b;", 0, 4},    {"a)b;c", 0, 3},  // a stray ")" does not take the depth below 0
      {"abc", 0, 3},        {"abc", 7, 3},
  };
  for (const auto& c : cases) {
    String s(c.text);
    int32_t pos = c.from;
    css_value_end(s, &pos);
    EXPECT_EQ(pos, c.expected) << c.text;
  }
}

TEST(CssMinify, Helpers) {
  // The old declarations lose their trailing blanks and line break before "; " is put in. An empty
  // style gets no separator, and appending an empty text adds none either, so no stray ";" arises.
  String style("color: red  \r\n");
  css_declaration_append(style, "white-space: pre-wrap");
  EXPECT_EQ(bytes_of(style), "color: red; white-space: pre-wrap");
  String empty;
  css_declaration_append(empty, "margin: 0");
  EXPECT_EQ(bytes_of(empty), "margin: 0");
  css_declaration_append(empty, "");
  EXPECT_EQ(bytes_of(empty), "margin: 0");

  // Double quotes are the default, even for a String never assigned, which becomes a pair of
  // quotes. A text that itself holds double quotes is wrapped in single ones, so its content needs
  // no change.
  String a("say \"hi\""), b("plain"), c;
  css_text_quote(a);
  css_text_quote(b);
  css_text_quote(c);
  EXPECT_EQ(bytes_of(a), "'say \"hi\"'");
  EXPECT_EQ(bytes_of(b), "\"plain\"");
  EXPECT_EQ(bytes_of(c), "\"\"");

  // Nothing takes the place of a comment, not even a blank, so its neighbours join up; an unclosed
  // one takes the rest of the text with it.
  String comments("a/* x */b/**/c/* open");
  css_comments_remove(comments);
  EXPECT_EQ(bytes_of(comments), "abc");

  // The arguments are the text, its length and the position of the supposed backslash. The
  // backslash escapes only when another character follows within the length and that character is
  // no line feed; in the last call position 0 holds the "a".
  EXPECT_TRUE(css_escape_is("\\a", 2, 0));
  EXPECT_FALSE(css_escape_is("\\\n", 2, 0));
  EXPECT_FALSE(css_escape_is("\\", 1, 0));
  EXPECT_FALSE(css_escape_is("a\\", 2, 0));
}

}  // namespace

namespace {

Streng stream_of(const char* text) {
  Streng s;
  s.buffer.assign_cstr(text);
  return s;
}

TEST(CssStream, RulesAndComments) {
  Streng s = stream_of(" /* a */ /**/ div , p { color : red ; } @media x { a { b:c } } @import y; e{");
  String selector, body;
  // The reader passes over the leading blanks and comments by itself and trims the outer blanks of
  // both parts, but minifies nothing. ASSERT ends the test on a failure because each later read
  // starts where this one stopped.
  ASSERT_TRUE(css_rule_read(s, &selector, &body));
  EXPECT_EQ(bytes_of(selector), "div , p");
  EXPECT_EQ(bytes_of(body), "color : red ;");
  // An at-rule arrives whole in the selector with an empty body, so callers can copy it as it
  // stands. It ends at the brace that matches its first one, not at the inner rule's "}".
  ASSERT_TRUE(css_rule_read(s, &selector, &body));
  EXPECT_EQ(bytes_of(selector), "@media x { a { b:c } }");
  EXPECT_TRUE(body.is_empty());
  ASSERT_TRUE(css_rule_read(s, &selector, &body));
  EXPECT_EQ(bytes_of(selector), "@import y;");
  EXPECT_FALSE(css_rule_read(s, &selector, &body));  // "e{" has no "}"
  EXPECT_TRUE(selector.is_empty());

  Streng open = stream_of("  /* never closed");
  // False tells of a comment that never closes, and the stream is at its end even so. Reaching the
  // end after closed comments, as below, is still a success.
  EXPECT_FALSE(css_space_and_comments_skip(open));
  EXPECT_TRUE(open.at_end());
  Streng blank = stream_of(" \t/* x */\r\n");
  EXPECT_TRUE(css_space_and_comments_skip(blank));
  EXPECT_TRUE(blank.at_end());
  Streng text = stream_of(" /**/ a");
  EXPECT_TRUE(css_space_and_comments_skip(text));
  EXPECT_EQ(text.pos, 6);
}

// The identifier reader drops the backslash of an escape without decoding it, so "-\31 x" copies
// "-31", while the name reader keeps the backslash and also takes ".". The whole-name reader fails
// unless the name reaches the end of the text. Ends count bytes, and each accented letter here
// takes two.
TEST(CssStream, TokenReaders) {
  using Reader = bool (*)(Streng&, OutputStream*);
  struct Case {
    const char* name;
    Reader reader;
    const char* input;
    bool ok;
    const char* copied;  // what the reader copies
    int end;             // the position afterwards
  } cases[] = {
      {"identifier", css_identifier_read, "color: red", true, "color", 5},
      {"identifier", css_identifier_read, "-webkit-box x", true, "-webkit-box", 11},
      {"identifier", css_identifier_read, "--custom", true, "--custom", 8},
      {"identifier", css_identifier_read, "-\\31 x", true, "-31", 4},
      {"identifier", css_identifier_read, "a\\:b", true, "a:b", 4},
      {"identifier", css_identifier_read, "_\xC3\xA9t\xC3\xA9", true, "_\xC3\xA9t\xC3\xA9", 6},
      {"identifier", css_identifier_read, "-9", false, "", 0},
      {"identifier", css_identifier_read, "9a", false, "", 0},
      {"identifier", css_identifier_read, "-", false, "", 0},
      {"identifier", css_identifier_read, "", false, "", 0},
      {"name", css_name_read, "-moz-x.y_z(", true, "-moz-x.y_z", 10},
      {"name", css_name_read, "a\\:b c", true, "a\\:b", 4},
      {"name", css_name_read, "\xC3\xA9", false, "", 0},
      {"name", css_name_read, "1a", false, "", 0},
      {"whole name", css_name_read_whole, "safe-area-inset-top", true, "safe-area-inset-top", 19},
      {"whole name", css_name_read_whole, "safe-area-inset-top)", false, "", 0},
      {"word", css_word_read, "rgb2-x(", true, "rgb2-x", 6},
      {"word", css_word_read, "-x", false, "", 0},
  };
  for (const Case& c : cases) {
    Streng s = stream_of(c.input);
    Streng out;
    EXPECT_EQ(c.reader(s, &out), c.ok) << c.name << ": " << c.input;
    // A failed read has to leave the output empty and the position at 0, so that another reader
    // can be tried at the same place.
    EXPECT_EQ(bytes_of(out.buffer), c.copied) << c.name << ": " << c.input;
    EXPECT_EQ(s.pos, c.end) << c.name << ": " << c.input;
    // A second stream is needed because the first has moved on. The output may be null, which only
    // skips the copying and must not change the result.
    Streng again = stream_of(c.input);
    EXPECT_EQ(c.reader(again, nullptr), c.ok) << c.name << " without output: " << c.input;
  }
  // These character tests do not describe the name reader: it takes a "." that css_name_char_is
  // refuses, and it refuses a leading byte above 0x7F.
  EXPECT_TRUE(css_name_start_char_is('_'));
  EXPECT_TRUE(css_name_start_char_is(0xE9));
  EXPECT_FALSE(css_name_start_char_is('-'));
  EXPECT_TRUE(css_name_char_is('-'));
  EXPECT_TRUE(css_name_char_is('7'));
  EXPECT_FALSE(css_name_char_is('.'));
}

}  // namespace

#include "core/tw_list.h"

namespace {

// Returns the items even when the split fails, with the result apart in ok, so that a case can
// check what a malformed value leaves in the list.
std::vector<std::string> split_items(const char* value, unsigned flags, bool* ok) {
  List<String> items;
  *ok = css_value_split(String(value), items, flags);
  std::vector<std::string> out;
  CollectionPosition pos;
  for (String* s = items.first_position(pos); s; s = items.next(pos)) out.emplace_back(s->c_str());
  return out;
}

// A comma stays on the item it touches ("a,"), but stands alone after a blank. With
// kCssSplitRestAfterComma the item before the first comma takes in all that follows, which keeps a
// font family list whole. Unclosed parentheses or quotes, a stray ")" and a blank value give
// false.
TEST(CssValueSplit, TopLevelItems) {
  struct Case {
    const char* value;
    unsigned flags;
    bool ok;
    std::vector<std::string> items;
  } cases[] = {
      {"  1px solid  red ", 0, true, {"1px", "solid", "red"}},
      {"url(a b.png) no-repeat", 0, true, {"url(a b.png)", "no-repeat"}},
      {"'Times New' ,serif", 0, true, {"'Times New'", ",", "serif"}},
      {"a,b", 0, true, {"a,", "b"}},
      {"bold 12px Arial, \"Helvetica Neue\", sans",
       kCssSplitRestAfterComma,
       true,
       {"bold", "12px", "Arial, \"Helvetica Neue\", sans"}},
      {"12px a , b", kCssSplitRestAfterComma, true, {"12px", "a , b"}},
      {"rgb(1,2", 0, false, {"rgb(1,2"}},
      {"'open", 0, false, {"'open"}},
      {"a)", 0, false, {"a)"}},
      {"   ", 0, false, {}},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(split_items(c.value, c.flags, &ok), c.items) << c.value;
    EXPECT_EQ(ok, c.ok) << c.value;
  }
}

}  // namespace
