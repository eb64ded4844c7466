/*
 * Defines the constant table of KPX commands and the two ways into it. The lookup by id is plain
 * array indexing, so it relies on the row order; the lookup by name goes through a hash table
 * filled from the same rows on its first call. Both hand out pointers into the constant table, so
 * a command found either way is the same object and callers own nothing. A new command needs a row
 * at the end, an enum value with the next id and a larger kKPXCommandCount.
 */
#include "help/commands/tw_kpx_commands.h"

#include "core/tw_hashtable.h"
#include "help/render/tw_kpx_render_handlers.h"
#include "help/variables/tw_kpx_handlers.h"

// The table. The compile-time commands and the table's markers have no
// handler; the layout commands' handlers are the renderer's.
const KPXCommandInfo kpx_command_table[kKPXCommandCount] = {
    {"b", 1, kpx_style_run, "b"},
    {"it", 2, kpx_style_run, "b"},
    {"ul", 3, kpx_style_run, "b"},
    {"charset", 4, kpx_style_run, "n"},
    {"colorb", 5, kpx_style_run, "s"},
    {"colorf", 6, kpx_style_run, "s"},
    {"face", 7, kpx_style_run, "s"},
    {"fs", 8, kpx_style_run, "n"},
    {"fsp", 9, kpx_style_run, "n"},
    {"fsr", 10, kpx_style_run, "n"},
    {"strike", 11, kpx_style_run, "b"},
    {"hide", 12, kpx_hide_run, "b"},
    {"adjx", 13, kpx_position_run, "rn"},
    {"adjxy", 14, kpx_position_run, "rnrn"},
    {"adjy", 15, kpx_position_run, "rn"},
    {"cr", 16, kpx_position_run, ""},
    {"ff", 17, kpx_position_run, ""},
    {"lb", 18, kpx_position_run, ""},
    {"popxy", 19, kpx_position_run, ""},
    {"pushxy", 20, kpx_position_run, "nn"},
    {"setx", 21, kpx_position_run, "rn"},
    {"setxy", 22, kpx_position_run, "rnrn"},
    {"sety", 23, kpx_position_run, "rn"},
    {"tab", 24, kpx_position_run, ""},
    {"ih", 25, kpx_position_run, "n"},
    {"il", 26, kpx_position_run, "n"},
    {"ir", 27, kpx_position_run, "n"},
    {"j", 28, kpx_style_run, "n"},
    {"ls", 29, kpx_position_run, "n"},
    {"para", 30, kpx_position_run, ""},
    {"index", 31, kpx_structure_run, "rs"},
    {"link", 32, kpx_structure_run, "s"},
    {"topic", 33, nullptr, "s"},
    {"section", 34, kpx_structure_run, "s"},
    {"toc", 35, kpx_structure_run, "rs"},
    {"table", 36, kpx_table_run, "s*"},
    {"tc", 37, nullptr, ""},
    {"tr", 38, nullptr, ""},
    {"tend", 39, nullptr, ""},
    {"add", 40, kpx_add_run, "v?"},
    {"and", 41, kpx_and_run, "vb"},
    {"div", 42, kpx_div_run, "v?"},
    {"get", 43, kpx_get_run, "?"},
    {"kill", 44, kpx_kill_run, "v"},
    {"mul", 45, kpx_mul_run, "v?"},
    {"neg", 46, kpx_neg_run, "v"},
    {"or", 47, kpx_or_run, "vb"},
    {"set", 48, kpx_set_run, "v?"},
    {"str", 49, kpx_str_run, "v"},
    {"sub", 50, kpx_sub_run, "v?"},
    {"xor", 51, kpx_xor_run, "vb"},
    {"var", 52, kpx_var_run, "v?"},
    {"else", 53, kpx_else_run, ""},
    {"elseif", 54, kpx_elseif_run, "b"},
    {"endif", 55, kpx_endif_run, ""},
    {"if", 56, kpx_if_run, "b"},
    {"ifeq", 57, kpx_ifeq_run, "??"},
    {"ifge", 58, kpx_ifge_run, "??"},
    {"ifgt", 59, kpx_ifgt_run, "??"},
    {"ifle", 60, kpx_ifle_run, "??"},
    {"iflt", 61, kpx_iflt_run, "??"},
    {"ifne", 62, kpx_ifne_run, "??"},
    {"flush", 63, kpx_position_run, ""},
    {"parse", 64, kpx_parse_run, "rs"},
    {"bitmap", 65, kpx_drawing_run, "rnrnrnrs"},
    {"brush", 66, kpx_drawing_run, "ns"},
    {"block", 67, kpx_drawing_run, "rnrnnn"},
    {"circle", 68, kpx_drawing_run, "rnnn"},
    {"disk", 69, kpx_drawing_run, "rnnn"},
    {"ellipse", 70, kpx_drawing_run, "rnrnnn"},
    {"line", 71, kpx_drawing_run, "rnrnnn"},
    {"oval", 72, kpx_drawing_run, "rnrnnn"},
    {"pen", 73, kpx_drawing_run, "n?n"},
    {"rect", 74, kpx_drawing_run, "rnrnnn"},
    {"list", 75, kpx_structure_run, "ns"},
    {"li", 76, kpx_structure_run, ""},
    {"th", 77, nullptr, ""},
    {"tf", 78, nullptr, ""},
    {"num", 79, kpx_num_run, "v"},
    {"const", 80, nullptr, "v?"},
    {"load", 81, nullptr, "s"},
    {"linkcolor", 82, kpx_style_run, "s"},
    {"keep", 83, kpx_drawing_run, "b"},
    {"cellb", 84, kpx_style_run, "s"},
    {"", 85, nullptr, "n"},
    {"fontsel", 86, kpx_fontsel_run, "vs*"},
    {"aligny", 87, kpx_style_run, "n"},
};

namespace {

// The named commands by name, 110 chains, made at first use. The unnamed
// command is left out: a name is never empty.
const HashTable<const KPXCommandInfo*, String>& commands_by_name() {
  // The lambda runs once, when control first reaches this line, and concurrent first calls wait
  // for it to finish. The finished table is const, so later lookups only read it.
  static const HashTable<const KPXCommandInfo*, String> table = [] {
    HashTable<const KPXCommandInfo*, String> t;
    t.reset_buckets(110);
    // The loop variable has to stay a reference: its address is stored, and the address of a copy
    // would dangle after the loop. The name test needs a non-null name in each row. A row missing
    // from the initializer list would still compile, filled with zeros, and its null name would be
    // read here.
    for (const KPXCommandInfo& info : kpx_command_table)
      if (info.name[0]) t.set(String(info.name), &info);
    return t;
  }();
  return table;
}

}  // namespace

const KPXCommandInfo* kpx_command_find(const String& name) {
  // The table stores pointers, and get returns the address of the stored pointer, hence the two
  // levels. It is null for an unknown name and must be tested before it is dereferenced.
  const KPXCommandInfo* const* found = commands_by_name().get(name);
  return found ? *found : nullptr;
}

const KPXCommandInfo* kpx_command_find_cstr(const char* name) { return kpx_command_find(String(name)); }

const KPXCommandInfo* kpx_command_info(int id) {
  // Id 1 gives row 0 and id 87 gives row 86; 0, 88 and negative ids give null. The range test lets
  // callers pass an id byte straight from bytecode, where values up to 255 can occur.
  return id >= 1 && id <= kKPXCommandCount ? &kpx_command_table[id - 1] : nullptr;
}
