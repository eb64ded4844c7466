/*
 * Checks the header and completion lines that frame an operation's log, in narrow and wide strings
 * and in streams. A header notes the current tick unless told not to, and a completion note
 * measures from that tick, so the header has to be written first. The clock is faked where elapsed
 * time is checked, while dates are matched by shape because their value varies.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_stream.h"
#include "system/tests/fake_ticks.h"
#include "system/tw_operation_log.h"

namespace {

// Whether text is prefix, a date and time in the locale's pattern
// "m/d/yy h:ii:ss AP", then suffix.
bool matches(const std::string& text, const std::string& prefix, const std::string& suffix) {
  // The length is checked first so that prefix and suffix cannot overlap and the middle part below
  // never gets a negative length.
  if (text.size() < prefix.size() + suffix.size() || text.compare(0, prefix.size(), prefix) != 0 ||
      text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  std::string middle = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
  int m, d, y, h, i, s, used = 0;
  char ap;
  // The %n is not among the 7 conversions counted. If the text after the letter doesn't match,
  // used stays 0 and the comparison below fails; it also rejects anything following the time.
  if (std::sscanf(middle.c_str(), "%d/%d/%d %d:%d:%d %c.m.%n", &m, &d, &y, &h, &i, &s, &ap, &used) != 7) return false;
  return used == static_cast<int>(middle.size()) && m >= 1 && m <= 12 && d >= 1 && d <= 31 && y >= 2000 && h >= 1 &&
         h <= 12 && (ap == 'a' || ap == 'p') && middle.find(':') != std::string::npos &&
         middle[middle.find(':') + 3] == ':';
}

TEST(OperationLog, ReportHeaderLines) {
  struct Case {
    const char* verb;
    unsigned flags;
    const char* prefix;
  } cases[] = {
      {"Replication", 0, "Pravix 2.0 \r\nReplication performed on "},
      {nullptr, kHeaderNoProductName | kHeaderNoVersion, "\r\nPerformed on "},
      {"Dulm\r\n", kHeaderNoLineBreak, "Pravix 2.0 Dulm\r\nPerformed on "},
  };
  for (const Case& c : cases) {
    String out;
    performed_on_header_append(out, c.verb, c.flags);
    // A verb that ends with a line break starts a new sentence, so "Performed" gets its capital,
    // as it does without a verb.
    EXPECT_TRUE(matches(out.c_str(), c.prefix, "\r\n")) << out.c_str();
  }
  String wide;
  performed_on_header_append_w(wide, "Dulm", kHeaderNoVersion);
  std::u16string w = wide_of(wide);
  // The 27 characters are 9 for the product line with its break and 18 for the text up to the
  // date.
  EXPECT_EQ(w.substr(0, 27), u"Pravix \r\nDulm performed on ");
}

TEST_F(FakeTicks, CompletionNoteTrimsAndMeasuresFromTheHeader) {
  g_tick = 1000;
  String log;
  performed_on_header_append(log, "Dulm", 0);
  log.append("work line\r\n \t\r\n");
  g_tick = 2500;
  // The header noted tick 1000, so 2500 gives 1.5 seconds. The blank line and the tab at the end
  // of the log are trimmed before the note is added.
  completion_note_since_header(log, 0);
  std::string text = log.c_str();
  size_t at = text.find("work line");
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(matches(text.substr(at), "work line\r\n\r\nOperation completed: ", "\r\nElapsed time: 1.5 seconds"))
      << text;

  // A header with flag 4 leaves the noted tick alone.
  String other;
  g_tick = 9000;
  performed_on_header_append(other, "X", kHeaderNoTickNote);
  // Still measured from tick 1000: 9000 - 1000.
  EXPECT_EQ(header_elapsed_ms(), 8000u);

  String direct("keep  ");
  // The direct flag skips both the trimming and the line breaks, so the two blanks stay.
  completion_note_append(direct, kCompletionDirect, 1);
  EXPECT_EQ(std::string(direct.c_str()).rfind("keep  Operation completed: ", 0), 0u);
  EXPECT_EQ(std::string(direct.c_str()).substr(direct.length - 29), "\r\nElapsed time: 1 millisecond");

  // Streams cannot look back: the note follows "\r\n\r\n" whatever came before.
  Streng stream;
  stream.write("done ", 5);
  performed_on_header_write(stream, "Upload", kHeaderNoProductName | kHeaderNoVersion | kHeaderNoLineBreak);
  completion_note_write(stream, 0, 1500);
  std::string streamed(stream.buffer.c_str(), static_cast<size_t>(stream.buffer.length));
  EXPECT_EQ(streamed.rfind("done Upload performed on ", 0), 0u) << streamed;
  // The first break ends the header line; the other two belong to the note.
  EXPECT_NE(streamed.find("\r\n\r\n\r\nOperation completed: "), std::string::npos) << streamed;
  EXPECT_EQ(streamed.substr(streamed.size() - 27), "\r\nElapsed time: 1.5 seconds");
  Streng wide_stream;
  completion_note_write_w(wide_stream, kCompletionDirect, 1);
  std::u16string ws(wide_stream.buffer.w_str(), static_cast<size_t>(wide_stream.buffer.length_wide()));
  EXPECT_EQ(ws.substr(0, 21), u"Operation completed: ");

  String wide = wide_string(u"line \r\n");
  // 100000 ms are 100 seconds, and from a minute up the text splits into minutes and seconds.
  completion_note_append_w(wide, 0, 100000);
  std::u16string w = wide_of(wide);
  EXPECT_EQ(w.substr(0, 29), u"line\r\n\r\nOperation completed: ");
  EXPECT_EQ(w.substr(w.size() - 20), u"1 minute, 40 seconds");
}

}  // namespace
