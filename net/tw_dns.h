// The DNS resolver: host names to IPv4 addresses and mail domains to their
// mail servers, either with the resolver's own queries over UDP (with a TCP
// retry after a truncated reply) to a list of DNS servers, or through the
// system's resolver. Answers are kept in the DNS caches (tw_dns_cache.h).
// Every lookup runs on the caller's thread and reports progress to, and
// can be cancelled by, the caller's progress callback.
//
// The servers come from setting DNS_Address, or, when AutoDetectDNS is on,
// from the machine (the registry's name-server values, which on Linux
// answer /etc/resolv.conf). A query goes out at once and again after 1000,
// 3000, 6000, 10000 ms and so on, each time to the next server of the
// rotation, until DNS_Timeout milliseconds have passed.
//
// Query ids are drawn from a secure random source, and an answer counts
// only when it comes from a server that was asked, at the DNS port, with
// the query's id and question; anything else is dropped and the wait goes
// on.
#pragma once

#include <cstdint>

#include "core/tw_collection.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"
#include "dulm/tw_url.h"
#include "net/tw_socket.h"

// ---- Result codes (dns_result_text gives their texts) ----
constexpr int32_t kDnsSuccess = 0;
constexpr int32_t kDnsNoSocket = 1;
constexpr int32_t kDnsNoConnection = 2;
constexpr int32_t kDnsSendFailed = 3;
constexpr int32_t kDnsNoInformation = 4;
constexpr int32_t kDnsReplyLengthMissing = 5;
constexpr int32_t kDnsReplyIncomplete = 6;
constexpr int32_t kDnsFetchFailed = 7;
constexpr int32_t kDnsInvalidDomain = 8;
constexpr int32_t kDnsBadId = 9;
constexpr int32_t kDnsBadResponseCode = 10;
constexpr int32_t kDnsBadQuestionCount = 11;
constexpr int32_t kDnsOtherDomain = 12;
constexpr int32_t kDnsBadResponse = 13;
constexpr int32_t kDnsFormatError = 14;
constexpr int32_t kDnsServerFailure = 15;
constexpr int32_t kDnsNameError = 16;  // the domain does not exist
constexpr int32_t kDnsNotImplemented = 17;
constexpr int32_t kDnsRefused = 18;
constexpr int32_t kDnsShortReply = 19;
constexpr int32_t kDnsNoServer = 20;
constexpr int32_t kDnsTimeout = 21;
constexpr int32_t kDnsBadAnswerCount = 22;
constexpr int32_t kDnsAborted = 23;
constexpr int32_t kDnsBadText = 24;
constexpr int32_t kDnsNameExists = 25;
constexpr int32_t kDnsRecordSetExists = 26;
constexpr int32_t kDnsRecordSetMissing = 27;
constexpr int32_t kDnsNotAuthoritative = 28;
constexpr int32_t kDnsNotInZone = 29;
constexpr int32_t kDnsTcpRefused = 30;
constexpr int32_t kDnsUnknownError = 31;
constexpr int32_t kDnsConnectionReset = 32;
constexpr int32_t kDnsNoInternet = 33;

// ---- Record types ----
constexpr int32_t kDnsTypeA = 1;
constexpr int32_t kDnsTypeNS = 2;
constexpr int32_t kDnsTypeCNAME = 5;
constexpr int32_t kDnsTypeSOA = 6;
constexpr int32_t kDnsTypePTR = 12;
constexpr int32_t kDnsTypeMX = 15;
constexpr int32_t kDnsTypeTXT = 16;
constexpr int32_t kDnsTypeSPF = 99;

// ---- Flags ----
// dns_address_lookup and dns_mx_lookup.
constexpr uint32_t kDnsNoCacheLookup = 0x1;
constexpr uint32_t kDnsNoCacheStore = 0x2;
// dns_mx_lookup.
constexpr uint32_t kDnsAllServers = 0x4;        // all mail servers, else only the first
constexpr uint32_t kDnsNoDomainFallback = 0x8;  // no records: 4 instead of the domain itself
constexpr uint32_t kDnsLowerCase = 0x10;
// The system resolver's queries.
constexpr uint32_t kDnsOsBypassCache = 0x1;
constexpr uint32_t kDnsOsAllRecords = 0x4;
constexpr uint32_t kDnsOsNoNameFallback = 0x8;
constexpr uint32_t kDnsOsLowerCase = 0x10;
constexpr uint32_t kDnsOsEmptyIsSuccess = 0x20;

// Resolver modes.
constexpr int32_t kDnsModeOwn = 0;      // always the resolver's own queries
constexpr int32_t kDnsModeSetting = 1;  // as setting Use_OS_DNS says
constexpr int32_t kDnsModeSystem = 2;   // always the system's resolver

// Statuses of the system resolver path (the numbers of the Windows DNS
// client, which dns_result_from_os_error maps).
constexpr int32_t kDnsOsUnavailable = 120;
constexpr int32_t kDnsOsTimeout = 1460;
constexpr int32_t kDnsOsEmpty = 8257;  // an answer without records
constexpr int32_t kDnsOsNoRecords = 9501;
constexpr int32_t kDnsOsRcodeBase = 9000;  // + the reply's RCODE
constexpr int32_t kDnsOsNoTcpIp = 9852;

constexpr int kDnsDefaultPort = 53;
constexpr int kDnsMaxRecords = 200;

// One answer record.
struct DNS_Response {
  int32_t type = 0;
  int32_t preference = 0;  // MX
  // NS, CNAME, PTR and MX: the host name; SOA: MNAME; TXT and SPF: the text;
  // A through the system resolver: the dotted address.
  String name;
  IP_Address address;  // A
  uint32_t ttl = 0;
  String second_name;  // SOA: RNAME
  uint32_t serial = 0, refresh = 0, retry = 0, expire = 0, minimum = 0;

  // Preference ascending, equal preferences by the names' bytes; the
  // arguments point to record pointers (a PointerVector's sort).
  static int compare(const void* a, const void* b);
};

TW_ELEMENT_TYPE_NAME(DNS_Response, "struct DNS_Response");

// The records of one query.
struct dns_response_set {
  int32_t maximum = kDnsMaxRecords;
  PointerVector<DNS_Response> records;
};

// (elapsed ms, time-out ms, 0, null, user value) -> true to abort.
typedef bool (*DnsProgressCallback)(int64_t done, int64_t total, int32_t flags, const char* text, void* user);

class DNS_Resolver {
 public:
  Socket udp{kDatagramSocket};  // its remote port is the DNS port
  int32_t timeout_ms;           // one lookup's budget from its first send
  ValueVector<IP_Address> servers;
  int32_t rotation = 0;
  DnsProgressCallback progress = nullptr;
  void* progress_user = nullptr;
  IP_Address local_address;  // bound before use when set
  int32_t mode = kDnsModeSetting;

  // Time-out, port and servers from the settings (DNS_Timeout, DNS_Port or
  // 53 with AutoDetectDNS, the servers of dns_servers_load); the UDP socket
  // is created at once. (Before the settings are declared they read as
  // empty, 0 and false.)
  DNS_Resolver();
  DNS_Resolver(const DNS_Resolver&) = delete;
  DNS_Resolver& operator=(const DNS_Resolver&) = delete;

  void dns_servers_set(const Vector<IP_Address>& list);
  void dns_port_set(int32_t port) { udp.remote_port = port; }

  // "localhost" and dotted addresses answer at once; otherwise the address
  // cache, then the system's or the resolver's own lookup.
  int32_t dns_address_lookup(const String& name, IP_Address* out, uint32_t flags);
  // The domain's mail servers joined by ";" (see the flags).
  int32_t dns_mx_lookup(const String& domain, String* out, uint32_t flags, uint32_t* ttl_out);
  // A query with its repeats under one time-out.
  int32_t dns_query_with_retries(int32_t type, const String& name, dns_response_set* set);
  // One UDP exchange (and the TCP one after a truncated reply).
  int32_t dns_query(int32_t type, const String& name, dns_response_set* set, uint32_t start_tick);

  bool dns_os_resolver_is_used() const;
  // Calls the progress callback; true when it asks to abort.
  bool dns_progress_report(uint32_t elapsed_ms);
  // The next server of the rotation; null when there is none.
  const IP_Address* dns_server_next();

 private:
  int32_t tcp_exchange(const String& message, uint16_t id, uint32_t start_tick, String* reply);
};

// A resolver on the stack with the given local adapter (may be null):
// dns_address_lookup. The entry of the socket layer and the clients.
int32_t dns_address_resolve(const String& name, IP_Address* out, uint32_t flags, const IP_Address* local);

// ---- Messages ----

// The query message for a name: kDnsSuccess, or kDnsInvalidDomain for a name
// outside 4..255 bytes or with a label outside 1..63 bytes.
int32_t dns_query_build(int32_t type, const String& name, uint16_t id, String* out);
// A query id from the secure random source, 1..0xFFFE.
uint16_t dns_query_id_next();
// Whether a reply answers the query: at least 12 bytes, QR set, the same
// id, and the same single question.
bool dns_reply_matches(const String& reply, const String& query);
// The reply's records into the set: kDnsSuccess or a result code.
int32_t dns_response_parse(const uint8_t* reply, int32_t length, dns_response_set* set);
// A possibly compressed name at *offset; *offset moves past it. At most
// 100 pointers are followed, each to a place before the last (a name
// written earlier), and at most 255 bytes of name kept. False when the name
// runs past the message or its pointers do not lead back (a pointer to
// itself, a loop): the name is unreadable.
bool dns_name_read(const uint8_t* reply, int32_t length, int32_t* offset, String* out);
void dns_responses_sort(dns_response_set* set, bool descending);

// ---- The system's resolver ----

int32_t dns_os_query(const String& name, int32_t type, dns_response_set* set, uint32_t flags);
int32_t dns_os_query_text(const String& name, int32_t type, String* out, uint32_t flags, uint32_t* ttl_out);
int32_t dns_os_mx_query(const String& name, String* out, uint32_t flags, uint32_t* ttl_out);
// Sends the system resolver's queries to these servers at this port
// instead of those of /etc/resolv.conf (null or count 0: the system's
// again). For tests, which run their own DNS servers.
void dns_os_servers_override(const IP_Address* servers, int count, int port);

// ---- Results, lists and settings ----

const char* dns_result_text(int32_t code);
// 8, 16, 17, 20 and 33.
bool dns_result_is_permanent(int32_t code);
int32_t dns_result_from_os_error(int32_t status);
// The servers of a ";" list, one String each.
int dns_mx_list_split(const String& text, Collection<String>& list);

// The configured servers: detected (setting AutoDetectDNS), or parsed from
// setting DNS_Address.
bool dns_servers_load(Vector<IP_Address>& list);
// Lines of comma-separated dotted addresses; ";" starts a comment line.
bool dns_servers_parse(const String& text, Vector<IP_Address>& list);
// The machine's name servers from the registry, found at most once an hour
// unless forced.
bool dns_servers_detect(Vector<IP_Address>& list, bool force);
// The detection's text (the registry's server values joined): entries
// separated by blanks, ",", ";" or line breaks, each dotted address once,
// zero addresses left out. The list is emptied first; true when it holds
// any.
bool dns_servers_detected_parse(const String& text, Vector<IP_Address>& list);
// The name servers (option 6) of a run of DHCP options, appended to text as
// dotted addresses, each followed by a blank.
void dns_dhcp_options_servers_append(const String& options, String* text);
