// External IP discovery: under which public address and host name this
// machine reaches the internet, per local adapter, as an address-echo web
// page tells it (setting ExternalIP_Page), kept for a day in
// "external_ips.dat" in the framework's global folder, which every user of
// the framework on the machine shares. The SMTP client greets with the host
// name (or the address) found here.
//
// The cache is process-wide. One failed query stops all further queries in
// the process; the answers already known are still served.
#pragma once

#include <cstdint>

#include "core/tw_datetime.h"
#include "core/tw_element_types.h"
#include "core/tw_hashtable.h"
#include "core/tw_string.h"
#include "dulm/tw_url.h"

// One answer.
struct ExternalIP {
  IP_Address adapter;                       // the local adapter asked from; zero = the default route
  String address;                           // the public address as the echo page wrote it
  String host_name;                         // the public host name as the echo page wrote it (may be empty)
  DateTime received_at = DateTime::none();  // UTC

  // More than 86400 seconds passed since received_at.
  bool is_stale() const;
  bool is_stale_at(const DateTime& now_utc) const;
  // The cache file's line: adapter (empty for the zero adapter), address,
  // host name and "yy/mm/dd HH:ii:ss" (a four-digit year, every field as
  // the format writes it), separated by commas.
  bool line_parse(const String& line);
  void line_format(String* out) const;
};
TW_ELEMENT_TYPE_NAME(ExternalIP, "struct ExternalIP");

// The answer for an adapter, asked again when there is none or it is stale
// (unless a query failed in this process). Null when there is no answer.
// The record belongs to the process-wide cache.
ExternalIP* external_ip_lookup(IP_Address adapter);
// The host name of the adapter's answer, or its address when the host name
// is empty; false when there is no answer. Holds a lock for the whole
// lookup, so that threads do not load or ask together.
bool external_ip_text_get(IP_Address adapter, String* out);

// The answer of the address-echo page: the texts after "Your host name: "
// and "Your IP address: ", each up to the end of its line and trimmed of
// blanks and tabs. False when a marker is missing or both texts are empty.
bool external_ip_page_parse(const String& page, String* host_name, String* address);
// The cache file's text: one answer per line (ExternalIP::line_parse);
// lines that do not read are passed over, and a later line for an adapter
// replaces an earlier one. The table is emptied first.
void external_ip_cache_parse(const String& text, HashTable<ExternalIP, uint32_t>* table);

// Loads the cache file once per process (a missing global folder means no
// file); saves it when an answer was stored (at exit, from the cache's
// destructor).
void external_ip_cache_load();
void external_ip_cache_save();
// Starts the discovery afresh: empties the cache, clears the failure mark
// and sets the cache file's path (empty: the global folder's file).
void external_ip_cache_reset(const String& path);
