/*
 * Translates between a built-in variable's number, its name and the type of its value. Names come
 * straight from an array, while the way back goes through a hash table filled from that same
 * array, so the two directions cannot disagree. A number out of range gives an empty name, and an
 * unknown name gives -1.
 */
#include "help/model/tw_kpx_builtins.h"

#include "core/tw_hashtable.h"
#include "core/tw_var.h"

namespace {

// The order must match KPXBuiltin entry for entry. Too few names would still compile and leave
// null pointers at the end.
const char* const kBuiltinNames[kKPXBuiltinCount] = {
    "aligny",    "b",         "charset",   "cellb",    "colorb",   "colorf",   "cx",      "cy",        "face",
    "fs",        "hide",      "ih",        "il",       "ir",       "it",       "j",       "linkcolor", "ls",
    "printing",  "strike",    "tabd",      "tabi",     "ul",       "doctopic", "docpara", "docline",   "docchar",
    "topicpara", "topicline", "topicchar", "paraline", "parachar", "linechar", "tab0",    "tab1",      "tab2",
    "tab3",      "tab4",      "tab5",      "tab6",     "tab7",     "tab8",     "tab9",
};

const HashTable<int, String>& builtins_by_name() {
  // Built on the first lookup and shared, unchanged, by later ones.
  static const HashTable<int, String> table = [] {
    HashTable<int, String> t;
    t.reset_for(kKPXBuiltinCount);
    for (int i = 0; i < kKPXBuiltinCount; ++i) t.set(String(kBuiltinNames[i]), i);
    return t;
  }();
  return table;
}

}  // namespace

const char* kpx_builtin_name(int builtin) {
  return builtin >= 0 && builtin < kKPXBuiltinCount ? kBuiltinNames[builtin] : "";
}

int kpx_builtin_find(const String& name) {
  const int* found = builtins_by_name().get(name);
  return found ? *found : -1;
}

uint32_t kpx_builtin_type(int builtin) {
  switch (builtin) {
    case kKPXVarBold:
    case kKPXVarHide:
    case kKPXVarItalic:
    case kKPXVarPrinting:
    case kKPXVarStrike:
    case kKPXVarUnderline: return kVarBool;
    case kKPXVarFontSize:
    case kKPXVarLineSpacing: return kVarDouble;
    case kKPXVarFace: return kVarString;
    // Colours, positions, tab stops and counters land here, as does a number outside the enum.
    default: return kVarInt;
  }
}
