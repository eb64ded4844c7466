/*
 * Reads and writes the binary form of a document as a sequence of counted and length-prefixed
 * records. Topics come before the three lists, because each list entry is checked against the
 * number of topics already read. compiled_document_load wraps the reader so that its caller gets
 * either a whole document or an empty one. The writer goes through the same fields in the same
 * order, so a change to the layout has to be made on both sides.
 */
#include "help/reader/tw_kpx_compiled.h"

#include "help/properties/tw_kpx_properties.h"

namespace {

// The least bytes a topic record and an entry record take.
constexpr int64_t kCompiledTopicMinBytes = 1 + 2 + 4;
constexpr int64_t kCompiledEntryMinBytes = 4 + 2;
constexpr int kCompiledMaxText = 0xFFFF;

// Builds the value from single bytes, so the byte order of the machine does not matter.
bool compiled_u32_read(ByteStream* in, uint32_t* value) {
  uint8_t b[4];
  if (!in->read(b, 4)) return false;
  *value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  return true;
}

bool compiled_u32_write(OutputStream* out, uint32_t value) {
  uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                  static_cast<uint8_t>(value >> 24)};
  return out->write(b, 4);
}

// What a list's entries are added to.
enum CompiledList { kCompiledContents, kCompiledIndex, kCompiledSections };

bool compiled_list_read(KPXDocument* d, ByteStream* in, int64_t size, CompiledList which) {
  uint32_t count = 0;
  if (!compiled_u32_read(in, &count) || count > kKPXCompiledMaxEntries) return false;
  // Tested before the table is sized for count: 1000 entries need at least 6000 bytes after this
  // point.
  if (static_cast<int64_t>(count) * kCompiledEntryMinBytes > size - in->position()) return false;
  int expected = static_cast<int>(count);
  switch (which) {
    case kCompiledContents: d->contents.reset_for(expected); break;
    case kCompiledIndex: d->index.reset_for(expected); break;
    case kCompiledSections: d->sections.reset_for(expected); break;
  }
  String text;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t raw = 0;
    if (!compiled_u32_read(in, &raw)) return false;
    // An index above 0x7FFFFFFF turns negative here and fails the range test.
    int topic = static_cast<int32_t>(raw);
    if (topic < 0 || topic >= d->topics.count) return false;
    if (!in->read_string16(text)) return false;
    switch (which) {
      // The format stores no y, so entries start with 0.
      case kCompiledContents: d->contents_add(text, topic)->y = 0; break;
      case kCompiledIndex: d->index_add(text, topic)->y = 0; break;
      case kCompiledSections: {
        KPXSection* s = d->section_get_or_add(text);
        s->start_topic = s->end_topic = topic;
        s->start_y = s->end_y = 0;
        break;
      }
    }
  }
  return true;
}

// Writes only the low width bytes of the length, so the caller has to make sure that the length
// fits; compiled_entry_write tests it against kCompiledMaxText first.
bool compiled_text_write(OutputStream* out, const String& text, int width) {
  uint8_t b[2] = {static_cast<uint8_t>(text.length), static_cast<uint8_t>(text.length >> 8)};
  return out->write(b, width) && out->write(text.c_str(), text.length);
}

bool compiled_entry_write(OutputStream* out, int topic, const String& text, int topics) {
  if (topic < 0 || topic >= topics || text.length > kCompiledMaxText) return false;
  return compiled_u32_write(out, static_cast<uint32_t>(topic)) && compiled_text_write(out, text, 2);
}

}  // namespace

bool read_compiled_document(KPXDocument* d, ByteStream* in) {
  d->topics.clear();
  // The size is the position at the end of the stream, so the stream has to support seeking.
  if (!in->seek_from_end(0)) return false;
  int64_t size = in->position();
  if (!in->seek(0)) return false;
  uint32_t version = 0, count = 0;
  if (!compiled_u32_read(in, &version) || version != kKPXCompiledVersion) return false;
  if (!compiled_u32_read(in, &count) || count > kKPXCompiledMaxTopics) return false;
  // At 7 bytes for the smallest topic, a count of 1,000,000 needs 7,000,000 bytes before anything
  // is reserved.
  if (static_cast<int64_t>(count) * kCompiledTopicMinBytes > size - in->position()) return false;
  d->topics.reserve(static_cast<int>(count));
  for (uint32_t i = 0; i < count; ++i) {
    KPXTopic* t = d->topics.add_new();
    if (!in->read_string8(t->title) || !in->read_string16(t->properties.buffer)) return false;
    uint32_t raw = 0;
    if (!compiled_u32_read(in, &raw)) return false;
    int32_t length = static_cast<int32_t>(raw);
    // The sign is tested first, since a negative length would pass the comparison with the bytes
    // left.
    if (length < 0 || length > size - in->position()) return false;
    if (length > 0 && !in->read_string_n(t->bytecode.buffer, length)) return false;
    topic_properties_parse(t, t->properties.buffer, nullptr);
  }
  // The order of the calls is the order of the lists in the stream, and the first failure skips
  // the rest.
  return compiled_list_read(d, in, size, kCompiledContents) && compiled_list_read(d, in, size, kCompiledIndex) &&
         compiled_list_read(d, in, size, kCompiledSections);
}

bool compiled_document_load(KPXDocument* d, ByteStream* in) {
  d->reset();
  if (!read_compiled_document(d, in)) {
    d->reset();
    return false;
  }
  // Cleared only after everything has been read, so a failed load does not reach it.
  d->not_ready = false;
  return true;
}

bool write_compiled_document(const KPXDocument& d, OutputStream* out) {
  int n = d.topics.count;
  // The counts are tested before the first byte is written. Text lengths and topic indexes are
  // tested along the way, so a failure there leaves output already begun.
  if (static_cast<uint32_t>(n) > kKPXCompiledMaxTopics) return false;
  if (static_cast<uint32_t>(d.contents.count) > kKPXCompiledMaxEntries ||
      static_cast<uint32_t>(d.index.count) > kKPXCompiledMaxEntries ||
      static_cast<uint32_t>(d.sections.count) > kKPXCompiledMaxEntries)
    return false;
  if (!compiled_u32_write(out, kKPXCompiledVersion) || !compiled_u32_write(out, static_cast<uint32_t>(n))) return false;
  for (int i = 0; i < n; ++i) {
    const KPXTopic* t = d.topics.at_or_null(i);
    // The length has to fit the single byte in front of the title: of 300 bytes, the first 255 are
    // written.
    int title = t->title.length < kKPXCompiledMaxTitle ? t->title.length : kKPXCompiledMaxTitle;
    uint8_t title_length = static_cast<uint8_t>(title);
    if (t->properties.buffer.length > kCompiledMaxText) return false;
    if (!out->write(&title_length, 1) || !out->write(t->title.c_str(), title) ||
        !compiled_text_write(out, t->properties.buffer, 2) ||
        !compiled_u32_write(out, static_cast<uint32_t>(t->bytecode.buffer.length)) ||
        !out->write(t->bytecode.buffer.c_str(), t->bytecode.buffer.length))
      return false;
  }
  if (!compiled_u32_write(out, static_cast<uint32_t>(d.contents.count))) return false;
  for (auto* e = d.contents.oldest; e; e = e->next)
    if (!compiled_entry_write(out, e->value.topic, e->value.text, n)) return false;
  if (!compiled_u32_write(out, static_cast<uint32_t>(d.index.count))) return false;
  for (auto* e = d.index.oldest; e; e = e->next)
    if (!compiled_entry_write(out, e->value.topic, e->value.text, n)) return false;
  if (!compiled_u32_write(out, static_cast<uint32_t>(d.sections.count))) return false;
  // A section is stored by its name and start topic alone; its end topic and y values are not
  // written, and the reader sets the end to the start.
  for (auto* e = d.sections.oldest; e; e = e->next)
    if (!compiled_entry_write(out, e->value.start_topic, e->value.name, n)) return false;
  return true;
}
