// The element types of the core library that the containers hold, and what
// the containers need to know of each beyond its own constructor, copy
// assignment and destructor: the name the bounds failure prints
// ("Vector<struct Point>[5]\r\nmax_index = 2") and, for a HashTable key, how
// it is hashed and compared.
//
// How an element is built, copied and destroyed is the element type's own
// business: a plain record is built by its member initialisers and copied as
// its bytes, a String starts empty and copies by assignment, a record of
// members copies member by member, and a container held as an element starts
// empty and copies through its own assign. A type whose copy must do
// something else (copy nothing, or refuse) says so in its copy assignment,
// and every container kind follows it.
//
// This table names the core library's element types whose headers do not
// name them themselves, and the containers of containers. Each later
// subsystem names its own element types with TW_ELEMENT_TYPE_NAME beside
// their definitions and instantiates its containers in its own sources, as
// tw_element_types.cpp does for the core's.
#pragma once

#include <string>

#include "core/tw_datetime.h"
#include "core/tw_geometry.h"
#include "core/tw_hashtable.h"
#include "core/tw_html_escape.h"
#include "core/tw_net_records.h"
#include "core/tw_stream.h"
#include "core/tw_vector.h"

// ---- Names: spelled as the system's run-time type information spells them ----

TW_ELEMENT_TYPE_NAME(Point, "struct Point");
TW_ELEMENT_TYPE_NAME(Size, "struct Size");
TW_ELEMENT_TYPE_NAME(Rect, "struct Rect");
TW_ELEMENT_TYPE_NAME(DateTime, "class DateTime");
TW_ELEMENT_TYPE_NAME(FTP_DirectoryEntry, "struct FTP_DirectoryEntry");
TW_ELEMENT_TYPE_NAME(Streng, "class Streng");
TW_ELEMENT_TYPE_NAME(HTML_EncodedChar, "struct HTML_EncodedChar");

// A struct template with its arguments: "struct DNS_Cache_Data<class String>".
inline std::string element_type_struct_template_name(const char* kind, const std::string& arguments) {
  std::string text = element_type_template_name(kind, arguments);
  return text.replace(0, 5, "struct");
}

// Containers held as elements: tables of tables, arrays held by pointer.
template <class V, class K>
struct ElementTypeName<HashTable<V, K>> {
  static const char* name() {
    static const std::string text =
        element_type_template_name("HashTable", std::string(element_type_name<V>()) + ", " + element_type_name<K>());
    return text.c_str();
  }
};

template <class T>
struct ElementTypeName<Array<T>> {
  static const char* name() {
    static const std::string text = element_type_template_name("Array", element_type_name<T>());
    return text.c_str();
  }
};
