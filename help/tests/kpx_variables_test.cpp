// Running bytecode: conditionals over tables of variable values, the
// variable commands, the built-in variables and their guard, hidden text,
// render errors, fontsel and the plain text of a topic.
#include <gtest/gtest.h>

#include <string>

#include "help/tests/kpx_test_support.h"
#include "help/variables/tw_kpx_execute.h"
#include "help/variables/tw_kpx_variables.h"

namespace {

using kpx_test::Doc;

// A source compiled and its topic 0 run as a render would start it; the
// text it output (still pending: laying out is not part of this) and
// whether the run went to its end.
struct TopicRun {
  Doc d;
  bool completed = false;
  std::string text;

  // The before text is joined in front of source and compiled with it, so commands that set
  // variables run earlier in the same topic than the source that reads them.
  explicit TopicRun(const std::string& source, const std::string& before = "") {
    EXPECT_TRUE(d.compile(before + source)) << source << ": " << d.warning();
    // The built-in variables must exist before the run starts, because commands may read or change
    // them.
    builtins_reset(&d.doc, 0, false);
    run_state_reset(&d.doc);
    KPXTopic* t = d.topic(0);
    // A document without a topic 0 has nothing to run and counts as completed.
    completed = !t || stream_run(&d.doc, &t->bytecode);
    text = bytes_of(d.doc.pending_text);
  }
  const Var* var(const char* name) const { return d.doc.variables.get(String(name)); }
  // The marker "(none)" keeps a missing variable apart from one that holds an empty text.
  std::string value(const char* name) const {
    const Var* v = var(name);
    return v ? bytes_of(v->to_string()) : "(none)";
  }
  std::string type(const char* name) const {
    const Var* v = var(name);
    return v ? Var::type_name(v->type) : "(none)";
  }
};

// Builds an error the way it appears in the topic's text. The document's last_render_error holds
// the bare message without this frame.
std::string error(const std::string& message) { return "<--- KPX ERROR: " + message + " --->"; }

TEST(KPXConditionals, BranchesOverATableOfValues) {
  // The blank after a command's parameters ends the command and is not output, so the first branch
  // gives "A" and not " A".
  const char* source = "\\if@a A\\elseif@b B\\else C\\endif";
  struct Case {
    const char* a;
    const char* b;
    const char* text;
  } cases[] = {{"+", "+", "A"}, {"+", "-", "A"}, {"-", "+", "B"}, {"-", "-", "C"}};
  for (const Case& c : cases) {
    TopicRun r(source, std::string("\\var@a,") + c.a + "\\var@b," + c.b);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.text, c.text) << "a " << c.a << " b " << c.b;
  }
}

// A level inside an inactive branch stays inactive in all its branches.
TEST(KPXConditionals, NestedLevels) {
  // With a true and b false the run outputs "[", skips X, takes Y because elseif+ is true, skips Z
  // and outputs "]". With a false even the elseif+ must stay silent, which leaves only "-" from
  // the outer else.
  const char* source = "\\if@a [\\if@b X\\elseif+ Y\\else Z\\endif ]\\else -\\endif";
  struct Case {
    const char* a;
    const char* b;
    const char* text;
  } cases[] = {{"+", "+", "[X]"}, {"+", "-", "[Y]"}, {"-", "+", "-"}, {"-", "-", "-"}};
  for (const Case& c : cases) {
    TopicRun r(source, std::string("\\var@a,") + c.a + "\\var@b," + c.b);
    EXPECT_EQ(r.text, c.text) << "a " << c.a << " b " << c.b;
  }
}

TEST(KPXConditionals, ComparisonsOverATableOfValues) {
  // Six separate conditionals test the same x, so the output lists every comparison that holds, in
  // this order. The blank before each endif is text and stays, which is why the expected texts end
  // in one: x = 2 gives "ne lt le ".
  const char* source =
      "\\ifeq@x,3 eq \\endif\\ifne@x,3 ne \\endif\\iflt@x,3 lt \\endif\\ifle@x,3 le \\endif"
      "\\ifgt@x,3 gt \\endif\\ifge@x,3 ge \\endif";
  struct Case {
    const char* x;
    const char* text;
  } cases[] = {
      {"2", "ne lt le "},      {"3", "eq le ge "},   {"4", "ne gt ge "},
      {"3.0", "eq le ge "},    {"2.5", "ne lt le "}, {"\"3\"", "eq le ge "},  // a text compares as text
      {"\"10\"", "ne lt le "},                                                // "10" sorts before "3"
      {"+", "ne lt le "},                                                     // true is 1
  };
  for (const Case& c : cases) {
    TopicRun r(source, std::string("\\var@x,") + c.x);
    EXPECT_EQ(r.text, c.text) << "x = " << c.x;
  }
}

TEST(KPXConditionals, UnmatchedTagsAndMissingOperands) {
  // A stray tag is reported where it stands and opens no level, so the X and Y after the tags are
  // still shown and the run goes to its end.
  TopicRun stray("\\else X\\elseif+ Y\\endif");
  EXPECT_TRUE(stray.completed);
  EXPECT_EQ(stray.text, error("Unexpected \\else tag encountered.  No matching \\if statement was found.") + "X" +
                            error("Unexpected \\elseif tag encountered.  No matching \\if statement was found.") + "Y" +
                            error("Unexpected \\endif tag encountered.  No matching \\if statement was found."));
  // A comparison with one operand opens no level.
  TopicRun one("\\var@x,1\\ifeq@x X\\endif");
  // Because the incomplete ifeq opened nothing, X is shown whatever x holds, and the endif is the
  // one reported.
  EXPECT_EQ(one.text, "X" + error("Unexpected \\endif tag encountered.  No matching \\if statement was found."));
  EXPECT_TRUE(one.d.doc.conditions.count == 0);
}

TEST(KPXVariables, VariableCommands) {
  // The references @n are read when each var runs, so n1 to n6 keep the value n had at that step:
  // 7 + 5 = 12, 12 - 2 = 10, 10 * 3 = 30, 30 / 4 = 7, unchanged by the division by zero, then -7.
  TopicRun r(
      "\\var@n,7\\add@n,5\\var@n1,@n\\sub@n,2\\var@n2,@n\\mul@n,3\\var@n3,@n\\div@n,4\\var@n4,@n\\div@n,0"
      "\\var@n5,@n\\neg@n\\var@n6,@n\\var@s,\"ab\"\\add@s,12\\var@t,+\\and@t,-\\var@u,-\\or@u,+\\var@w,+\\xor@w,+"
      "\\var@p,5\\str@p\\var@q,\"2.5\"\\num@q\\var@k,1\\kill@k\\var@r,2.5\\get@r\\var@v,1\\var@v,\"text\"\\add@v");
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.value("n1"), "12");
  EXPECT_EQ(r.value("n2"), "10");
  EXPECT_EQ(r.value("n3"), "30");
  EXPECT_EQ(r.value("n4"), "7");  // integers divide as integers
  EXPECT_EQ(r.value("n5"), "7");  // a division by zero changes nothing
  EXPECT_EQ(r.value("n6"), "-7");
  // Adding to a text appends, so the integer 12 joins "ab" as its digits.
  EXPECT_EQ(r.value("s"), "ab12");
  // Booleans print as 0 and 1: true and false is 0, false or true is 1, true xor true is 0.
  EXPECT_EQ(r.value("t"), "0");
  EXPECT_EQ(r.value("u"), "1");
  EXPECT_EQ(r.value("w"), "0");
  EXPECT_EQ(r.type("p"), "string");
  EXPECT_EQ(r.type("q"), "rational");
  EXPECT_EQ(r.value("q"), "2.5");
  EXPECT_EQ(r.var("k"), nullptr);
  EXPECT_EQ(r.text, "2.5");         // get of a rational
  // The last add has no operand and leaves v as it was.
  EXPECT_EQ(r.value("v"), "text");  // var replaces whatever the types
}

TEST(KPXVariables, UnknownVariablesAndTypeMismatches) {
  // Changing a variable that does not exist ends the run: the text before it stays, the error
  // follows, and " after" is never reached.
  TopicRun unknown("before\\set@nope,1 after");
  EXPECT_FALSE(unknown.completed);
  EXPECT_EQ(unknown.text, "before" + error("Unknown variable: nope"));
  EXPECT_EQ(bytes_of(unknown.d.doc.last_render_error), "Unknown variable: nope");

  TopicRun mismatch("\\var@v,1\\set@v,\"t\"\\get@v");
  // A type mismatch is reported but does not refuse the value: the run goes on, and get outputs
  // the "t" that was just set.
  EXPECT_TRUE(mismatch.completed);
  EXPECT_EQ(mismatch.text,
            error("Only integer values can be assigned to the variable \"v\", not string values.") + "t");

  // Variable commands act in an inactive branch, and its errors show
  // nothing.
  TopicRun inactive("\\var@v,1\\if-\\set@v,\"s\"\\endif");
  EXPECT_EQ(inactive.text, "");
  EXPECT_EQ(inactive.value("v"), "s");

  // var without a value stops the topic.
  TopicRun novalue("a\\var@x b");
  EXPECT_FALSE(novalue.completed);
  EXPECT_EQ(novalue.text, "a");
}

TEST(KPXVariables, BuiltinsAfterReset) {
  // The empty source runs no command, so the values checked below are those builtins_reset gave.
  TopicRun r("");
  const KPXDocument& d = r.d.doc;
  // The default tab distance is half an inch at the canvas's vertical resolution, cut to an
  // integer. The stops checked below are multiples of it, tab0 one distance and tab9 ten; at 96
  // dots per inch that is 48 and 480.
  int tabd = static_cast<int>(r.d.canvas.dpi_y_get() * 0.5);
  EXPECT_GT(tabd, 0);
  struct Case {
    const char* name;
    const char* type;
    std::string value;
  } cases[] = {
      {"aligny", "integer", "0"},
      {"b", "boolean", "0"},
      {"cellb", "integer", "-1"},
      {"colorb", "integer", "-1"},
      {"colorf", "integer", "0"},
      {"face", "string", "Arial"},
      {"fs", "rational", "200"},
      {"il", "integer", "30"},
      {"ir", "integer", "30"},
      {"linkcolor", "integer", "32768"},
      {"ls", "rational", "1"},
      {"printing", "boolean", "0"},
      {"tabd", "integer", std::to_string(tabd)},
      {"tab0", "integer", std::to_string(tabd)},
      {"tab9", "integer", std::to_string(10 * tabd)},
      {"doctopic", "integer", "0"},
      {"linechar", "integer", "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.type(c.name), c.type) << c.name;
    EXPECT_EQ(r.value(c.name), c.value) << c.name;
  }
  EXPECT_EQ(d.variables.count, kKPXBuiltinCount);
  // This compares addresses, not values: each builtin pointer must be the very entry the variable
  // table finds under that name, or a change made by name would not be seen through the pointer.
  for (int k = 0; k < kKPXBuiltinCount; ++k)
    EXPECT_EQ(d.builtin[k], d.variables.get(String(kpx_builtin_name(k)))) << kpx_builtin_name(k);
}

// A built-in keeps its type whatever a command gives it, and cannot be
// killed: the layout always reads a value of the kind it expects.
TEST(KPXVariables, BuiltinsKeepTheirTypes) {
  TopicRun r(
      "\\var@cx,\"12\"\\str@fs\\num@il\\set@b,1\\kill@ir\\var@hide,\"x\"\\fontsel@cy,\"A\"\\add@face,5"
      "\\neg@colorf");
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.type("cx"), "integer");
  EXPECT_EQ(r.value("cx"), "12");
  EXPECT_EQ(r.type("fs"), "rational");
  EXPECT_EQ(r.value("fs"), "200");
  EXPECT_EQ(r.type("il"), "integer");
  EXPECT_EQ(r.type("b"), "boolean");
  // The mismatch is reported, yet the integer 1 is taken over as the Boolean true.
  EXPECT_EQ(r.value("b"), "1");
  EXPECT_EQ(r.value("ir"), "30");
  EXPECT_EQ(r.type("hide"), "boolean");
  EXPECT_EQ(r.type("cy"), "integer");
  EXPECT_EQ(r.value("face"), "Arial5");
  EXPECT_EQ(r.value("colorf"), "0");
  // Only set and kill report anything here. The var, str, num, fontsel, add and neg commands
  // before and after them leave the types in place without a message.
  EXPECT_EQ(r.text, error("Only boolean values can be assigned to the variable \"b\", not integer values.") +
                        error("The built-in variable \"ir\" cannot be killed."));
  // After all these commands the pointers must still match the table's entries.
  for (int k = 0; k < kKPXBuiltinCount; ++k)
    EXPECT_EQ(r.d.doc.builtin[k], r.d.doc.variables.get(String(kpx_builtin_name(k))));
}

// Texts that double with every add, and output that repeats them, stop at
// their limits instead of exhausting memory.
TEST(KPXVariables, TextGrowthIsBounded) {
  std::string doubling = "\\var@s,\"x\"";
  // The text starts at one byte and doubles with each add, so 20 adds reach 2^20 = 1048576 bytes,
  // exactly the limit. The adds 21 and 22 are each refused with an error, and the length stays.
  for (int i = 0; i < 22; ++i) doubling += "\\add@s,@s";
  TopicRun grow(doubling);
  EXPECT_TRUE(grow.completed);
  EXPECT_EQ(grow.var("s")->text.length, kKPXMaxVariableText);
  EXPECT_EQ(grow.text, error("The variable \"s\" cannot hold more than 1048576 bytes.") +
                           error("The variable \"s\" cannot hold more than 1048576 bytes."));

  std::string output = doubling;
  // Sixteen copies of 1048576 bytes already make 16777216, so seventeen are sure to pass the limit
  // on pending text. That stops the topic, unlike the limit on a variable, which only refuses the
  // add.
  for (int i = 0; i < 17; ++i) output += "\\get@s";
  output += "\\get\"never\"";
  TopicRun flood(output);
  EXPECT_FALSE(flood.completed);
  // The margin leaves room for error messages in the text on top of the limit.
  EXPECT_LE(flood.text.size(), static_cast<size_t>(kKPXMaxPendingText) + 200);
  EXPECT_EQ(bytes_of(flood.d.doc.last_render_error), "The text of the topic exceeds 16777216 bytes.");
}

TEST(KPXVariables, HiddenText) {
  // Hiding holds back both plain text and the output of get.
  TopicRun r("A\\hide+ B\\get\"C\"\\hide- D");
  EXPECT_EQ(r.text, "AD");
  // An error is shown while text is hidden, which stays hidden after it.
  TopicRun e("\\hide+\\endif x\\hide- y");
  EXPECT_EQ(e.text, error("Unexpected \\endif tag encountered.  No matching \\if statement was found.") + "y");
  EXPECT_TRUE(e.var("hide") && !e.var("hide")->to_bool());
}

TEST(KPXVariables, FontselTakesTheFirstInstalledFace) {
  // The first list expects "DejaVu Sans", so that face must be installed where the test runs. When
  // no listed face is found the last name is taken as it is, and a single name is therefore
  // accepted unchecked.
  TopicRun r(
      "\\fontsel@f,\"No Such Face 1\",\"DejaVu Sans\",\"Fallback\"\\fontsel@g,\"Nope 1\",\"Nope 2\",\"Last\""
      "\\fontsel@h,\"Unchecked\"");
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.value("f"), "DejaVu Sans");
  EXPECT_EQ(r.value("g"), "Last");
  EXPECT_EQ(r.value("h"), "Unchecked");
}

TEST(KPXVariables, RunsStopAtUnreadableOrUnknownCommands) {
  KPXDocument d;
  builtins_reset(&d, 0, false);
  Streng code;
  // The bytes contain zeros, so the length is passed instead of being found by a terminator. The
  // letters stand in literals of their own because a, b and c are hex digits and would otherwise
  // be read as part of the escape before them.
  code.buffer = String(
      "\x2B\x01\x01\x01"
      "a"
      "\x58\x00"
      "\x2B\x01\x01\x01"
      "b",
      12);
  EXPECT_FALSE(stream_run(&d, &code));  // id 88 finds no command
  // What was output before the unknown command stays pending, and the "b" after it is never
  // reached.
  EXPECT_EQ(bytes_of(d.pending_text), "a");
  Streng cut;
  cut.buffer = String(
      "\x2B\x01\x01\x05"
      "ab",
      6);
  // The same document is run again without a reset of its run state, so only the result of the run
  // is checked from here on.
  EXPECT_FALSE(stream_run(&d, &cut));
  Streng marker;
  marker.buffer = String(
      "\x25\x00\x21\x00\x2B\x01\x01\x01"
      "c",
      9);  // tc and the table commands have no effect yet
  EXPECT_TRUE(stream_run(&d, &marker));
}

TEST(KPXModel, TopicTextReadsTheBytecode) {
  Doc d;
  // The variable v need not exist to compile; it is set afterwards and read when the text is asked
  // for. In that text tab, cr and li each become a line break, while b+ leaves no trace.
  ASSERT_TRUE(d.compile("Hello\\tab world\r\n\\get@v\\cr\\b+ end\\li"));
  Var v;
  v.set_int(42);
  d.doc.variables.set(String("v"), v);
  EXPECT_EQ(bytes_of(d.doc.topic_text(0)), "Hello\r\nworld\r\n42\r\nend\r\n");
  EXPECT_EQ(bytes_of(d.doc.topic_text(1)), "");
}

TEST(KPXModel, ResetTablesAndLinks) {
  KPXDocument d;
  d.topics.add_new();
  d.topics.add_new();
  d.index_add(String("Word"), 0);
  d.index_add(String("WORD"), 1);
  EXPECT_EQ(d.index.count, 1);
  // Index words are matched without regard to case, and a second entry for the same word replaces
  // the topic of the first.
  EXPECT_EQ(d.index_find(String("word"))->topic, 1);
  // The key is the prefix followed by the name, and the lookup finds "Part" under lower case.
  d.anchor_add(1, "s:", String("Part"), 40);
  EXPECT_EQ(*d.topic(1)->anchors.get(String("s:part")), 40);

  KPXTopic* t = d.topic(0);
  t->rendition.text_add(Rect(0, 0, 49, 9), "link", 4, nullptr, 0);
  t->rendition.text_add(Rect(50, 0, 99, 9), "more", 4, nullptr, 0);
  KPXLink* link = t->links.add_new();
  link->target = "i";
  link->text = "Word";
  // The range of artifacts includes both ends, so 0 to 0 covers just the first run. The second run
  // begins at 50, directly beside it, and belongs to no link.
  link->first_artifact = 0;
  link->last_artifact = 0;
  EXPECT_EQ(d.link_at(0, Point{49, 9}), link);  // edges included
  EXPECT_EQ(d.link_at(0, Point{50, 0}), nullptr);
  // A topic number that does not exist gives no link.
  EXPECT_EQ(d.link_at(5, Point{0, 0}), nullptr);
  // A bare target is joined with the link's text by a colon, while a target that already has its
  // own key, such as "topic:3", is used alone and the text is ignored.
  EXPECT_EQ(bytes_of(link_key(*link)), "i:Word");
  link->target = "topic:3";
  EXPECT_EQ(bytes_of(link_key(*link)), "topic:3");
  EXPECT_TRUE(d.topic_is_rendered(0));
  EXPECT_EQ(d.topic_rendition(2), nullptr);
  d.renditions_clear();
  EXPECT_FALSE(d.topic_is_rendered(0));

  d.default_face = "Courier";
  // A size above the range is brought down to 200, not refused.
  d.default_size_set(500);
  EXPECT_EQ(d.default_size, 200);
  // The reset empties the topics, so t and link must not be used after it.
  d.reset();
  EXPECT_EQ(bytes_of(d.default_face), "Arial");
  EXPECT_EQ(d.default_size, 10);
  EXPECT_EQ(d.topics.count, 0);
  EXPECT_EQ(d.index.count, 0);
  EXPECT_TRUE(d.not_ready);
}

}  // namespace
