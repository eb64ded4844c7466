// The regex tester headless: the match reports of expressions over
// subjects as one table ("a*" on "baa" among them, subpatterns up to the
// first that took no part, offsets with thousands separators, case and
// multi-line), a pathological pattern that ends at the match limit, and the
// window through its routes: command 11551, Ctrl+Enter, an empty
// expression refused, a match line selecting its match, the settings (a
// long subject is not kept).
#include <chrono>
#include <functional>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/tests/controls_test_support.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "tools/regex/tw_regex_tester.h"
#include "tools/small/tw_small_controls.h"
#include "tools/tw_tools.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

// Checks the regex tester at two levels: first the plain functions that evaluate an expression and
// read an offset back from a report line, then the window built on them. The window tests put
// their steps into a shared std::function, which a hook calls with the open window; those steps
// type, press keys and finally send Cancel. What they saw is copied into locals of the test and
// checked after the window call has returned. Settings are read from the ini file, and a second
// run of the window shows that they are loaded again.
std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Characters outside ASCII become '?', so an unexpected one shows up as a difference in the
// comparison and is not lost.
std::string narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

TEST(RegexEvaluateTest, MatchReports) {
  struct Case {
    const char* expression;
    std::string subject;
    bool case_sensitive;
    const char* status;
    std::string report;
  };
  // In the first case "a*" matches emptily at 0 before the "b", then "aa" at 1, then emptily at 3,
  // the end of the subject: three matches. An empty match has to move the search forward, or it
  // would find the same place for ever.
  const Case cases[] = {
      {"a*", "baa", false, "3 Matches",
       "Match at offset 0: \"\"\r\nMatch at offset 1: \"aa\"\r\nMatch at offset 3: \"\"\r\n"},
      {"(\\w+)@(\\w+)", "x@y, zz@w", false, "2 Matches",
       "Match at offset 0: \"x@y\"\r\n   Subpattern 1: \"x\"\r\n   Subpattern 2: \"y\"\r\n"
       "Match at offset 5: \"zz@w\"\r\n   Subpattern 1: \"zz\"\r\n   Subpattern 2: \"w\"\r\n"},
      // The listing stops at the first subpattern that took no part.
      {"(a)(x)?(c)", "ac", false, "1 Matches", "Match at offset 0: \"ac\"\r\n   Subpattern 1: \"a\"\r\n"},
      {"ABC", "xabc", false, "1 Matches", "Match at offset 1: \"abc\"\r\n"},
      {"ABC", "xabc", true, "No Matches", ""},
      {"^b", "a\nb", false, "1 Matches", "Match at offset 2: \"b\"\r\n"},
      {"z", std::string(1500, 'a') + "z", false, "1 Matches", "Match at offset 1,500: \"z\"\r\n"},
      {"q", "", false, "No Matches", ""},
  };
  for (const Case& c : cases) {
    RegexEvaluation e = regex_evaluate(wide(c.expression), wide(c.subject), c.case_sensitive);
    EXPECT_EQ(narrow(e.status), c.status) << c.expression;
    EXPECT_EQ(narrow(e.report), c.report) << c.expression;
  }
  // The group is never closed, so the expression does not compile. The report must then hold some
  // explanation, whose wording is left open here.
  RegexEvaluation invalid = regex_evaluate(u"(a", u"aaa", false);
  EXPECT_EQ(invalid.outcome, RegexEvaluation::Outcome::Invalid);
  EXPECT_EQ(narrow(invalid.status), "Invalid Regular Expression");
  EXPECT_FALSE(invalid.report.empty());
}

// Catastrophic backtracking ends at the match limit instead of holding the
// window.
TEST(RegexEvaluateTest, PathologicalPatternIsBounded) {
  // Forty times "a" can be split among the nested repeats in a huge number of ways, and the "!" at
  // the end makes every one of them fail at the "$".
  const std::u16string subject = wide(std::string(40, 'a') + "!");
  const auto start = std::chrono::steady_clock::now();
  RegexEvaluation e = regex_evaluate(u"^(\\w+\\s?)*$|(a|aa)+(a|aa)+(a|aa)+$", subject, true);
  const auto spent = std::chrono::steady_clock::now() - start;
  // Reaching the limit is told apart from an ordinary failure only by stopped_at_limit; the
  // outcome is NoMatches in both cases.
  EXPECT_EQ(e.outcome, RegexEvaluation::Outcome::NoMatches);
  EXPECT_TRUE(e.stopped_at_limit);
  // The bound is generous so that a slow machine passes. The cast drops fractions, so 19.9 seconds
  // count as 19.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(spent).count(), 20);
}

// The offset is read back from the text of the line, so the thousands separator has to be removed
// again: "1,234" gives 1234. A subpattern line, a missing number, another letter case or a number
// too large for 64 bits gives -1.
TEST(RegexEvaluateTest, ReportLineOffsets) {
  struct Case {
    const char16_t* line;
    int64_t offset;
  };
  const Case cases[] = {
      {u"Match at offset 0: \"\"", 0},       {u"Match at offset 1,234: \"x\"", 1234},
      {u"   Subpattern 1: \"x\"", -1},       {u"Match at offset : \"x\"", -1},
      {u"match at offset 3: \"x\"", -1},     {u"Match at offset 99999999999999999999999: \"\"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(regex_report_line_offset(c.line), c.offset) << narrow(c.line);
}

// The hook itself captures nothing; it calls whatever function is stored here, which lets each
// test use a lambda that captures its own locals.
std::function<void(RegexTesterWindow&)>& tester_act() {
  static std::function<void(RegexTesterWindow&)> act;
  return act;
}

class RegexTesterTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tester_act() = nullptr;
    regex_tester_hook_set([](RegexTesterWindow& w) {
      if (tester_act()) tester_act()(w);
    });
  }
  void TearDown() override {
    regex_tester_hook_set(nullptr);
    // The stored lambda may hold references to locals of the finished test, so it is dropped here.
    tester_act() = nullptr;
    tools_uninstall();
    WindowTest::TearDown();
  }
  static std::string text_of(Editbox* box) {
    String text;
    box->text_get_wide(text);
    return narrow(text.length_wide() ? std::u16string(text.w_str(), static_cast<size_t>(text.length_wide()))
                                     : std::u16string());
  }
  // A missing key is returned as "-", which keeps it apart from a key stored with an empty value.
  static std::string key(const char* name) {
    String value;
    if (!ini_string_get(&value, "RegexTester", name, globals_ini_path_get())) return "-";
    return value.c_str();
  }
};

TEST_F(RegexTesterTest, CommandOpensItAndEvaluateListsTheMatches) {
  WindowBase owner;
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  // The same command is sent twice: before tools_install it only brings up a message box,
  // afterwards it opens the window.
  owner.command_send(kCommandRegexTester, 0);
  EXPECT_EQ(boxes_seen().size(), 1u);  // not installed: "not available"
  boxes_seen().clear();
  tools_install();
  std::string first_status, results_after_empty, status, results, selected;
  bool opened = false;
  int32_t anchor = -1, caret = -1;
  tester_act() = [&](RegexTesterWindow& w) {
    opened = true;
    first_status = text_of(w.status);
    // An empty expression is refused at its editbox.
    w.key_route(kKeyEnter, kKeyFlagCtrl);
    results_after_empty = text_of(w.results);
    w.expression->text_set_wide(u"a*");
    w.subject->text_set_wide(u"baa");
    w.key_route(kKeyEnter, kKeyFlagCtrl);
    status = text_of(w.status);
    results = text_of(w.results);
    // A match line selects its match's first character in the subject; a
    // subpattern line does nothing.
    EXPECT_FALSE(w.results_line_activate(u"   Subpattern 1: \"a\""));
    // The line gives offset 1, and the selection covers 1 to 2: one character, although the match
    // "aa" is two long.
    EXPECT_TRUE(w.results_line_activate(u"Match at offset 1: \"aa\""));
    w.subject->selection_range(anchor, caret);
    // The steps end by closing the window, so that the command_send that opened it can return to
    // the test.
    w.command_message(kCommandCancel, 0);
  };
  owner.command_send(kCommandRegexTester, 0);
  EXPECT_TRUE(opened);
  EXPECT_EQ(first_status, "Result");
  EXPECT_EQ(results_after_empty, "");
  EXPECT_EQ(status, "3 Matches");
  EXPECT_EQ(results, "Match at offset 0: \"\"\r\nMatch at offset 1: \"aa\"\r\nMatch at offset 3: \"\"\r\n");
  // Anchor and caret may stand either way round, so the smaller and the larger are compared.
  EXPECT_EQ(std::min(anchor, caret), 1);
  EXPECT_EQ(std::max(anchor, caret), 2);
  owner.close(CloseFlag::Forced);
}

TEST_F(RegexTesterTest, SettingsKeepTheTextsButNotALongSubject) {
  tester_act() = [](RegexTesterWindow& w) {
    w.expression->text_set_wide(u"b+");
    w.case_sensitive->checked_set(true);
    w.subject->text_set_wide(u"abba");
    // The window is left with Cancel, and the texts are expected in the settings all the same:
    // keeping them does not depend on an OK.
    w.command_message(kCommandCancel, 0);
  };
  regex_tester_run(nullptr);
  EXPECT_EQ(key("Regex"), "b+");
  EXPECT_EQ(key("Subject"), "abba");
  std::string loaded_expression, loaded_subject;
  bool loaded_cs = false;
  const std::u16string long_subject(2000, u'x');
  // The loaded values are taken before the long subject is typed over them, since they prove what
  // the first run stored.
  tester_act() = [&](RegexTesterWindow& w) {
    loaded_expression = text_of(w.expression);
    loaded_subject = text_of(w.subject);
    loaded_cs = w.case_sensitive->checked_get();
    w.subject->text_set_wide(long_subject.c_str());
    w.command_message(kCommandCancel, 0);
  };
  regex_tester_run(nullptr);
  EXPECT_EQ(loaded_expression, "b+");
  EXPECT_EQ(loaded_subject, "abba");
  EXPECT_TRUE(loaded_cs);
  // The 2000 characters were not kept; the subject before them stays.
  EXPECT_EQ(key("Subject"), "abba");
}

}  // namespace
