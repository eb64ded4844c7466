// What the KPX fuzz targets hold every input to: a document's model as the
// compiled form carries it, compared field by field after a write and a
// read, a run of every topic's bytecode, and every topic rendered, searched
// and highlighted. Header-only and internal to each target.
#pragma once

#include <cstdlib>
#include <type_traits>
#include <vector>

#include "draw/tw_canvas.h"
#include "help/model/tw_kpx_document.h"
#include "help/reader/tw_kpx_compiled.h"
#include "help/render/tw_kpx_render.h"
#include "help/search/tw_kpx_search.h"
#include "help/variables/tw_kpx_execute.h"
#include "help/variables/tw_kpx_variables.h"

namespace {

template <class V>
bool kpx_fuzz_entries_equal(const HashTable<V, String>& a, const HashTable<V, String>& b) {
  if (a.count != b.count) return false;
  for (auto *x = a.oldest, *y = b.oldest; x; x = x->next, y = y->next) {
    if (!y || !(x->key == y->key)) return false;
    if constexpr (std::is_same_v<V, KPXSection>) {
      if (!(x->value.name == y->value.name) || x->value.start_topic != y->value.start_topic) return false;
    } else {
      if (!(x->value.text == y->value.text) || x->value.topic != y->value.topic) return false;
    }
  }
  return true;
}

// Whether two documents hold the same topics and tables, as far as the
// compiled form carries them (titles up to its 255 bytes).
bool kpx_fuzz_models_equal(const KPXDocument& a, const KPXDocument& b) {
  if (a.topics.count != b.topics.count) return false;
  for (int i = 0; i < a.topics.count; ++i) {
    const KPXTopic* x = a.topic(i);
    const KPXTopic* y = b.topic(i);
    int title = x->title.length < kKPXCompiledMaxTitle ? x->title.length : kKPXCompiledMaxTitle;
    if (y->title.length != title || !y->title.equals_bytes(x->title.c_str(), title)) return false;
    if (!(x->properties.buffer == y->properties.buffer) || !(x->bytecode.buffer == y->bytecode.buffer)) return false;
    if (x->jy != y->jy || x->bgcolor != y->bgcolor || x->noprint != y->noprint || x->suppress != y->suppress ||
        x->ofptoc != y->ofptoc)
      return false;
  }
  return kpx_fuzz_entries_equal(a.contents, b.contents) && kpx_fuzz_entries_equal(a.index, b.index) &&
         kpx_fuzz_entries_equal(a.sections, b.sections);
}

// Writes the document, reads it back and aborts unless the model is the
// same; a document the format cannot hold must be refused by the writer.
void kpx_fuzz_round_trip(const KPXDocument& d) {
  Streng file;
  if (!write_compiled_document(d, &file)) return;
  KPXDocument back;
  if (!compiled_document_load(&back, &file)) std::abort();
  if (!kpx_fuzz_models_equal(d, back)) std::abort();
}

// Runs every topic's bytecode as a render starts it, and takes its text.
void kpx_fuzz_run_topics(KPXDocument* d) {
  for (int i = 0; i < d->topics.count; ++i) {
    KPXTopic* t = d->topic(i);
    d->topic_text(i);
    builtins_reset(d, i, (i & 1) != 0);
    run_state_reset(d);
    stream_run(d, &t->bytecode);
    for (int k = 0; k < kKPXBuiltinCount; ++k)
      if (d->builtin[k] != d->variables.get(String(kpx_builtin_name(k))) || d->builtin[k]->type != kpx_builtin_type(k))
        std::abort();
  }
  // Rendered into renditions, searched and highlighted as the viewer does.
  Canvas canvas;
  if (canvas.memory_dc_create_screen()) {
    d->canvas = &canvas;
    d->page_width = 600;
    for (int i = 0; i < d->topics.count; ++i) {
      render_topic(d, i, (i & 1) != 0);
      highlights_compute(d->topic(i)->rendition, String("a -b \"c d\" (e or f)"));
    }
    std::vector<SearchOccurrence> results;
    document_search(d, String("a or -b"), &results);
    d->canvas = nullptr;
  }
}

}  // namespace
