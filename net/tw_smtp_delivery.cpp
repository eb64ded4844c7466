// The delivery of one EmailMessage over the SMTP session: open or recycle a
// connection, MAIL FROM, RCPT TO, DATA, the text with dot-stuffing, the end
// of message; relay servers in order with retries, or the mail exchangers
// of the single recipient's domain first.
#include <strings.h>

#include <cstring>
#include <string>
#include <unordered_map>

#include "dulm/tw_email_address.h"
#include "net/tw_encoded_word.h"
#include "net/tw_smtp.h"
#include "platform/threads.h"

namespace {

const char kInterrupted[] = "Interrupted by user";

bool blank(const String& s) {
  for (int i = 0; i < s.length; ++i)
    if (!(s.data[i] == ' ' || s.data[i] == '\t' || s.data[i] == '\r' || s.data[i] == '\n')) return false;
  return true;
}

// Used only for progress texts, so a null or empty list, or an address that cannot be extracted,
// simply gives an empty name.
String first_recipient_address(PointerVector<String>* list) {
  if (!list || list->count == 0) return String();
  return email_address_extract(*list->at(0));
}

// The resolver's waits report to the message's callback.
bool mx_progress(int64_t, int64_t, int32_t, const char*, void* user) {
  return static_cast<EmailMessage*>(user)->progress(10, 10000, nullptr);
}

}  // namespace

// Must run while the socket is still in the state the failed send left it in, because both the
// choice of branch and the error text are read from it. The callers therefore record the failure
// first and leave the closing to smtp_direct_delivery. The code is the caller's own, one for each
// step of the transaction.
void SMTP_Client::send_failure_record(EmailMessage* message, int32_t code) {
  if (socket.handle == INVALID_SOCKET || socket.is_closed()) {
    message->error_set(code, "The connection was dropped or lost.", "Connection lost");
  } else {
    String text;
    socket.error_text(&text);
    String detail("Failed to send data to server. ");
    detail.append_string(text);
    message->error_set(code, detail.c_str(), "Failed to send data");
  }
}

// Any open handle counts as the right connection and is used as it is, so a connection to another
// server must be closed before this is called. Otherwise the entry at current_server is connected
// and logged in. kSmtpFatal in the flags tells the retry loop that a further relay attempt is
// pointless; false without it leaves the message open to a retry.
bool SMTP_Client::smtp_open(EmailMessage* message, int32_t* flags) {
  if (socket.handle != INVALID_SOCKET) return true;
  SMTP_Server* server = smtp_current_server();
  if (!server) {
    message->error_set(4541, "", "No SMTP Server defined.");
    *flags |= kSmtpFatal;
    return false;
  }
  message->current_server = server->host;
  if (message->progress(200, 10000, String::init_concat("Connecting to ", server->host.c_str()).c_str())) {
    message->error_set(4540, kInterrupted, nullptr);
    *flags |= kSmtpFatal;
    return false;
  }
  // The login writes its protocol into the log while it runs, but the connecting line carries the
  // resolved address, which is known only afterwards. The length from before the login is kept so
  // that the line can be inserted ahead of the protocol. It is cut back further down in case the
  // log has become shorter meanwhile, since the insert position must lie inside the text.
  int kept = message->log.length;
  String detail, greeting;
  int32_t result = smtp_connect_and_login(server, &detail, &greeting, message);
  message->local_address = local_address.to_u32_be();
  message->server_address = server_address.to_u32_be();
  if (message->logging) {
    String line(">Connecting to ");
    line.append_string(server->host);
    if (direct_attempt) line.append(" for direct delivery");
    if (!server_address.is_zero() && !ip_text_is_address(server->host.c_str(), true))
      line.append_concat_list(" (", server_address.text().c_str(), ")");
    line.append("\r\n", 2);
    if (kept > message->log.length) kept = message->log.length;
    message->log.insert_string(line, kept);
    message->log.append_string(detail);
  }
  if (result == 0) return true;
  message->error_set(result, detail.c_str(), smtp_error_text(result));
  message->last_reply_text = greeting;
  // A failed mail exchanger never makes the delivery fatal here, because the next exchanger or the
  // relays may still work. For relays, a wrong setting or a refused login is fatal only when there
  // is no second server to turn to. Results that fall to the default, such as a failed connect or
  // a time-out, stay open to a retry even with a single server.
  if (!direct_attempt) {
    switch (result) {
      case kSmtpNoServers:
      case kSmtpNoSocket: *flags |= kSmtpFatal; break;
      case kSmtpServerNotFound:
        // When the log held nothing before this connection, the lines about the unknown host are
        // dropped again, including the connecting line just inserted.
        if (kept == 0) message->log.clear_keep_buffer();
        [[fallthrough]];
      case kSmtpBadPort:
      case kSmtpNoServerName:
      case kSmtpPop3NotFound:
      case kSmtpPop3LoginFailed:
      case kSmtpBadGreeting:
      case kSmtpAuthFailed:
      case kSmtpBadChallenge:
        if (servers.count <= 1) *flags |= kSmtpFatal;
        break;
      default: break;
    }
  }
  return false;
}

// Sends one RCPT TO for each distinct legal address and records the outcome under the address's
// index in the list. True means that at least one recipient was accepted and DATA may follow. A
// failed send, a missing reply or a refusal that is not tolerated ends the loop at once;
// kSmtpFatal is added where another attempt would not help.
bool SMTP_Client::smtp_recipients_send(EmailMessage* message, PointerVector<String>* list, int32_t* flags) {
  int total = list ? list->count : 0;
  // Maps the lower-cased address to the index where it first occurred. A repeated address gets no
  // second RCPT TO but takes over the status of that first entry, which is already settled because
  // the list is walked in order. With a single recipient the map stays unused.
  std::unordered_map<std::string, int> handled;
  if (total > 1) handled.reserve(static_cast<size_t>(1.25 * (total + 1)));
  int sent = 0;
  bool accepted = false;
  for (int k = 0; k < total; ++k) {
    const String& text = *list->at(k);
    String address = email_address_extract(text);
    if (address.length == 0) {
      if (total == 1) {
        message->error_set(4583, String::init_concat("Illegal recipient: ", text.c_str()).c_str(),
                           "Illegal recipient address");
        *flags |= kSmtpFatal;
        return false;
      }
      // Among several recipients an illegal one is passed over without counting as sent. If none
      // of them is legal, sent stays 0 and the check after the loop reports it.
      continue;
    }
    std::string key(address.c_str(), address.length);
    for (char& c : key) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (total > 1) {
      auto found = handled.find(key);
      if (found != handled.end()) {
        message->recipient_status_set(k, message->recipient_status(found->second));
        continue;
      }
      handled[key] = k;
    }
    // Only the part after the first at sign is searched for bytes above 127, as the IDN conversion
    // applies to domains and not to mailbox names. Without an at sign the index equals the length
    // and nothing is converted. If the conversion fails, the address goes out unchanged.
    int at = 0;
    while (at < address.length && address.data[at] != '@') ++at;
    bool high = false;
    for (int i = at; i < address.length; ++i)
      if (static_cast<uint8_t>(address.data[i]) > 127) high = true;
    if (high && at < address.length) {
      String domain(address.c_str() + at + 1, address.length - at - 1);
      if (idn_to_ascii(&domain, -1, 0)) {
        address.set_length(at + 1);
        address.append_string(domain);
      }
    }
    if (!std::strchr(address.c_str(), '<') && !std::strchr(address.c_str(), '>')) address.enclose_pair('<', '>');
    const char* notify = "";
    // The NOTIFY parameter belongs to the DSN extension, so it is added only when the server
    // announced that in its EHLO reply. Mode 1, like any mode other than 2 and 3, sends the plain
    // command.
    if (message->dsn_mode != 1 && smtp_extension_advertised("DSN")) {
      if (message->dsn_mode == 2) notify = " NOTIFY=SUCCESS,FAILURE";
      if (message->dsn_mode == 3) notify = " NOTIFY=NEVER";
    }
    String reply;
    String* log = message->logging ? &message->log : nullptr;
    String command = String::init_format("RCPT TO:%s%s\r\n", address.c_str(), notify);
    int32_t code = smtp_command_text(log, &reply, command);
    if (code == kSmtpReplyNotSent) {
      send_failure_record(message, 4585);
      return false;
    }
    // Counted once the command is out, whatever the reply says. It serves both the progress value
    // and the distinction between having no legal recipient and having all of them refused.
    ++sent;
    if (code >= 1 && code <= 399) {
      message->recipient_status_set(k, 1);
      accepted = true;
    } else if (code == kSmtpReplyNotReceived) {
      String detail(reply);
      detail.append_concat_list("Failed to receive response to RCPT command:\r\n>", command.c_str());
      message->error_set(4592, detail.c_str(), "Failed to receive response to RCPT command");
      return false;
    } else if (code == kSmtpReplyTimeout) {
      String detail = String::init_format("Timeout waiting for response to RCPT command (%d seconds):\r\n>%s",
                                          socket.timeout_ms / 1000, command.c_str());
      message->error_set(4591, detail.c_str(), "Timeout on RCPT command");
      return false;
    } else {
      // Only replies about syntax or parameters lead to the second try: 501 or 555 does, while 550
      // refuses the mailbox itself and goes straight to the refusal below. The refusal test looks
      // at the code again because this retry may have turned it into an acceptance.
      if (*notify && (code == 555 || (code >= 500 && code <= 504))) {
        // The server does not take the DSN parameter after all: once more
        // without it.
        reply.clear_keep_buffer();
        command = String::init_format("RCPT TO:%s\r\n", address.c_str());
        code = smtp_command_text(log, &reply, command);
        if (code == kSmtpReplyNotSent) {
          send_failure_record(message, 4585);
          return false;
        }
        if (code >= 1 && code <= 399) {
          message->recipient_status_set(k, 1);
          accepted = true;
        } else if (code == kSmtpReplyNotReceived || code == kSmtpReplyTimeout) {
          message->error_set(
              code == kSmtpReplyTimeout ? 4591 : 4592,
              String::init_concat("No response to RCPT command:\r\n>", command.c_str()).c_str(),
              code == kSmtpReplyTimeout ? "Timeout on RCPT command" : "Failed to receive response to RCPT command");
          return false;
        }
      }
      if (code < 1 || code > 399) {
        String detail("Server refused recipient ");
        detail.append_string(address);
        detail.append(":\r\n");
        detail.append_string(reply);
        message->error_set(4590, detail.c_str(), "Server refused recipient");
        message->reply_set(code, reply);
        // 503 means the server considers the command out of sequence, so the state of this session
        // can no longer be relied on. The connection is closed and the retry loop is asked for one
        // more attempt, which it grants once even when the normal retries are used up.
        if (code == 503) {
          *flags |= kSmtpExtraAttempt;
          smtp_quit(log);
          return false;
        }
        // A permanent refusal ends the delivery unless keep_going_on_refused is set and the
        // connection still stands. In that case it is collected in the refused report and the
        // remaining recipients get their turn. Other refusals, such as 450, return without
        // kSmtpFatal, so the whole transaction can be repeated.
        if (code >= 500 && code <= 599) {
          if (keep_going_on_refused && socket.handle != INVALID_SOCKET) {
            message->refused_append(detail.c_str());
            message->refused_append("\r\n\r\n");
          } else {
            if (socket.handle == INVALID_SOCKET) message->log_append("The server dropped the connection.\r\n");
            *flags |= kSmtpFatal;
            return false;
          }
        } else {
          return false;
        }
      }
    }
    // The recipients fill the progress range from 400 to 1800 of 10000: after 5 of 10 commands the
    // value is 400 + 7000 / 10 = 1100.
    if (message->progress(400 + 1400 * sent / (total ? total : 1), 10000, nullptr)) {
      message->error_set(4595, kInterrupted, nullptr);
      *flags |= kSmtpFatal;
      return false;
    }
  }
  if (sent == 0) {
    message->error_set(4597, "", "No valid recipients.");
    *flags |= kSmtpFatal;
    return false;
  }
  // Reached only with keep_going_on_refused, since otherwise the first refusal has already
  // returned.
  if (!accepted) {
    message->error_set(4598, "", "All recipients were rejected.");
    *flags |= kSmtpFatal;
    return false;
  }
  return true;
}

// Makes one attempt at the whole transaction. After true the connection stays open, so that the
// next message can recycle it with RSET. After false it may be stuck in the middle of a command or
// of the text, and the caller must close it before trying again.
bool SMTP_Client::smtp_send_message(EmailMessage* message, int32_t* flags) {
  message->cancelled = false;
  message->bytes_sent = 0;
  message->recipient_statuses.clear();
  message->refused_report.clear_keep_buffer();
  message->envelope_sender.clear_keep_buffer();
  // Rendering comes before any network traffic, so a message that cannot be rendered costs no
  // connection.
  if (!message->render_once()) return false;
  String* log = message->logging ? &message->log : nullptr;

  // 1. Recycling an open connection.
  if (connected && socket.handle != INVALID_SOCKET && !socket.is_closed() && !direct_attempt) {
    if (message->progress(200, 10000, "Recycling connection")) {
      message->error_set(4540, kInterrupted, nullptr);
      *flags |= kSmtpFatal;
      return false;
    }
    // RSET makes the server forget any unfinished transaction and at the same time tests whether
    // it still answers. Only 250 keeps the connection; otherwise it is closed here so that
    // smtp_open can set up a new one.
    if (!send_text("RSET\r\n")) {
      smtp_quit(nullptr);
      message->log_append(">Connection was open but could not be recycled.\r\n");
    } else {
      String reply;
      int32_t code = smtp_reply_read(&reply);
      if (code == 250) {
        message->log_format(">RSET\r\n%s\r\n", reply.c_str());
      } else {
        message->log_format(">Failed to recycle connection (%d)\r\n%s\r\n", code, reply.c_str());
        smtp_quit(nullptr);
      }
    }
  } else if (socket.handle != INVALID_SOCKET && direct_attempt) {
    // A direct attempt must reach its own mail exchanger. Since smtp_open accepts any open handle,
    // a connection left from an earlier server would otherwise receive this message.
    smtp_quit(nullptr);
  }

  // 2. The connection.
  if (!smtp_open(message, flags)) return false;
  String first = first_recipient_address(recipients);
  if (message->progress(700, 10000, String::init_concat("Sending ", first.c_str()).c_str())) {
    message->error_set(4552, kInterrupted, nullptr);
    *flags |= kSmtpFatal;
    return false;
  }
  connected = true;

  // 3. The envelope sender.
  SMTP_Server* server = smtp_current_server();
  String sender = envelope_sender;
  String mail_from;
  if (sender.equals(String("<user>"))) {
    mail_from = server ? server->user_address() : String();
    if (!email_address_valid(mail_from)) mail_from = email_address_extract(message->from);
  } else if (std::strchr(sender.c_str(), '=') && !std::strstr(sender.c_str(), "=?")) {
    // A single forbidden character empties the whole address, which then ends in the
    // illegal-sender error below instead of reaching the command line. A zero byte counts as
    // forbidden too, because strchr also finds the terminator of its search string.
    mail_from = sender;
    mail_from.trim_left_whitespace();
    mail_from.trim_right_whitespace();
    // Taken as it is, but never with blanks, brackets or line breaks inside.
    for (int i = 0; i < mail_from.length; ++i)
      if (std::strchr(" \t\r\n<>", mail_from.data[i])) mail_from.clear_keep_buffer();
  } else {
    mail_from = email_address_extract(sender);
  }
  if (mail_from.length == 0) {
    message->error_set(4565,
                       String::init_concat("The sender's email address is not legal:\r\n", sender.c_str()).c_str(),
                       "Illegal sender address");
    *flags |= kSmtpFatal;
    return false;
  }
  if (!std::strchr(mail_from.c_str(), '<') && !std::strchr(mail_from.c_str(), '>')) mail_from.enclose_pair('<', '>');
  message->envelope_sender = mail_from;
  String command = String::init_format("MAIL FROM:%s\r\n", mail_from.c_str());
  String reply;
  int32_t code = smtp_command_text(log, &reply, command);
  if (code == kSmtpReplyNotSent) {
    send_failure_record(message, 4567);
    return false;
  }
  if (code < 1 || code > 399) {
    if (code == kSmtpReplyNotReceived) {
      String detail(reply);
      detail.append_concat_list("Failed to receive response to command: ", command.c_str());
      message->error_set(4572, detail.c_str(), nullptr);
    } else if (code == kSmtpReplyTimeout) {
      message->error_set(
          4571, String::init_concat("Timeout waiting for response to command: ", command.c_str()).c_str(), nullptr);
    } else {
      message->error_set(4570,
                         String::init_format("Illegal response to the sender(%d):\r\n%s", code, reply.c_str()).c_str(),
                         "Server refused the sender");
      message->reply_set(code, reply);
      // Only a 5xx reply is final. A temporary refusal such as 451 leaves the message to the retry
      // loop.
      if (code >= 500 && code <= 599) *flags |= kSmtpFatal;
    }
    return false;
  }

  // 4. The recipients, with the CC and BCC addresses for this transaction.
  int own = recipients ? recipients->count : 0;
  bool recipients_ok;
  if (recipients) {
    // The CC and BCC addresses are appended to the message's own recipient list for the length of
    // this call. They must be removed again before any return, or a retry would add them a second
    // time. The recipient indexes used for the statuses run over the extended list.
    message->extra_recipients_add(*recipients);
    recipients_ok = smtp_recipients_send(message, recipients, flags);
    recipients->remove_last_n(recipients->count - own);
  } else {
    // Without a list, the empty one produces the same error about missing recipients as a list
    // holding no legal address.
    PointerVector<String> none;
    recipients_ok = smtp_recipients_send(message, &none, flags);
  }
  if (!recipients_ok) return false;

  // 5. DATA.
  reply.clear_keep_buffer();
  code = smtp_command(log, &reply, "DATA\r\n");
  if (code == kSmtpReplyNotSent) {
    send_failure_record(message, 4600);
    return false;
  }
  if (code != 250 && code != 354) {
    if (code == kSmtpReplyNotReceived) {
      String detail(reply);
      detail.append("Failed to receive response to DATA command");
      message->error_set(4612, detail.c_str(), "Failed to receive response to DATA command");
    } else if (code == kSmtpReplyTimeout) {
      message->error_set(4611, "Timeout waiting for response to DATA command",
                         "Timeout waiting for response to DATA command");
    } else {
      message->error_set(4610, String::init_format("Invalid response to DATA (%d):\r\n%s", code, reply.c_str()).c_str(),
                         reply.length ? reply.c_str() : "No response to DATA command");
      message->reply_set(code, reply);
    }
    return false;
  }

  // 6. The text's fix-ups.
  if (message->progress(1900, 10000, nullptr)) {
    message->error_set(4613, kInterrupted, nullptr);
    *flags |= kSmtpFatal;
    return false;
  }
  uint32_t start_tick = GetTickCount();
  // The fix-ups work on a copy because they depend on the server in use. Another attempt, perhaps
  // through a different relay, starts again from the unchanged rendered text. The BCC field has to
  // go, or every recipient could read the hidden addresses.
  String text(message->rendered);
  static const char* const kRemoved[] = {"BCC", "DomainKey-Signature", "DKIM-Signature", nullptr};
  header_fields_remove(&text, kRemoved);
  int field_start = 0, field_end = 0;
  if (server && header_field_find(text, "From", &field_start, &field_end)) {
    String field(text.c_str() + field_start, field_end - field_start);
    if (std::strstr(field.c_str(), "<user>")) {
      String user = server->user_address();
      String replaced;
      const char* p = field.c_str();
      while (const char* hit = std::strstr(p, "<user>")) {
        replaced.append(p, static_cast<int>(hit - p));
        replaced.append_char('<');
        replaced.append_string(user);
        replaced.append_char('>');
        p = hit + 6;
      }
      replaced.append(p);
      text.replace_range_string(field_start, field_end - field_start, replaced);
      field_start = 0;
      if (server->host.length && header_field_find(text, "Message-ID", &field_start, &field_end)) {
        String id(text.c_str() + field_start, field_end - field_start);
        if (const char* hit = std::strstr(id.c_str(), kMessageIdPlaceholderDomain)) {
          int at = field_start + static_cast<int>(hit - id.c_str());
          text.replace_range_string(at, static_cast<int>(std::strlen(kMessageIdPlaceholderDomain)), server->host);
        }
      }
    }
  }
  // The text must end with a line break, because the final dot is recognised only on a line of its
  // own. Without the break the dot would join the last line and the server would go on waiting for
  // more text.
  text.normalize_crlf();
  if (text.length < 2 || text.data[text.length - 2] != '\r' || text.data[text.length - 1] != '\n')
    text.append("\r\n", 2);
  text_prepared(message, &text);

  // 7. Transmission: lines of the private "X-VOST-" prefix at the top are
  // never sent; a line beginning with "." is dot-stuffed. Lines are
  // gathered into blocks so that a large text does not cost a send (and a
  // TLS record) per line.
  const char* s = text.c_str();
  // Pointer and length are taken after text_prepared, which may change the text. From here on the
  // text must not be modified, as the pointer refers to its buffer.
  int length = text.length;
  int position = 0;
  while (position < length && std::strncmp(s + position, "X-VOST-", 7) == 0) {
    int next = text.find_next_line(position);
    position = next < 0 ? length : next;
  }
  constexpr int kBlock = 32768;
  String block;
  block.reserve(kBlock + 1024);
  uint32_t last_report = start_tick;
  int line_number = 0;
  while (position < length) {
    int next = text.find_next_line(position);
    if (next < 0) next = length;
    // A line ".hidden" goes out as "..hidden" and the receiver removes the first dot. Unstuffed, a
    // line holding only a dot would end the message early and the rest would be read as commands.
    // The test is made per line, so block boundaries have no influence on it.
    if (s[position] == '.') block.append_char('.');
    block.append(s + position, next - position);
    position = next;
    // The clock is read only for every 64th line, and progress is reported at most every 100 ms.
    // The text covers the range from 2000 to 9600, so halfway through the value is 5800.
    if ((line_number++ & 63) == 0 && GetTickCount() - last_report >= 100) {
      last_report = GetTickCount();
      if (message->progress(2000 + static_cast<int64_t>(7600.0 * position / length), 10000, nullptr)) {
        message->error_set(4622, kInterrupted, nullptr);
        *flags |= kSmtpFatal;
        return false;
      }
    }
    // Blocks are cut only after a complete line and may therefore exceed kBlock. The second
    // condition sends the remainder, so nothing is left in the block when the loop ends.
    if (block.length >= kBlock || position >= length) {
      if (!send(block)) {
        send_failure_record(message, 4625);
        return false;
      }
      block.clear_keep_buffer();
    }
  }

  // 8. The end of message.
  if (!(*flags & kSmtpNoFinalDot)) {
    if (message->progress(9700, 10000, String::init_concat("Finishing with ", first.c_str()).c_str())) {
      message->error_set(4632, kInterrupted, nullptr);
      *flags |= kSmtpFatal;
      return false;
    }
    // The server takes responsibility for the message only with its reply to this dot, so a
    // positive reply here is what decides success. With kSmtpNoFinalDot the step is skipped and
    // the method returns true without any verdict on the content.
    if (!send_text(".\r\n")) {
      send_failure_record(message, 4630);
      return false;
    }
    reply.clear_keep_buffer();
    code = smtp_reply_read(&reply);
    message->log_line(reply.c_str());
    if (code < 1 || code > 399) {
      if (code == kSmtpReplyNotReceived) {
        String detail(reply);
        detail.append("Failed to receive response to end-of-message");
        message->error_set(4636, detail.c_str(), "Failed to receive response to end-of-message");
      } else if (code == kSmtpReplyTimeout) {
        message->error_set(
            4635,
            String::init_format("Timeout waiting for response to end-of-message (%d seconds)", socket.timeout_ms / 1000)
                .c_str(),
            "Timeout on end-of-message");
      } else {
        message->error_set(
            4640, String::init_format("Invalid response to end-of-message(%d):\r\n%s", code, reply.c_str()).c_str(),
            "Server refused the email content");
        message->reply_set(code, reply);
        if (code >= 500 && code <= 599) *flags |= kSmtpFatal;
      }
      return false;
    }
  }

  // 9. Success.
  message->elapsed = static_cast<int64_t>(GetTickCount() - start_tick) + 1;
  message->bytes_sent = length;
  message->progress(10000, 10000, "");
  return true;
}

// Runs the complete delivery, relays included. Mail exchangers found for a single recipient are
// inserted temporarily in front of the relay servers, and one loop then works through both. With 2
// exchangers and 3 retries, attempts 0 and 1 go direct and attempts 2 to 5 use the relays. The
// server list and current_server are put back before the loop's result is returned.
bool SMTP_Client::smtp_direct_delivery(EmailMessage* message, int32_t flags) {
  message->error_code = 0;
  message->error_text.clear_keep_buffer();
  message->error_summary.clear_keep_buffer();
  message->later_deliveries = 0;
  message->envelope_sender.clear_keep_buffer();
  if (message->logging && !(flags & kSmtpKeepLog)) message->log.clear_keep_buffer();

  envelope_sender = blank(message->sender) ? message->from : message->sender;
  if (blank(envelope_sender)) {
    message->error_set(4504, "", "The message has no \"From:\" nor \"Sender:\" field.");
    return false;
  }
  sender_domain = email_address_domain(envelope_sender);
  // The list belongs to the message and is only borrowed, so the message must outlive its use by
  // the client.
  recipients = (flags & kSmtpSecondRecipients) ? &message->second_recipients : &message->to_recipients;
  if (recipients->count == 0) {
    message->error_set(4505, "", "The message has no recipients.");
    return false;
  }
  int kept_current = current_server;
  int inserted = 0;
  bool direct_allowed = message->direct_delivery;

  if (direct_allowed && recipients->count == 1) {
    smtp_quit(nullptr);
    String domain = email_address_domain(email_address_extract(*recipients->at(0)));
    if (!blank(domain)) {
      if (message->progress(10, 10000, String::init_concat("Finding mail server for ", domain.c_str()).c_str())) {
        message->error_set(4508, kInterrupted, nullptr);
        return false;
      }
      message->log_append(">Attempting direct delivery to ");
      message->log_append(domain.c_str());
      if (!local_adapter.is_zero()) {
        message->log_append(" on adapter ");
        message->log_append(local_adapter.text().c_str());
      }
      message->log_append("\r\n");
      // The callback and its message pointer are set for this one lookup and cleared right after
      // it, because the resolver belongs to the client and can outlive the message.
      resolver.progress = mx_progress;
      resolver.progress_user = message;
      resolver.local_address = local_adapter;
      uint32_t dns_start = GetTickCount();
      String hosts;
      uint32_t ttl = 0;
      int32_t result = resolver.dns_mx_lookup(domain, &hosts, (flags & kSmtpMxLookupFlag) | kDnsAllServers, &ttl);
      dns_time += static_cast<int32_t>(GetTickCount() - dns_start);
      resolver.progress = nullptr;
      resolver.progress_user = nullptr;
      if (result == kDnsSuccess && hosts.length) {
        message->log_format(">Found mail server(s): %s\r\n", hosts.c_str());
        PointerVector<String> list;
        dns_mx_list_split(hosts, list);
        for (int i = 0; i < list.count && inserted <= mx_limit; ++i) {
          const String& host = *list.at(i);
          bool known = false;
          // The comparison covers the relays and the exchangers inserted so far, so a host named
          // twice is entered once. If every exchanger is already a relay, nothing is inserted and
          // the loop starts with the relays at once.
          for (int k = 0; k < servers.count; ++k)
            if (servers.at(k)->host.equals_nocase(host)) known = true;
          if (known) continue;
          SMTP_Server entry;
          entry.host = host;
          entry.port = mx_port;
          servers.insert_from(inserted, &entry);
          ++inserted;
        }
        if (inserted) current_server = 0;
      } else {
        String detail = String::init_format("Failed to find mail server for '%s', code %d: %s", domain.c_str(), result,
                                            dns_result_text(result));
        message->error_set(4510, detail.c_str(), "Failed to find mail server");
        // A permanent lookup failure is recorded like a 554 reply from a server, so the message
        // carries a reply code although no server was contacted.
        if (dns_result_is_permanent(result)) message->reply_set(554, detail);
        if (flags & kSmtpDirectOnly) return false;
        message->log_append(">Retrying....\r\n");
      }
    } else if (flags & kSmtpDirectOnly) {
      message->error_set(4509, "", "Direct delivery was mandatory, but the recipient's email address has no domain.");
      return false;
    }
  }

  // May be called repeatedly: clearing inserted makes later calls leave the list alone. It relies
  // on the exchangers still being the first entries, so nothing may be inserted ahead of them
  // while the loop runs.
  auto restore = [&]() {
    if (inserted) {
      servers.remove_first_n(inserted);
      inserted = 0;
    }
    current_server = kept_current;
  };
  int n = inserted;
  bool extra_used = false;
  bool success = false;
  for (int i = 0;; ++i) {
    // With direct delivery mandatory the relays must not be used, so the loop ends as soon as the
    // exchangers are used up. With several recipients none were looked up, n is 0 and this happens
    // before the first attempt. An error already recorded is kept.
    if (i >= n && direct_allowed && (flags & kSmtpDirectOnly)) {
      if (recipients->count > 1 && message->error_code == 0)
        message->error_set(4518, "", "Cannot send via direct delivery when there is more than one recipient.");
      else if (message->error_code == 0)
        message->error_set(4519, "", "Internal Error");
      break;
    }
    bool direct = i < n;
    direct_attempt = direct;
    message->direct_attempt = direct;
    flags &= ~kSmtpExtraAttempt;
    uint32_t attempt_start = GetTickCount();
    if (smtp_send_message(message, &flags)) {
      SMTP_Server* server = smtp_current_server();
      if (!direct && server) ++server->successes;
      if (i > 0 && n == 0) ++message->later_deliveries;
      success = true;
      break;
    }
    // Every failed attempt closes its connection, since the server may still be inside an
    // unfinished transaction or waiting for the rest of the text.
    smtp_quit(nullptr);
    bool advance = true;
    if (direct) {
      if (i == n - 1) {
        if (flags & kSmtpDirectOnly) break;
        restore();
        // The restore has just selected the relay that was current at the start; advancing as well
        // would skip it.
        advance = false;
      }
    } else {
      if (SMTP_Server* server = smtp_current_server()) ++server->failures;
      if (i >= retries + n) {
        if ((flags & kSmtpExtraAttempt) && !extra_used)
          extra_used = true;
        else
          break;
      }
    }
    if (flags & kSmtpFatal) {
      if (!direct || (flags & kSmtpDirectOnly)) break;
      restore();
      // A fatal result from one exchanger skips the remaining ones. Setting i to n - 1 lets the
      // loop's increment land on the first relay attempt, and the flag is cleared so that the
      // relays start without it.
      i = n - 1;
      advance = false;
      flags &= ~kSmtpFatal;
    }
    if (servers.count == 0) break;
    // Only a lone relay needs the pause; with several, the next one is tried almost at once. The 2
    // seconds count from the start of the failed attempt, so one that took 1500 ms waits about 500
    // ms more. The wait is cut into short sleeps so that a cancel is noticed quickly.
    if (servers.count <= 1 && !direct && i >= n) {
      for (;;) {
        uint32_t elapsed = GetTickCount() - attempt_start;
        if (elapsed >= 2000) break;
        if (message->progress(elapsed, 2000, "Pausing before immediate retry")) {
          message->error_set(4542, kInterrupted, nullptr);
          restore();
          message->recipient_statuses.clear();
          return false;
        }
        Sleep(80);
      }
    }
    Sleep(20);
    message->log_format("\r\n>Retrying...attempt #%d\r\n", i + 1);
    if (advance) ++current_server;
    if (current_server >= servers.count) current_server = 0;
  }
  // Also after a success, the next delivery starts from the relay that was current before this
  // one. The recipient statuses survive only a success, as those of a failed transaction mean
  // nothing.
  restore();
  direct_attempt = false;
  if (!success) message->recipient_statuses.clear();
  return success;
}
