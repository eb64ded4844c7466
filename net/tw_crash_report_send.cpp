/*
 * Takes a finished crash report and tries its delivery routes in turn, stopping at the first that
 * succeeds. crash_report_deliver extends a copy of the body with the public address, then hands
 * that same text to form_post and, if that gives false, to mail_deliver.
 * crash_report_sender_install has to run before reports can arrive here through the installed
 * sender. The optional SMTP hook is one plain global, read just before each mail delivery.
 */
#include "net/tw_crash_report_send.h"

#include "net/tw_http.h"
#include "net/tw_mime.h"
#include "net/tw_smtp.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

constexpr int32_t kHttpTimeoutMs = 10000;
constexpr char kReportAddressMarker[] = "Your IP address: ";

void (*g_smtp_prepare)(SMTP_Client*) = nullptr;

void http_client_prepare(HTTP_Client* client) {
  client->timeout_set(kHttpTimeoutMs);
  client->idle_timeout_ms = kHttpTimeoutMs;
}

// "\r\n\r\n" and the echo page's line from "Your IP address: " to its end.
void public_address_append(String* body) {
  String page;
  setting_string_get(kSettingExternalIP_Page, &page);
  page.trim_left_whitespace();
  page.trim_right_whitespace();
  // With no page set the body stays as it is. A failed request or a missing marker below adds
  // nothing either, so the report still goes out without the address.
  if (page.is_empty()) return;
  HTTP_ClientTLS client;
  http_client_prepare(&client);
  String text;
  if (http_request(&client, page, &text, 0, String(), nullptr) != 200) return;
  int at = text.find(kReportAddressMarker);
  if (at < 0) return;
  int end = at;
  while (end < text.length && text.data[end] != '\r' && text.data[end] != '\n') ++end;
  body->append("\r\n\r\n", 4);
  body->append(text.data + at, end - at);
}

bool form_post(const ExceptionReportMail& mail, const String& body) {
  // Only encrypted, to a server whose certificate verifies.
  if (!mail.form_url.starts_with_nocase("https://")) return false;
  String extra;
  // The field list is variadic, so it must end in a null of pointer type; a bare 0 would be passed
  // as an int.
  http_multipart_form(&extra, "from", mail.to.c_str(), "body", body.c_str(), "subject", mail.subject.c_str(), "headers",
                      mail.headers.c_str(), static_cast<const char*>(nullptr));
  HTTP_ClientTLS client;
  http_client_prepare(&client);
  String answer;
  return http_request(&client, mail.form_url, &answer, kHttpPost, extra, nullptr) == 200;
}

bool mail_deliver(const ExceptionReportMail& mail, const String& body) {
  if (mail.to.is_empty()) return false;
  EmailMessage message;
  // The report address is sender and recipient alike.
  message.from = mail.to;
  message.to = mail.to;
  message.recipient_add(mail.to);
  message.subject = mail.subject;
  message.extra_headers = mail.headers;
  message.plain_body = body;
  message.direct_delivery = true;
  SMTP_ClientTLS client;
  // STARTTLS with a certificate that verifies for the exchanger, or nothing.
  client.encryption = kTlsCertified;
  client.socket.timeout_ms = 10000;
  client.resolver.timeout_ms = 8000;
  client.helo_name = "0.0.0.0";
  if (g_smtp_prepare) g_smtp_prepare(&client);
  return client.smtp_direct_delivery(&message, kSmtpDirectOnly);
}

}  // namespace

void crash_report_sender_install() { exception_report_sender_set(crash_report_deliver); }

void crash_report_smtp_prepare_set(void (*prepare)(SMTP_Client* client)) { g_smtp_prepare = prepare; }

bool crash_report_deliver(const ExceptionReportMail& mail) {
  String body = mail.body;
  public_address_append(&body);
  if (!mail.form_url.is_empty() && form_post(mail, body)) return true;
  return mail_deliver(mail, body);
}
