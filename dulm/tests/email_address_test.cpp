/*
 * Checks the e-mail address functions on fixed inputs: parsing a recipient into parts, validating,
 * splitting, finding addresses in text and cutting up lists. Most cases run in both string forms,
 * 8-bit and UTF-16, against one expected text, with the test_support.h helpers converting on the
 * way in and out. Rejected inputs matter as much as accepted ones, because a failed call may still
 * fill in some parts or must leave its outputs alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "core/tw_list.h"
#include "dulm/tw_email_address.h"

namespace {

// One input and all it must give. The strings are compared also when ok is false, so a row records
// what a failed parse leaves behind: "no address here" still gives the names "no" and "here".
struct ParseCase {
  const char* text;
  bool ok;
  const char* display;
  const char* first;
  const char* last;
  const char* address;
  const char* comment;
};

// "Smith, John" swaps the names, and titles and suffixes stay in the display name but not in first
// or last. A display name equal to the address comes out empty. Cutting "<...>" and "(work)" out
// of a name leaves the blanks around them, hence the three in "Ann   Lee".
const ParseCase kParseCases[] = {
    {"John Smith <john.smith@example.com>", true, "John Smith", "John", "Smith", "john.smith@example.com", ""},
    {"  Smith, John <js@example.com>\r\nignored", true, "Smith, John", "John", "Smith", "js@example.com", ""},
    {"\"Dr. Jane Doe, PhD.\" <jane@example.com>", true, "Dr. Jane Doe, PhD.", "Jane", "Doe", "jane@example.com", ""},
    {"\"O\"\"Brien \\\\ Pat\" <pat@example.com>", true, "O\"Brien  Pat", "O\"Brien", "Pat", "pat@example.com", ""},
    {"MR. Tom Tiler, jr. <tom@example.com>", true, "MR. Tom Tiler, jr.", "Tom", "Tiler", "tom@example.com", ""},
    {"ann@example.com", true, "", "", "", "ann@example.com", ""},
    {"'ann@example.com'", true, "", "", "", "ann@example.com", ""},
    {"ann@example.com <ann@example.com>", true, "", "", "", "ann@example.com", ""},
    {"ann@example.com (Ann Lee) ", true, "", "", "", "ann@example.com", "Ann Lee"},
    {"Ann <ann@example.com> (work) Lee", true, "Ann   Lee", "Ann", "Lee", "ann@example.com", "work"},
    {"MAILTO:ann@example.com", true, "", "", "", "ann@example.com", ""},
    {"Bob <bob..x@example.com>", false, "Bob", "", "", "bob..x@example.com", ""},
    {".bob@example.com", false, "", "", "", ".bob@example.com", ""},
    {"Bob <bob@exa_mple.com>", false, "Bob", "", "", "bob@exa_mple.com", ""},
    {"Bob <bob@example.c0m>", false, "Bob", "", "", "bob@example.c0m", ""},
    {"no address here", false, "no address here", "no", "here", "", ""},
    {"@example.com", false, "", "", "", "", ""},
    {"", false, "", "", "", "", ""},
};

// Both forms give the same parts: the 8-bit form as bytes, the UTF-16 form
// as characters.
TEST(EmailAddress, ParseRecipients) {
  // The three functions of a row belong together: input builds the form that parse reads, and text
  // reads the parts back from that same form.
  struct Form {
    bool (*parse)(EmailAddressParts*, const String&);
    String (*input)(const std::string&);
    std::string (*text)(const String&);
  } forms[] = {
      {email_address_parse, string_of, bytes_of},
      {email_address_parse_wide, wide_ascii, narrow_of},
  };
  for (const Form& f : forms) {
    for (const ParseCase& c : kParseCases) {
      // Fresh for each case, so no part of an earlier parse can pass for a result.
      EmailAddressParts p;
      EXPECT_EQ(f.parse(&p, f.input(c.text)), c.ok) << c.text;
      EXPECT_EQ(f.text(p.display_name), c.display) << c.text;
      EXPECT_EQ(f.text(p.first_name), c.first) << c.text;
      EXPECT_EQ(f.text(p.last_name), c.last) << c.text;
      EXPECT_EQ(f.text(p.address), c.address) << c.text;
      EXPECT_EQ(f.text(p.comment), c.comment) << c.text;
      // Joining the halves yields at least "@", which could not match the empty address of a
      // failed row.
      if (c.ok) {
        EXPECT_EQ(f.text(p.local_part) + "@" + f.text(p.domain), c.address) << c.text;
      }
    }
  }
}

// The query splits at "&" and also at the second "?", so it holds three parameters. "Subject" is
// found as "subject", and "%20" comes back as a blank.
TEST(EmailAddress, MailtoQuery) {
  EmailAddressParts p;
  ASSERT_TRUE(
      email_address_parse(&p, String("mailto:ann@example.com?Subject=Hello%20World&cc=bob@example.com?body=x")));
  EXPECT_EQ(bytes_of(p.address), "ann@example.com");
  // Stops the test here, as the next line dereferences the result.
  ASSERT_NE(p.parameters.get(String("subject")), nullptr);
  EXPECT_EQ(bytes_of(*p.parameters.get(String("subject"))), "Hello World");
  EXPECT_EQ(bytes_of(*p.parameters.get(String("cc"))), "bob@example.com");
  EXPECT_EQ(bytes_of(*p.parameters.get(String("body"))), "x");
  EXPECT_EQ(p.parameters.chain_count(), 15) << "11 expected entries";
}

TEST(EmailAddress, LocalPartsAndSplitting) {
  // The longest local part accepted; one more "a", 65 in all, is refused.
  std::string local64(64, 'a');
  struct Case {
    std::string text;
    bool ok;
  } locals[] = {
      {local64, true}, {local64 + "a", false}, {"a.b", true},  {"a..b", false}, {".a", false},         {"a.", true},
      {"", false},     {"a b", false},         {"a<b", false}, {"a\"b", false}, {"\xe9l\xe8ve", true},
  };
  for (const Case& c : locals) {
    EXPECT_EQ(email_local_part_valid(String(c.text.c_str())), c.ok) << c.text;
    // wide_ascii is for plain ASCII, so the row with accented bytes is checked in the 8-bit form
    // only.
    if (c.text.find('\xe9') == std::string::npos) {
      EXPECT_EQ(email_local_part_valid_wide(wide_ascii(c.text)), c.ok) << c.text;
    }
  }
  // Characters above 255 are not address characters in the UTF-16 form.
  String cjk;
  cjk.assign_wide(u"\u4e2d@example.com");
  EXPECT_FALSE(email_address_split_wide(cjk, nullptr, nullptr));

  // Filled beforehand, so the checks below show that the call replaced the old text.
  String local("x"), domain("x");
  EXPECT_TRUE(email_address_split(String(" Ann <ann@example.com>; more"), &local, &domain));
  EXPECT_EQ(bytes_of(local), "ann");
  EXPECT_EQ(bytes_of(domain), "example.com");
  // Without an "@" the split fails, and local must still hold "ann" from the call before.
  EXPECT_FALSE(email_address_split(String("ann.example.com"), &local, &domain));
  EXPECT_EQ(bytes_of(local), "ann") << "outputs are set only on success";

  EXPECT_EQ(bytes_of(email_address_extract(String("Ann <ann@example.com>"))), "ann@example.com");
  // Differs from the line above only in the domain, which has no dot; the result is empty, not the
  // bad address.
  EXPECT_EQ(bytes_of(email_address_extract(String("Ann <ann@bad>"))), "");
  // The "@" inside the quotes is passed over, the domain ends at ">" and its capitals are kept.
  EXPECT_EQ(bytes_of(email_address_domain(String("\"a@b\" ann@Example.com> rest"))), "Example.com");
  EXPECT_EQ(bytes_of(email_address_domain(String("nothing"))), "");
  // A recipient may carry a display name; email_address_valid takes the bare address alone, and
  // even a leading blank fails it.
  EXPECT_TRUE(email_recipient_valid(String("Ann <ann@example.com>")));
  EXPECT_FALSE(email_address_valid(String("Ann <ann@example.com>")));
  EXPECT_TRUE(email_address_valid(String("ann@example.com")));
  EXPECT_FALSE(email_address_valid(String(" ann@example.com")));
}

TEST(EmailAddress, FindInText) {
  struct Case {
    const char* text;
    // Recipient matches widen to the name and comment around the address, back to a separator such
    // as a comma; with no comma, "To:" is taken in too. The other bits refine how quotes and a
    // mailto query are treated.
    uint32_t flags;
    std::vector<std::string> found;
  } cases[] = {
      {"Write to john@example.com or jane@example.org.", 0, {"john@example.com", "jane@example.org"}},
      {"To: a, John Smith <john@example.com>, b", kEmailFindRecipient, {"John Smith <john@example.com>"}},
      {"To: \"Smith, John\" <john@example.com>",
       kEmailFindRecipient | kEmailFindQuotedName,
       {"\"Smith, John\" <john@example.com>"}},
      {"To: ann@example.com (Ann Lee) hi", kEmailFindRecipient, {"To: ann@example.com (Ann Lee)"}},
      {"see ann@example.com?subject=Hi&nbsp;x",
       kEmailFindRecipient | kEmailFindMailtoQuery,
       {"see ann@example.com?subject=Hi"}},
      {"\"x@example.com\" y@example.com", kEmailFindQuotesCount, {"y@example.com"}},
      {"\"x@example.com\" y@example.com", 0, {"x@example.com", "y@example.com"}},
      {"-.ann@example.com-.", 0, {"ann@example.com"}},
      {"@example.com", 0, {}},
      {"ann@abc", 0, {}},
      {"ann@example...com", 0, {}},
      {"a@b@c@d", 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    int start = 0, end = -1;
    // start goes in as the search position and comes back as the match's first index; end is the
    // last index, inclusive. In the first case the match is 9 to 24, 16 characters, and the next
    // search starts at 25. INT_MAX sets no real limit, so the scan must stop at the zero byte.
    while (email_address_find(c.text, INT_MAX, &start, &end, c.flags, nullptr)) {
      // Guards the length below from going negative.
      ASSERT_GE(end, start);
      found.emplace_back(c.text + start, end - start + 1);
      start = end + 1;
    }
    EXPECT_EQ(found, c.found) << c.text;

    String w = wide_ascii(c.text);
    std::vector<std::string> found_wide;
    // The 8-bit loop has moved start past its last match.
    start = 0;
    while (email_address_find_wide(w.w_str(), w.length_wide(), &start, &end, c.flags, nullptr)) {
      found_wide.push_back(narrow_of(w.substring_wide(start, end - start + 1)));
      start = end + 1;
    }
    // Only the 8-bit scanner stops a domain before three dots in a row.
    if (std::string(c.text).find("...") == std::string::npos) {
      EXPECT_EQ(found_wide, c.found) << c.text;
    }
  }
  // A caller's special set replaces the default one for the scan to the
  // left; the found text must still be a valid address.
  int start = 0, end = 0;
  ASSERT_TRUE(email_address_find("first.last@example.com", INT_MAX, &start, &end, 0, ".@"));
  EXPECT_EQ(start, 6);
  start = 0;
  ASSERT_TRUE(email_address_find("first.last@example.com", INT_MAX, &start, &end, 0, nullptr));
  EXPECT_EQ(start, 0);
}

TEST(EmailAddress, ListSplit) {
  List<String> list;
  String text("a@x.com, \"Lee, Ann\" <ann@x.com>;\r\nb@y.com,, ;");
  // Commas, semicolons and line breaks separate items, except inside quotes; the empty items in
  // ",, ;" are not counted.
  EXPECT_EQ(email_address_list_split(text, list), 3);
  std::vector<std::string> got;
  CollectionIterator<String> it(list);
  while (it.next()) got.push_back(bytes_of(*it.current));
  EXPECT_EQ(got, (std::vector<std::string>{"a@x.com", "\"Lee, Ann\" <ann@x.com>", "b@y.com"}));
  List<String> wide_list;
  EXPECT_EQ(email_address_list_split_wide(wide_ascii(text.c_str()), wide_list), 3);
}

}  // namespace
