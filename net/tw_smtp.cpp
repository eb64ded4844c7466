/*
 * Carries an SMTP session from name lookup through connect, greeting, EHLO or HELO, optional TLS
 * and login to QUIT. Commands pass through smtp_command_text, which sends one line and waits in
 * smtp_reply_read for the complete answer; both rest on the virtual send and receive, so the TLS
 * client can put encryption beneath them unnoticed. Reply codes are positive and transport
 * failures negative, and smtp_result_from_reply turns the latter into the client's error codes.
 * smtp_hello fills the lists of extensions and mechanisms that the login then picks from, so it
 * has to run before the login and again after STARTTLS.
 */
#include "net/tw_smtp.h"

#include <strings.h>

#include <cstdarg>
#include <cstring>

#include "core/tw_codec.h"
#include "net/tw_external_ip.h"
#include "net/tw_ntlm.h"
#include "net/tw_sasl.h"
#include "platform/threads.h"

// Sent in EHLO or HELO when the chosen name is neither an address nor a valid host name. The
// .invalid top-level domain is reserved, so it names no real host.
const char kHeloPlaceholderDomain[] = "client.pravix.invalid";

namespace {

// A receive that merely ran out of time leaves this number in socket.last_error; smtp_reply_read
// relies on it to tell a quiet server from a broken connection.
constexpr int kWsaTimedOut = 10060;
constexpr int kWsaConnectionReset = 10054;
// 1,048,576 bytes. The check comes after each receive, so the buffer can pass this by the size of
// one read.
constexpr int kSmtpMaxReply = 1 << 20;

bool smtp_is_digit(char c) { return c >= '0' && c <= '9'; }

// The payload of a "334 " reply, base64-decoded.
String challenge_of(const String& reply) {
  // The prefix and the trailing line break have to go before decoding, since neither belongs to
  // the base64 text.
  String s(reply);
  if (s.starts_with("334 ")) s.remove_left(4);
  s.trim_right_whitespace();
  base64_decode(&s);
  return s;
}

// base64_encode works in place, hence the copy. The result has to stay on one line, because
// smtp_command_text refuses a line break inside a command.
String base64_of(const String& bytes) {
  String s(bytes);
  base64_encode(&s, false);
  return s;
}

// Empty text gives a bare CR LF, which smtp_command_text still accepts, so an empty user name or
// password goes out as an empty line.
String with_crlf(const String& text) {
  String s(text);
  s.append("\r\n", 2);
  return s;
}

}  // namespace

// A code without a case of its own reads as "Success", so a new error code needs a line here.
const char* smtp_error_text(int32_t code) {
  switch (code) {
    case 3000: return "No SMTP servers have been specified.";
    case 3001: return "The port number is invalid.";
    case 3002: return "No name was specified for the SMTP server.";
    case 3003: return "The SMTP server could not be located.";
    case 3004: return "The POP3 server could not be located.";
    case 3005: return "The POP3 login failed.";
    case 3006: return "The socket could not be created.";
    case 3007: return "The SMTP server could not be connected to.";
    case 3008: return "A timeout occurred waiting for a response from the SMTP server.";
    case 3009: return "The SMTP server's greeting was invalid.";
    case 3010: return "SMTP authentication failed.";
    case 3011: return "Operation aborted.";
    case 3012: return "Encryption with STARTTLS failed.";
    case 3014: return "The server refuses to relay email without a user name and password.";
    case 3015: return "Failed to read from socket.";
    case 3016: return "Failed to send command.";
    case 3017: return "The authentication challenge is not valid syntax.";
    default: return "Success";
  }
}

// Translates only the transport failures. A real reply such as 550 also gives 0, so callers must
// still check the code for the server's verdict.
int32_t smtp_result_from_reply(int32_t reply) {
  switch (reply) {
    case kSmtpReplyNotReceived: return kSmtpReceiveFailed;
    case kSmtpReplyNotSent: return kSmtpSendFailed;
    case kSmtpReplyTimeout: return kSmtpTimeout;
    default: return 0;
  }
}

// Returns the code of the last line once the reply has ended, or 0 while more is to come.
// "250-a\r\n" gives 0 because of the hyphen; after "250 OK\r\n" is appended, the last line starts
// at 7 and the result is 250. A code of 000 also counts as not complete.
int32_t smtp_reply_complete(const String& buffer) {
  if (buffer.length == 0) return 0;
  char last = buffer.data[buffer.length - 1];
  if (last != '\r' && last != '\n') return 0;
  // The start of the last line.
  int line = 0;
  for (;;) {
    int next = buffer.find_next_line(line);
    // Stops when there is no further line, or when the next one would start within two bytes of
    // the end, so that the final line break is not taken for an empty last line.
    if (next <= line || next >= buffer.length - 2) break;
    line = next;
  }
  const char* p = buffer.c_str() + line;
  int rest = buffer.length - line;
  // A hyphen after the three digits marks a line with more to follow. A bare "250" with its line
  // break is accepted as final.
  if (rest >= 3 && smtp_is_digit(p[0]) && smtp_is_digit(p[1]) && smtp_is_digit(p[2]) && (rest < 4 || p[3] != '-')) {
    int code = (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
    return code > 0 ? code : 0;
  }
  return 0;
}

// Adds to both containers without clearing them; smtp_hello does that first. "250-SIZE 1000" gives
// extensions["size"] = "1000\r\n". "250-AUTH LOGIN PLAIN" gives "auth" the value "LOGIN PLAIN\r\n"
// and adds two mechanisms. A repeated keyword appends another line to its value.
void smtp_extensions_parse(const String& reply, std::map<std::string, std::string>* extensions,
                           PointerVector<String>* mechanisms) {
  const char* s = reply.c_str();
  int n = reply.length;
  int at = 0;
  while (at < n) {
    int end = at;
    while (end < n && s[end] != '\r' && s[end] != '\n') ++end;
    if (end - at >= 4 && std::strncmp(s + at, "250", 3) == 0 && (s[at + 3] == '-' || s[at + 3] == ' ')) {
      std::string line(s + at + 4, end - at - 4);
      // Splitting at "=" as well as at a space makes the "AUTH=LOGIN" spelling come out the same
      // as "AUTH LOGIN".
      size_t split = line.find_first_of("= ");
      std::string keyword = split == std::string::npos ? line : line.substr(0, split);
      std::string parameters = split == std::string::npos ? "" : line.substr(split + 1);
      // The first line of an EHLO reply carries the server's domain rather than a keyword; the dot
      // gives it away. A domain without a dot is stored like a keyword.
      if (keyword.find('.') == std::string::npos && !keyword.empty()) {
        size_t first = parameters.find_first_not_of(" \t");
        parameters = first == std::string::npos ? "" : parameters.substr(first);
        while (!parameters.empty() && (parameters.back() == ' ' || parameters.back() == '\t')) parameters.pop_back();
        // Keys are kept in lower case; smtp_extension_advertised lowers its argument to match.
        for (char& c : keyword) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        (*extensions)[keyword] += parameters + "\r\n";
        if (keyword == "auth") {
          size_t p = 0;
          while (p < parameters.size()) {
            size_t q = parameters.find_first_of(" \t", p);
            if (q == std::string::npos) q = parameters.size();
            // Two blanks in a row make q equal p, and the empty name between them is dropped.
            if (q > p) mechanisms->add(String(parameters.c_str() + p, static_cast<int>(q - p)));
            p = q + 1;
          }
        }
      }
    }
    // Steps over the whole run of CR and LF, so empty lines vanish and a bare LF ends a line too.
    // It also moves the scan on when a line is empty.
    at = end;
    while (at < n && (s[at] == '\r' || s[at] == '\n')) ++at;
  }
}

String SMTP_Server::user_address() const {
  if (std::strchr(user.c_str(), '@')) return user;
  String out(user);
  out.append_char('@');
  out.append_string(host);
  return out;
}

// A server that has not answered within a minute is not going to: ten
// minutes of waiting would hold a crash report or a mail window for as long.
constexpr int32_t kSmtpReplyTimeoutMs = 60000;

SMTP_Client::SMTP_Client() { socket.timeout_ms = kSmtpReplyTimeoutMs; }

SMTP_Client::~SMTP_Client() = default;

// Copies settings, not the session: the other client's connection, announced extensions and login
// result are left alone, while its place in the server list and its lookup time start over. A new
// setting has to be added here or clones will lack it.
void SMTP_Client::settings_copy_to(SMTP_Client* other) const {
  other->retries = retries;
  other->mx_limit = mx_limit;
  other->keep_going_on_refused = keep_going_on_refused;
  other->helo_name = helo_name;
  other->local_adapter = local_adapter;
  other->servers = servers;
  other->socket.timeout_ms = socket.timeout_ms;
  other->resolver.dns_port_set(resolver.udp.remote_port);
  other->resolver.dns_servers_set(resolver.servers);
  other->resolver.timeout_ms = resolver.timeout_ms;
  other->resolver.mode = resolver.mode;
  other->mx_port = mx_port;
  other->current_server = 0;
  other->direct_attempt = false;
  other->dns_time = 0;
}

// Hands a new object to the caller. A subclass with settings of its own needs its own clone, as
// SMTP_ClientTLS has.
SMTP_Client* SMTP_Client::clone() const {
  auto* c = new SMTP_Client;
  settings_copy_to(c);
  return c;
}

void SMTP_Client::text_prepared(EmailMessage*, String*) {}
void SMTP_Client::before_close() {}
void SMTP_Client::after_close() {}
// With no encryption to offer, the base client answers 0 in both phases, which tells the login to
// carry on over the connection as it is.
int32_t SMTP_Client::secure(String*, int, const String&, EmailMessage*) { return 0; }

// Appends to the buffer, so a reply that arrives in pieces builds up across calls. A timeout is
// not logged as an error, since the caller may simply go on waiting.
int32_t SMTP_Client::receive(String* buffer, String* log) {
  int32_t n = socket.receive_string(buffer, 16384, kReceiveAppend);
  if (n <= 0 && log && socket.last_error != 0 && socket.last_error != kWsaTimedOut) {
    String text;
    socket.error_text(&text);
    log->append_format(">Socket error code %d: %s\r\n", socket.last_error, text.c_str());
  }
  return n;
}

// Empty text counts as a failure and nothing is sent.
bool SMTP_Client::send(const String& text) { return text.length > 0 && socket.send(text.c_str(), text.length); }

bool SMTP_Client::send_text(const char* text) { return send(String(text)); }

// An index outside the list falls back to the first server, and the correction is stored. Null
// means the list is empty.
SMTP_Server* SMTP_Client::smtp_current_server() {
  if (servers.count == 0) return nullptr;
  if (current_server < 0 || current_server >= servers.count) current_server = 0;
  return servers.at(current_server);
}

bool SMTP_Client::smtp_mechanism_advertised(const char* name) const {
  for (int i = 0; i < auth_mechanisms.count; ++i)
    if (strcasecmp(auth_mechanisms.at(i)->c_str(), name) == 0) return true;
  return false;
}

// True for a keyword without parameters as well, since its entry still exists with just a line
// break as its value.
bool SMTP_Client::smtp_extension_advertised(const char* keyword) const {
  std::string k(keyword);
  for (char& c : k) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return extensions.count(k) > 0;
}

// ---- Replies and commands ----

int32_t SMTP_Client::smtp_reply_read(String* reply) {
  // Gathers data until smtp_reply_complete finds a final line, then returns its code. On failure
  // the reply stays empty: whatever had arrived is in the local buffer and is dropped.
  reply->clear_keep_buffer();
  uint32_t start = GetTickCount();
  int32_t timeout = socket.timeout_ms;
  String buffer;
  for (;;) {
    int32_t n = receive(&buffer, nullptr);
    if (n > 0) {
      int32_t code = smtp_reply_complete(buffer);
      if (code > 0) {
        reply->append_string(buffer);
        reply->trim_right_whitespace();
        return code;
      }
      // A reply that never ends is refused before it eats the memory.
      if (buffer.length > kSmtpMaxReply) return kSmtpReplyNotReceived;
      continue;
    }
    // An error of 0 or a timeout means that nothing has come yet, so the loop goes on; any other
    // error ends the wait.
    if (socket.last_error != kWsaTimedOut && socket.last_error != 0) return kSmtpReplyNotReceived;
    // receive may have closed the socket itself, as the TLS client does when its connection
    // breaks; waiting longer would bring nothing.
    if (socket.handle == INVALID_SOCKET) return kSmtpReplyNotReceived;
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    uint32_t elapsed = GetTickCount() - start;
    // A receive that timed out may have ended slightly early. With a limit of 60000 ms, one that
    // returns after 59985 ms counts as the timeout instead of starting another full wait.
    if (socket.last_error == kWsaTimedOut && static_cast<int64_t>(elapsed) >= static_cast<int64_t>(timeout) - 20)
      return kSmtpReplyTimeout;
    if (static_cast<int64_t>(elapsed) >= timeout) return kSmtpReplyTimeout;
    // Keeps a receive that returns at once with nothing from spinning the processor.
    Sleep(20);
  }
}

// Arguments are formatted before the check in smtp_command_text, so a line break hidden in one of
// them is caught there. The format is read printf-style; ready-made text belongs in
// smtp_command_text, where a percent sign has no meaning.
int32_t SMTP_Client::smtp_command(String* log, String* reply, const char* format, ...) {
  va_list args;
  va_start(args, format);
  String command = String::init_vformat(format, args);
  va_end(args);
  return smtp_command_text(log, reply, command);
}

// Sends one line and waits for its answer, which is appended to *reply; a caller that reuses the
// same string for a second command must clear it first. A refused command leaves the connection
// open, while a failed send closes it.
int32_t SMTP_Client::smtp_command_text(String* log, String* reply, const String& command) {
  if (command.length == 0) return kSmtpReplyNotSent;
  // One command per line: a CR or LF before the final CR LF would let the
  // text carry a second command.
  int body = command.length;
  // For "QUIT\r\n" the body is 4 of 6 characters. A lone CR LF has a body of 0 and passes, which
  // the SASL exchanges need for their empty answers.
  if (body >= 2 && command.data[body - 2] == '\r' && command.data[body - 1] == '\n') body -= 2;
  for (int i = 0; i < body; ++i)
    if (command.data[i] == '\r' || command.data[i] == '\n' || command.data[i] == 0) {
      if (log) log->append(">Refused to send a command holding a line break\r\n");
      return kSmtpReplyNotSent;
    }
  // While masking_ is set, "AUTH PLAIN" with its token is logged as ">AUTH PLAIN *" and any other
  // line as ">*", so user names and passwords stay out of the log. The server's answers are still
  // logged in full.
  if (log) {
    if (!masking_) {
      log->append_char('>');
      log->append_string(command);
    } else if (command.starts_with_nocase("AUTH ")) {
      // "AUTH <mechanism>" and no credentials.
      int end = 5;
      while (end < body && command.data[end] != ' ') ++end;
      log->append_char('>');
      log->append(command.c_str(), end);
      log->append(end < body ? " *\r\n" : "\r\n");
    } else {
      log->append(">*\r\n");
    }
  }
  if (!send(command)) {
    if (log) {
      String text;
      socket.error_text(&text);
      log->append_concat_list(">Failed to send command ", text.c_str(), "\r\n");
    }
    // Part of the line may already have gone out, so the connection cannot be used for another
    // command.
    socket.close();
    return kSmtpReplyNotSent;
  }
  String answer;
  int32_t code = smtp_reply_read(&answer);
  if (log) {
    log->append_string(answer);
    // smtp_reply_read trims the end of the reply, so the line break has to be put back for the
    // log.
    if (answer.length && answer.data[answer.length - 1] != '\n') log->append("\r\n", 2);
    if (code == kSmtpReplyNotReceived) log->append(">Failed to receive response\r\n");
    if (code == kSmtpReplyTimeout) log->append(">Timeout waiting for response\r\n");
  }
  if (reply) reply->append_string(answer);
  return code;
}

// ---- EHLO and HELO ----

int32_t SMTP_Client::smtp_hello(String* log, const String& host) {
  // What was announced before STARTTLS no longer counts once the connection is encrypted, so each
  // hello starts from empty lists.
  extensions.clear();
  auth_mechanisms.clear();
  String name(helo_name);
  name.trim_left_whitespace();
  name.trim_right_whitespace();
  bool helo_only = false;
  // A helo_name beginning with "<helo>" skips EHLO; the text after the six characters is the name
  // to send.
  if (name.starts_with_nocase("<helo>")) {
    helo_only = true;
    name.remove_left(6);
    name.trim_left_whitespace();
  }
  // Brackets come off so that an address can be recognised below, where they are put back. A
  // helo_name may therefore hold an address with or without them.
  if (name.length >= 2 && name.data[0] == '[' && name.data[name.length - 1] == ']') {
    name = String(name.c_str() + 1, name.length - 2);
    name.trim_left_whitespace();
    name.trim_right_whitespace();
  }
  // Without a name of its own the client says who it is on the internet:
  // the public host name (or address) that the external-IP discovery finds
  // for its adapter; then the sender's domain; then the server's name.
  if (name.length == 0 && external_ip_text_get(local_adapter, &name)) {
    name.trim_left_whitespace();
    name.trim_right_whitespace();
  }
  if (name.length == 0) name = sender_domain;
  if (name.length == 0) name = host;
  // SMTP wants an address in place of a host name to stand in brackets.
  if (ip_text_is_address(name.c_str(), true)) {
    name.enclose_pair('[', ']');
  } else if (!host_name_is_valid(name, 0)) {
    name = String(kHeloPlaceholderDomain);
  }
  String reply;
  if (!helo_only) {
    int32_t code = smtp_command(log, &reply, "EHLO %s\r\n", name.c_str());
    if (code < 0) return smtp_result_from_reply(code);
    // A refusal, such as 502 from a server that does not know EHLO, leads to HELO. A transport
    // failure has already returned above, since a second command could not mend it.
    if (code < 1 || code > 399) helo_only = true;
  }
  if (helo_only) {
    // The text of the refused EHLO is still here, and smtp_command would append to it.
    reply.clear_keep_buffer();
    int32_t code = smtp_command(log, &reply, "HELO %s\r\n", name.c_str());
    if (int32_t r = smtp_result_from_reply(code)) return r;
  }
  smtp_extensions_parse(reply, &extensions, &auth_mechanisms);
  return 0;
}

// ---- Connecting and logging in ----

int32_t SMTP_Client::smtp_connect_and_login(SMTP_Server* server, String* detail, String* greeting,
                                            EmailMessage* message) {
  // Returns 0 with the session ready for mail, or an error code with its explanation in *detail.
  // Failures up to the first call of secure close the socket here; after the greeting fails, or a
  // hello or STARTTLS is refused, it can still be open on return.
  server_address = IP_Address();
  local_address = IP_Address();
  authentication_used = 0;
  // Null when there is no message or it keeps no log; every use below allows for that. *detail is
  // written regardless.
  String* log = message && message->logging ? &message->log : nullptr;
  if (!server) server = smtp_current_server();
  if (!server) {
    detail->append(">No SMTP Server is specified\r\n");
    return kSmtpNoServers;
  }
  if (!port_is_valid(server->port)) {
    detail->append_format(">Invalid SMTP port: %d\r\n", server->port);
    return kSmtpBadPort;
  }
  socket.remote_port = server->port;
  String host(server->host);
  host.trim_left_whitespace();
  host.trim_right_whitespace();
  if (host.length == 0) {
    detail->append(">No SMTP Server name was specified\r\n");
    return kSmtpNoServerName;
  }
  uint32_t dns_start = GetTickCount();
  resolver.local_address = local_adapter;
  int32_t dns_result = resolver.dns_address_lookup(host, &server_address, 0);
  // Adds up over several attempts, so it holds the lookup time of all servers tried and not just
  // this one.
  dns_time += static_cast<int32_t>(GetTickCount() - dns_start);
  if (dns_result != kDnsSuccess) {
    detail->append_format(">Unable to resolve address for SMTP server '%s'\r\n", host.c_str());
    detail->append_format(">DNS error code %d: %s\r\n", dns_result, dns_result_text(dns_result));
    return kSmtpServerNotFound;
  }
  if (!socket.create()) {
    String text;
    socket.error_text(&text);
    detail->append_format(">Unable to create socket, code %d: %s\r\n", socket.last_error, text.c_str());
    return kSmtpNoSocket;
  }
  // Binding has to come before connecting to have an effect. A zero address leaves the choice of
  // adapter to the system.
  if (!local_adapter.is_zero() && !socket.bind_local(local_adapter)) {
    String text;
    socket.error_text(&text);
    detail->append_concat_list(">Failed to select adapter ", local_adapter.text().c_str(), ">", text.c_str(), "\r\n");
    socket.close();
    return kSmtpConnectFailed;
  }
  connected = false;
  if (!socket.connect(server_address, server->port)) {
    detail->append(">Failed to connect to ");
    // When the host is itself an address, it is left out here because the address is printed next.
    if (!ip_text_is_address(host.c_str(), true)) {
      detail->append_string(host);
      detail->append_char(' ');
    }
    detail->append_format("%s:%d\r\n", server_address.text().c_str(), server->port);
    if (!local_adapter.is_zero()) detail->append_format(">From local adapter: %s\r\n", local_adapter.text().c_str());
    String text;
    socket.error_text(&text);
    detail->append_concat_list(">Socket error ", text.c_str(), "\r\n");
    if (socket.last_error == kSocketErrorProxy && socket.message.length)
      detail->append_concat_list(">", socket.message_get(), "\r\n");
    socket.close();
    return kSmtpConnectFailed;
  }
  socket.local_address_get(&local_address, nullptr);
  // Phase 1 is for servers that speak TLS from the first byte: their greeting arrives only after
  // the handshake, so this must come before the first read.
  if (int32_t r = secure(log, 1, host, message)) {
    socket.close();
    return r;
  }
  Sleep(10);
  String hello;
  int32_t code = smtp_reply_read(&hello);
  if (log) {
    log->append_string(hello);
    if (hello.length) log->append("\r\n", 2);
  }
  if (code == kSmtpReplyNotReceived) {
    detail->append(">Failed to receive server greeting\r\n");
    return kSmtpReceiveFailed;
  }
  if (code == kSmtpReplyTimeout) {
    detail->append(">Timeout waiting for server greeting\r\n");
    return kSmtpTimeout;
  }
  if (code < 1 || code > 399) {
    detail->append_format(">Server did not greet properly (code %d)\r\n", code);
    // Passes on the server's own words, which often say why it turned the client away, for
    // instance with a 554.
    if (greeting) *greeting = hello;
    return kSmtpBadGreeting;
  }
  if (int32_t r = smtp_hello(log, host)) {
    detail->append(">Error after saying hello\r\n");
    return r;
  }
  // Phase 2 is STARTTLS, which is a command and so needs a finished hello first. After it succeeds
  // the hello is repeated, because a server may announce different mechanisms once the line is
  // encrypted.
  int32_t secured = secure(log, 2, host, message);
  if (secured == kSmtpSayHelloAgain) {
    if (int32_t r = smtp_hello(log, host)) {
      detail->append(">Error after saying hello\r\n");
      return r;
    }
  } else if (secured != 0) {
    detail->append(">Failed to encrypt the connection with SSL/TLS\r\n");
    return secured;
  }

  // 0 means that no login is wanted, which counts as success. Of the other values only 1 leads to
  // the mechanisms below.
  if (server->authentication == 0) return 0;
  if (message && message->progress(600, 10000, "Authenticating")) {
    detail->append(">Aborted by the user\r\n");
    message->error_set(4507, "Interrupted by user", nullptr);
    return kSmtpAborted;
  }
  if (server->authentication != 1) return kSmtpAuthFailed;

  typedef int32_t (SMTP_Client::*Mechanism)(SMTP_Server*, String*);
  struct Entry {
    const char* name;
    Mechanism run;
    bool needs_tls;  // the password travels readably
  };
  // The order is the preference: mechanisms that never send the password itself come first, LOGIN
  // and PLAIN last. An entry needs the exact announced name, apart from case.
  static const Entry kMechanisms[] = {
      {"SCRAM-SHA-1", &SMTP_Client::smtp_auth_scram_sha1, false},
      {"DIGEST-MD5", &SMTP_Client::smtp_auth_digest_md5, false},
      {"NTLM", &SMTP_Client::smtp_auth_ntlm, false},
      {"CRAM-SHA1", &SMTP_Client::smtp_auth_cram_sha1, false},
      {"CRAM-MD5", &SMTP_Client::smtp_auth_cram_md5, false},
      {"LOGIN", &SMTP_Client::smtp_auth_login, true},
      {"PLAIN", &SMTP_Client::smtp_auth_plain, true},
  };
  // Only what the server announced; never a readable password outside TLS.
  for (const Entry& e : kMechanisms) {
    if (!smtp_mechanism_advertised(e.name)) continue;
    if (e.needs_tls && !tls_active()) {
      if (log) log->append_format(">%s skipped: the connection is not encrypted\r\n", e.name);
      continue;
    }
    // On just while a mechanism runs, so that each command it sends is masked in the log.
    masking_ = true;
    int32_t r = (this->*e.run)(server, log);
    masking_ = false;
    // Success ends the loop, and so does a lost connection, on which no other mechanism could run.
    // A rejected login or a bad challenge moves on to the next entry.
    if (r == 0 || r == kSmtpTimeout || r == kSmtpReceiveFailed || r == kSmtpSendFailed ||
        socket.handle == INVALID_SOCKET)
      return r;
  }
  detail->assign_cstr(">Authentication failed\r\n");
  if (message) message->log_append(">All authentication methods exhausted, giving up\r\n");
  smtp_quit(nullptr);
  return kSmtpAuthFailed;
}

// Without a log, QUIT is sent but its answer is not awaited. The closing order matters:
// before_close still needs the open socket for the TLS farewell, and after_close releases the TLS
// side once the socket is gone. Both hooks run even when the socket was closed earlier.
void SMTP_Client::smtp_quit(String* log) {
  if (socket.handle != INVALID_SOCKET) {
    if (!send_text("QUIT\r\n")) {
      if (log) {
        String text;
        socket.error_text(&text);
        log->append_concat_list("Failed to send QUIT command, ", text.c_str(), "\r\n");
      }
    } else if (log) {
      String reply;
      int32_t code = smtp_reply_read(&reply);
      if (code != 221) {
        log->append_format("Error when saying goodbye, code %d", code);
        if (reply.length) {
          log->append("\r\n>", 3);
          log->append_string(reply);
        }
        log->append("\r\n", 2);
      }
    }
  }
  before_close();
  socket.close();
  after_close();
  extensions.clear();
  auth_mechanisms.clear();
  connected = false;
}

// ---- The mechanisms ----

int32_t SMTP_Client::smtp_auth_plain(SMTP_Server* server, String* log) {
  if (!server) return kSmtpNoServers;
  String token;
  // The token is NUL, user, NUL, password, with the identity to act as left empty before the first
  // NUL. "user" and "pw" make 8 bytes, or 12 characters of base64.
  token.append_char('\0');
  token.append_string(server->user);
  token.append_char('\0');
  token.append_string(server->password);
  String encoded = base64_of(token);
  String reply;
  int32_t code = smtp_command_text(log, &reply, String::init_concat("AUTH PLAIN ", encoded.c_str(), "\r\n"));
  // A server that ignores the token on the AUTH line answers 334 to ask for it, and gets the same
  // token again on a line of its own.
  if (code == 334) {
    reply.clear_keep_buffer();
    code = smtp_command_text(log, &reply, with_crlf(encoded));
  }
  if (code < 0) return smtp_result_from_reply(code);
  if (code != 235) return kSmtpAuthFailed;
  authentication_used = kSmtpAuthPlain;
  return 0;
}

// Answers two prompts in a fixed order, the user name and then the password. Only the code 334 is
// checked, not the wording of the prompts.
int32_t SMTP_Client::smtp_auth_login(SMTP_Server* server, String* log) {
  if (!server) return kSmtpNoServers;
  int32_t code = smtp_command(log, nullptr, "AUTH LOGIN\r\n");
  if (code < 0) return smtp_result_from_reply(code);
  if (code != 334) return kSmtpAuthFailed;
  code = smtp_command_text(log, nullptr, with_crlf(base64_of(server->user)));
  if (code < 0) return smtp_result_from_reply(code);
  if (code != 334) return kSmtpAuthFailed;
  code = smtp_command_text(log, nullptr, with_crlf(base64_of(server->password)));
  if (code < 0) return smtp_result_from_reply(code);
  if (code != 235) return kSmtpAuthFailed;
  authentication_used = kSmtpAuthLogin;
  return 0;
}

int32_t SMTP_Client::auth_cram(SMTP_Server* server, String* log, bool sha1) {
  if (!server) return kSmtpNoServers;
  String reply;
  int32_t code = smtp_command(log, &reply, sha1 ? "AUTH CRAM-SHA1\r\n" : "AUTH CRAM-MD5\r\n");
  if (code < 0) return smtp_result_from_reply(code);
  if (!reply.starts_with("334 ")) return kSmtpAuthFailed;
  // The challenge is passed on still in base64, because the cram functions decode it themselves
  // and return a response that is already encoded. DIGEST-MD5 below differs on both counts.
  String challenge(reply.c_str() + 4, reply.length - 4);
  challenge.trim_right_whitespace();
  String response;
  if (sha1)
    cram_sha1_response(challenge, server->user, server->password, &response);
  else
    cram_md5_response(challenge, server->user, server->password, &response);
  code = smtp_command_text(log, nullptr, with_crlf(response));
  if (code < 0) return smtp_result_from_reply(code);
  if (code != 235) return kSmtpAuthFailed;
  authentication_used = sha1 ? kSmtpAuthCramSha1 : kSmtpAuthCramMd5;
  return 0;
}

int32_t SMTP_Client::smtp_auth_cram_md5(SMTP_Server* server, String* log) { return auth_cram(server, log, false); }
int32_t SMTP_Client::smtp_auth_cram_sha1(SMTP_Server* server, String* log) { return auth_cram(server, log, true); }

int32_t SMTP_Client::smtp_auth_digest_md5(SMTP_Server* server, String* log) {
  if (!server) return kSmtpNoServers;
  String reply;
  int32_t code = smtp_command(log, &reply, "AUTH DIGEST-MD5\r\n");
  if (code < 0) return smtp_result_from_reply(code);
  if (!reply.starts_with("334 ")) return kSmtpAuthFailed;
  String response;
  // Takes the decoded challenge and gives a raw response, hence challenge_of here and base64_of
  // below. The service name "smtp" and the host enter the digest.
  if (!digest_md5_response(challenge_of(reply), &response, server->user, server->password, String("smtp"),
                           server->host)) {
    // Leave the exchange cleanly before the next mechanism.
    smtp_command(log, nullptr, "*\r\n");
    return kSmtpBadChallenge;
  }
  reply.clear_keep_buffer();
  code = smtp_command_text(log, &reply, with_crlf(base64_of(response)));
  // The server may send its own proof in a second 334 before the final 235; an empty line
  // acknowledges it.
  if (code == 334) code = smtp_command(log, nullptr, "\r\n");
  if (code < 0) return smtp_result_from_reply(code);
  if (code != 235) return kSmtpAuthFailed;
  authentication_used = kSmtpAuthDigestMd5;
  return 0;
}

int32_t SMTP_Client::smtp_auth_scram_sha1(SMTP_Server* server, String* log) {
  SHA1Hash sha1;
  return smtp_auth_scram(server, log, sha1, "SHA-1");
}

// Four messages cross: client-first on the AUTH line, server-first in a 334, client-final, and
// server-final in another 334. An empty line then brings the 235. The same ScramClient must serve
// throughout, since it keeps the nonce and the first message that the later steps are computed
// from.
int32_t SMTP_Client::smtp_auth_scram(SMTP_Server* server, String* log, HashAlgorithm& h, const char* suffix) {
  if (!server) return kSmtpNoServers;
  ScramClient scram(h);
  // Nothing has been sent yet, so there is no exchange to cancel.
  if (!scram.nonce_make()) return kSmtpAuthFailed;
  String first;
  scram.client_first(server->user, &first);
  String reply;
  int32_t code =
      smtp_command_text(log, &reply, String::init_concat("AUTH SCRAM-", suffix, " ", base64_of(first).c_str(), "\r\n"));
  if (code < 0) return smtp_result_from_reply(code);
  if (!reply.starts_with("334 ")) return kSmtpAuthFailed;
  String server_first = challenge_of(reply);
  String final_message;
  int problem = scram.client_final(server->user, server->password, server_first, &final_message);
  // Indexed by the result of client_final, 1 to 5, so the order must follow its error numbers.
  static const char* const kProblems[] = {
      nullptr,
      ">Server did not provide a nonce\r\n",
      ">Server did not provide a salt\r\n",
      ">Server did not provide an iteration count\r\n",
      ">Server nonce does not match client nonce\r\n",
      ">Server iteration count is not valid\r\n",
  };
  if (problem) {
    if (log) log->append(kProblems[problem]);
    // "*" cancels a SASL exchange; without it the server would read the next AUTH command as an
    // answer to its challenge.
    smtp_command(log, nullptr, "*\r\n");
    return kSmtpAuthFailed;
  }
  reply.clear_keep_buffer();
  code = smtp_command_text(log, &reply, with_crlf(base64_of(final_message)));
  if (code < 0) return smtp_result_from_reply(code);
  if (!reply.starts_with("334 ")) return kSmtpAuthFailed;
  bool bad_form = false;
  // The signature shows that the server, too, holds keys derived from the password. The login is
  // given up if it does not fit, before the last step is acknowledged.
  if (!scram.server_final_verify(challenge_of(reply), &bad_form)) {
    if (log)
      log->append(bad_form ? ">The server signature is invalid.\r\n" : ">The server signature does not match.\r\n");
    smtp_command(log, nullptr, "*\r\n");
    return kSmtpAuthFailed;
  }
  reply.clear_keep_buffer();
  code = smtp_command(log, &reply, "\r\n");
  if (code < 0) return smtp_result_from_reply(code);
  if (!reply.starts_with("235 ")) return kSmtpAuthFailed;
  authentication_used = kSmtpAuthScramSha1;
  return 0;
}

namespace {

// NTLM's tokens over AUTH NTLM; its commands go to a log of their own.
class SmtpNtlm : public NtlmExchange {
 public:
  // Keeps a plain pointer to the client, which must outlive the exchange. The overrides lean on
  // each other: first_token_send stores the challenge that challenge_get then hands out.
  explicit SmtpNtlm(SMTP_Client* client) : client_(client) {}
  int32_t first_token_send(const uint8_t* token, int32_t length) override {
    String reply;
    last_ = client_->smtp_command_text(
        &log, &reply,
        String::init_concat("AUTH NTLM ", base64_of(String(reinterpret_cast<const char*>(token), length)).c_str(),
                            "\r\n"));
    if (last_ != 334 || !reply.starts_with("334 ")) return kSecInternalError;
    challenge_ = challenge_of(reply);
    return kSecOk;
  }
  int32_t challenge_get(uint8_t* buffer, int32_t size, int32_t* length) override {
    // One byte more than the challenge is demanded: 10 bytes need a buffer of at least 11. On
    // failure *length is left untouched.
    if (challenge_.length >= size) return kSecInsufficientMemory;
    std::memcpy(buffer, challenge_.c_str(), challenge_.length);
    *length = challenge_.length;
    return kSecOk;
  }
  int32_t token_send(const uint8_t* token, int32_t length) override {
    last_ = client_->smtp_command_text(&log, nullptr,
                                       with_crlf(base64_of(String(reinterpret_cast<const char*>(token), length))));
    return last_ == 235 ? kSecOk : kSecInternalError;
  }
  int32_t last() const { return last_; }
  String log;

 private:
  SMTP_Client* client_;
  String challenge_;
  int32_t last_ = 0;
};

}  // namespace

int32_t SMTP_Client::smtp_auth_ntlm(SMTP_Server* server, String* log) {
  if (!server) return kSmtpNoServers;
  SmtpNtlm exchange(this);
  int32_t status = exchange.run(server->user, server->password);
  if (status != kSecOk) {
    // The exchange's own log reaches the session log only when the login fails. Its commands are
    // masked there as well, since they go through smtp_command_text.
    if (log) log->append_string(exchange.log);
    // A transport failure in the last command gives its own error. A reply such as 535, or no
    // command sent at all, maps to 0 and becomes kSmtpAuthFailed.
    int32_t r = smtp_result_from_reply(exchange.last());
    return r ? r : kSmtpAuthFailed;
  }
  authentication_used = kSmtpAuthNtlm;
  return 0;
}

// ---- TLS ----

SMTP_Client* SMTP_ClientTLS::clone() const {
  auto* c = new SMTP_ClientTLS;
  settings_copy_to(c);
  c->encryption = encryption;
  c->implicit_tls_port = implicit_tls_port;
  return c;
}

// Runs while the socket is still open, because the TLS closing notice travels over it. A broken
// connection cannot carry one.
void SMTP_ClientTLS::before_close() {
  if (!ssl.broken) ssl.shutdown();
}

void SMTP_ClientTLS::after_close() { ssl.close(); }

// False leaves the connection in one of two states: after a reply other than 220 it is still open
// and unencrypted, while a failed handshake or certificate check closes it. secure looks at the
// socket handle to tell them apart.
bool SMTP_ClientTLS::smtp_starttls(String* log, const String& host, bool with_command) {
  if (ssl.connection) ssl.close();
  if (socket.handle == INVALID_SOCKET) return false;
  if (with_command) {
    int32_t code = smtp_command(log, nullptr, "STARTTLS\r\n");
    if (code != 220) return false;
  }
  // The certificate is checked only in this mode; the others encrypt without asking who is at the
  // far end.
  bool verify = encryption == kTlsCertified;
  String session_log;
  bool ok = ssl.start(socket.handle, log ? log : &session_log, host.c_str(), verify);
  if (ok) {
    tls_description.clear_keep_buffer();
    ssl.describe(&tls_description, "");
  }
  if (ok && verify) ok = ssl.verify(log ? log : &session_log);
  if (!ok) {
    // A half-done handshake leaves nothing usable on the connection.
    ssl.close();
    socket.close();
  }
  return ok;
}

int32_t SMTP_ClientTLS::secure(String* log, int phase, const String& host, EmailMessage* message) {
  tls_description.clear_keep_buffer();
  if (encryption == kTlsDisabled) return 0;
  if (message && message->progress(500, 10000, "Securing connection")) {
    message->error_set(4506, "Interrupted by user", nullptr);
    return kSmtpAborted;
  }
  // The port decides which of the two phases acts. With implicit_tls_port at 465, a connection to
  // 465 does its handshake in phase 1, and one to 587 sends STARTTLS in phase 2; the other phase
  // returns 0.
  bool implicit = socket.remote_port == implicit_tls_port;
  if (phase == 1 && !implicit) return 0;
  if (phase == 2 && implicit) return 0;
  if (smtp_starttls(log, host, phase == 2)) {
    if (log) {
      log->append(">SSL negotiated, ");
      log->append_string(tls_description);
      if (!tls_description.length || tls_description.data[tls_description.length - 1] != '\n') log->append("\r\n", 2);
    }
    return phase == 2 ? kSmtpSayHelloAgain : 0;
  }
  // A failed handshake has closed the socket, so even kTlsOptional cannot go on. If STARTTLS was
  // merely refused, the connection still works, and kTlsOptional continues on it without
  // encryption.
  if (socket.handle == INVALID_SOCKET) return kSmtpStartTlsFailed;
  return encryption == kTlsOptional ? 0 : kSmtpStartTlsFailed;
}

// Puts TLS results into the terms smtp_reply_read understands: 0 with a timeout error means wait
// on, -1 with any other error means give up.
int32_t SMTP_ClientTLS::receive(String* buffer, String* log) {
  if (!ssl.connection) return SMTP_Client::receive(buffer, log);
  if (socket.handle == INVALID_SOCKET) return -1;
  String data;
  int32_t n = ssl.read(&data, socket.handle, socket.timeout_ms);
  if (n > 0) {
    buffer->append_string(data);
    return n;
  }
  int32_t error = ssl.last_error;
  if (error == 0 || error == 2) {
    socket.error_set(kWsaTimedOut);
    return 0;
  }
  if (log) {
    log->append_format(">SSL read error %d: %s\r\n", error, tls_error_text(error));
    tls_error_queue_text(log);
  }
  socket.error_from_system();
  if (error == 6) socket.error_set(kWsaConnectionReset);
  // After a real failure, 0 or a timeout left in last_error would make smtp_reply_read keep
  // polling, so a different value takes its place.
  if (socket.last_error == 0 || socket.last_error == kWsaTimedOut) socket.error_set(-1);
  if (ssl.broken) socket.close();
  return -1;
}

// Until a handshake has set up ssl.connection, text goes out over the plain socket; that is how
// STARTTLS itself and the first hello are sent.
bool SMTP_ClientTLS::send(const String& text) {
  if (!ssl.connection) return SMTP_Client::send(text);
  if (socket.handle == INVALID_SOCKET) return false;
  if (ssl.write(text) > 0) return true;
  if (ssl.broken) socket.close();
  return false;
}

bool SMTP_ClientTLS::send_text(const char* text) { return send(String(text)); }

// Gives code elsewhere access to challenge_of, which is local to this source file.
String smtp_challenge_decode(const String& reply) { return challenge_of(reply); }
