/*
 * Renders EmailMessage objects and checks the result from two sides: exact byte searches in the
 * rendered text, and the view of Python's email package on the same bytes. A rendering test puts
 * its input files in a temporary folder, fills the message fields, calls render() and then reads
 * rendered or log. The describe() helper closes the loop by writing the rendered bytes to disk and
 * returning what Python parsed from them. The last test leaves rendering aside and covers the
 * state a message keeps between calls, along with address splitting and file type lookup.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/tests/test_support.h"
#include "net/tests/mail_test_support.h"
#include "net/tw_mime.h"
#include "platform/tests/unprivileged.h"

namespace {

using mail_test::file_read;
using mail_test::file_write;
using mail_test::python_run;
using test_servers::TempFolder;

// Python's email package describes the parsed message: one line per part
// (depth, content type, charset, file name, Content-ID, payload) and the
// decoded From, Subject and To.
const char kDescribeScript[] = R"(
import sys, email, email.policy, io, zipfile
m = email.message_from_bytes(open(sys.argv[1], "rb").read(), policy=email.policy.default)
print("From:", m["From"])
print("Subject:", m["Subject"])
print("To:", m["To"])
def walk(p, depth):
    ct = p.get_content_type()
    line = "%d %s" % (depth, ct)
    if p.is_multipart():
        print(line)
        for s in p.iter_parts():
            walk(s, depth + 1)
        return
    data = p.get_payload(decode=True)
    name = p.get_filename() or ""
    cid = p["Content-ID"] or ""
    if ct == "application/zip":
        z = zipfile.ZipFile(io.BytesIO(data))
        data = b";".join(i.filename.encode() + b"=" + z.read(i).hex().encode() for i in z.infolist())
    print(line, p.get_content_charset() or "", name, cid, repr(data))
walk(m, 0)
)";

// The framework's form of a Linux path: drive C: and backslashes.
std::string windows_path(std::string path) {
  // The path is taken by value, so it can be changed in place without touching the caller's
  // string. For example /tmp/a becomes C:\tmp\a.
  for (char& c : path)
    if (c == '/') c = '\\';
  return "C:" + path;
}

// Returns the text printed by kDescribeScript for a rendered message. Each call overwrites
// message.eml, and python_run replaces its own script and output there too, so one folder serves
// several calls in a row.
std::string describe(const TempFolder& folder, const String& rendered) {
  file_write(folder.file("message.eml"), bytes_of(rendered));
  return python_run(folder, kDescribeScript, {folder.file("message.eml")});
}

TEST(Mime, NestedLevelsAndBoundaries) {
  TempFolder folder;
  file_write(folder.file("logo.png"), "PNGDATA\x01\x02");
  file_write(folder.file("report.pdf"), "%PDF-1.4 data");
  EmailMessage m;
  m.from = "Sender <sender@example.com>";
  m.to = "Recipient <rcpt@example.org>";
  m.subject = "Nested";
  // Each structural level has its own cause: plain and HTML bodies together need the alternative
  // part, the inline logo wraps that in a related part, and the PDF attachment puts a mixed part
  // around everything.
  m.plain_body = "Plain text\r\n";
  m.plain_charset = "UTF-8";
  m.html_body = "<html><body><img src=\"cid:logo.png\">Hi</body></html>";
  m.html_charset = "utf-8";
  m.inline_spec_wide = wide_ascii("logo.png");
  m.inline_folder_wide = wide_ascii(windows_path(folder.path));
  m.attachment_folder = string_of(windows_path(folder.path));
  m.attachments = "report.pdf";
  m.logging = true;
  ASSERT_TRUE(m.render()) << bytes_of(m.log);
  std::string text = bytes_of(m.rendered);

  // Mixed > related > alternative, numbered in that order.
  std::regex boundary("boundary=\"(----=_NextPart_(\\d{3})_(\\d{4})_[0-9A-F]{8}\\.[0-9A-F]{8})\"");
  // The pattern includes the boundary= prefix, so it finds the three declarations and not the
  // delimiter lines that repeat the same strings. Groups 2 and 3 are the level and a counter that
  // rises with it, giving 000/0012 for the outermost part; the hexadecimal tail is matched but not
  // compared.
  std::vector<std::string> numbers;
  for (std::sregex_iterator i(text.begin(), text.end(), boundary), end; i != end; ++i)
    numbers.push_back((*i)[2].str() + "/" + (*i)[3].str());
  EXPECT_EQ(numbers, (std::vector<std::string>{"000/0012", "001/0013", "002/0014"}));
  EXPECT_NE(text.find("MIME-Version: 1.0\r\nContent-Type: multipart/mixed;\r\n\tboundary="), std::string::npos);
  EXPECT_NE(text.find("\r\n\r\nThis is a multi-part message in MIME format.\r\n\r\n--"), std::string::npos);
  // Every line break is CR LF.
  for (size_t i = 0; i < text.size(); ++i) {
    // The test i > 0 guards the look back at text[i - 1]. The assertion ends the test at the first
    // bare LF and prints its offset.
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << i;
    }
  }

  // Python's print puts one space between fields even when a field is empty. The text parts have
  // neither name nor Content-ID and so show three spaces before the payload, while the PNG shows
  // two before its name because it has no charset. The doubled backslashes match the escapes in
  // Python's repr.
  EXPECT_EQ(describe(folder, m.rendered),
            "From: Sender <sender@example.com>\n"
            "Subject: Nested\n"
            "To: Recipient <rcpt@example.org>\n"
            "0 multipart/mixed\n"
            "1 multipart/related\n"
            "2 multipart/alternative\n"
            "3 text/plain utf-8   b'Plain text\\r\\n'\n"
            "3 text/html utf-8   b'<html><body><img src=\"cid:logo.png\">Hi</body></html>'\n"
            "2 image/png  logo.png <logo.png> b'PNGDATA\\x01\\x02'\n"
            "1 application/pdf  report.pdf  b'%PDF-1.4 data'\n");
}

TEST(Mime, SinglePartsAndEncodings) {
  TempFolder folder;
  struct Case {
    int32_t encoding;
    const char* transfer;
    // This is the payload as Python's repr shows it after undoing the transfer encoding. Only 7bit
    // loses data: byte E9 does not fit in seven bits and arrives as a question mark. The other
    // three bring it back unchanged.
    const char* decoded;
  } cases[] = {
      {kMailEncoding7Bit, "7bit", "b'caf? = ok\\r\\n'"},
      {kMailEncoding8Bit, "8bit", "b'caf\\xe9 = ok\\r\\n'"},
      {kMailEncodingBase64, "base64", "b'caf\\xe9 = ok\\r\\n'"},
      {kMailEncodingQuotedPrintable, "quoted-printable", "b'caf\\xe9 = ok\\r\\n'"},
  };
  for (const Case& c : cases) {
    EmailMessage m;
    m.from = "a@example.com";
    m.to = "b@example.com";
    // The equals sign is there for quoted-printable, where it introduces an escape and so must
    // itself be encoded to survive.
    m.plain_body = "caf\xE9 = ok\r\n";
    m.plain_charset = "ISO-8859-1";
    m.plain_encoding = c.encoding;
    ASSERT_TRUE(m.render());
    std::string text = bytes_of(m.rendered);
    // No multipart level: the part's lines follow the header fields.
    std::string expected_head =
        std::string("MIME-Version: 1.0\r\nContent-Type: text/plain;\r\n\tcharset=\"iso-8859-1\"\r\n") +
        "Content-Transfer-Encoding: " + c.transfer + "\r\n\r\n";
    // The charset was set in upper case but is expected in lower case. The closing blank line in
    // the expected text also proves that no further header field follows the transfer encoding.
    EXPECT_NE(text.find(expected_head), std::string::npos) << text;
    EXPECT_EQ(text.find("multipart"), std::string::npos);
    std::string parsed = describe(folder, m.rendered);
    EXPECT_NE(parsed.find(std::string("0 text/plain iso-8859-1   ") + c.decoded), std::string::npos) << parsed;
  }
}

TEST(Mime, HeaderFields) {
  TempFolder folder;
  EmailMessage m;
  m.from = "J\xF6rg Schmidt <joerg@example.com>";
  m.to = "plain@example.org; Ren\xE9 <rene@example.org>";
  // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
  // and the letter e would become part of it.
  m.subject =
      "Gr\xFC\xDF"
      "e aus K\xF6ln";
  m.sender = "bounce@example.com";
  m.list_unsubscribe = "<SENDER>";
  m.bcc = "hidden@example.net";
  // These lines test three rules at once: Priority keeps its raw E9 byte, the supplied Date takes
  // the place of a generated one, and the two spaces after X-Mailer shrink to one.
  m.extra_headers = "Priority: urgent \xE9\r\nDate: Tue, 1 Dec 2026 10:00:00 +0000\r\nX-Mailer:  Pravix";
  m.plain_body = "x";
  ASSERT_TRUE(m.render());
  std::string text = bytes_of(m.rendered);
  // Phrases become encoded words in the system charset; addresses stay
  // plain; Priority is never encoded; the given Date is the only one.
  EXPECT_NE(text.find("From: =?windows-1252?B?SvZyZyBTY2htaWR0?= <joerg@example.com>\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("To: plain@example.org; =?windows-1252?B?UmVu6Q==?= <rene@example.org>\r\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Priority: urgent \xE9\r\n"), std::string::npos);
  EXPECT_NE(text.find("X-Mailer: Pravix\r\n"), std::string::npos);
  EXPECT_NE(text.find("BCC: hidden@example.net\r\n"), std::string::npos);
  EXPECT_NE(text.find("List-Unsubscribe: <mailto:bounce@example.com>\r\n"), std::string::npos);
  size_t date = text.find("Date:");
  // This has to hold before the next search, because npos + 1 wraps to 0 and would restart the
  // search at the beginning.
  ASSERT_NE(date, std::string::npos);
  EXPECT_EQ(text.find("Date:", date + 1), std::string::npos);
  std::regex id("Message-ID: <\\d{12}\\.[0-9A-F]{16}@example\\.com>\r\n");
  EXPECT_TRUE(std::regex_search(text, id)) << text;

  std::string parsed = describe(folder, m.rendered);
  // Python prints decoded headers as UTF-8, so the single windows-1252 byte F6 is expected as the
  // two bytes C3 B6.
  EXPECT_NE(parsed.find("From: J\xC3\xB6rg Schmidt <joerg@example.com>\n"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("Subject: Gr\xC3\xBC\xC3\x9F"
                        "e aus K\xC3\xB6ln\n"),
            std::string::npos)
      << parsed;

  // With 8-bit headers allowed the value goes out as it is.
  EmailMessage raw;
  raw.from = "J\xF6rg <joerg@example.com>";
  raw.eight_bit_headers = true;
  raw.message_id_wanted = false;
  raw.plain_body = "x";
  ASSERT_TRUE(raw.render());
  EXPECT_NE(bytes_of(raw.rendered).find("From: J\xF6rg <joerg@example.com>\r\n"), std::string::npos);
  EXPECT_EQ(bytes_of(raw.rendered).find("Message-ID"), std::string::npos);
}

TEST(Mime, ZippedAttachments) {
  TempFolder folder;
  file_write(folder.file("notes.txt"), "file notes");
  EmailMessage m;
  m.from = "a@example.com";
  m.to = "b@example.com";
  m.plain_body = "see attached";
  m.attachment_folder = string_of(windows_path(folder.path));
  m.attachments = "notes.txt";
  ConstructedAttachment c;
  c.file_name = wide_ascii("made.csv");
  c.content = "1;2";
  c.charset = "UTF-8";
  m.constructed.push_back(c);
  m.zip_name = "all.zip";
  m.logging = true;
  ASSERT_TRUE(m.render());
  std::string parsed = describe(folder, m.rendered);
  // Inside the archive the constructed attachment carries the UTF-8 mark.
  EXPECT_NE(parsed.find("1 application/zip  all.zip  b'notes.txt=66696c65206e6f746573;made.csv=efbbbf313b32'"),
            std::string::npos)
      << parsed;

  // Attached directly it does not.
  m.zip_name.free();
  // The same message is rendered again, so its attachment settings have to outlast the first
  // render. Emptying the old output makes sure the checks below see only the second result.
  m.rendered.free();
  ASSERT_TRUE(m.render());
  parsed = describe(folder, m.rendered);
  EXPECT_NE(parsed.find("1 text/csv utf-8 made.csv  b'1;2'"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("1 text/plain windows-1252 notes.txt  b'file notes'"), std::string::npos)
      << parsed << bytes_of(m.log);

  // A zip name without attachments adds nothing; a missing attachment is
  // logged and skipped.
  EmailMessage none;
  none.logging = true;
  none.plain_body = "x";
  none.zip_name = "all.zip";
  ASSERT_TRUE(none.render());
  EXPECT_EQ(bytes_of(none.rendered).find("all.zip"), std::string::npos);
  EmailMessage missing;
  missing.logging = true;
  missing.plain_body = "x";
  missing.attachment_folder = string_of(windows_path(folder.path));
  missing.attachments = "nothere.bin";
  // A missing attachment does not make render() fail, unlike the unreadable inline file tested
  // further down; the log is where the loss shows.
  ASSERT_TRUE(missing.render());
  EXPECT_NE(bytes_of(missing.log).find(">Attached files errors:\r\n"), std::string::npos);
}

// Every name a Linux folder can hold arrives as itself, even those that
// would break a quoted header value.
TEST(Mime, AttachmentNames) {
  TempFolder folder;
  std::filesystem::create_directories(folder.file("files"));
  const std::vector<std::string> names = {"quote\"d.txt",    "back\\slash.txt",
                                          "line\nbreak.txt", "na\xC3\xAFve \xE2\x82\xAC.txt",
                                          "colon:star*.txt", "plain.txt"};
  // The files get a folder of their own because describe() leaves python-output.txt in the outer
  // one, where the pattern *.txt would match it too. Each file holds its own name as content.
  for (const std::string& name : names) file_write(folder.file("files/" + name), name);
  EmailMessage m;
  m.logging = true;
  m.plain_body = "x";
  m.attachment_folder_wide = wide_ascii(windows_path(folder.file("files")));
  m.attachments_wide = wide_ascii("*.txt");
  ASSERT_TRUE(m.render()) << bytes_of(m.log);
  std::string text = bytes_of(m.rendered);
  // No header line is broken by a name.
  EXPECT_EQ(text.find("break.txt\r\n"), std::string::npos);
  std::string parsed = describe(folder, m.rendered);
  for (const std::string& name : names) {
    // The two spaces after the name stand around the empty Content-ID, so the match covers the
    // whole file name field up to the payload. The script prints the name unescaped, line break
    // included.
    EXPECT_NE(parsed.find(" " + name + "  b'"), std::string::npos) << name << "\n" << parsed;
  }
}

TEST(Mime, UnreadableInlineFileFailsRendering) {
  if (test_rerun_unprivileged()) return;  // root reads every file
  TempFolder folder;
  file_write(folder.file("pic.gif"), "GIF");
  EmailMessage m;
  m.logging = true;
  m.html_body = "<img src=cid:pic.gif>";
  m.inline_spec_wide = wide_ascii("pic.gif");
  m.inline_folder_wide = wide_ascii(windows_path(folder.path));
  // Permissions are removed only after the file is written. Its name can still be found, since
  // listing a folder needs no rights on the file, so the failure comes from reading it.
  std::filesystem::permissions(folder.file("pic.gif"), std::filesystem::perms::none);
  EXPECT_FALSE(m.render());
  EXPECT_NE(bytes_of(m.log).find(">Failed to load HTML embedded file: "), std::string::npos);
}

TEST(Mime, MessageState) {
  EmailMessage m;
  EXPECT_FALSE(m.progress(1, 10, "x"));  // no callback
  // A true result from the callback means cancel. Without a callback, progress() reports false and
  // the work goes on; once cancelled it keeps returning true, even after a callback that never
  // cancels is installed.
  m.progress_callback = [](int64_t value, int64_t, const char*, int32_t) { return value >= 5; };
  EXPECT_FALSE(m.progress(1, 10, "x"));
  EXPECT_TRUE(m.progress(5, 10, "x"));
  m.progress_callback = [](int64_t, int64_t, const char*, int32_t) { return false; };
  EXPECT_TRUE(m.progress(1, 10, "x")) << "a cancel is remembered";

  m.error_set(4590, "Server refused recipient <x@y.z>:\r\n550 no", "Server refused recipient");
  EXPECT_EQ(bytes_of(m.error_text), ">SMTP Error 4590:\r\nServer refused recipient <x@y.z>:\r\n550 no");
  EXPECT_EQ(bytes_of(m.error_summary), "Server refused recipient");
  // With a null summary, one is made from the text: the leading > is dropped and the CR LF turns
  // into a single space. The call with code 0 and empty text then clears error_text without adding
  // the SMTP Error line.
  m.error_set(4510, ">Failed to find\r\nmail server", nullptr);
  EXPECT_EQ(bytes_of(m.error_summary), "Failed to find mail server");
  m.error_set(0, "", nullptr);
  EXPECT_EQ(m.error_text.length, 0);

  // Setting index 3 first shows that the indexes need not be filled in order. Skipped ones, and
  // those past the end such as 9, read as 0.
  m.recipient_status_set(3, 1);
  EXPECT_EQ(m.recipient_status(3), 1);
  EXPECT_EQ(m.recipient_status(1), 0);
  EXPECT_EQ(m.recipient_status(9), 0);
  // The comma inside the quotes does not split the address, so cc yields two recipients and bcc a
  // third. Once cc is kept out of the envelope, one remains.
  m.cc = "a@x.org, \"Doe, J\" <j@x.org>";
  m.bcc = "b@x.org";
  PointerVector<String> list;
  m.extra_recipients_add(list);
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(bytes_of(*list.at(1)), "\"Doe, J\" <j@x.org>");
  m.cc_not_in_envelope = true;
  list.clear();
  m.extra_recipients_add(list);
  EXPECT_EQ(list.count, 1);
  // The extension is matched without regard to case, and a name with no extension falls back to
  // the generic binary type.
  EXPECT_STREQ(mime_type_for_name(String("Photo.JPEG")), "image/jpeg");
  EXPECT_STREQ(mime_type_for_name(String("archive.7z")), "application/x-7z-compressed");
  EXPECT_STREQ(mime_type_for_name(String("noext")), "application/octet-stream");
}

}  // namespace
