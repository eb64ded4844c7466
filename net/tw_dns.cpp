// The DNS resolver (see tw_dns.h).
#include "net/tw_dns.h"

#include <arpa/nameser.h>
#include <openssl/rand.h>
#include <resolv.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "core/tw_find_flags.h"
#include "core/tw_list.h"
#include "core/tw_string_builder.h"
#include "net/tw_dns_cache.h"
#include "platform/kernel.h"
#include "platform/registry.h"
#include "platform/threads.h"
#include "storage/tw_settings_access.h"
#include "system/tw_registry.h"
#include "system/tw_thread.h"
#include "system/tw_ticks.h"

// The container instance of the records.
template class PointerVector<DNS_Response>;

namespace {

constexpr int kHeaderSize = 12;
constexpr uint16_t kFlagResponse = 0x8000;
constexpr uint16_t kFlagTruncated = 0x0200;
constexpr uint16_t kQueryFlags = 0x0100;  // recursion desired
constexpr int kMaxPointers = 100;
constexpr int kMaxNameLength = 255;
// Largest question or answer count a reply may claim; answers_walk turns down a larger one before
// it walks that section.
constexpr int kMaxCount = 1000;
constexpr int kMaxDatagram = 16384;
// One receive waits about this long at most, so the loop in dns_query comes round roughly three
// times a second to look at resends, the deadline and the progress callback.
constexpr int32_t kUdpWaitMs = 333;
// With the growth below, sends fall due 0, 1000, 3000 and 6000 ms after the start: each gap is
// 1000 ms longer than the one before.
constexpr uint32_t kFirstResendMs = 1000;
constexpr uint32_t kResendGrowthMs = 1000;
constexpr uint32_t kPauseMs = 10;
constexpr uint32_t kRetryPauseMs = 200;
constexpr int kServerFailureAttempts = 3;
// One hour, after which dns_servers_detect reads the registry again.
constexpr uint32_t kDetectionLifetimeMs = 3600000;

// Reads a big-endian value without a bounds check; the caller must know that both bytes lie inside
// the message. The bytes 0x01 0x2C give 300.
uint16_t u16_at(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
// Each byte is widened to unsigned before the shift, since a first byte of 0x80 or more shifted by
// 24 would not fit a signed int.
uint32_t u32_at(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

const uint8_t* bytes_of(const String& s) { return reinterpret_cast<const uint8_t*>(s.c_str()); }

// The question section's end, or -1 when it runs past the message.
int question_end(const uint8_t* reply, int32_t length, int count) {
  int32_t offset = kHeaderSize;
  for (int i = 0; i < count; ++i) {
    // The name's result can be ignored: a name that runs off the message leaves the offset at
    // length, and the 4 bytes of type and class added next then trip the check.
    dns_name_read(reply, length, &offset, nullptr);
    offset += 4;
    if (offset > length) return -1;
  }
  return offset;
}

// One answer record's place in a reply.
struct RawRecord {
  int32_t type;
  uint32_t ttl;
  int32_t data;    // offset of the RDATA
  int32_t length;  // RDLENGTH
};

// Walks the answers: fn(record) for each, until fn returns kDnsWalkStop or
// a result code, or max records were seen. kDnsSuccess, or the code of the
// first broken record.
constexpr int32_t kDnsWalkStop = -1;
template <class Fn>
int32_t answers_walk(const uint8_t* reply, int32_t length, int max, Fn fn) {
  int qd = u16_at(reply + 4);
  int an = u16_at(reply + 6);
  if (qd > kMaxCount) return kDnsBadQuestionCount;
  int32_t offset = question_end(reply, length, qd);
  // Tested before the question's end, so a reply that claims no answers yields kDnsNoInformation
  // even when its question section is cut short.
  if (an == 0) return kDnsNoInformation;
  if (an > kMaxCount) return kDnsBadAnswerCount;
  if (offset < 0) return kDnsBadResponse;
  for (int i = 0; i < an && i < max; ++i) {
    dns_name_read(reply, length, &offset, nullptr);
    // Ten fixed bytes follow the name: type (2), class (2), TTL (4) and RDLENGTH (2). The class is
    // not looked at.
    if (offset + 10 > length) return kDnsBadResponse;
    RawRecord r;
    r.type = u16_at(reply + offset);
    r.ttl = u32_at(reply + offset + 4);
    r.length = u16_at(reply + offset + 8);
    r.data = offset + 10;
    // Empty RDATA counts as broken too. Past this check the callback may read r.length bytes from
    // r.data, which is at least one, but it must still test for any larger size its type needs.
    if (r.length == 0 || r.data + r.length > length) return kDnsBadResponse;
    int32_t code = fn(r);
    if (code == kDnsWalkStop) return kDnsSuccess;
    if (code != kDnsSuccess) return code;
    // The next record is found from RDLENGTH, not from where the callback stopped reading, so
    // record types it does not know are stepped over correctly.
    offset = r.data + r.length;
  }
  return kDnsSuccess;
}

// The character strings of a TXT record joined by the separator (null:
// none); false when they do not fill the RDATA exactly.
bool text_strings_read(const uint8_t* reply, const RawRecord& r, const char* separator, String* out) {
  // Each string is a length byte and that many characters. The RDATA 3 "abc" 2 "de" gives "abc de"
  // with a space as separator and "abcde" with null.
  out->free();
  int32_t offset = r.data, end = r.data + r.length;
  while (offset < end) {
    int n = reply[offset];
    // A string may not reach past its own record, even when the message has more bytes after it.
    if (offset + 1 + n > end) return false;
    if (separator && offset > r.data) out->append(separator);
    out->append(reply + offset + 1, n);
    offset += 1 + n;
  }
  return offset == end;
}

// ---- Shared server detection ----

struct Detection {
  // Guards all the fields below; dns_servers_detect holds it from the age check until the new
  // result is stored.
  CRITICAL_SECTION lock;
  bool done = false;
  uint32_t tick = 0;
  ValueVector<IP_Address> servers;
  bool result = false;
  Detection() { critical_section_init(&lock); }
  ~Detection() { critical_section_delete(&lock); }
};

// The one instance for the whole process, built on first use; C++ makes that first construction
// thread-safe.
Detection& detection() {
  static Detection d;
  return d;
}

// Leaves text alone when the value is missing or empty. The space after each value keeps
// neighbours apart, as dns_servers_detected_parse splits at spaces.
void registry_text_append(const char* key, const char* value, String* text) {
  String got;
  if (RegistryKey::text_read_at(HKEY_LOCAL_MACHINE, key, value, &got, 0) && !got.is_empty()) {
    text->append_string(got);
    text->append_char(' ');
  }
}

}  // namespace

void dns_dhcp_options_servers_append(const String& options, String* text) {
  const uint8_t* p = bytes_of(options);
  int n = options.length;
  for (int i = 0; i < n;) {
    int code = p[i];
    // Code 0 is padding and has no length byte, so it advances by one only.
    if (code == 0) {
      ++i;
      continue;
    }
    if (i + 1 >= n) break;
    int length = p[i + 1];
    int data = i + 2;
    // An option that claims more bytes than are left ends the walk; servers found before it stay
    // in text.
    if (data + length > n) break;
    if (code == 6) {
      // Four bytes make one address. A remainder of one to three bytes is left out, so a length of
      // 10 yields two addresses at most.
      for (int k = 0; k + 4 <= length; k += 4) {
        IP_Address a;
        a.set(p[data + k], p[data + k + 1], p[data + k + 2], p[data + k + 3]);
        if (a.is_zero()) continue;
        text->append_string(a.text());
        text->append_char(' ');
      }
    }
    i = data + length;
  }
}

namespace {

// ---- The system resolver's servers for tests ----

struct OsOverride {
  // Held while the override is written and while dns_os_query copies it, so a query does not see a
  // half-changed list.
  std::mutex lock;
  ValueVector<IP_Address> servers;
  int port = kDnsDefaultPort;
};

OsOverride& os_override() {
  static OsOverride o;
  return o;
}

}  // namespace

// ---- Records and texts ----

int DNS_Response::compare(const void* a, const void* b) {
  // The sort passes pointers to the array's elements, which are themselves record pointers, hence
  // the double indirection. Lower preference comes first and equal preferences are ordered by
  // name, so the result does not depend on the reply's order there.
  const DNS_Response* x = *static_cast<DNS_Response* const*>(a);
  const DNS_Response* y = *static_cast<DNS_Response* const*>(b);
  if (x->preference != y->preference) return x->preference < y->preference ? -1 : 1;
  return x->name.compare(y->name);
}

namespace {
// Swapping the arguments reverses both keys, the preference and the name.
int compare_descending(const void* a, const void* b) { return DNS_Response::compare(b, a); }
}  // namespace

void dns_responses_sort(dns_response_set* set, bool descending) {
  set->records.sort(descending ? compare_descending : DNS_Response::compare);
}

const char* dns_result_text(int32_t code) {
  // Indexed directly by the result code, so the order of the entries must follow the numbering of
  // the kDns codes. An entry added in the middle would shift the text of every later code.
  static const char* const kTexts[] = {
      "Success",
      "Unable to create socket",
      "Unable to connect to server",
      "Unable to send request",
      "No information available for the domain",
      "Unable to fetch response",
      "Unable to fetch response",
      "Unable to fetch response",
      "Invalid domain requested",
      "The DNS server returned an invalid Request ID",
      "The DNS server returned an invalid Response Code",
      "The DNS server returned an invalid Question Count",
      "The DNS server returned a different domain",
      "The DNS server returned an invalid response",
      "Format error in request",
      "The DNS server was unable to process the request due to an internal error",
      "Domain does not exist",
      "Function not implemented",
      "The DNS server has refused to provide information",
      "The DNS server did not respond with an adequate number of bytes",
      "No DNS server is set",
      "Timeout waiting for DNS server to respond",
      "The DNS server returned an invalid Answer Count",
      "DNS query aborted by the user",
      "A TXT record is not in legal format",
      "A name that should not exist, does exist",
      "An RRset that should not exist, does exist",
      "An RRset that should exist does not",
      "The server is not authoritative for the zone",
      "A name used in the Prerequisite or Update Section is not within the zone denoted by the Zone Section",
      "The DNS server refused a TCP connection",
      "An unknown error occurred",
      "The connection was reset by the remote host",
      "There is no Internet connection",
  };
  if (code < 0 || code >= static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0])) return "Unknown";
  return kTexts[code];
}

// Timeouts, server failures and kDnsNoInformation are not on this list and give false.
bool dns_result_is_permanent(int32_t code) {
  return code == kDnsInvalidDomain || code == kDnsNameError || code == kDnsNotImplemented || code == kDnsNoServer ||
         code == kDnsNoInternet;
}

int32_t dns_result_from_os_error(int32_t status) {
  switch (status) {
    case 0: return kDnsSuccess;
    case 123:
    case 9556:
    case 9560: return kDnsInvalidDomain;
    case kDnsOsTimeout: return kDnsTimeout;
    case kDnsOsEmpty:
    case kDnsOsNoRecords: return kDnsNoInformation;
    case kDnsOsNoTcpIp: return kDnsNoInternet;
    case 10054: return kDnsConnectionReset;
    default: break;
  }
  // Both ranges are mapped by offset, so the five codes from kDnsFormatError on and the five from
  // kDnsNameExists on must stay consecutive and in the same order as the statuses. Status 9003,
  // for example, becomes kDnsFormatError + 2.
  if (status >= 9001 && status <= 9005) return kDnsFormatError + (status - 9001);
  if (status >= 9006 && status <= 9010) return kDnsNameExists + (status - 9006);
  return kDnsUnknownError;
}

int dns_mx_list_split(const String& text, Collection<String>& list) { return text.split(list, ";", 0); }

// ---- Messages ----

uint16_t dns_query_id_next() {
  // Draws again until the id is neither 0 nor 0xFFFF, so those two values are never returned.
  for (;;) {
    uint16_t id = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&id), sizeof id) != 1) {
      // No secure source: the tick count and the process's generator.
      id = static_cast<uint16_t>(GetTickCount() ^ static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&id) >> 4));
    }
    if (id >= 1 && id <= 0xFFFE) return id;
  }
}

int32_t dns_query_build(int32_t type, const String& name, uint16_t id, String* out) {
  out->free();
  // Limits apply to the text form, before the length bytes are added. A name of three characters
  // or fewer is refused here, whatever it contains.
  if (name.length < 4 || name.length > 255) return kDnsInvalidDomain;
  // The header fields are big-endian: the id, the flags, a question count of 1, and zero for the
  // three other counts.
  const uint8_t header[kHeaderSize] = {static_cast<uint8_t>(id >> 8),
                                       static_cast<uint8_t>(id),
                                       kQueryFlags >> 8,
                                       kQueryFlags & 0xFF,
                                       0,
                                       1,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0};
  out->append(header, kHeaderSize);
  const char* p = name.c_str();
  int n = name.length;
  int start = 0;
  // Writes each label as a length byte and its characters: "mx.example.com" becomes 2 "mx" 7
  // "example" 3 "com". An empty label, as in "a..com", or one above 63 characters clears the
  // output and fails.
  while (start < n) {
    int end = start;
    while (end < n && p[end] != '.') ++end;
    int label = end - start;
    if (label < 1 || label > 63) {
      out->free();
      return kDnsInvalidDomain;
    }
    out->append_char(static_cast<char>(label));
    out->append(p + start, label);
    start = end + 1;  // a trailing dot simply ends the name
  }
  // The zero that ends the name, then the type and class 1, two bytes each. Only the type's low
  // byte is sent, so types above 255 cannot be asked for.
  const uint8_t tail[5] = {0, 0, static_cast<uint8_t>(type & 0xFF), 0, 1};
  out->append(tail, 5);
  return kDnsSuccess;
}

// Reads a possibly compressed name and moves *offset past its form at the starting place, not past
// the target of a pointer. With a null out it merely skips the name. On false, out may hold the
// labels read so far.
bool dns_name_read(const uint8_t* reply, int32_t length, int32_t* offset, String* out) {
  if (out) out->free();
  int32_t pos = *offset;
  bool jumped = false;
  int pointers = 0;
  int kept = 0;
  // A pointer leads to a name written earlier: each one must lead before
  // the place it stands at and before the last one's target, so a pointer
  // to itself or a loop of them ends the name as unreadable.
  int32_t before = pos;
  for (;;) {
    if (pos < 0 || pos >= length) {
      // Moving the offset to the end of the message makes the caller's next bounds check fail
      // instead of letting it read on from a wrong place.
      if (!jumped) *offset = length;
      return false;
    }
    uint8_t b = reply[pos];
    // A label is at most 63 bytes long, so a byte of 0x40 or more is handled as the first half of
    // a pointer. The low 6 bits and the next byte form the target: 0xC0 0x0C leads to offset 12,
    // right after the header.
    if (b >= 0x40) {
      if (pos + 1 >= length) {
        if (!jumped) *offset = length;
        return false;
      }
      int32_t target = ((b & 0x3F) << 8) | reply[pos + 1];
      // Only the first pointer sets the caller's offset: the name ends there in the record,
      // however many jumps follow.
      if (!jumped) {
        *offset = pos + 2;
        jumped = true;
      }
      // Targets have to fall strictly, which already guarantees an end; the pointer count also
      // bounds the work spent on a long chain.
      if (target >= pos || target >= before || ++pointers > kMaxPointers) return false;
      before = target;
      pos = target;
      continue;
    }
    if (b == 0) {
      if (!jumped) *offset = pos + 1;
      return true;
    }
    int32_t label = b;
    int32_t available = length - pos - 1;
    // A label cut off by the end of the message still gives its available bytes. The position then
    // lands at or past the end, and the next round returns false.
    int32_t take = label < available ? label : available;
    if (out && kept < kMaxNameLength) {
      // Keeps the text within 255 characters, dot included. With 250 kept, a label of 10 has room
      // for 4: the dot and 4 characters make 255. Later labels are still walked, so the offset and
      // the result stay right.
      int room = kMaxNameLength - kept - (kept > 0 ? 1 : 0);
      if (room > 0) {
        if (kept > 0) out->append_char('.');
        int n = take < room ? take : room;
        out->append(reply + pos + 1, n);
        kept = out->length;
      } else {
        kept = kMaxNameLength;
      }
    }
    pos += 1 + label;
  }
}

// Decides whether a reply belongs to this query: response flag set, same id, exactly one question,
// and that question equal to the one sent. dns_query drops datagrams that fail here and goes on
// waiting, so a stray packet does not end the lookup.
bool dns_reply_matches(const String& reply, const String& query) {
  if (reply.length < kHeaderSize || query.length < kHeaderSize) return false;
  const uint8_t* r = bytes_of(reply);
  const uint8_t* q = bytes_of(query);
  if (!(u16_at(r + 2) & kFlagResponse)) return false;
  if (u16_at(r) != u16_at(q)) return false;
  if (u16_at(r + 4) != 1) return false;
  // The question: the same name (ignoring letter case), type and class.
  int32_t question_length = query.length - kHeaderSize;
  // The query is a header and one question with nothing after it, so the rest of its length is the
  // size of the question to compare.
  if (reply.length < kHeaderSize + question_length) return false;
  for (int32_t i = 0; i < question_length; ++i) {
    uint8_t a = r[kHeaderSize + i], b = q[kHeaderSize + i];
    // Folding runs over the length bytes as well. Those of the query are 63 at most, below 'A'
    // (65), so they are compared unchanged.
    if (a >= 'A' && a <= 'Z') a = static_cast<uint8_t>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<uint8_t>(b + 32);
    if (a != b) return false;
  }
  return true;
}

// Appends to the set without clearing it. On an error code the records added before the broken
// one, and that one itself, can remain in the set, so callers must go by the code and not by the
// count.
int32_t dns_response_parse(const uint8_t* reply, int32_t length, dns_response_set* set) {
  if (length < kHeaderSize) return kDnsShortReply;
  // The low four bits of the flags are the response code; anything but 0 ends the parse before a
  // record is added.
  switch (u16_at(reply + 2) & 0xF) {
    case 0: break;
    case 1: return kDnsFormatError;
    case 2: return kDnsServerFailure;
    case 3: return kDnsNameError;
    case 4: return kDnsNotImplemented;
    case 5: return kDnsRefused;
    case 6: return kDnsNameExists;
    case 7: return kDnsRecordSetExists;
    case 8: return kDnsRecordSetMissing;
    case 9: return kDnsNotAuthoritative;
    case 10: return kDnsNotInZone;
    default: return kDnsBadResponseCode;
  }
  int32_t code = answers_walk(reply, length, INT_MAX, [&](const RawRecord& r) -> int32_t {
    // A full set ends the walk as a success, so surplus answers are dropped and not checked.
    if (set->records.count >= set->maximum) return kDnsWalkStop;
    DNS_Response* record = set->records.add_new();
    record->type = r.type;
    record->ttl = r.ttl;
    int32_t offset = r.data;
    int32_t end = r.data + r.length;
    switch (r.type) {
      case kDnsTypeA:
        // A record too short for an address is kept, with the address not set from the reply.
        if (r.length >= 4) record->address.set(reply[offset], reply[offset + 1], reply[offset + 2], reply[offset + 3]);
        break;
      // A record whose name cannot be read (it runs past the message, or
      // its pointers loop) is no answer: the reply is broken.
      case kDnsTypeNS:
      case kDnsTypeCNAME:
      case kDnsTypePTR:
        if (!dns_name_read(reply, length, &offset, &record->name)) return kDnsBadResponse;
        break;
      case kDnsTypeMX:
        if (r.length >= 2) {
          record->preference = u16_at(reply + offset);
          offset += 2;
          if (!dns_name_read(reply, length, &offset, &record->name)) return kDnsBadResponse;
        }
        break;
      case kDnsTypeSOA:
        if (!dns_name_read(reply, length, &offset, &record->name) ||
            !dns_name_read(reply, length, &offset, &record->second_name))
          return kDnsBadResponse;
        // The five numbers need 20 bytes after the two names, inside both the message and this
        // record. Otherwise the record stays in the set with only its names read.
        if (offset + 20 <= length && offset + 20 <= end) {
          record->serial = u32_at(reply + offset);
          record->refresh = u32_at(reply + offset + 4);
          record->retry = u32_at(reply + offset + 8);
          record->expire = u32_at(reply + offset + 12);
          record->minimum = u32_at(reply + offset + 16);
        }
        break;
      case kDnsTypeTXT:
      case kDnsTypeSPF:
        if (!text_strings_read(reply, r, " ", &record->name)) return kDnsBadText;
        break;
      default: break;
    }
    return kDnsSuccess;
  });
  if (code != kDnsSuccess) return code;
  // The record count is tested on the whole set, so records that were there before the call count
  // too.
  return set->records.count == 0 ? kDnsNoInformation : kDnsSuccess;
}

// ---- The resolver ----

DNS_Resolver::DNS_Resolver() {
  timeout_ms = dns_timeout_get();
  // The configured port goes with the configured servers; detected servers are asked on the
  // default port.
  udp.remote_port = autodetect_dns_get() ? kDnsDefaultPort : dns_port_get();
  dns_servers_load(servers);
  // The result is not needed here, as dns_query tries again when the handle is still
  // INVALID_SOCKET.
  udp.create();
}

// The list must not be this resolver's own servers vector, which is emptied before the copying
// starts.
void DNS_Resolver::dns_servers_set(const Vector<IP_Address>& list) {
  servers.clear();
  for (int i = 0; i < list.count; ++i) servers.add(*list.at(i));
}

// Without servers of its own the resolver has to rely on the system, whatever the mode. The
// use_os_dns setting is consulted only in kDnsModeSetting; in the remaining modes the resolver
// asks its own servers.
bool DNS_Resolver::dns_os_resolver_is_used() const {
  if (servers.count == 0 || mode == kDnsModeSystem) return true;
  return mode == kDnsModeSetting && use_os_dns_get();
}

// True means that the callback wants the query to stop; callers turn that into kDnsAborted.
bool DNS_Resolver::dns_progress_report(uint32_t elapsed_ms) {
  if (!progress) return false;
  return progress(elapsed_ms, timeout_ms, 0, nullptr, progress_user);
}

const IP_Address* DNS_Resolver::dns_server_next() {
  if (servers.count == 0) return nullptr;
  if (servers.count == 1) return servers.at(0);
  // The atomic counter lets each call move on by one server. It is taken as unsigned so that the
  // index stays in range after the counter wraps to negative. With 3 servers, turns 4, 5 and 6
  // give indexes 1, 2 and 0.
  uint32_t turn = static_cast<uint32_t>(interlocked_increment(&rotation));
  return servers.at(static_cast<int>(turn % static_cast<uint32_t>(servers.count)));
}

// Repeats a query over TCP after a truncated UDP reply. It connects to the next server in the
// rotation, which can be another one than sent that reply, on the same remote port as UDP. The
// whole answer replaces *reply.
int32_t DNS_Resolver::tcp_exchange(const String& message, uint16_t id, uint32_t start_tick, String* reply) {
  Socket tcp;
  if (!tcp.create()) return kDnsNoSocket;
  if (!local_address.is_zero()) tcp.bind_local(local_address);
  const IP_Address* server = dns_server_next();
  if (!server) return kDnsNoServer;
  if (!tcp.connect(*server, udp.remote_port))
    return tcp.last_error == WSAECONNREFUSED ? kDnsTcpRefused : kDnsNoConnection;
  if (dns_progress_report(tick_count_elapsed(start_tick))) return kDnsAborted;
  String framed;
  // Over TCP a DNS message is preceded by its length in two big-endian bytes, so a 300-byte query
  // starts with 0x01 0x2C. Prefix and message go out in a single send.
  framed.append_char(static_cast<char>((message.length >> 8) & 0xFF));
  framed.append_char(static_cast<char>(message.length & 0xFF));
  framed.append_string(message);
  if (!tcp.send(framed.data, framed.length)) return kDnsSendFailed;
  // Set after the connect and the send, so it governs the two receives below.
  tcp.timeout_ms = timeout_ms;
  uint8_t prefix[2];
  if (tcp.receive(prefix, 2, kReceiveFill) < 2) return kDnsReplyLengthMissing;
  int32_t length = (prefix[0] << 8) | prefix[1];
  // Guarantees a full header, which the id check further down reads without testing the length.
  if (length < kHeaderSize) return kDnsShortReply;
  if (tcp.receive_string(reply, length, kReceiveFill) < length) return kDnsReplyIncomplete;
  tcp.close();
  // Over TCP the peer is the server asked; the answer must still be to this
  // query.
  if (u16_at(bytes_of(*reply)) != id) return kDnsBadId;
  if (!dns_reply_matches(*reply, message)) return kDnsOtherDomain;
  return kDnsSuccess;
}

// One attempt: sends the query by UDP, sends it again at growing intervals to the next server in
// turn, and parses the first fitting reply. start_tick is the start of the whole lookup, so
// repeated attempts share one timeout. A positive server count, checked first, is what lets the
// loop use dns_server_next without a null test.
int32_t DNS_Resolver::dns_query(int32_t type, const String& name, dns_response_set* set, uint32_t start_tick) {
  if (servers.count == 0) return kDnsNoServer;
  // The socket may be missing because the constructor could not make it or because
  // dns_query_with_retries closed it.
  if (udp.handle == INVALID_SOCKET && !udp.create()) return kDnsNoSocket;
  // The local adapter may have been set after the socket was made.
  if (!local_address.is_zero() && !(udp.state & kSocketBound)) udp.bind_local(local_address);
  uint16_t id = dns_query_id_next();
  String message;
  int32_t built = dns_query_build(type, name, id, &message);
  if (built != kDnsSuccess) return built;
  // The first send is due at once, also on a repeated attempt, where the start already lies in the
  // past.
  uint32_t next_send = start_tick;
  uint32_t interval = kFirstResendMs;
  udp.timeout_ms = kUdpWaitMs;
  int32_t port = udp.remote_port;
  ValueVector<IP_Address> asked;
  String datagram;
  for (;;) {
    if (tick_count_deadline_passed(next_send)) {
      const IP_Address* server = dns_server_next();
      udp.remote_address = *server;
      if (!udp.send(message.data, message.length)) return kDnsSendFailed;
      bool known = false;
      // Remembers each server asked once. All sends carry the same message and id, so a late reply
      // from an earlier server is as good as one from the latest.
      for (int i = 0; i < asked.count; ++i) known = known || *asked.at(i) == *server;
      if (!known) asked.add(*server);
      next_send += interval;
      interval += kResendGrowthMs;
      Sleep(kPauseMs);
    }
    int32_t got = udp.receive_string(&datagram, kMaxDatagram, 0);
    // The sender must use the port that was asked and, below, be one of the servers asked.
    // Everything else is ignored, and the loop waits on until the timeout.
    if (got >= kHeaderSize && udp.sender_port == port && dns_reply_matches(datagram, message)) {
      bool from_asked = false;
      for (int i = 0; i < asked.count; ++i) from_asked = from_asked || *asked.at(i) == udp.sender_address;
      if (from_asked) {
        // The truncation flag means that records were left out. The TCP answer overwrites the
        // datagram, so the parse below works on the complete reply in both cases.
        if (u16_at(bytes_of(datagram) + 2) & kFlagTruncated) {
          int32_t code = tcp_exchange(message, id, start_tick, &datagram);
          if (code != kDnsSuccess) return code;
        }
        return dns_response_parse(bytes_of(datagram), datagram.length, set);
      }
    }
    uint32_t elapsed = tick_count_elapsed(start_tick);
    // Tested after the receive, so even a lookup with no time left sends and listens once. The
    // signed 64-bit difference goes below zero instead of wrapping.
    if (static_cast<int64_t>(timeout_ms) - static_cast<int64_t>(elapsed) <= 0) return kDnsTimeout;
    if (dns_progress_report(elapsed)) return kDnsAborted;
    Sleep(kPauseMs);
  }
}

// Repeats dns_query after a server failure, up to three of them, or after a refused TCP
// connection, for which only the time sets a limit. Other results return at once. Both repeatable
// codes arise before a record is parsed, so the set does not collect answers twice.
int32_t DNS_Resolver::dns_query_with_retries(int32_t type, const String& name, dns_response_set* set) {
  uint32_t start = GetTickCount();
  int server_failures = 0;
  for (;;) {
    int32_t result = dns_query(type, name, set, start);
    if (result == kDnsServerFailure) {
      if (++server_failures >= kServerFailureAttempts) return result;
    } else if (result != kDnsTcpRefused) {
      return result;
    }
    // The next attempt starts on a new socket, so replies still under way to the old one cannot
    // reach it.
    udp.close();
    // Gives up when the pause would use the rest of the time: with a timeout of 5000 ms and 4850
    // ms gone, 150 ms are left, fewer than 200, and the last result is returned.
    if (static_cast<int64_t>(timeout_ms) - static_cast<int64_t>(tick_count_elapsed(start)) < kRetryPauseMs)
      return result;
    Sleep(kRetryPauseMs);
  }
}

// Tries in order: localhost, a literal address, then either the system resolver or this class's
// own query. The first two need neither network nor cache. Names are converted to ASCII before the
// lookup, and the cache uses that form as its key.
int32_t DNS_Resolver::dns_address_lookup(const String& name, IP_Address* out, uint32_t flags) {
  if (name.equals_cstr_nocase("localhost")) {
    out->set(127, 0, 0, 1);
    return kDnsSuccess;
  }
  if (out->parse(name.c_str(), true)) return kDnsSuccess;
  String ascii(name);
  idn_to_ascii(&ascii, -1, 0);
  if (dns_os_resolver_is_used()) {
    if (host_resolve(ascii.c_str(), out)) {
      if (!(flags & kDnsNoCacheStore)) dns_address_cache_store(ascii, out);
      return kDnsSuccess;
    }
    // Read before the cache lookup, as later calls could change the last error.
    int32_t error = socket_last_error_get();
    // Here the cache is the fallback: after a failed system lookup an entry of any age is
    // accepted. On the path below it is asked first and without kDnsCacheAnyAge.
    if (!(flags & kDnsNoCacheLookup) && dns_address_cache_lookup(ascii, out, kDnsCacheAnyAge)) return kDnsSuccess;
    switch (error) {
      case -1: return kDnsUnknownError;
      case WSAETIMEDOUT: return kDnsTimeout;
      case WSAHOST_NOT_FOUND: return host_name_is_valid(ascii, 0) ? kDnsNameError : kDnsInvalidDomain;
      default: return kDnsNoInformation;
    }
  }
  out->value = 0;
  if (!(flags & kDnsNoCacheLookup) && dns_address_cache_lookup(ascii, out, 0)) return kDnsSuccess;
  dns_response_set set;
  int32_t code = dns_query_with_retries(kDnsTypeA, ascii, &set);
  if (code != kDnsSuccess) return code;
  for (int i = 0; i < set.records.count; ++i) {
    const DNS_Response* r = set.records.at(i);
    // The answer can carry other types, such as the CNAME records leading to the address; they and
    // zero addresses are passed over. The first usable address wins and is cached with its own
    // TTL.
    if (r->type != kDnsTypeA || r->address.is_zero()) continue;
    *out = r->address;
    if (!(flags & kDnsNoCacheStore)) dns_address_cache_store(ascii, out, r->ttl);
    return kDnsSuccess;
  }
  return kDnsNoInformation;
}

// Gives the mail exchangers, best preference first, joined by semicolons, or only the first one
// without kDnsAllServers. With preferences 20 for b and 10 for a the list is "a;b" and the short
// answer "a". When the list is served from the cache, *ttl_out is not written.
int32_t DNS_Resolver::dns_mx_lookup(const String& domain, String* out, uint32_t flags, uint32_t* ttl_out) {
  out->free();
  String ascii(domain);
  idn_to_ascii(&ascii, -1, 0);
  auto first_only = [flags](String* list) {
    if (!(flags & kDnsAllServers)) list->cut_at_char(';');
  };
  if (dns_os_resolver_is_used()) {
    int32_t status = dns_os_mx_query(ascii, out, flags, ttl_out);
    if (status == kDnsSuccess) {
      if (!(flags & kDnsNoCacheStore)) dns_mx_cache_store(ascii, *out, ttl_out ? *ttl_out : kDnsNoTtl);
      return kDnsSuccess;
    }
    // kDnsOsUnavailable alone falls through to the resolver's own query; other failures end here,
    // with a cached list of any age or the translated error.
    if (status != kDnsOsUnavailable) {
      if (!(flags & kDnsNoCacheLookup) && dns_mx_cache_lookup(ascii, out, kDnsCacheAnyAge)) {
        first_only(out);
        return kDnsSuccess;
      }
      return dns_result_from_os_error(status);
    }
  }
  if (!(flags & kDnsNoCacheLookup) && dns_mx_cache_lookup(ascii, out, 0)) {
    first_only(out);
    return kDnsSuccess;
  }
  dns_response_set set;
  int32_t code = dns_query_with_retries(kDnsTypeMX, ascii, &set);
  // kDnsNoInformation is let through because a domain without MX records can still get mail at its
  // own name, which is filled in below.
  if (code != kDnsSuccess && code != kDnsNoInformation) return code;
  dns_responses_sort(&set, false);
  bool ttl_given = false;
  uint32_t shortest = kDnsNoTtl;
  for (int i = 0; i < set.records.count; ++i) {
    const DNS_Response* r = set.records.at(i);
    if (r->type != kDnsTypeMX) continue;
    // Reports the TTL of the first MX record in sorted order, even if its name is then skipped.
    // The cache gets a different value: the shortest TTL among the names kept.
    if (ttl_out && !ttl_given) *ttl_out = r->ttl;
    ttl_given = true;
    if (r->name.is_empty() || r->name.equals_cstr("dev.null") || r->name.equals_cstr("localhost")) continue;
    if (!out->is_empty()) out->append_char(';');
    out->append_string(r->name);
    if (r->ttl < shortest) shortest = r->ttl;
  }
  if (out->is_empty()) {
    // With kDnsNoDomainFallback set, an empty list returns before anything is cached.
    if (flags & kDnsNoDomainFallback) return kDnsNoInformation;
    *out = ascii;
  }
  // The full list is stored before first_only cuts it, so a later lookup with kDnsAllServers can
  // get every server from the cache.
  if (!(flags & kDnsNoCacheStore)) dns_mx_cache_store(ascii, *out, shortest);
  first_only(out);
  if (flags & kDnsLowerCase) out->to_lower();
  return kDnsSuccess;
}

int32_t dns_address_resolve(const String& name, IP_Address* out, uint32_t flags, const IP_Address* local) {
  DNS_Resolver resolver;
  // Set before the lookup, as dns_query binds the socket when it runs. A null local leaves the
  // choice of adapter to the system.
  if (local) resolver.local_address = *local;
  return resolver.dns_address_lookup(name, out, flags);
}

// ---- The system's resolver ----

void dns_os_servers_override(const IP_Address* servers, int count, int port) {
  OsOverride& o = os_override();
  std::lock_guard<std::mutex> hold(o.lock);
  o.servers.clear();
  // Null servers or a count of 0 leaves the list empty, which puts the system's own servers back
  // in use.
  for (int i = 0; servers && i < count; ++i) o.servers.add(servers[i]);
  o.port = port;
}

// Asks through the system's resolver library and adds the matching records to the set. It returns
// status codes of the kDnsOs family, not kDns results; dns_result_from_os_error translates them.
// Without kDnsOsAllRecords one record is taken at most.
int32_t dns_os_query(const String& name, int32_t type, dns_response_set* set, uint32_t flags) {
  struct __res_state state;
  memset(&state, 0, sizeof state);
  if (res_ninit(&state) != 0) return kDnsOsUnavailable;
  {
    OsOverride& o = os_override();
    std::lock_guard<std::mutex> hold(o.lock);
    if (o.servers.count > 0) {
      // The library's state holds MAXNS servers at most, so further overrides are not used. The
      // addresses are copied as they are and must be in network byte order; the port is converted.
      state.nscount = o.servers.count < MAXNS ? o.servers.count : MAXNS;
      for (int i = 0; i < state.nscount; ++i) {
        state.nsaddr_list[i].sin_family = AF_INET;
        state.nsaddr_list[i].sin_addr.s_addr = o.servers.at(i)->value;
        state.nsaddr_list[i].sin_port = htons(static_cast<uint16_t>(o.port));
      }
    }
  }
  // SPF policies are looked up as TXT records. From here on the record filter and the switch go by
  // asked, while type still tells whether the "v=spf" filter applies.
  int32_t asked = type == kDnsTypeSPF ? kDnsTypeTXT : type;
  String answer;
  answer.set_length(65535);
  uint8_t* reply = reinterpret_cast<uint8_t*>(answer.data);
  // Clearing the header lets the failure branch tell whether a reply came in: without one the
  // response flag stays 0 and the library's error code decides.
  memset(reply, 0, kHeaderSize);
  int n = res_nquery(&state, name.c_str(), ns_c_in, asked, reply, answer.length);
  // Saved before the state is closed.
  int h_error = state.res_h_errno;
  res_nclose(&state);
  if (n < 0) {
    // The reply's RCODE when one came back, else what the library says.
    if ((u16_at(reply + 2) & kFlagResponse) && (u16_at(reply + 2) & 0xF) != 0)
      return kDnsOsRcodeBase + (u16_at(reply + 2) & 0xF);
    switch (h_error) {
      case HOST_NOT_FOUND: return kDnsOsRcodeBase + 3;
      case NO_DATA: return kDnsOsNoRecords;
      case TRY_AGAIN: return kDnsOsTimeout;
      case NO_RECOVERY: return kDnsOsRcodeBase + 2;
      default: return kDnsOsNoTcpIp;
    }
  }
  // The library may report the reply's full size even when the buffer was smaller, so the count is
  // brought back to what the buffer holds.
  if (n > answer.length) n = answer.length;
  if (n < kHeaderSize) return kDnsOsNoRecords;
  // In this callback kDnsSuccess for an unsuitable record means "skip it and go on". The walk's
  // own code is not used: records gathered before a broken one stay valid, and the count decides
  // the result.
  answers_walk(reply, n, INT_MAX, [&](const RawRecord& r) -> int32_t {
    if (set->records.count >= set->maximum) return kDnsWalkStop;
    if (r.type != asked) return kDnsSuccess;
    int32_t offset = r.data;
    String text;
    DNS_Response record;
    record.type = r.type;
    record.ttl = r.ttl;
    switch (asked) {
      case kDnsTypeA:
        if (r.length < 4) return kDnsSuccess;
        record.address.set(reply[offset], reply[offset + 1], reply[offset + 2], reply[offset + 3]);
        record.address.to_text(&record.name);
        break;
      case kDnsTypeNS:
        dns_name_read(reply, n, &offset, &record.name);
        if (record.name.is_empty()) return kDnsSuccess;
        if (flags & kDnsOsLowerCase) record.name.to_lower();
        break;
      case kDnsTypePTR: dns_name_read(reply, n, &offset, &record.name); break;
      case kDnsTypeMX:
        // The preference needs two bytes; a shorter record is skipped.
        if (r.length < 2) return kDnsSuccess;
        record.preference = u16_at(reply + offset);
        offset += 2;
        dns_name_read(reply, n, &offset, &record.name);
        record.name.trim_left_whitespace();
        record.name.trim_right_whitespace();
        if (record.name.is_empty() || record.name.equals_cstr(".") || record.name.equals_cstr("dev.null") ||
            record.name.equals_cstr("localhost"))
          return kDnsSuccess;
        if (flags & kDnsOsLowerCase) record.name.to_lower();
        break;
      case kDnsTypeTXT:
        text_strings_read(reply, r, nullptr, &text);
        if (type == kDnsTypeSPF && text.find("v=spf") < 0) return kDnsSuccess;
        record.name.take(text);
        break;
      default: return kDnsSuccess;
    }
    DNS_Response* added = set->records.add_new();
    *added = record;
    // Without kDnsOsAllRecords the walk stops after the first record.
    return (flags & kDnsOsAllRecords) ? kDnsSuccess : kDnsWalkStop;
  });
  return set->records.count == 0 ? kDnsOsNoRecords : kDnsSuccess;
}

// Turns the records of dns_os_query into one text: a single name for A, PTR and SPF, a semicolon
// list for NS and MX, lines for TXT. The count of records, not the status, decides between the
// text and the failure branch.
int32_t dns_os_query_text(const String& name, int32_t type, String* out, uint32_t flags, uint32_t* ttl_out) {
  out->free();
  dns_response_set set;
  int32_t status = dns_os_query(name, type, &set, flags);
  if (set.records.count == 0) {
    // A domain without mail servers receives its mail itself. A missing
    // system resolver is still reported, so that the caller asks itself.
    if (type == kDnsTypeMX && !(flags & kDnsOsNoNameFallback) && status != kDnsOsUnavailable) {
      *out = name;
      // On this way out *ttl_out is not written, as there is no record to take a TTL from.
      return kDnsSuccess;
    }
    return status == kDnsSuccess ? kDnsOsEmpty : status;
  }
  // The first record's TTL is the starting value; for NS and MX lists the loop below lowers it to
  // the smallest one.
  if (ttl_out) *ttl_out = set.records.at(0)->ttl;
  switch (type) {
    case kDnsTypeA:
    case kDnsTypePTR:
    case kDnsTypeSPF: *out = set.records.at(0)->name; break;
    case kDnsTypeNS:
    case kDnsTypeMX: {
      dns_responses_sort(&set, false);
      int last = (flags & kDnsOsAllRecords) ? set.records.count : 1;
      for (int i = 0; i < last; ++i) {
        const DNS_Response* r = set.records.at(i);
        out->append_string(r->name);
        // Makes each name end in a semicolon, and the last one is removed after the loop: "a;b;"
        // becomes "a;b".
        out->ensure_last_char(';');
        if (ttl_out && (flags & kDnsOsAllRecords) && r->ttl < *ttl_out) *ttl_out = r->ttl;
      }
      out->remove_last_if(';');
      break;
    }
    case kDnsTypeTXT:
      for (int i = 0; i < set.records.count; ++i) {
        if (i > 0) out->append("\r\n");
        out->append_string(set.records.at(i)->name);
      }
      break;
    default: break;
  }
  // Reached with an empty text when the records had no name to show or the type has no case above;
  // kDnsOsEmptyIsSuccess lets callers accept that.
  if (out->is_empty() && !(flags & kDnsOsEmptyIsSuccess)) return kDnsOsEmpty;
  return kDnsSuccess;
}

int32_t dns_os_mx_query(const String& name, String* out, uint32_t flags, uint32_t* ttl_out) {
  return dns_os_query_text(name, kDnsTypeMX, out, flags, ttl_out);
}

// ---- Server lists ----

bool dns_servers_load(Vector<IP_Address>& list) {
  // Detection replaces the contents of the list, whereas dns_servers_parse adds to them.
  if (autodetect_dns_get()) return dns_servers_detect(list, false);
  String text;
  dns_address_get(&text);
  return dns_servers_parse(text, list);
}

// Reads the configured servers: addresses separated by commas on one or more lines, where a line
// starting with ";" is a comment. Entries that do not parse are skipped. True when at least one
// was added; duplicates are kept.
bool dns_servers_parse(const String& text, Vector<IP_Address>& list) {
  bool any = false;
  int start = 0;
  while (start < text.length) {
    int next = text.find_next_line(start, kLineLengthIfMissing);
    // Makes sure that every round moves forward; without progress the rest of the text is taken as
    // the last line.
    if (next <= start) next = text.length;
    String line = text.substring(start, next - start);
    start = next;
    line.trim_left_whitespace();
    if (line.starts_with(";")) continue;
    List<String> fields;
    line.split(fields, ",", kSplitTrim);
    CollectionIterator<String> it(fields);
    while (it.next()) {
      IP_Address a;
      if (!a.parse(it.current->c_str(), false)) continue;
      list.add(a);
      any = true;
    }
  }
  return any;
}

// Replaces the list with the distinct addresses in text, in order of first appearance, and gives
// false when none is found.
bool dns_servers_detected_parse(const String& text, Vector<IP_Address>& list) {
  String trimmed(text);
  trimmed.trim_left_whitespace();
  trimmed.trim_right_whitespace();
  List<String> entries;
  trimmed.split(entries, " ,;\r\n", kSplitTrim);
  // Each server once, however its entries were written.
  std::unordered_set<uint32_t> seen;
  list.clear();
  CollectionIterator<String> it(entries);
  while (it.next()) {
    IP_Address a;
    // The order of the tests matters: only an address that parsed and is not zero enters the set,
    // and a failed insert marks a duplicate. Comparing numbers instead of text makes different
    // spellings of one address equal.
    if (!a.parse(it.current->c_str(), false) || a.is_zero() || !seen.insert(a.to_u32_be()).second) continue;
    list.add(a);
  }
  return list.count > 0;
}

// Collects server addresses from several registry places and shares the result within the process
// for an hour; force reads them again. The lock is held throughout, so callers arriving during a
// scan wait and then use its result.
bool dns_servers_detect(Vector<IP_Address>& list, bool force) {
  Detection& d = detection();
  CriticalSectionHolder hold(&d.lock);
  // An unsuccessful detection is remembered as well: within the hour it gives an empty list and
  // false without another look at the registry.
  if (!force && d.done && tick_count_elapsed(d.tick) < kDetectionLifetimeMs) {
    list.clear();
    for (int i = 0; i < d.servers.count; ++i) list.add(*d.servers.at(i));
    return d.result;
  }
  d.done = true;
  d.tick = GetTickCount();
  d.result = false;

  String text;
  String enabled;
  // This NameServer value counts only when EnableDNS beside it is "1".
  if (RegistryKey::text_read_at(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\VxD\\MSTCP", "EnableDNS",
                                &enabled, 0) &&
      enabled.equals_cstr("1"))
    registry_text_append("System\\CurrentControlSet\\Services\\VxD\\MSTCP", "NameServer", &text);
  {
    RegistryKey key;
    Var options;
    if (key.open(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\VxD\\DHCP\\DhcpInfo00", kRegistryOpenOnly,
                 kRegistryReadAccess) &&
        key.value_read("OptionInfo", &options, 0))
      dns_dhcp_options_servers_append(options.text, &text);
  }
  registry_text_append("System\\CurrentControlSet\\Services\\Tcpip\\Parameters", "DhcpNameServer", &text);
  String blank_test(text);
  blank_test.trim_left_whitespace();
  // The separate interfaces are searched only when the places above gave nothing. The test trims a
  // copy, so text itself stays as it was collected.
  if (blank_test.is_empty()) {
    RegistryKey interfaces;
    if (interfaces.open(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces",
                        kRegistryOpenOnly, kRegistryReadAccess)) {
      List<String> names;
      interfaces.subkeys_enumerate(&names);
      CollectionIterator<String> it(names);
      while (it.next()) {
        String path("System\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\");
        path.append_string(*it.current);
        registry_text_append(path.c_str(), "NameServer", &text);
        registry_text_append(path.c_str(), "DhcpNameServer", &text);
      }
    }
  }

  // Parsing removes servers named in more than one place. The list keeps the order in which the
  // places were read, and the shared copy is filled from it.
  d.result = dns_servers_detected_parse(text, list);
  d.servers.clear();
  for (int i = 0; i < list.count; ++i) d.servers.add(*list.at(i));
  return d.result;
}
