// The support feedback's sending: the system report, the form post and the
// mail through the product's own account.
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/tw_codepage_convert.h"
#include "dulm/tw_charset.h"
#include "draw/tw_picture_globals.h"
#include "dulm/tw_email_address.h"
#include "net/tw_http.h"
#include "net/tw_mime.h"
#include "net/tw_ssl.h"
#include "storage/tw_skin_file.h"
#include "system/tw_user.h"
#include "tools/about/tw_about.h"
#include "tools/feedback/tw_feedback.h"
#include "tools/servers/tw_email_send.h"
#include "tools/servers/tw_http_worker.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tw_window.h"

namespace {

// The port where mail submission speaks TLS from the first byte, without a STARTTLS step;
// feedback_send hands it to the delivery apart from the account's own port.
constexpr int32_t kImplicitTlsPort = 465;

// One value of /etc/os-release (quotes removed); empty when absent.
std::string os_release_value(const char* key) {
  // A file that cannot be opened needs no test: the first getline fails and the empty string at
  // the end is the answer.
  std::ifstream in("/etc/os-release");
  std::string line;
  const std::string prefix = std::string(key) + "=";
  while (std::getline(in, line)) {
    // rfind from position 0 can match only at the start of the line, so it asks "begins with": the
    // key NAME does not match a PRETTY_NAME= line.
    if (line.rfind(prefix, 0) != 0) continue;
    std::string value = line.substr(prefix.size());
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one. A quoted value of 8 characters keeps the 6 between its quotes.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return std::string();
}

// A file that is missing or empty gives an empty string, and system_report then leaves the kernel
// part out.
std::string first_line_of(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Printable ASCII and UTF-8 only: a value that could break a line of the
// report is cut at its first control character.
std::string report_value(std::string value) {
  for (size_t i = 0; i < value.size(); ++i) {
    // The cast matters where char is signed: the bytes of a UTF-8 character would be negative
    // there, fall below 0x20 and cut the value short.
    if (static_cast<unsigned char>(value[i]) < 0x20) {
      value.resize(i);
      break;
    }
  }
  return value;
}

// The code page of a character-set name as a locale names it; glibc's
// short forms ("iso88591", "eucjp") are read as their full names. 0 when
// the name is unknown.
int report_charset_page(std::string name) {
  if (name.empty()) return 0;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  int32_t page = charset_code_page(name.c_str());
  // "iso88591" has '1' at index 7 and is looked up again as "iso8859-1"; a name that already has
  // its dash there is not tried twice.
  if (page < 0 && name.rfind("iso8859", 0) == 0 && name.size() > 7 && name[7] != '-') {
    page = charset_code_page(("iso8859-" + name.substr(7)).c_str());
  }
  if (page < 0 && name.rfind("euc", 0) == 0 && name.size() > 3 && name[3] != '-') {
    page = charset_code_page(("euc-" + name.substr(3)).c_str());
  }
  // The lookup's negative answer becomes 0, so that callers can test the page with a plain if.
  return page < 0 ? 0 : page;
}

// The code page the user's locale writes its text in (what the ANSI code
// page is on Windows): the character set the C library gives the locale of
// the character types (LC_ALL, LC_CTYPE, LANG); for a locale this system
// does not have, the one its name carries; without either, the C locale's
// ASCII. 0 when the character set has no code page.
int report_locale_code_page() {
  const char* name = nullptr;
  // The first variable that is set and not empty wins, in the order the C library itself uses;
  // LC_ALL overrides the other two.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      name = value;
      break;
    }
  }
  if (!name) name = "C";
  // newlocale builds a separate locale object, so the process's own locale stays as it is; it
  // answers null for a locale that is not installed, and the name is then taken apart below.
  if (locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) {
    // Copied into a string before freelocale, because the pointer from nl_langinfo_l may not
    // outlive the locale.
    const std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    if (int page = report_charset_page(codeset)) return page;
  }
  std::string codeset(name);
  const size_t dot = codeset.find('.');
  codeset = dot == std::string::npos ? std::string() : codeset.substr(dot + 1);
  // Drops the modifier: "de_DE.ISO-8859-15@euro" was cut to "ISO-8859-15@euro" after the dot and
  // ends as "ISO-8859-15". Without an '@' the whole rest stays.
  codeset = codeset.substr(0, codeset.find('@'));
  if (int page = report_charset_page(codeset)) return page;
  // The C library's name for the C locale's ASCII, used only when the locale's name has no dot; a
  // name that carries an unknown character set answers 0.
  return dot == std::string::npos ? report_charset_page("ANSI_X3.4-1968") : 0;
}

String utf8_of(const String& wide) {
  String out;
  if (wide.length_wide() > 0) wide_string_to_multibyte(wide, &out, 65001, "?", 0);
  return out;
}

String wide_of_utf8(const String& utf8) {
  String wide;
  // Makes the result a wide string even when there is nothing to convert.
  wide.assign_wide(u"");
  if (utf8.length > 0) multibyte_to_wide(utf8.data, utf8.length, &wide, 65001);
  return wide;
}

String confirmation(bool reply_expected) {
  const ProductIdentity& id = product_identity();
  String out("Your message was successfully delivered to ");
  out.append_string(id.maker_company.is_empty() ? id.maker_name : id.maker_company);
  out.append(reply_expected ? ".  We will respond soon.  Thank you!"
                            : ".  You will not receive a reply since no email address was entered.\r\n\r\nWe "
                              "appreciate the use of your time to send this feedback.  Keep it coming!");
  return out;
}

// Empty text counts as ASCII, so a mail without a reply address does not ask for encoded headers.
// The cast keeps bytes above 127 from turning negative and passing the test.
bool feedback_is_ascii(const String& text) {
  for (int i = 0; i < text.length; ++i)
    if (static_cast<unsigned char>(text.data[i]) > 127) return false;
  return true;
}

}  // namespace

// Builds the report as lines ended by CR LF. Text taken from the system, the environment or the
// skin goes through report_value first, so that no value can start a line of its own.
String system_report() {
  std::ostringstream r;
  std::string os = report_value(os_release_value("PRETTY_NAME"));
  if (os.empty()) os = report_value(os_release_value("NAME"));
  const std::string kernel = report_value(first_line_of("/proc/sys/kernel/osrelease"));
  r << "OS: " << os;
  if (!kernel.empty()) r << " (Linux " << kernel << ")";
  r << "\r\n";
  // LC_CTYPE plays no part in this line, though the code page below heeds it, so the two lines can
  // come from different variables.
  const char* lang = std::getenv("LC_ALL");
  if (!lang || !*lang) lang = std::getenv("LANG");
  const std::string language = report_value(lang ? lang : "");
  r << "Language: " << language << "\r\n";
  r << "Codepage: " << report_locale_code_page() << "\r\n";
  // The monitor list is refreshed before the count and the pointers are taken, so that both belong
  // to the same list.
  display_monitors_refresh();
  const int monitors = display_monitor_count();
  // Without a primary monitor the Screen and DPI lines are left out. The "x32" is fixed text, not
  // a measured depth.
  if (DisplayMonitor* primary = display_monitor_at(display_monitor_primary_index())) {
    r << "Screen: " << primary->rect.width() << "x" << primary->rect.height() << "x32\r\n";
    r << "DPI: " << primary->effective_dpi.width << " " << primary->effective_dpi.height << "\r\n";
  }
  for (int i = 0; i < monitors; ++i) {
    const DisplayMonitor* m = display_monitor_at(i);
    if (!m) continue;
    // The four numbers are edges (left, top, right, bottom), not a position and a size.
    r << "Monitor " << (i + 1) << ": position=" << m->rect.left << "," << m->rect.top << "," << m->rect.right << ","
      << m->rect.bottom << " deskspace=" << m->work_area.left << "," << m->work_area.top << "," << m->work_area.right
      << "," << m->work_area.bottom << "\r\n";
  }
  r << "Skin: " << report_value(skin_name_get().c_str()) << "\r\n";
  const std::string text = r.str();
  return String(text.c_str(), static_cast<int>(text.size()));
}

// Joins message and report into the UTF-8 text that is shown, posted and mailed. Trailing blanks
// go and each line break becomes CR LF: "Hi\nthere\r\n " gives "Hi\r\nthere", then an empty line
// and the report.
String feedback_text_make(const String& wide_message, const String& report) {
  String text = utf8_of(wide_message);
  int end = text.length;
  // Trimming byte by byte cannot split a character, since these four values never occur inside a
  // multibyte UTF-8 sequence.
  while (end > 0 && (text.data[end - 1] == ' ' || text.data[end - 1] == '\t' || text.data[end - 1] == '\r' ||
                     text.data[end - 1] == '\n')) {
    --end;
  }
  String out;
  for (int i = 0; i < end; ++i) {
    const char c = text.data[i];
    if (c == '\r') {
      out.append("\r\n");
      // Skips the LF of a CR LF pair, which would otherwise count as a second break; a CR alone
      // still gives one.
      if (i + 1 < end && text.data[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out.append("\r\n");
    } else {
      out.append_char(c);
    }
  }
  out.append("\r\n\r\n");
  out.append_string(report);
  return out;
}

String feedback_subject() {
  const ProductIdentity& id = product_identity();
  String subject("Feedback - ");
  subject.append_string(id.product_name);
  subject.append(" ");
  subject.append_string(id.product_version);
  // The space goes in only together with an edition, so the subject does not end in a blank.
  if (!id.edition.is_empty()) {
    subject.append(" ");
    subject.append_string(id.edition);
  }
  return subject;
}

String feedback_form_make(const String& user_address, const String& utf8_text) {
  const String subject = feedback_subject();
  // This is the value of a form field, a whole header line with its CR LF, and not a header of the
  // HTTP request itself.
  const String headers("Content-Type: text/plain;charset=\"utf-8\"\r\n");
  String form;
  // The arguments are pairs of name and value up to a null. The null is cast to a pointer because
  // a bare 0 could pass through the variable arguments as an int.
  http_multipart_form(&form, "from", user_address.c_str(), "body", utf8_text.c_str(), "subject", subject.c_str(),
                      "headers", headers.c_str(), static_cast<const char*>(nullptr));
  return form;
}

// Answers a new message that the caller owns, or null when the identity lacks the mail host, the
// sending address or the support address; feedback_send takes null as having no mail route.
EmailMessage* feedback_mail_make(const String& user_address, const String& utf8_text) {
  const ProductIdentity& id = product_identity();
  if (id.feedback_mail_host.is_empty() || id.feedback_mail_address.is_empty() || id.support_address.is_empty()) {
    return nullptr;
  }
  auto message = std::make_unique<EmailMessage>();
  message->from = id.feedback_mail_address;
  message->to = id.support_address;
  message->recipient_add(id.support_address);
  EmailAddressParts parts;
  // The mail comes from the product's address, and the user's goes in only as the reply address.
  // One that cannot be parsed is left out and the mail is still made.
  if (!user_address.is_empty() && email_address_parse(&parts, user_address)) message->reply_to = parts.address;
  message->subject = feedback_subject();
  message->plain_body = utf8_text;
  message->plain_charset = "utf-8";
  // The header values are ASCII as a rule (the product's subject, a checked
  // address) and are written as they stand, the identity's header line
  // with them; only a value beyond ASCII makes them encoded words of UTF-8.
  if (!feedback_is_ascii(message->subject) || !feedback_is_ascii(message->reply_to)) message->header_charset = "utf-8";
  message->extra_headers = id.feedback_mail_header;
  return message.release();
}

// Shows the text, tries the form post and, when that is not possible or fails, mails the same
// text. `again` becomes true only when the user declines the preview or the post is aborted; other
// failures leave it false.
FeedbackOutcome feedback_send(WindowBase* owner, const String& wide_message, const String& user_address, bool& again) {
  again = false;
  const ProductIdentity& id = product_identity();
  const String text = feedback_text_make(wide_message, system_report());
  // What goes out is shown first; nothing is sent unless the user agrees.
  String shown;
  shown.assign_wide(u"This message will be sent, with the report of your system below it:\r\n\r\n");
  shown.append_string(wide_of_utf8(text));
  // Button 0 is Send; every other answer goes back to the message.
  if (button_message_show(owner, &g_picture_mail, u"Contact Us", shown,
                          {u"Send~!~Send the message and the report.", u"Cancel~!~Go back to the message."},
                          0) != 0) {
    again = true;
    return FeedbackOutcome::NotSent;
  }
  const bool reply_expected = !user_address.is_empty();
  // Stands as the reason in the failure box when no post is tried because the form address is
  // empty or cannot be opened.
  int32_t post_status = kHttpBadUrl;
  if (!id.feedback_address.is_empty() && url_is_openable(id.feedback_address.c_str())) {
    HttpRequest request;
    request.address = id.feedback_address;
    request.options = kHttpPost | kHttpWorkerShortTimeouts;
    request.posted = feedback_form_make(user_address, text);
    String title, heading;
    title.assign_wide(u"Contact Us");
    heading.assign_wide(u"Sending Feedback...");
    HttpResult result = http_request_with_progress(owner, request, title, heading, &g_picture_mail);
    post_status = result.status;
    // Only 200 counts as delivered; other answers, an abort apart, go on to the mail below.
    if (result.status == 200) {
      // The owner may have been closed while the progress window ran. The outcome is Sent even
      // when there is no window left to say so.
      if (owner && WindowBase::is_alive(owner)) {
        owner->message_box(confirmation(reply_expected).c_str(), "Contact Us", MessageFlag::None, &g_picture_mail);
      }
      return FeedbackOutcome::Sent;
    }
    // An aborted post returns here, so that it does not go out by mail after all.
    if (result.status == kHttpAborted) {
      again = true;
      return FeedbackOutcome::NotSent;
    }
  }
  std::unique_ptr<EmailMessage> message(feedback_mail_make(user_address, text));
  if (!message) {
    // Nothing else to send it with: the failure is said, not swallowed.
    if (owner && WindowBase::is_alive(owner)) {
      String failure("Failed to send the message.\r\n\r\n");
      failure.append(http_status_text(post_status));
      owner->message_box(failure.c_str(), "Contact Us", MessageFlag::None, &g_picture_mail);
    }
    return FeedbackOutcome::NotSent;
  }
  EmailSendUi ui;
  ui.owner = owner;
  ui.icon = &g_picture_mail;
  // Ownership passes to the sender here, and `message` is null from now on.
  ui.message = std::move(message);
  ui.success_title = "Contact Us";
  ui.success_text = confirmation(reply_expected);
  SMTP_Server account;
  account.host = id.feedback_mail_host;
  account.port = id.feedback_mail_port;
  // Without a user name the account asks for no authentication.
  account.authentication = id.feedback_mail_user.is_empty() ? 0 : 1;
  account.user = id.feedback_mail_user;
  account.password = id.feedback_mail_password;
  ui.delivery.servers.add(account);
  ui.delivery.encryption = kTlsRequired;
  ui.delivery.implicit_tls_port = kImplicitTlsPort;
  return ui.send() ? FeedbackOutcome::Sent : FeedbackOutcome::NotSent;
}
