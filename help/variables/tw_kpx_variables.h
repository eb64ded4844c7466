// The variables of a running KPX document. User variables are made by var
// and live until the document is reset; the built-in variables hold the
// renderer's layout state and are set back by builtins_reset at the start
// of every topic render. A built-in always keeps its type: a value of
// another type given to it is converted, and kill refuses it, so the
// layout always reads a value of the kind it expects.
#pragma once

#include "help/model/tw_kpx_document.h"

// The variable of that exact name; when absent reports "Unknown variable:
// %s" and yields null.
Var* variable_get(KPXDocument* document, const String& name);

// Creates or resets every built-in variable for a render of topic (in the
// order of KPXBuiltin) and points the document's built-in table at their
// values. tabd is half the measuring canvas's vertical resolution (0
// without a canvas), tab k is (k + 1) x tabd.
void builtins_reset(KPXDocument* document, int topic, bool printing);

// Puts a built-in variable of that name back to its own type after a
// command changed it; other names are left alone.
void builtin_type_keep(const String& name, Var* value);
