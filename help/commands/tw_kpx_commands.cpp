#include "help/commands/tw_kpx_commands.h"

#include "core/tw_hashtable.h"
#include "help/variables/tw_kpx_handlers.h"

// The table. The handlers here are those of the variables, the
// conditionals, get, hide and fontsel; the compile-time commands and the
// table's markers have none.
const KPXCommandInfo kpx_command_table[kKPXCommandCount] = {
    {"b", 1, nullptr, "b"},
    {"it", 2, nullptr, "b"},
    {"ul", 3, nullptr, "b"},
    {"charset", 4, nullptr, "n"},
    {"colorb", 5, nullptr, "s"},
    {"colorf", 6, nullptr, "s"},
    {"face", 7, nullptr, "s"},
    {"fs", 8, nullptr, "n"},
    {"fsp", 9, nullptr, "n"},
    {"fsr", 10, nullptr, "n"},
    {"strike", 11, nullptr, "b"},
    {"hide", 12, kpx_hide_run, "b"},
    {"adjx", 13, nullptr, "rn"},
    {"adjxy", 14, nullptr, "rnrn"},
    {"adjy", 15, nullptr, "rn"},
    {"cr", 16, nullptr, ""},
    {"ff", 17, nullptr, ""},
    {"lb", 18, nullptr, ""},
    {"popxy", 19, nullptr, ""},
    {"pushxy", 20, nullptr, "nn"},
    {"setx", 21, nullptr, "rn"},
    {"setxy", 22, nullptr, "rnrn"},
    {"sety", 23, nullptr, "rn"},
    {"tab", 24, nullptr, ""},
    {"ih", 25, nullptr, "n"},
    {"il", 26, nullptr, "n"},
    {"ir", 27, nullptr, "n"},
    {"j", 28, nullptr, "n"},
    {"ls", 29, nullptr, "n"},
    {"para", 30, nullptr, ""},
    {"index", 31, nullptr, "rs"},
    {"link", 32, nullptr, "s"},
    {"topic", 33, nullptr, "s"},
    {"section", 34, nullptr, "s"},
    {"toc", 35, nullptr, "rs"},
    {"table", 36, nullptr, "s*"},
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
    {"flush", 63, nullptr, ""},
    {"parse", 64, nullptr, "rs"},
    {"bitmap", 65, nullptr, "rnrnrnrs"},
    {"brush", 66, nullptr, "ns"},
    {"block", 67, nullptr, "rnrnnn"},
    {"circle", 68, nullptr, "rnnn"},
    {"disk", 69, nullptr, "rnnn"},
    {"ellipse", 70, nullptr, "rnrnnn"},
    {"line", 71, nullptr, "rnrnnn"},
    {"oval", 72, nullptr, "rnrnnn"},
    {"pen", 73, nullptr, "n?n"},
    {"rect", 74, nullptr, "rnrnnn"},
    {"list", 75, nullptr, "ns"},
    {"li", 76, nullptr, ""},
    {"th", 77, nullptr, ""},
    {"tf", 78, nullptr, ""},
    {"num", 79, kpx_num_run, "v"},
    {"const", 80, nullptr, "v?"},
    {"load", 81, nullptr, "s"},
    {"linkcolor", 82, nullptr, "s"},
    {"keep", 83, nullptr, "b"},
    {"cellb", 84, nullptr, "s"},
    {"", 85, nullptr, "n"},
    {"fontsel", 86, kpx_fontsel_run, "vs*"},
    {"aligny", 87, nullptr, "n"},
};

namespace {

// The named commands by name, 110 chains, made at first use. The unnamed
// command is left out: a name is never empty.
const HashTable<const KPXCommandInfo*, String>& commands_by_name() {
  static const HashTable<const KPXCommandInfo*, String> table = [] {
    HashTable<const KPXCommandInfo*, String> t;
    t.reset_buckets(110);
    for (const KPXCommandInfo& info : kpx_command_table)
      if (info.name[0]) t.set(String(info.name), &info);
    return t;
  }();
  return table;
}

}  // namespace

const KPXCommandInfo* kpx_command_find(const String& name) {
  const KPXCommandInfo* const* found = commands_by_name().get(name);
  return found ? *found : nullptr;
}

const KPXCommandInfo* kpx_command_find_cstr(const char* name) { return kpx_command_find(String(name)); }

const KPXCommandInfo* kpx_command_info(int id) {
  return id >= 1 && id <= kKPXCommandCount ? &kpx_command_table[id - 1] : nullptr;
}
