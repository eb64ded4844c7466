// Reading one command: every parameter kind, where the scanner ends, and
// every error code with its text and position.
#include <gtest/gtest.h>

#include <string>

#include "help/syntax/tw_kpx_parse.h"
#include "help/tests/kpx_test_support.h"

namespace {

struct Parsed {
  bool ok = false;
  std::string command;  // command_text
  int end = 0;          // the scanner's position afterwards
  std::string warning;  // the first warning, as Doc::warning gives it
};

// Parses text as if it followed a backslash.
Parsed parse(const std::string& text, KPXDocument* document = nullptr) {
  KPXDocument own;
  KPXDocument* d = document ? document : &own;
  d->warnings.clear();
  Streng scanner;
  scanner.buffer = string_of(text);
  KPXCommand command;
  Parsed r;
  r.ok = parse_command(d, &scanner, &command);
  r.command = kpx_test::command_text(command);
  r.end = scanner.pos;
  if (const KPXCompilerWarning* w = d->warnings.at_or_null(0))
    r.warning = std::to_string(w->code) + "@" + std::to_string(w->position) + ": " + bytes_of(w->message);
  return r;
}

TEST(KPXParse, ParameterKinds) {
  struct Case {
    const char* text;
    const char* command;
  } cases[] = {
      {"fs24", "fs(i:24)"},
      {"fs-12", "fs(i:-12)"},
      {"fs+7", "fs(i:7)"},
      {"fs2.5", "fs(r:2.5)"},
      {"fs+.5", "fs(r:0.5)"},
      {"fs-.25", "fs(r:-0.25)"},
      {"fs3.", "fs(r:3)"},
      {"fs99999999999", "fs(i:2147483647)"},
      {"fs-99999999999", "fs(i:-2147483648)"},
      {"fs123456789012345678901234567890", "fs(i:2147483647)"},
      {"fs100000000000000000000.5", "fs(r:100000000000000000000)"},
      {"b+", "b(b:1)"},
      {"b-", "b(b:0)"},
      {"face\"Times New Roman\"", "face(s:Times New Roman)"},
      {"face\"say \"\"hi\"\"\"", "face(s:say \"hi\")"},
      {"face\"\"\"\"\"\"", "face(s:\"\")"},
      {"face\"\"", "face(s:)"},
      {"var@x_1,5", "var(@x_1,i:5)"},
      {"var@_y,+", "var(@_y,b:1)"},
      {"@macro", "parse(@macro)"},
      {"pushxy1,", "pushxy(i:1)"},
      {"cr", "cr()"},
      {"table\"nc=2\",\"\\j1\",\"\"", "table(s:nc=2,s:\\j1,s:)"},
      {"fontsel@f,\"A\",@g,\"B\"", "fontsel(@f,s:A,@g,s:B)"},
  };
  for (const Case& c : cases) {
    Parsed r = parse(c.text);
    EXPECT_TRUE(r.ok) << c.text << ": " << r.warning;
    EXPECT_EQ(r.command, c.command) << c.text;
  }
}

TEST(KPXParse, ConstantsReplaceReferencesByTheirValues) {
  KPXDocument d;
  Var seven;
  seven.set_int(7);
  d.constant_define(String("x"), seven);
  Parsed r = parse("var@y,@x", &d);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.command, "var(@y,i:7)");
  // A constant where a variable is required is a value, not a reference.
  r = parse("const@x,8", &d);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.warning, "12@9: Parameter #1 of command \"const\" must be a variable.");
}

TEST(KPXParse, WhereTheCommandEnds) {
  struct Case {
    const char* text;
    int end;
  } cases[] = {
      {"b+ text", 3},                                         // one blank is consumed
      {"b+\ttext", 3},                                        // so is a tab
      {"b+  text", 3},                                        // only one
      {"b+\r\ntext", 4},                                      // a line break belongs to the command
      {"b+\n\rtext", 4}, {"b+\rtext", 3}, {"b+\n\ntext", 3},  // one break only
      {"b+\\it+", 2},                                         // a backslash starts the next command
      {"cr text", 3},    {"cr\\lb", 2},   {"cr", 2},
  };
  for (const Case& c : cases) {
    Parsed r = parse(c.text);
    EXPECT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.end, c.end) << c.text;
  }
}

// One row per error code: its text and the position it is reported at.
TEST(KPXParse, ErrorCodesTextsAndPositions) {
  struct Case {
    const char* text;
    const char* warning;
  } cases[] = {
      {"", "1@0: Command expected after backslash."},
      {"5", "1@0: Command expected after backslash."},
      {"foo+", "2@3: Unknown command: foo"},
      {"B+", "2@1: Unknown command: B"},
      {"fs24x", "3@4: Comma or whitespace expected after parameter."},
      {"var@", "4@4: Symbol name expected after '@' symbol."},
      {"var@1", "4@4: Symbol name expected after '@' symbol."},
      {"face\"abc", "5@8: Unterminated string literal."},
      {"fs24, 5", "6@5: Illegal character ' ' (ASCII code 32), expecting a whitespace or command parameter."},
      {"fs.5", "6@2: Illegal character '.' (ASCII code 46), expecting a whitespace or command parameter."},
      {"adjxy5", "7@6: The command \"adjxy\" requires 2 parameters."},
      {"adjx", "7@4: The command \"adjx\" requires 1 parameter."},
      {"bitmap1,2,3", "7@11: The command \"bitmap\" requires 4 parameters."},
      {"b+,-", "7@4: The command \"b\" received 2 parameters, but only 1 are allowed."},
      {"cr5", "7@3: The command \"cr\" received 1 parameters, but only 0 are allowed."},
      {"fs\"x\"", "8@5: Parameter #1 of command \"fs\" must be numeric."},
      {"face5", "9@5: Parameter #1 of command \"face\" must be a string."},
      {"b5", "10@2: Parameter #1 of command \"b\" must be Boolean."},
      {"kill5", "12@5: Parameter #1 of command \"kill\" must be a variable."},
  };
  for (const Case& c : cases) {
    Parsed r = parse(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.warning, c.warning) << c.text;
  }
}

// A variable reference passes every letter of a signature; a star takes any
// number of further parameters unchecked.
TEST(KPXParse, SignatureCheck) {
  const char* accepted[] = {"fs@size",
                            "kill@x",
                            "b@flag",
                            "if@flag",
                            "table\"a\",\"b\",\"c\",\"d\"",
                            "table\"a\",@b,@c",
                            "fontsel@f,\"A\",\"B\",\"C\"",
                            "ifeq1,\"1\"",
                            "pen1,\"red\",2"};
  for (const char* text : accepted) EXPECT_TRUE(parse(text).ok) << text << ": " << parse(text).warning;

  // Date/time values and unknown signature letters cannot come from a
  // source; the check is run on a command made here.
  KPXDocument d;
  KPXCommand c;
  c.name = "x";
  c.parameters.add_new()->value.set_int(1);
  EXPECT_FALSE(kpx_signature_check(&d, c, "d"));
  EXPECT_EQ(bytes_of(d.warnings.at_or_null(0)->message), "Parameter #1 of command \"x\" must be a date/time.");
  EXPECT_EQ(d.warnings.at_or_null(0)->code, 11);
  c.at(0)->value.set_datetime_parts(2024, 3, 7, 14, 5, 9);
  EXPECT_TRUE(kpx_signature_check(&d, c, "d"));

  // Code 13 is recorded and the check goes on.
  d.warnings.clear();
  EXPECT_TRUE(kpx_signature_check(&d, c, "x"));
  ASSERT_EQ(d.warnings.count, 1);
  EXPECT_EQ(d.warnings.at_or_null(0)->code, 13);
  EXPECT_EQ(bytes_of(d.warnings.at_or_null(0)->message), "Illegal parameter control code: x (120)");
}

}  // namespace
