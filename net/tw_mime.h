// The framework's e-mail message: the caller fills its fields, render turns
// it into the complete MIME text with CR LF line breaks, and the SMTP client
// transmits that text and records in the same object what happened (error
// code and texts, the last server reply, the protocol log, each recipient's
// status, bytes sent and time taken). The progress callback and the cancel
// flag live here too: the message is the SMTP client's only channel to its
// caller.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_datetime.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

// (value, maximum, text, user data) -> true to cancel. The SMTP client
// reports values out of 10000.
typedef bool (*EmailProgress)(int64_t value, int64_t maximum, const char* text, int32_t user);

// Transfer encodings of the bodies.
constexpr int32_t kMailEncoding7Bit = 1;
constexpr int32_t kMailEncoding8Bit = 2;
constexpr int32_t kMailEncodingBase64 = 3;
constexpr int32_t kMailEncodingQuotedPrintable = 4;  // and any other value

// The domain of Message-IDs made before the relay is known; the delivery
// replaces it with the relay's host name.
extern const char kMessageIdPlaceholderDomain[];

// A file the HTML body references, with its Content-ID.
struct InlineFile {
  String name;     // the part's name
  String content;  // the bytes; when empty, the file at path is read whole
  String path;     // UTF-16
  String content_id;
  int32_t flag = 0;
};

// An attachment made from memory.
struct ConstructedAttachment {
  String file_name;  // UTF-16
  String content;
  String content_id;
  String content_type;
  String charset;
};

class EmailMessage {
 public:
  // ---- What the caller fills ----
  String attachment_folder, attachment_folder_wide;  // bases of relative attachment names
  // Attachment files: names separated by ";" or line breaks, each may hold
  // the wildcards "*" and "?" in its last part.
  String attachments, attachments_wide;
  String bcc, cc;
  String content_location_base;
  bool logging = false;
  bool direct_delivery = false;
  int32_t dsn_mode = 1;  // 1 no NOTIFY; 2 NOTIFY=SUCCESS,FAILURE; 3 NOTIFY=NEVER
  std::vector<InlineFile> inline_files;
  std::vector<ConstructedAttachment> constructed;
  String raw_text;  // when not empty, the message text as it is
  DateTime expires = DateTime::none();
  bool eight_bit_headers = false;
  String from;
  String list_unsubscribe;                      // "<sender>" stands for the sender's address
  String header_charset;                        // empty: the system's ANSI charset
  String extra_headers;                         // "name: value" lines
  String inline_spec_wide, inline_folder_wide;  // UTF-16: files the HTML body references
  String html_body;
  String html_charset{"(Auto)"};
  bool safe_inline_names = false;
  int32_t html_encoding = kMailEncodingQuotedPrintable;
  bool cc_not_in_envelope = false;
  String message_id_text;
  bool message_id_wanted = true;
  bool no_to_field = false;
  String disposition_notification_to;
  PointerVector<String> to_recipients;  // the envelope
  String reply_to, sender, subject;
  int32_t plain_encoding = kMailEncodingQuotedPrintable;
  String to;
  PointerVector<String> second_recipients;
  String plain_body, plain_charset;
  int32_t plain_type = 0;  // 1: text/enriched
  // When not empty, every attachment goes into one zip archive of this name.
  String zip_name;
  // Handed to the zip writer: the entries are enciphered with the
  // traditional zip cipher, which is weak and easily broken. It keeps a
  // casual reader out; it is no protection for anything that matters.
  String zip_password;
  bool force_alternative = false, force_related = false;
  String amp_body, amp_charset;
  EmailProgress progress_callback = nullptr;
  int32_t user_data = 0;

  // ---- What rendering and sending record ----
  String rendered;
  String log;  // the protocol log; the program's own lines begin with ">"
  String error_summary, error_text;
  int32_t error_code = 0;
  int64_t bytes_sent = 0;
  String refused_report;
  std::vector<uint8_t> recipient_statuses;  // 1: accepted
  int32_t later_deliveries = 0;
  bool direct_attempt = false, cancelled = false;
  int64_t elapsed = 0;
  String current_server;
  uint32_t server_address = 0, local_address = 0;
  int32_t last_reply_code = 0;
  String last_reply_text;
  String envelope_sender;

  EmailMessage() = default;
  EmailMessage(const EmailMessage&) = delete;
  EmailMessage& operator=(const EmailMessage&) = delete;

  // Builds the rendered text; false when an inline file cannot be read.
  bool render();
  bool render_once() { return rendered.length > 0 || render(); }

  // False without a callback; true at once after a cancel; otherwise the
  // callback's answer, a true one remembered.
  bool progress(int64_t value, int64_t maximum, const char* text);
  void error_set(int32_t code, const char* detail, const char* summary);
  void reply_set(int32_t code, const String& text);
  void log_append(const char* text, int n = INT_MAX);
  void log_format(const char* format, ...);
  void log_line(const char* text);
  void refused_append(const char* text) { refused_report.append(text); }
  uint8_t recipient_status(int k) const;
  void recipient_status_set(int k, uint8_t value);
  // The CC texts (unless CC stays out of the envelope), then the BCC texts.
  void extra_recipients_add(PointerVector<String>& list) const;
  void recipient_add(const String& text);
  const String& sender_address() const { return sender.length ? sender : from; }
  String from_domain() const;
  const String& message_id();
  int32_t bodies_count() const;
  String list_unsubscribe_text() const;
};

// The content type of a file name's extension; "application/octet-stream"
// for extensions the table lacks.
const char* mime_type_for_name(const String& name);
