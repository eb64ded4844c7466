// The small records of a KPX document: the entries of its keyword index,
// contents and sections, hyperlinks, compiler warnings, one command with its
// parameters, and the layout records the renderer keeps while a topic is
// laid out (lists, open links, tables with their rows, columns and cells,
// width specifications, conditional levels).
//
// Colours are 32-bit words with red in the low byte, then green, then blue;
// a value above 0xFFFFFF (in practice -1) means no colour.
#pragma once

#include <climits>
#include <cstdint>

#include "core/tw_element_types.h"
#include "core/tw_stream.h"
#include "core/tw_string.h"
#include "core/tw_varstore.h"
#include "core/tw_vector.h"

// "Not given" for the int fields that use it (page width, bullet width).
constexpr int kKPXUnset = INT32_MIN;
// A table entry whose topic was never set.
constexpr int kKPXNoTopic = INT_MAX;

// One keyword of the index; the table's key is the text lower-cased.
struct KPXIndexKeyword {
  int y = 0;                // anchor position in the topic
  int topic = kKPXNoTopic;  // topic of the latest occurrence
  String text;              // as written
};

// One entry of the table of contents.
struct KPXTOCKeyword {
  int y = 0;
  int topic = kKPXNoTopic;
  String text;
};

// A named section: where it starts and where it ends.
struct KPXSection {
  String name;  // as written
  int start_y = 0;
  int start_topic = kKPXNoTopic;
  int end_y = 0;
  int end_topic = kKPXNoTopic;
};

// A hyperlink found while rendering: the artifacts first..last of the
// topic's rendition are its text.
struct KPXLink {
  String target;
  String text;               // collected only for the target "i"
  int suffix_artifact = -1;  // the printed page reference after the link
  int first_artifact = -1;
  int last_artifact = -1;
};

// An error found while compiling.
struct KPXCompilerWarning {
  int topic = 0;  // the topic being compiled, 0-based
  int code = 0;
  int position = -1;  // byte offset in the source; -1 without a scanner
  String message;
};

// One parameter of a command: a value, or a reference to a variable by
// name (an at sign and a name that was not a constant). A reference takes
// the variable's value when the command executes and keeps its name.
struct KPXParameter {
  Var value;
  String variable;

  bool is_variable() const { return !variable.is_empty(); }
};

TW_ELEMENT_TYPE_NAME(KPXIndexKeyword, "struct KPXIndexKeyword");
TW_ELEMENT_TYPE_NAME(KPXTOCKeyword, "struct KPXTOCKeyword");
TW_ELEMENT_TYPE_NAME(KPXSection, "struct KPXSection");
TW_ELEMENT_TYPE_NAME(KPXLink, "struct KPXLink");
TW_ELEMENT_TYPE_NAME(KPXCompilerWarning, "struct KPXCompilerWarning");
TW_ELEMENT_TYPE_NAME(KPXParameter, "struct KPXParameter");

// One parsed or decoded command.
struct KPXCommand {
  String name;
  uint8_t id = 0;  // 1..87
  PointerVector<KPXParameter> parameters;

  int count() const { return parameters.count; }
  // Parameter i, null when there is none.
  KPXParameter* at(int i) const { return parameters.at_or_null(i); }
  // The value of parameter i, null when there is none.
  Var* value(int i) const {
    KPXParameter* p = at(i);
    return p ? &p->value : nullptr;
  }
  void clear() {
    name.clear_keep_buffer();
    id = 0;
    parameters.clear();
  }
};

// A width: bounds in pixels, percent of the available width and character
// units, and the nominal share in percent.
struct KPXWidthSpec {
  int min_pixels = 0;
  int max_pixels = INT_MAX;
  int min_percent = 0;
  int max_percent = 100;
  int nominal_percent = 100;
  int min_chars = 0;  // 0 = none
  int max_chars = 0;  // 0 = none

  bool operator==(const KPXWidthSpec& o) const {
    return min_pixels == o.min_pixels && max_pixels == o.max_pixels && min_percent == o.min_percent &&
           max_percent == o.max_percent && nominal_percent == o.nominal_percent && min_chars == o.min_chars &&
           max_chars == o.max_chars;
  }
};

// An open list while rendering.
struct KPXList {
  int type = 0;                  // 1 bullets, 2 numbers
  int bullet_width = kKPXUnset;  // space for the bullet or number
  int font_height = 0;
  int saved_list_indent = 0;
  int item_number = 1;
  int bullet_x = 0;
  int spacing = 40;  // added to y at the start and at each item
};

// A link opened and not yet closed while rendering.
struct KPXOpenLink {
  int first_artifact = 0;
  String target;
  String text;
  bool saved_underline = false;
  int saved_text_color = -1;
};

// Four values of a table's sides: x1 left, y1 top, x2 right, y2 bottom.
struct KPXSides {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

struct KPXCell {
  Streng bytecode;
};

struct KPXRow {
  int height = 0;
  PointerVector<KPXCell> cells;
};

struct KPXColumn {
  int width = 0;      // computed
  int min_width = 0;  // computed
  int max_width = 0;  // computed
  KPXWidthSpec width_spec;
  Streng template_code;  // runs at the start of every cell of the column
  Streng header;         // the header cell
  Streng footer;         // the footer cell
};

TW_ELEMENT_TYPE_NAME(KPXCell, "struct KPXCell");
TW_ELEMENT_TYPE_NAME(KPXRow, "struct KPXRow");
TW_ELEMENT_TYPE_NAME(KPXColumn, "struct KPXColumn");

// A table while its command runs.
struct KPXTable {
  PointerVector<KPXRow> rows;
  PointerVector<KPXColumn> columns;
  KPXWidthSpec width;
  KPXSides margin;
  KPXSides spacing;
  KPXSides padding;
  int divider_x = 0;
  int divider_y = 0;
  KPXSides border;
  int nc = -1;            // -1: count the cells
  KPXSides border_color;  // black unless given
  bool has_footer = false;
  bool has_header = false;

  // Column i, made (with those before it) when missing.
  KPXColumn* column_get(int i) {
    if (i >= columns.count) columns.resize(i + 1);
    return columns.at_or_null(i);
  }
};

// One level of the conditional stack.
struct KPXCondition {
  bool active = false;   // the current branch's condition holds
  bool parent = true;    // the enclosing level was active
  bool plain = true;     // no elseif met at this level
  bool pending = false;  // no branch of this level has been active yet
};

TW_ELEMENT_TYPE_NAME(KPXList, "struct KPXList");
TW_ELEMENT_TYPE_NAME(KPXOpenLink, "struct KPXOpenLink");
TW_ELEMENT_TYPE_NAME(KPXTable, "struct KPXTable");
TW_ELEMENT_TYPE_NAME(KPXCondition, "struct KPXCondition");
