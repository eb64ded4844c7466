// The parsers of what an FTP server sends, the path helpers and the
// listing record with its containers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_codepage_convert.h"
#include "net/tests/net_test_support.h"
#include "net/tw_ftp.h"

namespace {

TEST(FtpListing, Lines) {
  // Unix lines with a clock time carry no year. The parser is expected to fill in the current one,
  // even for a month still ahead.
  int this_year = DateTime().year;
  struct Case {
    // The defaults let a refused line be written as just its text and false. For accepted lines,
    // kind is 0 for a file, 1 for a folder and 2 for a link. A line that gives a year has the time
    // 0:00, a two-digit year 23 means 2023 and 99 means 1999, and 12:05AM is hour 0.
    const char* line;
    bool ok;
    const char* name = "";
    int32_t kind = 0;
    int64_t size = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    const char* target = "";
  } cases[] = {
      {"-rw-r--r--    1 0        0            1234 Mar 05 14:07 index.html", true, "index.html", 0, 1234, this_year,
       3, 5, 14, 7, ""},
      {"drwxr-xr-x    2 ftp      ftp          4096 Dec 31  2023 sub dir", true, "sub dir", 1, 4096, 2023, 12, 31, 0,
       0, ""},
      // Blanks inside and at the end of a name stay; the size is 64-bit.
      {"-rw-r--r--  1 ann users 5000000000 jan 9 2024 two  blanks and end ", true, "two  blanks and end ", 0,
       5000000000LL, 2024, 1, 9, 0, 0, ""},
      // No group column.
      {"-rw-r--r-- 1 ann 42 Feb 29 2024 leap.txt", true, "leap.txt", 0, 42, 2024, 2, 29, 0, 0, ""},
      {"lrwxrwxrwx 1 ann ann 11 Jul 4 09:30 my link -> ../target dir", true, "my link", 2, 11, this_year, 7, 4, 9,
       30, "../target dir"},
      {"-rw-r--r-- 1 ann ann 7 Jun 1 2020 caf\xC3\xA9.txt\r", true, "caf\xC3\xA9.txt", 0, 7, 2020, 6, 1, 0, 0, ""},
      {"01-15-23  10:30AM       <DIR>          My Folder", true, "My Folder", 1, 0, 2023, 1, 15, 10, 30, ""},
      {"02-01-2024  12:05AM              5000000000 big file.bin", true, "big file.bin", 0, 5000000000LL, 2024, 2,
       1, 0, 5, ""},
      {"12-31-99  11:59PM                   42 old.txt", true, "old.txt", 0, 42, 1999, 12, 31, 23, 59, ""},
      // Not entries: a summary, a path for a name, a bad date, MLSD-like
      // facts, garbage, a line cut short.
      {"total 12", false},
      {"-rw-r--r-- 1 ann ann 7 Jun 1 2020 ../escape", false},
      {"-rw-r--r-- 1 ann ann 7 Jun 1 2020 a/b", false},
      {"-rw-r--r-- 1 ann ann 7 Feb 30 2021 no-such-day", false},
      {"-rw-r--r-- 1 ann ann 7 Foo 3 2021 no-month", false},
      {"-rw-r--r-- 1 ann ann 7 Jun 1 2020", false},
      {"-rw-r--r-- 1 ann ann 7 Jun 1 2020 ", false},
      {"type=file;size=12;modify=20240101120000; index.html", false},
      {"13-45-23  10:30AM  1 bad-date", false},
      {"01-15-23  10:30AM  <DIR>", false},
      {"", false},
      {"-", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FTP_DirectoryEntry e;
    // The parser takes a pointer and a length. A CR left at the end of the line does not become
    // part of the name, while trailing blanks do.
    ASSERT_EQ(e.parse(c.line, static_cast<int>(strlen(c.line))), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(text(e.name), c.name);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.size, c.size);
    EXPECT_EQ(e.date.year, c.year);
    EXPECT_EQ(e.date.month, c.month);
    EXPECT_EQ(e.date.day, c.day);
    EXPECT_EQ(e.date.hour, c.hour);
    EXPECT_EQ(e.date.minute, c.minute);
    EXPECT_EQ(text(e.link_target), c.target);
  }

  // Of these four lines only the last becomes an entry: the summary does not parse as one, and the
  // folder itself and its parent are left out of the list.
  PointerVector<String> lines;
  for (const char* line : {"total 8", "drwxr-xr-x 2 a a 4096 Jan 1 2020 .", "drwxr-xr-x 2 a a 4096 Jan 1 2020 ..",
                           "-rw-r--r-- 1 a a 3 Jan 1 2020 kept"})
    lines.add_new()->assign_cstr(line);
  FTP_EntryList entries;
  ftp_listing_parse(lines, &entries);
  ASSERT_EQ(entries.count, 1);
  EXPECT_EQ(text(entries.at(0)->name), "kept");
}

// Replies arrive in pieces; a multi-line reply ends only with its own code
// followed by a blank; lines without a code are logged and skipped.
TEST(FtpReplies, MultiLineAndPieces) {
  // The log holds the lines taken, each closed with CR LF whatever break the server sent, and left
  // is what stays in pending for the next reply. In the second case 226 next stays there. The code
  // is known from the first line on, so 150-Opening gives 150 though the reply is incomplete; it
  // is -1 while no line has a valid code, and 1234 is none.
  struct Case {
    std::vector<std::string> pieces;
    bool complete;
    int32_t code;
    std::string log;
    std::string left;
  } cases[] = {
      {{"220 Ready\r\n"}, true, 220, "220 Ready\r\n", ""},
      {{"220-Wel", "come\r\n no code\n220 Ready\r\n226 next"}, true, 220,
       "220-Welcome\r\n no code\r\n220 Ready\r\n", "226 next"},
      {{"230-Hello\r\n200 not the end\r\n230 Done\n\r"}, true, 230, "230-Hello\r\n200 not the end\r\n230 Done\r\n",
       ""},
      {{"150-Opening\r\n"}, false, 150, "150-Opening\r\n", ""},
      {{"22", "7 Entering\r", "\n"}, true, 227, "227 Entering\r\n", ""},
      {{"abc\r\n12 short\r\n1234\r\n"}, false, -1, "abc\r\n12 short\r\n1234\r\n", ""},
      {{std::string("200 zero\0after\r\n", 16)}, true, 200, "200 zero\r\n", "after\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    String pending, log;
    // One state serves all pieces of a reply: it remembers the code that must close a multi-line
    // reply, so 200 inside a 230 reply does not end it.
    FTP_ReplyState state;
    bool complete = false;
    for (const std::string& piece : c.pieces) {
      pending.append(piece.data(), static_cast<int>(piece.size()));
      complete = ftp_reply_take(&pending, &log, &state) == kFtpReplyComplete;
      // Pieces after the complete reply are not appended, so left shows only what came along with
      // its end.
      if (complete) break;
    }
    EXPECT_EQ(complete, c.complete);
    EXPECT_EQ(state.code, c.code);
    EXPECT_EQ(text(log), c.log);
    EXPECT_EQ(text(pending), c.left);
  }
}

// What a server sends is bounded: a line without a break longer than the
// line bound, and a multi-line reply longer than the reply bound, end the
// reading with an error however they arrive; a full session log takes one
// closing line and no more.
TEST(FtpReplies, Bounds) {
  {
    // Eight pieces make 32768 bytes without a break, by which point the line bound must have been
    // passed. The log stays empty because no line was ever finished.
    String pending, log;
    FTP_ReplyState state;
    std::string piece(4096, 'x');
      int taken = kFtpReplyPartial;
    for (int i = 0; i < 8 && taken == kFtpReplyPartial; ++i) {
      pending.append(piece.data(), static_cast<int>(piece.size()));
      taken = ftp_reply_take(&pending, &log, &state);
    }
    EXPECT_EQ(taken, kFtpReplyTooLong);
    EXPECT_EQ(log.length, 0);
  }
  {
    String pending, log;
    FTP_ReplyState state;
    std::string line = "150-" + std::string(1000, 'y') + "\r\n";
    int taken = kFtpReplyPartial;
    int pieces = 0;
    // The count of 2000 only stops the loop should the bound never be reported; with lines of 1006
    // bytes that is about two million bytes.
    while (taken == kFtpReplyPartial && pieces < 2000) {
      pending.append(line.data(), static_cast<int>(line.size()));
      taken = ftp_reply_take(&pending, &log, &state);
      ++pieces;
    }
    EXPECT_EQ(taken, kFtpReplyTooLong);
    // The bound may be overrun by the line that passes it, but by no more than that one line.
    EXPECT_LE(state.bytes, kFtpReplyLimit + static_cast<int64_t>(line.size()));
    // At least a thousand lines, 1006000 bytes, must be accepted before the reply counts as too
    // long, so that long greetings still work.
    EXPECT_GT(pieces, 1000);
  }
  String log;
  // This leaves room for 100 bytes. The 24-byte line fits and leaves 76, too few for the 100-byte
  // lines that follow.
  int start = kFtpSessionLogLimit - 100;
  log.append(std::string(start, 'z').c_str(), start);
  ftp_log_append(&log, "a line that still fits\r\n", 24);
  std::string line(100, 'w');
  // The first of these is replaced by the closing line; the other two add nothing.
  for (int i = 0; i < 3; ++i) ftp_log_append(&log, line.c_str(), 100);
  EXPECT_TRUE(text(log).ends_with(std::string("fits\r\n") + kFtpLogFullLine));
  // The length proves that the closing line stands there once. The sizeof counts its terminating
  // zero, hence the minus one.
  EXPECT_EQ(log.length, start + 24 + static_cast<int>(sizeof kFtpLogFullLine - 1));
}

// PWD and FEAT replies as servers give them.
TEST(FtpReplies, FolderAndFeatures) {
  // The folder is the text between the quotes, where a doubled quote stands for a single one.
  // Missing, unclosed or empty quotes give no folder.
  struct Folder {
    const char* reply;
    const char* folder;  // null: none
  } folders[] = {
      {"257 \"/home/ann\" is the current directory\r\n", "/home/ann"},
      {"257 \"/a \"\"b\"\" c\" is current\r\n", "/a \"b\" c"},
      {"257 \"/\"\r\n", "/"},
      {"257 no quotes\r\n", nullptr},
      {"257 \"/open\r\n", nullptr},
      {"257 \"\" empty\r\n", nullptr},
  };
  for (const Folder& f : folders) {
    String folder;
    EXPECT_EQ(ftp_pwd_folder(String(f.reply), &folder), f.folder != nullptr) << f.reply;
    if (f.folder) {
      EXPECT_EQ(text(folder), f.folder);
    }
  }
  // Only the indented feature lines count, with the whole word compared in any case: MLST in the
  // opening line or MLSTX does not switch on mlsd, while utf8 followed by a blank is accepted.
  struct Features {
    const char* reply;
    bool mlsd, utf8;
  } features[] = {
      {"211-Features:\r\n EPRT\r\n MLST type*;size*;modify*;\r\n UTF8\r\n211 End\r\n", true, true},
      {"211-Features:\r\n MDTM\r\n PASV\r\n SIZE\r\n211 End\r\n", false, false},
      {"211-Extensions supported:\r\n mlst\r\n utf8 \r\n211 END\r\n", true, true},
      {"211-MLST UTF8 as text\r\n MLSTX\r\n211 End\r\n", false, false},
  };
  for (const Features& f : features) {
    bool mlsd = false, utf8 = false;
    ftp_features_parse(String(f.reply), &mlsd, &utf8);
    EXPECT_EQ(mlsd, f.mlsd) << f.reply;
    EXPECT_EQ(utf8, f.utf8) << f.reply;
  }
}

// MLSD lines: names are everything after the facts' blank (blanks and
// semicolons included); the folder itself and its parent are no entries.
TEST(FtpListing, MachineLines) {
  // A year of 0 means that the date must be invalid. A modify fact that is too short, such as
  // 2024, costs only the date and the entry stays, whereas a missing type, a missing name or a
  // slash in the name refuses the line. Fact names match in any case, and a link's target comes
  // from its type fact.
  struct Case {
    const char* line;
    bool ok;
    const char* name;
    int32_t kind;
    int64_t size;
    int year, second;
    const char* target;
  } cases[] = {
      {"type=file;size=27346;modify=20240229235958;UNIX.mode=0644; logo one.png", true, "logo one.png", kFtpKindFile,
       27346, 2024, 58, ""},
      {"Type=dir;Modify=20230101000000.123;Perm=el; a;b c", true, "a;b c", kFtpKindFolder, 0, 2023, 0, ""},
      {"type=OS.unix=slink:/srv/target;size=11; link", true, "link", kFtpKindLink, 11, 0, 0, "/srv/target"},
      {"type=cdir;modify=20240101000000; /home/ann", false, "", 0, 0, 0, 0, ""},
      {"type=pdir;modify=20240101000000; ..", false, "", 0, 0, 0, 0, ""},
      {"size=3; no type", false, "", 0, 0, 0, 0, ""},
      {"type=file;size=3;", false, "", 0, 0, 0, 0, ""},
      {"type=file;size=5000000000;modify=2024; big", true, "big", kFtpKindFile, 5000000000LL, 0, 0, ""},
      {"type=file; a/b", false, "", 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FTP_DirectoryEntry e;
    ASSERT_EQ(e.parse_facts(c.line, static_cast<int>(strlen(c.line))), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(text(e.name), c.name);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.size, c.size);
    if (c.year) {
      EXPECT_EQ(e.date.year, c.year);
      EXPECT_EQ(e.date.second, c.second);
    } else {
      EXPECT_TRUE(e.date.date_is_invalid());
    }
    EXPECT_EQ(text(e.link_target), c.target);
  }
}

// A listing's bytes split at CR, LF and zero bytes however they arrive,
// each bound ending the split with its own reason.
TEST(FtpListing, SplitterBounds) {
  // The explicit length of 14 keeps the zero byte and what follows it. The lines are ab, cd, ef
  // and gh; the empty one between the two LFs is not counted.
  std::string bytes("ab\r\ncd\n\nef\0gh\r", 14);
  // Each bound but the first row's is set just below what the bytes need: 3 lines for 4, 13 bytes
  // for 14, and a line length of 1 for 2.
  struct Case {
    int32_t max_lines;
    int64_t max_bytes;
    int32_t max_line;
    int bound;
    int lines;
  } cases[] = {
      {4, 100, 10, FTP_ListingSplitter::kWithinBounds, 4},
      {3, 100, 10, FTP_ListingSplitter::kTooManyLines, 3},
      {4, 13, 10, FTP_ListingSplitter::kTooManyBytes, 0},
      {4, 100, 1, FTP_ListingSplitter::kLineTooLong, 0},
  };
  for (const Case& c : cases) {
    // Every cut from 0 to 14 is tried, including one between CR and LF, ones inside a line, and an
    // empty first or second part. The result must not depend on the cut.
    for (size_t split = 0; split <= bytes.size(); ++split) {
      SCOPED_TRACE(testing::Message() << c.max_lines << " " << split);
      PointerVector<String> lines;
      FTP_ListingSplitter splitter(&lines, c.max_lines, c.max_bytes, c.max_line);
      // The && stops at the first failure, so nothing is added after a bound was passed.
      bool ok = splitter.add(bytes.data(), static_cast<int>(split)) &&
                splitter.add(bytes.data() + split, static_cast<int>(bytes.size() - split)) && splitter.finish();
      EXPECT_EQ(ok, c.bound == FTP_ListingSplitter::kWithinBounds);
      EXPECT_EQ(splitter.bound_passed(), c.bound);
      // For these two bounds the lines collected before the stop are not compared; the 0 in their
      // rows is no expectation.
      if (c.bound != FTP_ListingSplitter::kTooManyBytes && c.bound != FTP_ListingSplitter::kLineTooLong) {
        ASSERT_EQ(lines.count, c.lines);
        // Passing the line count keeps the lines already collected, so with a maximum of 3 the
        // last one is ef.
        EXPECT_EQ(text(*lines.at(c.lines - 1)), c.lines == 4 ? "gh" : "ef");
      }
    }
  }
}

TEST(FtpReplies, PassivePort) {
  // The port is the fifth number times 256 plus the sixth: 19 * 256 + 137 = 5001. Only the six
  // numbers in parentheses count, so the second case gives 21 and not the 1025 from the numbers
  // before them. Each number must fit a byte, and port 0 is refused.
  struct Case {
    const char* reply;
    bool ok;
    int32_t port;
  } cases[] = {
      {"227 Entering Passive Mode (192,168,1,2,19,137).", true, 5001},
      {"227 =127,0,0,1,4,1 (10,0,0,1,0,21)", true, 21},
      {"227 Entering Passive Mode (192,168,1,2,19).", false, 0},
      {"227 Entering Passive Mode (192,168,1,2,19,137,1).", false, 0},
      {"227 Entering Passive Mode (192,168,1,2,256,1).", false, 0},
      {"227 Entering Passive Mode (192,168,1,2,0,0).", false, 0},
      {"227 Entering Passive Mode (99999999999999999999,1,1,1,1,1).", false, 0},
      {"227 Entering Passive Mode 192,168,1,2,19,137", false, 0},
      {"227 )1,2,3,4,5,6(", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // Starting at -1 shows that a failed parse sets the port to 0 and does not leave it as it was.
    int32_t port = -1;
    EXPECT_EQ(ftp_pasv_port(String(c.reply), &port), c.ok);
    EXPECT_EQ(port, c.ok ? c.port : 0);
  }
}

TEST(FtpHelpers, PathsAndTexts) {
  String out;
  // The join adds one slash between folder and name, none after the root, and none at all for an
  // empty name. Each call replaces what out held before.
  ftp_path_join(&out, String("/site"), String("a b"));
  EXPECT_EQ(text(out), "/site/a b");
  ftp_path_join(&out, String("/"), String("x"));
  EXPECT_EQ(text(out), "/x");
  ftp_path_join(&out, String("/site"), String());
  EXPECT_EQ(text(out), "/site");
  ftp_path_join_wide(&out, wide("/s\xC3\xA9"), wide("f"));
  EXPECT_TRUE(out.equals_string_wide(wide("/s\xC3\xA9/f")));

  // The path is split in place at its last slash. A file in the root leaves the slash itself as
  // the path, and a path without any slash stays whole with an empty name.
  struct Split {
    const char* path;
    const char* rest;
    const char* name;
  } splits[] = {{"/site/page.html", "/site", "page.html"}, {"/page.html", "/", "page.html"}, {"page", "page", ""}};
  for (const Split& s : splits) {
    String path = wide(s.path), name;
    ftp_path_split_last(&path, &name);
    EXPECT_TRUE(path.equals_string_wide(wide(s.rest))) << s.path;
    EXPECT_TRUE(name.equals_string_wide(wide(s.name))) << s.path;
  }

  EXPECT_STREQ(ftp_error_text(0), "Success");
  EXPECT_STREQ(ftp_error_text(15), "PASV response syntax error");
  EXPECT_STREQ(ftp_error_text(33), "File not found or no access");
  EXPECT_STREQ(ftp_error_text(35), "The transfer timed out");
  // Codes outside the table, here just past 35 and below 0, give null, so a caller must check
  // before using the text.
  EXPECT_EQ(ftp_error_text(36), nullptr);
  EXPECT_EQ(ftp_error_text(-1), nullptr);
  ftp_error_string_get(&out, 25);
  EXPECT_TRUE(out.equals_string_wide(wide("Aborted by the user")));
  // Positive replies run from 100 to 399, both ends included.
  EXPECT_TRUE(ftp_reply_is_positive(100) && ftp_reply_is_positive(399));
  EXPECT_FALSE(ftp_reply_is_positive(99) || ftp_reply_is_positive(400));
}

// Names on a UTF-8 wire keep every byte: bytes that are no UTF-8 stand as
// U+F000 + the byte, as the file layer shows them in local names.
TEST(FtpHelpers, Utf8NamesKeepEveryByte) {
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00e9 \u20ac"},
      {"\xF0\x9F\x98\x80.png", u"\U0001F600.png"},
      {"odd \xFF name", u"odd \uF0FF name"},
      {"latin \xE9t\xE9", u"latin \uF0E9t\uF0E9"},
      // A lead byte without its continuation, overlong forms, an encoded
      // surrogate and a code point beyond U+10FFFF are no UTF-8.
      {"a\xE2\x82", u"a\uF0E2\uF082"},
      {"\xC0\xAF", u"\uF0C0\uF0AF"},
      {"\xED\xA0\x80", u"\uF0ED\uF0A0\uF080"},
      {"\xF4\x90\x80\x80", u"\uF0F4\uF090\uF080\uF080"},
  };
  for (const Case& c : cases) {
    String bytes(c.bytes.data(), static_cast<int>(c.bytes.size())), text, back;
    // Each byte that is not part of valid UTF-8 is mapped on its own: E2 82 without its third byte
    // becomes U+F0E2 U+F082, which the way back turns into the same two bytes.
    ftp_utf8_to_wide(bytes, &text);
    EXPECT_EQ(wide_of(text), c.text) << c.bytes;
    ftp_utf8_from_wide(text, &back);
    // The string is built by hand because the local variable text hides the helper of that name
    // here.
    EXPECT_EQ(std::string(back.c_str(), static_cast<size_t>(back.length)), c.bytes);
  }
  // A lone surrogate has no UTF-8 form.
  String out;
  // The literals are split because the b would otherwise be read as another hex digit of the
  // escape. The surrogate becomes EF BF BD, the replacement character, so such a name does not
  // come back unchanged.
  ftp_utf8_from_wide(wide_string(u"a\xD800" u"b"), &out);
  EXPECT_EQ(std::string(out.c_str(), static_cast<size_t>(out.length)), "a\xEF\xBF\xBD" "b");
}

// The listing record starts empty and copies whole, in every container.
TEST(FtpRecords, DefaultsAndCopies) {
  FTP_DirectoryEntry entry;
  EXPECT_EQ(entry.name.length, 0);
  // Day number 0 and hour -1 mark a record with neither date nor time.
  EXPECT_EQ(entry.date.day_number, 0);
  EXPECT_EQ(entry.date.hour, -1);
  PointerVector<FTP_DirectoryEntry> entries;
  FTP_DirectoryEntry* e = entries.add_new();
  e->name = String("index.html");
  e->size = 1234;
  // Copying the vector copies the entries and not just the pointers: renaming the original
  // afterwards must not show in the copy.
  PointerVector<FTP_DirectoryEntry> listing(entries);
  entries.at(0)->name = String("gone");
  EXPECT_EQ(listing.at(0)->name, String("index.html"));
  EXPECT_EQ(listing.at(0)->size, 1234);

  FTP_ListingTable table;
  table.reserve(50);
  table.set(String("a"), *listing.at(0));
  // The table's copy must bring its entries along as well, found under the same key.
  FTP_ListingTable copy(table);
  EXPECT_EQ(copy.get(String("a"))->size, 1234);
}

TEST(FtpRecordsDeathTest, BoundsFailureNamesTheType) {
  // With one entry the only valid index is 0. The statement runs in a child process, so its exit
  // with code 255 does not end the test program. The pattern is a regular expression, hence the
  // escaped brackets.
  EXPECT_EXIT(
      {
        PointerVector<FTP_DirectoryEntry> v;
        v.add_new();
        v.at(1);
      },
      ::testing::ExitedWithCode(255), "Vector<struct FTP_DirectoryEntry>\\[1\\]\r\nmax_index = 0");
}

}  // namespace
