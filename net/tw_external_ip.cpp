// External IP discovery (see tw_external_ip.h).
#include "net/tw_external_ip.h"

#include <mutex>

#include "core/tw_hashtable.h"
#include "net/tw_http.h"
#include "storage/tw_file.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"
#include "storage/tw_settings.h"

// Finds the public host name or address under which a local adapter is seen, keeping answers in
// one process-wide table that a text file backs. A lookup loads the file on first use, serves a
// fresh entry directly and otherwise fetches the configured page through that adapter and stores
// what it parses. Only external_ip_text_get takes the lock; the load, lookup, save and reset
// functions touch the shared table without one. A stored answer marks the table as changed, and
// the table is then written at an explicit save or when the static cache is destroyed.
template class HashTable<ExternalIP, uint32_t>;

namespace {

constexpr int64_t kFreshSeconds = 86400;
const char kDateFormat[] = "yy/mm/dd HH:ii:ss";
const char kHostMarker[] = "Your host name: ";
const char kAddressMarker[] = "Your IP address: ";

struct AddressCache {
  HashTable<ExternalIP, uint32_t> table;  // by the adapter as a big-endian number
  String path;
  bool loaded = false;
  bool changed = false;
  bool query_failed = false;

  ~AddressCache() { save(); }

  void save() {
    // An empty table or a missing path writes nothing, so an existing file keeps its old content.
    if (!changed || path.is_empty() || table.count == 0) return;
    File file;
    // When the file cannot be opened, changed stays set and a later save tries again.
    if (file.open(path, kFileCreateAlways, FILE_ATTRIBUTE_NORMAL) != kFileSuccess) return;
    String line;
    for (auto* e = table.oldest; e; e = e->next) {
      e->value.line_format(&line);
      line.append("\r\n", 2);
      if (!file.write(line.data, line.length)) break;
    }
    file.close();
    changed = false;
  }
};

AddressCache& cache() {
  static AddressCache c;
  return c;
}

// The text after the marker up to the end of its line, trimmed; false
// without the marker.
bool marker_value(const String& page, const char* marker, String* out) {
  int at = page.find(marker);
  // A marker with nothing after it still counts as found: the result is true with an empty text.
  if (at < 0) return false;
  int start = at + text_length(marker);
  int end = start;
  while (end < page.length && page.data[end] != '\r' && page.data[end] != '\n') ++end;
  out->assign(page.data + start, end - start);
  out->trim_right_chars(" \t");
  out->trim_left_chars(" \t");
  return true;
}

}  // namespace

bool ExternalIP::is_stale_at(const DateTime& now_utc) const {
  return now_utc.seconds_between(received_at) > kFreshSeconds;
}

bool ExternalIP::is_stale() const {
  DateTime now = DateTime::none();
  now.init_now_utc();
  return is_stale_at(now);
}

bool ExternalIP::line_parse(const String& line) {
  String fields[4];
  int count = 0;
  for (int p = 0;; ++count) {
    int comma = line.find_char(',', p);
    int end = comma < 0 ? line.length : comma;
    if (count < 4) fields[count].assign(line.data + p, end - p);
    if (comma < 0) break;
    p = comma + 1;
  }
  // The loop leaves before ++count at the last field, so count is the number of commas: "a,b,c,d"
  // ends with 3 and passes, while a fifth field is counted but not stored and fails with 4 + 1.
  if (count + 1 != 4) return false;
  IP_Address parsed;
  if (!fields[0].is_empty() && !parsed.parse(fields[0].c_str(), true)) return false;
  // The date as this program writes it, so that a line that reads is written
  // back the same (the date reader also takes other orders, in which a year
  // below 1001 would come back as another date).
  DateTime when = DateTime::none();
  if (!when.parse(fields[3].c_str(), false) || when.is_invalid()) return false;
  String written;
  when.format(written, kDateFormat);
  if (!written.equals(fields[3])) return false;
  // Members change only after every check has passed, so a refused line leaves the entry as it
  // was.
  adapter = parsed;
  address = fields[1];
  host_name = fields[2];
  received_at = when;
  return true;
}

void ExternalIP::line_format(String* out) const {
  adapter.to_text(out);
  String when;
  received_at.format(when, kDateFormat);
  // The fields as they are held, zero bytes included, so that a line reads
  // back as the same answer.
  out->append_char(',');
  out->append_string(address);
  out->append_char(',');
  out->append_string(host_name);
  out->append_char(',');
  out->append_string(when);
}

bool external_ip_page_parse(const String& page, String* host_name, String* address) {
  host_name->free();
  address->free();
  if (!marker_value(page, kHostMarker, host_name) || !marker_value(page, kAddressMarker, address) ||
      (host_name->is_empty() && address->is_empty())) {
    // Both texts are emptied, so a caller cannot pick up a host name from a page that lacks the
    // address marker.
    host_name->free();
    address->free();
    return false;
  }
  return true;
}

void external_ip_cache_parse(const String& text, HashTable<ExternalIP, uint32_t>* table) {
  int lines = 0;
  for (int i = 0; i < text.length; ++i)
    if (text.data[i] == '\n' || text.data[i] == '\r') ++lines;
  if (text.is_empty()) {
    table->clear();
    return;
  }
  // Only a size estimate: '\r' and '\n' count separately, so three lines ending in CRLF give 6.
  table->reset_for(lines);
  ExternalIP entry;
  for (int p = 0; p < text.length;) {
    int end = p;
    while (end < text.length && text.data[end] != '\r' && text.data[end] != '\n') ++end;
    // The empty piece between '\r' and '\n' of one line break is skipped here.
    if (end > p && entry.line_parse(String(text.data + p, end - p))) table->set(entry.adapter.to_u32_be(), entry);
    p = end + 1;
  }
}

void external_ip_cache_load() {
  AddressCache& c = cache();
  if (c.loaded) return;
  // Set before reading, so a missing or unreadable file is not tried again until a reset.
  c.loaded = true;
  if (c.path.is_empty() && !global_folder_get().is_empty())
    path_join(&c.path, global_folder_get().c_str(), "external_ips.dat");
  String text;
  if (!c.path.is_empty() && file_load(c.path, &text) != kFileSuccess) text.free();
  external_ip_cache_parse(text, &c.table);
}

void external_ip_cache_save() { cache().save(); }

void external_ip_cache_reset(const String& path) {
  AddressCache& c = cache();
  c.table.clear();
  c.path = path;
  c.loaded = false;
  // Answers not yet saved are dropped here, not written to the old or the new path.
  c.changed = false;
  c.query_failed = false;
}

ExternalIP* external_ip_lookup(IP_Address adapter) {
  external_ip_cache_load();
  AddressCache& c = cache();
  uint32_t key = adapter.to_u32_be();
  ExternalIP* entry = c.table.get(key);
  // After a failed query even a stale entry is returned, or null when there is none.
  if ((entry && !entry->is_stale()) || c.query_failed) return entry;
  String page;
  setting_string_get(kSettingExternalIP_Page, &page);
  page.trim_left_whitespace();
  page.trim_right_whitespace();
  // Without an echo page nobody is asked.
  if (page.is_empty()) return entry;
  HTTP_ClientTLS client;
  client.local_adapter = adapter;
  String body;
  if (http_request(&client, page, &body, 0, String(), nullptr) != 200) {
    // Only a status other than 200 stops further queries; a page that arrives but does not parse
    // leaves the mark clear, and the next lookup asks again.
    c.query_failed = true;
    return entry;
  }
  String host_name, address;
  if (!external_ip_page_parse(body, &host_name, &address)) return entry;
  c.changed = true;
  c.table.reserve(10);
  entry = c.table.get_or_add(key);
  c.table.rehash_if_loaded(4, 2.5);
  entry->host_name = host_name;
  entry->address = address;
  entry->received_at.init_now_utc();
  entry->adapter = adapter;
  return entry;
}

bool external_ip_text_get(IP_Address adapter, String* out) {
  static std::mutex lock;
  // Held until the text is copied out, because the entry belongs to the shared table and another
  // thread's lookup could rewrite it.
  std::lock_guard<std::mutex> hold(lock);
  ExternalIP* entry = external_ip_lookup(adapter);
  if (!entry) return false;
  *out = entry->host_name.is_empty() ? entry->address : entry->host_name;
  return true;
}
