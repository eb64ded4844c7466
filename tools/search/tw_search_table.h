// Searching and replacing in one column of a table, a cell at a time: the
// cells are read and written through the table's own members, the walk
// goes down from the focused row and wraps once to the top.
#pragma once

#include <cstdint>

#include "tools/search/tw_search_window.h"

class TableControl;

// One replacement run over a column with the settings: every occurrence at
// once (or only the first), or one at a time asking before each ("Undo
// All" puts every changed cell back as it was when the run began). The
// end is said over the table's window; `run` counts what happened. A
// read-only column, or one whose cells are chosen from a list, is not
// replaced into.
SearchRunResult search_in_table_column(SearchSettings& settings, TableControl& table, int32_t column,
                                       ControlSearchRun& run);
