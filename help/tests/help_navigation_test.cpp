// The help viewer's navigation over real documents in a temporary folder:
// opening, topics, history, hyperlinks, lookups, favourites, the print
// settings put back on closing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/tw_codepage_convert.h"
#include "help/tests/kpx_test_support.h"
#include "help/viewer/tw_help_navigator.h"
#include "platform/tests/temp_tree.h"

namespace {

// A navigator whose screen is a log: the messages shown, the scroll
// position, beeps and the addresses handed to the desktop.
class LoggedNavigator : public HelpNavigator {
 public:
  // The document keeps only a pointer to this canvas, so each navigator brings its own and no test
  // needs a window.
  Canvas canvas;
  std::vector<std::string> messages;
  std::vector<std::string> opened;
  // Stands in for the scrollbar: a test writes it to play a reader who has scrolled, and reads it
  // to see where the navigator scrolled to.
  int y = 0;
  int beeps = 0;

  LoggedNavigator() {
    // EXPECT rather than ASSERT, because googletest's fatal assertions return from the function
    // and cannot be used in a constructor.
    EXPECT_TRUE(canvas.memory_dc_create_screen());
    // Set here so that the canvas is in place before a test calls open_document.
    document.canvas = &canvas;
  }

 protected:
  int view_y() const override { return y; }
  void view_scroll_to(int to) override { y = to; }
  // Logs a box as "title: text". The text is converted to UTF-8 (code page 65001) so that it
  // compares with plain literals: the title "Error" gives an entry such as "Error: There is no
  // section named ...".
  void message(const String& text, const char* title) override {
    String narrow;
    wide_string_to_multibyte(text, &narrow, 65001, "?", 0);
    messages.push_back(std::string(title) + ": " + narrow.c_str());
  }
  void beep() override { ++beeps; }
  // Answering true makes the navigator count the link as followed, while nothing is started on the
  // machine running the test.
  bool external_open(const String& target) override {
    opened.push_back(target.c_str());
    return true;
  }
};

// The tests count on these numbers: the text before the first \topic is topic 0, and Welcome,
// Guide\Tables and Pictures are topics 1 to 3. Adding or moving a topic changes the expected
// values in most tests below.
const char kGuide[] =
    "Before the first topic.\r\n"
    "\\topic\"\" \\toc\"Welcome\"\\index\"start\" Welcome. \\link\"topic:2\" Next\\link\r\n"
    "\\topic\"\" \\toc\"Guide\\Tables\"\\index\"Tables\"\\section\"Layout\" Tables.\\section\r\n"
    "\\topic\"\" \\toc\"Pictures\" Pictures.\r\n";

class HelpNavigation : public FileTempTree {
 protected:
  // Binary mode keeps the line ends exactly as the test spells them. The stream is a temporary, so
  // the file is flushed and closed when the statement ends, before a navigator reads it. An
  // existing file of the same name is replaced.
  void write(const std::string& name, const std::string& content) {
    std::ofstream(path(name), std::ios::binary) << content;
  }
  String wide(const std::string& name) const { return wide_string(wpath(u16(name))); }
  std::string title(const LoggedNavigator& n) const { return bytes_of(n.current_title()); }
};

TEST_F(HelpNavigation, OpeningShowsTheFirstTopicOrTheOnlyOne) {
  write("guide.kpx", kGuide);
  write("single.kpx", "Only text, no topic command.");
  LoggedNavigator n;
  ASSERT_TRUE(n.open_document(wide("guide")));  // ".kpx" is added
  EXPECT_EQ(n.current_topic(), 1);
  EXPECT_EQ(title(n), "Welcome");
  // The refusal must also leave the shown topic alone, which the next line checks. Topic 0 is
  // shown only in a document without any topic command, like single.kpx below.
  EXPECT_FALSE(n.topic_show(0, HelpGo::None)) << "the preamble is not a topic of its own here";
  EXPECT_EQ(n.current_topic(), 1);

  LoggedNavigator one;
  ASSERT_TRUE(one.open_document(wide("single.kpx")));
  EXPECT_EQ(one.current_topic(), 0);
  EXPECT_TRUE(one.messages.empty());
}

// A document the compiler stops on shows the topics before the error and
// says where the error is, as "path:line:column: error: message" (the
// lines ending in CR LF, LF CR, CR or LF); Previous waits for a topic
// before the one shown.
TEST_F(HelpNavigation, ADocumentStoppedByAnErrorSaysWhere) {
  struct Case {
    const char* source;
    const char* where;
  } cases[] = {
      {"\\topic\"\" \\toc\"One\" 1.\r\n\\topic\"\" Two \\link\"toc:One\" open.\r\n", ":2:14: error: Unexpected \\link command."},
      {"\\topic\"\" One.\n\\topic\"\" Two.\n\rx\r\\link\\link", ":4:6: error: Unexpected \\link termination."},
      {"\\topic\"\" One \\fs24, 5", ":1:20: error: Illegal character ' ' (ASCII code 32), expecting a whitespace or command parameter."},
  };
  for (const Case& c : cases) {
    write("broken.kpx", c.source);
    LoggedNavigator n;
    ASSERT_TRUE(n.open_document(wide("broken.kpx"))) << c.source;
    EXPECT_EQ(n.current_topic(), 1) << c.source;
    ASSERT_EQ(n.messages.size(), 1u) << c.source;
    EXPECT_NE(n.messages[0].find("Compile Error: "), std::string::npos) << n.messages[0];
    EXPECT_NE(n.messages[0].find(path("broken.kpx") + c.where), std::string::npos) << n.messages[0];
    EXPECT_FALSE(n.can_go_previous());
  }
  write("guide.kpx", kGuide);
  LoggedNavigator n;
  ASSERT_TRUE(n.open_document(wide("guide.kpx")));
  EXPECT_TRUE(n.messages.empty());
  // The guide has text before its first topic, yet topic 0 does not count as a place for Previous
  // to go.
  EXPECT_FALSE(n.can_go_previous());
  // The argument is a distance, not a topic number: one step on from topic 1 shows topic 2.
  ASSERT_TRUE(n.topic_step(1));
  EXPECT_TRUE(n.can_go_previous());
}

TEST_F(HelpNavigation, HyperlinksAndLookups) {
  write("guide.kpx", kGuide);
  // Index, section and contents names match without regard to case, as "i:TABLES" finds "Tables".
  // A failed lookup leaves topic 1 shown, and the box appears only with HelpGo::Report, so
  // "i:missing" is tried both ways.
  struct Case {
    const char* link;
    HelpGo flags;
    bool followed;
    int topic;             // shown afterwards
    std::string message;   // the box shown, empty for none
  } cases[] = {
      {"i:start", HelpGo::None, true, 1, ""},
      {"i:TABLES", HelpGo::None, true, 2, ""},
      {"s:layout", HelpGo::None, true, 2, ""},
      {"toc:pictures", HelpGo::None, true, 3, ""},
      {"toc:Guide\\Tables", HelpGo::None, true, 2, ""},
      {"topic:3", HelpGo::None, true, 3, ""},
      {"topic:0", HelpGo::None, false, 1, ""},
      {"i:missing", HelpGo::Report, false, 1, "Error: The keyword \"missing\" does not appear in the index."},
      {"i:missing", HelpGo::None, false, 1, ""},
      {"s:nowhere", HelpGo::Report, false, 1, "Error: There is no section named \"nowhere\"."},
      {"toc:Index", HelpGo::Report, false, 1, "Error: There is no Table of Contents entry for \"Index\"."},
      // The internal prefixes are written exactly.
      {"TOC:Pictures", HelpGo::Report, false, 1, "Error: The hyperlink \"TOC:Pictures\" is invalid."},
      {"nonsense", HelpGo::None, false, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    // A new navigator for each case starts at topic 1 with an empty log, so neither the topic nor
    // a message can be left over from the case before.
    LoggedNavigator n;
    ASSERT_TRUE(n.open_document(wide("guide.kpx")));
    EXPECT_EQ(n.follow_hyperlink(String(c.link), c.flags), c.followed);
    EXPECT_EQ(n.current_topic(), c.topic);
    EXPECT_EQ(n.messages.empty() ? "" : n.messages[0], c.message);
  }
  LoggedNavigator n;
  ASSERT_TRUE(n.open_document(wide("guide.kpx")));
  // Unlike the internal prefixes, the scheme of an outside address may be in capitals. The address
  // is handed on unchanged, and since the topic stays, no place is added to the history.
  for (const char* external : {"http://example.com/a", "HTTPS://example.com", "mailto:ann@example.com"})
    EXPECT_TRUE(n.follow_hyperlink(String(external), HelpGo::Report)) << external;
  EXPECT_EQ(n.opened, (std::vector<std::string>{"http://example.com/a", "HTTPS://example.com",
                                                "mailto:ann@example.com"}));
  EXPECT_EQ(n.current_topic(), 1);
  EXPECT_EQ(n.history().count(), 0);
}

TEST_F(HelpNavigation, HistoryGoesBackAndForwardAndForgetsTheWayNotTaken) {
  write("guide.kpx", kGuide);
  LoggedNavigator n;
  ASSERT_TRUE(n.open_document(wide("guide.kpx")));
  EXPECT_FALSE(n.can_go_back());
  // Written directly, since there is no view to scroll. Leaving topic 1 stores this position with
  // the place, and the second history_back below has to restore it.
  n.y = 40;  // scrolled down in topic 1
  ASSERT_TRUE(n.follow_hyperlink(String("topic:2"), HelpGo::Report));
  EXPECT_EQ(n.y, 0);
  ASSERT_TRUE(n.follow_hyperlink(String("topic:3"), HelpGo::Report));
  EXPECT_EQ(n.history().count(), 2);

  // The two links stored topics 1 and 2. Going back from the newest place first stores topic 3 as
  // well, hence three entries, and then shows topic 2.
  ASSERT_TRUE(n.history_back());
  EXPECT_EQ(n.current_topic(), 2);
  EXPECT_EQ(n.history().count(), 3) << "the place left is kept, so that Forward comes back to it";
  ASSERT_TRUE(n.history_back());
  EXPECT_EQ(n.current_topic(), 1);
  EXPECT_EQ(n.y, 40) << "the place comes back with its scroll position";
  EXPECT_FALSE(n.history_back());
  EXPECT_TRUE(n.can_go_forward());
  ASSERT_TRUE(n.history_forward());
  EXPECT_EQ(n.current_topic(), 2);

  // A new way after going back drops the places after the cursor.
  ASSERT_TRUE(n.follow_hyperlink(String("toc:pictures"), HelpGo::Report));
  EXPECT_EQ(n.current_topic(), 3);
  EXPECT_FALSE(n.can_go_forward());
  ASSERT_TRUE(n.history_back());
  EXPECT_EQ(n.current_topic(), 2);

  // The place already shown is not stored twice.
  LoggedNavigator m;
  ASSERT_TRUE(m.open_document(wide("guide.kpx")));
  ASSERT_TRUE(m.follow_hyperlink(String("topic:2"), HelpGo::None));
  ASSERT_TRUE(m.follow_hyperlink(String("s:layout"), HelpGo::None));
  ASSERT_TRUE(m.follow_hyperlink(String("i:tables"), HelpGo::None));
  // Three jumps but two entries: the first stores topic 1, and the section and the keyword both
  // lead to topic 2, which is stored once.
  EXPECT_EQ(m.history().count(), 2);
}

TEST_F(HelpNavigation, FileLinksOpenTheOtherDocumentAndFollowTheirInnerLink) {
  write("guide.kpx", kGuide);
  write("other.kpx", "\\topic\"\" \\toc\"First\" One.\r\n\\topic\"\" \\toc\"Second\" Two.\r\n");
  LoggedNavigator n;
  ASSERT_TRUE(n.open_document(wide("guide.kpx")));
  ASSERT_TRUE(n.follow_hyperlink(String("topic:3"), HelpGo::None));
  // The other document named as a person writes it, with a contents link.
  std::string link = "file:" + path("other.kpx") + ";toc:second";
  // The part before the semicolon names the document, the part after it is a link followed inside
  // that document once it is open.
  ASSERT_TRUE(n.follow_hyperlink(String(link.c_str()), HelpGo::Report)) << (n.messages.empty() ? "" : n.messages[0]);
  EXPECT_EQ(title(n), "Second");
  ASSERT_TRUE(n.history_back());
  EXPECT_EQ(title(n), "Pictures") << "the history entry left behind points at the first document";
  EXPECT_TRUE(n.messages.empty());

  ASSERT_FALSE(n.follow_hyperlink(String(("file:" + path("gone.kpxc")).c_str()), HelpGo::Report));
  ASSERT_EQ(n.messages.size(), 1u);
  // rfind with position 0 matches only at the start of the string, so this checks how the message
  // begins and leaves whatever follows the file name open.
  EXPECT_EQ(n.messages[0].rfind("Open Failed: Error:  failed to open document \"" + path("gone.kpxc") + "\".", 0), 0u)
      << n.messages[0];
}

TEST_F(HelpNavigation, ACorruptCompiledDocumentIsReportedAndClosed) {
  // The length is given because the zero bytes would otherwise end the string after its first
  // byte.
  write("bad.kpxc", std::string("\x01\0\0\0\0\0\0\0", 8));
  LoggedNavigator n;
  EXPECT_FALSE(n.open_document(wide("bad.kpxc")));
  ASSERT_EQ(n.messages.size(), 1u);
  EXPECT_EQ(n.messages[0], "File Error: Error:  the file \"" + path("bad.kpxc") + "\" is corrupt.");
  // After the failure no document is left open, so there is no path and no topic can be shown.
  EXPECT_TRUE(n.document_path().is_empty());
  EXPECT_FALSE(n.topic_show(1, HelpGo::None));
}

// Closing a document puts the print settings back to their defaults, so
// that the next document does not print with the closed one's.
TEST_F(HelpNavigation, ClosingADocumentPutsThePrintSettingsBack) {
  write("guide.kpx", kGuide);
  LoggedNavigator n;
  ASSERT_TRUE(n.open_document(wide("guide.kpx")));
  // A reference into the navigator, so the checks after document_close read the same object. Each
  // field gets a value other than its default, or a field that was not reset would go unnoticed.
  HelpPrintSettings& p = n.settings.printer;
  p.font_size = 14;
  p.margin_left = p.margin_right = p.margin_top = p.margin_bottom = 1.5;
  p.hardlink_format = "[p. ?]";
  p.numbering_position = 2;
  p.numbering_format = "?";
  p.print_index = p.print_toc = p.reverse = true;
  n.document_close();
  const HelpPrintSettings defaults;
  EXPECT_EQ(p.font_size, defaults.font_size);
  EXPECT_EQ(p.margin_left, defaults.margin_left);
  EXPECT_EQ(p.margin_right, defaults.margin_right);
  EXPECT_EQ(p.margin_top, defaults.margin_top);
  EXPECT_EQ(p.margin_bottom, defaults.margin_bottom);
  EXPECT_STREQ(p.hardlink_format.c_str(), "(page ?)");
  EXPECT_EQ(p.numbering_position, 5);
  EXPECT_STREQ(p.numbering_format.c_str(), "Page ?");
  EXPECT_FALSE(p.print_index || p.print_toc || p.reverse);
}

// A document that loads parts of itself opens from a Linux folder: the
// parts are found beside it, in a sub-folder too.
TEST_F(HelpNavigation, IncludedPartsAreFoundBesideTheDocument) {
  std::filesystem::create_directory(path("parts"));
  // "first" is written without its extension and "parts\second.kpx" with a backslash; both have to
  // be found on a Linux file system.
  write("main.kpx", "\\topic\"\" \\toc\"Main\" Main.\\load\"first\"\\load\"parts\\second.kpx\"\r\n");
  write("first.kpx", "\\topic\"\" \\toc\"First part\"\\index\"alpha\" A.\r\n");
  write("parts/second.kpx", "\\topic\"\" \\toc\"Second part\"\\index\"beta\" B.\r\n");
  LoggedNavigator n;
  ASSERT_TRUE(n.open_document(wide("main.kpx")));
  // The keyword stands only in the loaded part, so finding it shows that the parts' topics and
  // index entries join those of the main document.
  EXPECT_TRUE(n.keyword_show(String("alpha"), HelpGo::Report));
  EXPECT_EQ(title(n), "First part");
  EXPECT_TRUE(n.keyword_show(String("beta"), HelpGo::Report));
  EXPECT_EQ(title(n), "Second part");
  // The streamed text is evaluated only when the check fails, so messages[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(n.messages.empty()) << n.messages[0];
}

// Speaking takes the selection, else the topic's text; blanks say nothing.
TEST_F(HelpNavigation, TheTextToSpeak) {
  write("guide.kpx", "\\topic\"\" \\toc\"Words\" Read me.\r\n\\topic\"\" \\toc\"Blank\"   \r\n");
  LoggedNavigator n;
  ASSERT_TRUE(n.open_document(wide("guide.kpx")));
  String text;
  // An empty selection makes the navigator fall back on the topic's text.
  ASSERT_TRUE(n.speech_text(String(), &text));
  EXPECT_NE(bytes_of(text).find("Read me."), std::string::npos) << bytes_of(text);
  ASSERT_TRUE(n.speech_text(String("chosen"), &text));
  EXPECT_EQ(bytes_of(text), "chosen");
  ASSERT_TRUE(n.topic_show(2, HelpGo::None));
  EXPECT_FALSE(n.speech_text(String(), &text));
}

TEST_F(HelpNavigation, FavouritesAreSortedAndNotAddedTwice) {
  write("guide.kpx", kGuide);
  LoggedNavigator n;
  ASSERT_TRUE(n.open_document(wide("guide.kpx")));
  // Starts at -1 so that the 0 expected below must have been written by favourite_add.
  int at = -1;
  ASSERT_TRUE(n.topic_show(3, HelpGo::None));
  EXPECT_TRUE(n.favourite_add(&at));
  ASSERT_TRUE(n.topic_show(2, HelpGo::None));
  EXPECT_TRUE(n.favourite_add(&at));
  // Guide\Tables is added second but sorts before Pictures, so its index is 0. Adding it again
  // returns false, beeps once and still reports the index of the existing entry.
  EXPECT_EQ(at, 0);
  EXPECT_FALSE(n.favourite_add(&at));
  EXPECT_EQ(at, 0);
  EXPECT_EQ(n.beeps, 1);
  ASSERT_EQ(n.favourites().size(), 2u);
  EXPECT_EQ(bytes_of(n.favourites()[0]), "Guide\\Tables");
  EXPECT_EQ(bytes_of(n.favourites()[1]), "Pictures");
  // A favourite is the topic's full contents entry, and that text alone leads back to topic 3.
  EXPECT_TRUE(n.favourite_open(n.favourites()[1]));
  EXPECT_EQ(n.current_topic(), 3);
}

}  // namespace
