// Compiled KPX documents (.kpxc): the topics of a document already compiled,
// with its three lookup tables. Little-endian throughout:
//
//   u32 version (0), u32 topic count N (at most 1,000,000)
//   N topics: u8-length title, u16-length property text, i32-length
//             bytecode (help/compiler/tw_kpx_bytecode.h)
//   three lists, each a u32 count (at most 100,000) of entries
//             {u32 topic index (0..N-1), u16-length text}:
//             the table of contents, the keyword index, the sections
//
// Texts are raw bytes. The reader checks every count, length and index
// against its limit and against the bytes the file still holds before it
// allocates anything; any failure rejects the whole file. Bytes after the
// last list are ignored.
#pragma once

#include <cstdint>

#include "core/tw_stream.h"
#include "help/model/tw_kpx_document.h"

constexpr uint32_t kKPXCompiledVersion = 0;
constexpr uint32_t kKPXCompiledMaxTopics = 1000000;
constexpr uint32_t kKPXCompiledMaxEntries = 100000;
// The longest title the format holds; longer titles are cut when written.
constexpr int kKPXCompiledMaxTitle = 255;

// Reads a whole compiled document from the start of the stream into the
// document's topics and tables (what they held before is dropped). Each
// topic's property text is applied to it (a syntax error in it is not
// reported; the pairs before it stay applied). An entry met again under the
// same lower-cased text overwrites the earlier one's topic and text; a
// section's start and end topic are its entry's topic. False on any
// failure, with the document partly filled.
bool read_compiled_document(KPXDocument* document, ByteStream* stream);

// Loads a compiled document: the document is reset, then read; on success
// it is ready, on failure it is reset to empty again.
bool compiled_document_load(KPXDocument* document, ByteStream* stream);

// Writes the document's topics and tables in the compiled form. Titles
// longer than 255 bytes are cut. False (the output incomplete) when the
// document cannot be held by the format: too many topics or entries, a
// property text or entry text longer than 65535 bytes, or an entry whose
// topic is not a topic of the document.
bool write_compiled_document(const KPXDocument& document, OutputStream* out);
