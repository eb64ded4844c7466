// The rich-text reader: small documents and the runs they give (text, font,
// size, bold, italic, underline, colour, links, breaks), and the documents
// it refuses (not RTF, nesting, long words and numbers) without harm; the
// runs edited (typing, breaks, deleting) and written back as RTF that reads
// as the same runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/richtext/tw_rtf_edit.h"
#include "tools/richtext/tw_rtf_reader.h"

namespace {

// A run as one line: its kind or text, then the style marks that differ
// from the plain style.
std::string rtf_describe(const RtfRun& run) {
  std::string out;
  // Breaks return before any style mark is added, so a tab or paragraph compares equal whatever
  // style its run carries.
  switch (run.kind) {
    case RtfRun::Kind::Tab: return "<tab>";
    case RtfRun::Kind::LineBreak: return "<line>";
    case RtfRun::Kind::Paragraph: return "<par>";
    case RtfRun::Kind::Text: break;
  }
  // Works per UTF-16 unit: U+00E9 gives "<00E9>", and a character outside the first plane would
  // give two marks, one for each surrogate.
  for (char16_t c : run.text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[12];
      snprintf(hex, sizeof hex, "<%04X>", static_cast<unsigned>(c));
      out += hex;
    }
  }
  const RtfStyle& s = run.style;
  // Narrowed unit by unit, which keeps the name intact as long as it is ASCII, as in these tests.
  if (!s.font.empty()) out += " font=" + std::string(s.font.begin(), s.font.end());
  // 24 half-points, or 12 points, counts as the plain size and gets no mark; \fs20 gives " fs=20".
  if (s.half_points != 24) out += " fs=" + std::to_string(s.half_points);
  if (s.bold) out += " b";
  if (s.italic) out += " i";
  if (s.underline) out += " u";
  // A value above 0xFFFFFF stands for the automatic colour and gets no mark. Red sits in the low
  // byte: \red255\green0\blue0 prints 0000FF, and \blue128 prints 800000.
  if (s.color <= 0xFFFFFF) {
    char hex[12];
    snprintf(hex, sizeof hex, " cf=%06X", s.color);
    out += hex;
  }
  if (!s.link.empty()) out += " link=" + std::string(s.link.begin(), s.link.end());
  return out;
}

// Keeps one string per run, so two runs of one style that should have been merged show up as a
// difference.
std::vector<std::string> rtf_described(const RtfDocument& document) {
  std::vector<std::string> out;
  for (const RtfRun& run : document.runs) out.push_back(rtf_describe(run));
  return out;
}

// A failed read is reported with the reader's own message but does not stop here: the runs are
// still returned, so the caller's comparison shows what was read as well.
std::vector<std::string> rtf_runs(const std::string& rtf) {
  RtfDocument document;
  std::string error;
  EXPECT_TRUE(rtf_read(rtf, &document, &error)) << error;
  return rtf_described(document);
}

TEST(RtfReader, DocumentsGiveRunsWithTheirStyles) {
  struct Case {
    const char* name;
    std::string rtf;
    // One space after a control word ends it and is not text: "\b0  \i" leaves one space between
    // the words, not two. In "mono  font=..." the first space is text and the second belongs to
    // the mark.
    std::vector<std::string> runs;
  } cases[] = {
      {"plain text and a paragraph", "{\\rtf1\\ansi Hello, world.\\par}", {"Hello, world.", "<par>"}},
      {"bold, italic and underline switched on and off",
       "{\\rtf1 a \\b bold\\b0  \\i it\\i0  \\ul un\\ulnone  z}",
       {"a ", "bold b", " ", "it i", " ", "un u", " z"}},
      {"groups keep their styles to themselves", "{\\rtf1 {\\b in}out}", {"in b", "out"}},
      {"fonts and sizes from the font table",
       "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}\\f1\\fs20 mono \\f0 sans}",
       {"mono  font=Courier New fs=20", "sans font=Arial fs=20"}},
      {"colours from the colour table; 0 is the automatic colour",
       "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\\cf1 red\\cf2 navy\\cf0 auto}",
       {"red cf=0000FF", "navy cf=800000", "auto"}},
      {"plain resets the character style", "{\\rtf1\\b\\i x\\plain y}", {"x b i", "y"}},
      {"tabs and line breaks", "{\\rtf1 a\\tab b\\line c}", {"a", "<tab>", "b", "<line>", "c"}},
      {"hexadecimal bytes in code page 1252", "{\\rtf1 caf\\'e9 \\'93q\\'94}", {"caf<00E9> <201C>q<201D>"}},
      {"Unicode with its stand-in skipped", "{\\rtf1\\uc1 \\u8364?\\u-3913?x}", {"<20AC><F0B7>x"}},
      {"escaped symbols and typographic words", "{\\rtf1 \\{a\\}\\\\\\~\\emdash\\bullet}",
       {"{a}\\<00A0><2014><2022>"}},
      {"a link field takes the result's text and the instruction's address",
       "{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"https://example.com/x\"}}{\\fldrslt{\\ul here}}} now}",
       {"see ", "here u link=https://example.com/x", " now"}},
      {"an unquoted link address", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK mailto:a@b.c }{\\fldrslt mail}}}",
       {"mail link=mailto:a@b.c"}},
      {"destinations and starred groups are skipped",
       "{\\rtf1{\\info{\\title T}}{\\*\\generator G;}{\\stylesheet{\\s0 Normal;}}{\\pict 0102}body}", {"body"}},
      {"binary data is skipped by its length", "{\\rtf1 a\\bin3 }}}b}", {"ab"}},
      {"a missing last brace keeps what was read", "{\\rtf1 open", {"open"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rtf_runs(c.rtf), c.runs);
    // Written back, the runs read the same.
    RtfDocument document;
    ASSERT_TRUE(rtf_read(c.rtf, &document, nullptr));
    // Compares runs and not RTF text, as the same runs can be spelled in more than one way; the
    // written text is printed on a failure.
    EXPECT_EQ(rtf_runs(rtf_write(document)), c.runs) << rtf_write(document);
  }
}

TEST(RtfReader, DocumentsPastTheBoundsAreRefusedWhole) {
  // Opened and closed the same number of times, so depth is the one thing wrong with it.
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 10000; ++i) deep += "{";
  deep += "x";
  for (int i = 0; i < 10000; ++i) deep += "}";
  deep += "}";
  std::string nested_enough = "{\\rtf1 ";
  // The outer {\rtf1 group counts too: kRtfMaxDepth - 1 inner groups and that one make exactly
  // kRtfMaxDepth.
  for (int i = 0; i < kRtfMaxDepth - 1; ++i) nested_enough += "{";
  nested_enough += "x";
  for (int i = 0; i < kRtfMaxDepth - 1; ++i) nested_enough += "}";
  nested_enough += "}";
  struct Case {
    const char* name;
    std::string rtf;
    bool read;
    std::string error;
  } cases[] = {
      {"10,000 nested groups", deep, false, "groups nested too deeply"},
      {"nesting at the limit", nested_enough, true, ""},
      {"a control word of 33 letters", "{\\rtf1 \\" + std::string(33, 'a') + " x}", false, "a control word is too long"},
      {"a control word of 32 letters", "{\\rtf1 \\" + std::string(32, 'a') + " x}", true, ""},
      {"a number of 11 digits", "{\\rtf1 \\fs12345678901 x}", false, "a number is too long"},
      {"a number of 10 digits is held to the largest size", "{\\rtf1 \\fs9999999999 x}", true, ""},
      {"not RTF", "Hello", false, "not an RTF document"},
      {"an extra closing brace before the end", "}{\\rtf1 x}", false, "not an RTF document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RtfDocument document;
    std::string error;
    EXPECT_EQ(rtf_read(c.rtf, &document, &error), c.read);
    EXPECT_EQ(error, c.error);
    // A refusal must hand over no runs, so a caller that overlooks the result does not show part
    // of a document.
    if (!c.read) {
      EXPECT_TRUE(document.runs.empty());
    }
  }
  // 9999999999 does not fit in 32 bits, so a plain int would overflow on it; the size must come
  // back held to 3276 half-points, or 1638 points.
  RtfDocument sized;
  ASSERT_TRUE(rtf_read("{\\rtf1 \\fs9999999999 x}", &sized, nullptr));
  EXPECT_EQ(sized.runs.at(0).style.half_points, 3276);
  EXPECT_EQ(sized.plain_text(), u"x");
}

// Edits on a small document: the runs after the edit, and the same runs
// after writing the edited document and reading it again.
TEST(RtfEdit, EditsKeepStylesAndWriteBackAsTheyRead) {
  // Bold and colour are switched off again before the next text, while \f0 stays on, so the font
  // shows on each text run and the other marks on one run each.
  const std::string doc =
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "\\f0 one \\b two\\b0\\par \\cf1 red\\cf0\\tab{\\field{\\*\\fldinst HYPERLINK \"https://e.com/\"}"
      "{\\fldrslt site}}}";
  // Positions: "one " 0-3, "two" 4-6, <par> 7, "red" 8-10, <tab> 11, "site" 12-15.
  enum class Op { Type, Paragraph, Line, Erase };
  struct Case {
    const char* name;
    Op op;
    // Positions lie between characters: 7 is after "two" and before the paragraph break, so typing
    // there is bold; 8 is after the break, so typing there takes the colour of "red".
    size_t at;
    // Exclusive: 7 to 8 removes the paragraph break alone, and 2 to 10 leaves "on" and the "d" at
    // 10.
    size_t to;  // Erase: the end
    std::u16string text;
    std::vector<std::string> runs;
  } cases[] = {
      {"typing at the start takes the first text's style", Op::Type, 0, 0, u">",
       {">one  font=Arial", "two font=Arial b", "<par>", "red font=Arial cf=0000FF", "<tab>",
        "site font=Arial link=https://e.com/"}},
      {"typing after bold text is bold", Op::Type, 7, 0, u"!",
       {"one  font=Arial", "two! font=Arial b", "<par>", "red font=Arial cf=0000FF", "<tab>",
        "site font=Arial link=https://e.com/"}},
      {"typing at a paragraph's start takes the text after it", Op::Type, 8, 0, u"dark ",
       {"one  font=Arial", "two font=Arial b", "<par>", "dark red font=Arial cf=0000FF", "<tab>",
        "site font=Arial link=https://e.com/"}},
      {"typing outside 7-bit ASCII", Op::Type, 16, 0, u"\u20ac\u00e9",
       {"one  font=Arial", "two font=Arial b", "<par>", "red font=Arial cf=0000FF", "<tab>",
        "site<20AC><00E9> font=Arial link=https://e.com/"}},
      {"typing braces and a backslash", Op::Type, 3, 0, u"{\\}",
       {"one{\\}  font=Arial", "two font=Arial b", "<par>", "red font=Arial cf=0000FF", "<tab>",
        "site font=Arial link=https://e.com/"}},
      {"a paragraph break inside a word splits it", Op::Paragraph, 1, 0, u"",
       {"o font=Arial", "<par>", "ne  font=Arial", "two font=Arial b", "<par>", "red font=Arial cf=0000FF", "<tab>",
        "site font=Arial link=https://e.com/"}},
      {"a line break at the end", Op::Line, 16, 0, u"",
       {"one  font=Arial", "two font=Arial b", "<par>", "red font=Arial cf=0000FF", "<tab>",
        "site font=Arial link=https://e.com/", "<line>"}},
      {"deleting a paragraph break joins the lines", Op::Erase, 7, 8, u"",
       {"one  font=Arial", "two font=Arial b", "red font=Arial cf=0000FF", "<tab>",
        "site font=Arial link=https://e.com/"}},
      {"deleting across styles keeps the ends", Op::Erase, 2, 10, u"",
       {"on font=Arial", "d font=Arial cf=0000FF", "<tab>", "site font=Arial link=https://e.com/"}},
      {"deleting a run whole merges its neighbours of one style", Op::Erase, 4, 7, u"",
       {"one  font=Arial", "<par>", "red font=Arial cf=0000FF", "<tab>", "site font=Arial link=https://e.com/"}},
      {"deleting everything", Op::Erase, 0, 16, u"", {}},
      {"deleting past the end stops at the end", Op::Erase, 15, 99, u"",
       {"one  font=Arial", "two font=Arial b", "<par>", "red font=Arial cf=0000FF", "<tab>",
        "sit font=Arial link=https://e.com/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RtfDocument document;
    ASSERT_TRUE(rtf_read(doc, &document, nullptr));
    // Fatal because the table's positions hold only for this length: 4 + 3 + 1 + 3 + 1 + 4, the
    // paragraph break and the tab counting one each.
    ASSERT_EQ(rtf_length(document), 16u);
    switch (c.op) {
      case Op::Type: rtf_text_insert(document, c.at, c.text); break;
      case Op::Paragraph: rtf_break_insert(document, c.at, RtfRun::Kind::Paragraph); break;
      case Op::Line: rtf_break_insert(document, c.at, RtfRun::Kind::LineBreak); break;
      case Op::Erase: rtf_erase(document, c.at, c.to); break;
    }
    // The edited document must already have its runs split and merged as listed, before writing
    // and reading can tidy them.
    EXPECT_EQ(rtf_described(document), c.runs);
    const std::string written = rtf_write(document);
    EXPECT_EQ(rtf_runs(written), c.runs) << written;
  }
  // Typing into an empty document.
  RtfDocument empty;
  // 5 is past the end of an empty document; the text goes in at the end, and with no neighbour to
  // copy it has the plain style, hence no marks below.
  rtf_text_insert(empty, 5, u"new");
  rtf_break_insert(empty, 0, RtfRun::Kind::Paragraph);
  EXPECT_EQ(rtf_described(empty), (std::vector<std::string>{"<par>", "new"}));
  EXPECT_EQ(rtf_runs(rtf_write(empty)), (std::vector<std::string>{"<par>", "new"}));
}

}  // namespace
