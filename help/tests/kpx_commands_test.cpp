// The command table as data: every command's id, name and signature, and
// the lookups by name and by id.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "help/commands/tw_kpx_commands.h"

namespace {

// id name signature, one command a line; "-" for an empty name or
// signature. The ids are part of the compiled file format.
const char kExpectedTable[] = R"(1 b b
2 it b
3 ul b
4 charset n
5 colorb s
6 colorf s
7 face s
8 fs n
9 fsp n
10 fsr n
11 strike b
12 hide b
13 adjx rn
14 adjxy rnrn
15 adjy rn
16 cr -
17 ff -
18 lb -
19 popxy -
20 pushxy nn
21 setx rn
22 setxy rnrn
23 sety rn
24 tab -
25 ih n
26 il n
27 ir n
28 j n
29 ls n
30 para -
31 index rs
32 link s
33 topic s
34 section s
35 toc rs
36 table s*
37 tc -
38 tr -
39 tend -
40 add v?
41 and vb
42 div v?
43 get ?
44 kill v
45 mul v?
46 neg v
47 or vb
48 set v?
49 str v
50 sub v?
51 xor vb
52 var v?
53 else -
54 elseif b
55 endif -
56 if b
57 ifeq ??
58 ifge ??
59 ifgt ??
60 ifle ??
61 iflt ??
62 ifne ??
63 flush -
64 parse rs
65 bitmap rnrnrnrs
66 brush ns
67 block rnrnnn
68 circle rnnn
69 disk rnnn
70 ellipse rnrnnn
71 line rnrnnn
72 oval rnrnnn
73 pen n?n
74 rect rnrnnn
75 list ns
76 li -
77 th -
78 tf -
79 num v
80 const v?
81 load s
82 linkcolor s
83 keep b
84 cellb s
85 - n
86 fontsel vs*
87 aligny n
)";

std::string dash_if_empty(const char* s) { return *s ? s : "-"; }

TEST(KPXCommands, TableHoldsEveryCommandWithItsIdAndSignature) {
  std::istringstream lines(kExpectedTable);
  int id = 0;
  std::string name, signature;
  int rows = 0;
  while (lines >> id >> name >> signature) {
    ++rows;
    const KPXCommandInfo* info = kpx_command_info(id);
    ASSERT_NE(info, nullptr) << id;
    EXPECT_EQ(static_cast<int>(info->id), id);
    EXPECT_EQ(dash_if_empty(info->name), name) << id;
    EXPECT_EQ(dash_if_empty(info->signature), signature) << id;
    EXPECT_EQ(&kpx_command_table[id - 1], info);
    if (name != "-") {
      EXPECT_EQ(kpx_command_find_cstr(name.c_str()), info) << name;
    }
  }
  EXPECT_EQ(rows, kKPXCommandCount);
}

TEST(KPXCommands, LookupsOutsideTheTableFindNothing) {
  EXPECT_EQ(kpx_command_info(0), nullptr);
  EXPECT_EQ(kpx_command_info(88), nullptr);
  EXPECT_EQ(kpx_command_info(-1), nullptr);
  EXPECT_EQ(kpx_command_find_cstr(""), nullptr);   // the unnamed command cannot be named
  EXPECT_EQ(kpx_command_find_cstr("B"), nullptr);  // names are case-sensitive
  EXPECT_EQ(kpx_command_find_cstr("bold"), nullptr);
}

// Commands that act at compile time and the table's markers have no
// handler; the variable and conditional commands have one.
TEST(KPXCommands, HandlersOfTheCompileTimeCommandsMarkersAndVariables) {
  for (const char* name : {"topic", "const", "load", "tc", "tr", "tend", "th", "tf"})
    EXPECT_EQ(kpx_command_find_cstr(name)->handler, nullptr) << name;
  for (const char* name :
       {"get",  "var",     "set", "add",    "sub",  "mul",   "div",  "and",  "or",   "xor",  "neg",  "num",  "str",
        "kill", "fontsel", "if",  "elseif", "else", "endif", "ifeq", "ifne", "ifle", "ifge", "iflt", "ifgt", "hide"})
    EXPECT_NE(kpx_command_find_cstr(name)->handler, nullptr) << name;
}

}  // namespace
