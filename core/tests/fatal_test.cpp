/*
 * Raises fatal errors inside gtest death tests, which run a statement in a child process and judge
 * it by its exit code and by what it wrote to standard error. Callbacks and listeners report by
 * printing, because a variable they set in the child would not reach the parent. For the same
 * reason callbacks, listeners and the expected text are installed inside the statement, before the
 * raise, and do not carry over to the next EXPECT_EXIT.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/tw_fatal.h"

namespace {

using ::testing::AllOf;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::Not;

// The message a death test expects its fatal callback to receive, byte for
// byte; the callback says on standard error whether it did.
std::string g_expected;

// A null message counts as DIFFERENT; it is tested first because comparing a std::string with a
// null pointer is undefined. The word DIFFERENT does not contain SAME, so the pattern the tests
// search for cannot match a failed verdict.
void report_same_or_different(const char* message) {
  std::fputs(message && g_expected == message ? "SAME\n" : "DIFFERENT\n", stderr);
  if (message && g_expected != message) std::fprintf(stderr, "got [%s]\n", message);
}

void expect_message(const std::string& expected) {
  g_expected = expected;
  fatal_error_callback_set(report_same_or_different);
}

TEST(FatalErrorDeathTest, MessagesReachTheCallbackExactlyAndTheProcessEndsWith255) {
  EXPECT_EXIT(
      {
        expect_message("Internal Fatal Error\r\nModule: tw_thread\r\nLine: 491");
        internal_error_raise("tw_thread", 491);
      },
      ExitedWithCode(255), "SAME");
  EXPECT_EXIT(
      {
        expect_message("Vector<Rect>[7]\r\nmax_index = 3");
        fatal_error_raise_formatted("Vector<%s>[%d]\r\nmax_index = %d", "Rect", 7, 3);
      },
      ExitedWithCode(255), "SAME");
  EXPECT_EXIT(
      {
        expect_message("plain text");
        fatal_error_raise("plain text");
      },
      ExitedWithCode(255), "SAME");
  // Every fatal error ends the process, even without a callback.
  EXPECT_EXIT(
      {
        fatal_error_callback_set(nullptr);
        fatal_error_raise("nobody shows this");
      },
      ExitedWithCode(255), "");
}

// The limit counts the terminator, so 4095 bytes of text remain.
TEST(FatalErrorDeathTest, FormattedMessageIsCutAt4096Bytes) {
  std::string long_text(5000, 'x');
  EXPECT_EXIT(
      {
        expect_message(std::string(4095, 'x'));
        fatal_error_raise_formatted("%s", long_text.c_str());
      },
      ExitedWithCode(255), "SAME");
  // 4094 characters plus "abc" make 4097; just the 'a' still fits in front of the terminator.
  EXPECT_EXIT(
      {
        expect_message(std::string(4094, 'x') + "a");
        fatal_error_raise_formatted("%sabc", std::string(4094, 'x').c_str());
      },
      ExitedWithCode(255), "SAME");
}

// With no callback installed the text goes to standard error under a caption line. The literal
// with \xDF is split before the 'e', which would otherwise be read as another digit of the hex
// escape.
TEST(FatalErrorDeathTest, DefaultBoxWritesCaptionAndTextToStandardError) {
  EXPECT_EXIT(internal_error_raise("tw_core", 1234), ExitedWithCode(255),
              "FATAL ERROR - Pravix\nInternal Fatal Error\r\nModule: tw_core\r\nLine: 1234\n");
  // The 8-bit text is in code page 1252; the terminal gets UTF-8.
  EXPECT_EXIT(fatal_error_raise("Gr\xFC\xDF"
                                "e \x80 5"),
              ExitedWithCode(255), "FATAL ERROR - Pravix\nGrüße € 5\n");
  // Wide text reaches the terminal without a detour through code page 1252, so a character that
  // page lacks survives, and the surrogate pair of the emoji becomes one UTF-8 sequence.
  EXPECT_EXIT(fatal_error_raise_wide(u"Stra\u00DFe \u65E5\U0001F600"), ExitedWithCode(255),
              "FATAL ERROR - Pravix\nStraße 日😀\n");
}

void listener_one(const char*) { std::fputs("L1 ", stderr); }
void listener_two(const char* message) { std::fprintf(stderr, "L2[%s] ", message); }
// The test expects the next listener to run after this one, so an exception must not escape the
// loop over the listeners.
void listener_throws(const char*) { throw std::runtime_error("listener failed"); }
void listener_raises_again(const char*) {
  std::fputs("AGAIN ", stderr);
  fatal_error_raise("second");
}
void callback_marks(const char* message) {
  std::fprintf(stderr, "CALLBACK[%s] in_progress=%d", message, fatal_error_in_progress() ? 1 : 0);
}
void callback_raises_again(const char*) {
  std::fputs("CALLBACK ", stderr);
  fatal_error_raise("from the callback");
}

// The expected text is a regular expression, hence the escaped brackets. It also shows that the
// in-progress flag is already set when the callback runs.
TEST(FatalErrorDeathTest, ListenersRunOnceInOrderBeforeTheCallback) {
  EXPECT_EXIT(
      {
        fatal_error_listener_add(listener_one);
        fatal_error_listener_add(listener_throws);
        fatal_error_listener_add(listener_two);
        fatal_error_callback_set(callback_marks);
        fatal_error_raise("msg");
      },
      ExitedWithCode(255), "L1 L2\\[msg\\] CALLBACK\\[msg\\] in_progress=1");
  // A fatal error raised while one is in progress ends the process at once:
  // no further listener and no callback.
  EXPECT_EXIT(
      {
        fatal_error_listener_add(listener_raises_again);
        fatal_error_listener_add(listener_one);
        fatal_error_callback_set(callback_marks);
        fatal_error_raise("first");
      },
      ExitedWithCode(255), AllOf(HasSubstr("AGAIN"), Not(HasSubstr("L1")), Not(HasSubstr("CALLBACK"))));
  // A callback that raises again ends the process too, with no fall-back to the default output.
  EXPECT_EXIT(
      {
        fatal_error_callback_set(callback_raises_again);
        fatal_error_raise("first");
      },
      ExitedWithCode(255), AllOf(HasSubstr("CALLBACK"), Not(HasSubstr("FATAL ERROR"))));
}

void wide_callback(const char16_t* message) {
  // The std::u16string makes this a comparison of contents; two char16_t pointers would compare as
  // addresses.
  std::fputs(std::u16string(message) == u"wide \u00E9" ? "WIDE SAME\n" : "WIDE DIFFERENT\n", stderr);
}

// In the narrow case U+20AC becomes 0x80 and U+0178 becomes 0x9F, while U+0081 passes through as
// 0x81. The emoji is two UTF-16 units but yields a single '?'.
TEST(FatalErrorDeathTest, WideMessagesGoToTheWideCallbackOrAsAnsiToTheNarrowOne) {
  EXPECT_EXIT(
      {
        fatal_error_callback_wide_set(wide_callback);
        fatal_error_raise_wide(u"wide \u00E9");
      },
      ExitedWithCode(255), "WIDE SAME");
  // Without a wide callback: code page 1252, one '?' per character it lacks.
  EXPECT_EXIT(
      {
        fatal_error_callback_wide_set(nullptr);
        expect_message("caf\xE9 \x80 \x9F ? ? \x81");
        fatal_error_raise_wide(u"caf\u00E9 \u20AC \u0178 \u65E5 \U0001F600 \u0081");
      },
      ExitedWithCode(255), "SAME");
}

void wide_formatted_callback(const char16_t* message) {
  std::u16string expected = u"Fehler in tw_core \u00E9 7";
  std::u16string got(message);
  // One callback serves both tests: 4095 units of 'y' can come just from the cut message, as 4096
  // units include the terminator.
  if (got.size() == 4095 && got.find_first_not_of(u'y') == std::u16string::npos) {
    std::fputs("WIDE CUT\n", stderr);
    return;
  }
  std::fputs(got == expected ? "WIDE SAME\n" : "WIDE DIFFERENT\n", stderr);
}

TEST(FatalErrorDeathTest, WideFormattedMessagesAreCutAt4096Units) {
  EXPECT_EXIT(
      {
        fatal_error_callback_wide_set(wide_formatted_callback);
        fatal_error_raise_formatted_wide(u"Fehler in %S %s %d", "tw_core", u"\u00E9", 7);
      },
      ExitedWithCode(255), "WIDE SAME");
  std::u16string long_text(5000, u'y');
  EXPECT_EXIT(
      {
        fatal_error_callback_wide_set(wide_formatted_callback);
        fatal_error_raise_formatted_wide(u"%s", long_text.c_str());
      },
      ExitedWithCode(255), "WIDE CUT");
  // When the format itself is rejected, the raw format string is shown as the message and the
  // process still ends with 255.
  EXPECT_EXIT(fatal_error_raise_formatted_wide(u"bad %n format"), ExitedWithCode(255),
              "FATAL ERROR - Pravix\nbad %n format\n");
}

TEST(FatalError, NotInProgressUntilRaised) { EXPECT_FALSE(fatal_error_in_progress()); }

}  // namespace
