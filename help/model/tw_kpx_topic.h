// KPXTopic: one topic of a KPX document: its compiled content (bytecode),
// its title and property text, the layout fields its properties set, and
// what rendering and printing leave on it (the rendition, links, anchors
// and printed pages).
#pragma once

#include <vector>

#include "core/tw_hashtable.h"
#include "core/tw_stream.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"
#include "draw/tw_drawing_list.h"
#include "help/model/tw_kpx_records.h"

// The background of a topic that gives none.
constexpr int kKPXTopicDefaultBackground = 0xFFFFFF;

class KPXTopic {
 public:
  int first_page = 0;     // of the printout, 0-based (printing)
  int jy = 0;             // 0 top, 1 centred, 2 bottom
  bool suppress = false;  // no page numbers on its printed pages
  bool noprint = false;   // left out of printing and of the printed contents
  bool ofptoc = false;    // title left out of the printed table of contents
  Streng bytecode;
  DrawingList rendition;                     // empty until rendered
  int bgcolor = kKPXTopicDefaultBackground;  // -1 when the property gives no colour
  PointerVector<KPXLink> links;
  String title;
  // y of each anchor in the rendition; key "i:", "s:" or "toc:" and the
  // name lower-cased.
  HashTable<int, String> anchors;
  std::vector<int> page_list;  // heights of the printed pages, in twips
  Streng properties;           // the property text of its topic command
  int total_printed_height = 0;

  KPXTopic() = default;
  // Copies every field; the rendition's records are copied one by one.
  KPXTopic(const KPXTopic& other);
  KPXTopic& operator=(const KPXTopic& other);
};

TW_ELEMENT_TYPE_NAME(KPXTopic, "class KPXTopic");

// Makes out a copy of the drawing list's records and extent.
void drawing_list_copy(DrawingList* out, const DrawingList& from);
