/*
 * Gives topics deep copies: the constructor and the assignment both list the fields by hand and
 * leave the rendition to drawing_list_copy, because its records are held by unique_ptr, so a field
 * added to the class has to be added in both lists.
 */
#include "help/model/tw_kpx_topic.h"

#include <memory>

void drawing_list_copy(DrawingList* out, const DrawingList& from) {
  // Without this test, clearing out would also empty from when both are the same list.
  if (out == &from) return;
  out->clear();
  out->records.reserve(from.records.size());
  // A null record stays null, so record numbers, which links use to name their artifacts, still
  // match.
  for (const std::unique_ptr<DrawingRecord>& r : from.records)
    out->records.push_back(r ? std::make_unique<DrawingRecord>(*r) : nullptr);
  out->extent = from.extent;
}

KPXTopic::KPXTopic(const KPXTopic& other)
    : first_page(other.first_page),
      jy(other.jy),
      suppress(other.suppress),
      noprint(other.noprint),
      ofptoc(other.ofptoc),
      bytecode(other.bytecode),
      bgcolor(other.bgcolor),
      links(other.links),
      title(other.title),
      anchors(other.anchors),
      page_list(other.page_list),
      properties(other.properties),
      total_printed_height(other.total_printed_height) {
  drawing_list_copy(&rendition, other.rendition);
}

KPXTopic& KPXTopic::operator=(const KPXTopic& other) {
  if (this == &other) return *this;
  first_page = other.first_page;
  jy = other.jy;
  suppress = other.suppress;
  noprint = other.noprint;
  ofptoc = other.ofptoc;
  bytecode = other.bytecode;
  drawing_list_copy(&rendition, other.rendition);
  bgcolor = other.bgcolor;
  links = other.links;
  title = other.title;
  anchors = other.anchors;
  page_list = other.page_list;
  properties = other.properties;
  total_printed_height = other.total_printed_height;
  return *this;
}
