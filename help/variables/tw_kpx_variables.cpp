/*
 * Carries out the commands that create, change, print and remove variables, and sets up the
 * built-in ones. Handlers that change a variable find it through variables_target by the name in
 * the first parameter, then call builtin_type_keep so that a built-in returns to its own type. The
 * arithmetic and logical handlers share variables_operate; neg, num and str share
 * variables_change. builtins_reset also fills the document's builtin pointers, through which the
 * output gate reads hide without a lookup by name.
 */
#include "help/variables/tw_kpx_variables.h"

#include "draw/tw_canvas.h"
#include "help/commands/tw_kpx_commands.h"
#include "help/variables/tw_kpx_execute.h"
#include "help/variables/tw_kpx_handlers.h"
#include "system/tw_gdi_font.h"

namespace {

// Room the variables table is set up with before the first built-in.
constexpr int kVariablesInitialRoom = 64;
constexpr int kVariablesLinkColor = 0x8000;

// The variable a command names in its first parameter. Reports and yields
// null when the parameter is no reference, or (unless create) when the
// variable does not exist.
Var* variables_target(KPXDocument* d, KPXCommand* c, bool create) {
  // Yields the variable in the table, not the copy that command_read put into the parameter; a
  // change to that copy would be lost with the command.
  KPXParameter* p = c->at(0);
  if (!p || !p->is_variable()) {
    render_error(d, "Parameter #%d of command \"%s\" must be a variable.", 1, c->name.c_str());
    return nullptr;
  }
  if (create) {
    Var* v = d->variables.get_or_add(p->variable);
    // v is used after this call, and the builtin table holds pointers of the same kind, so
    // rehashing must leave the Var objects where they are.
    d->variables.rehash_if_loaded(4, 2.5);
    return v;
  }
  return variable_get(d, p->variable);
}

// Needs a first parameter, as at(0) is not tested here; a successful variables_target has already
// shown that there is one.
const String& variables_name(const KPXCommand& c) { return c.at(0)->variable; }

// Runs a Var operation of the variable with the command's value; a missing
// value does nothing.
bool variables_operate(KPXDocument* d, KPXCommand* c, bool (Var::*operation)(const Var&)) {
  Var* target = variables_target(d, c, false);
  if (!target) return false;
  // The operation's own result is ignored, so of the failures here only a bad target stops the
  // topic.
  if (const Var* value = c->value(1)) {
    (target->*operation)(*value);
    builtin_type_keep(variables_name(*c), target);
  }
  return true;
}

// Runs a Var operation without argument on the variable.
template <class F>
bool variables_change(KPXDocument* d, KPXCommand* c, F change) {
  Var* target = variables_target(d, c, false);
  if (!target) return false;
  change(target);
  builtin_type_keep(variables_name(*c), target);
  return true;
}

// Sets a built-in to a value of its type and returns it.
Var* variables_builtin_set(KPXDocument* d, int k) {
  Var* v = d->variables.get_or_add(String(kpx_builtin_name(k)));
  d->builtin[k] = v;
  return v;
}

}  // namespace

Var* variable_get(KPXDocument* d, const String& name) {
  Var* v = d->variables.get(name);
  if (!v) render_error(d, "Unknown variable: %s", name.c_str());
  return v;
}

void builtin_type_keep(const String& name, Var* value) {
  int k = kpx_builtin_find(name);
  // A negative index means a user variable, which may take on any type.
  if (k < 0) return;
  uint32_t type = kpx_builtin_type(k);
  if (value->type != type) value->change_type(type);
}

void builtins_reset(KPXDocument* d, int topic, bool printing) {
  d->variables.reserve(kVariablesInitialRoom);
  // Half an inch in canvas units: at 96 dpi tabd is 48, which puts tab 0 at 48 and tab 1 at 96.
  int tabd = d->canvas ? static_cast<int>(d->canvas->dpi_y_get() * 0.5) : 0;
  for (int k = 0; k < kKPXBuiltinCount; ++k) {
    Var* v = variables_builtin_set(d, k);
    switch (k) {
      case kKPXVarCellBack:
      case kKPXVarColorBack: v->set_int(-1); break;
      case kKPXVarFace: v->set_string(d->default_face); break;
      // A default size of 10 is stored as 200.
      case kKPXVarFontSize: v->set_double(d->default_size * 20); break;
      case kKPXVarIndentLeft: v->set_int(d->default_indent_left); break;
      case kKPXVarIndentRight: v->set_int(d->default_indent_right); break;
      case kKPXVarLinkColor: v->set_int(kVariablesLinkColor); break;
      case kKPXVarLineSpacing: v->set_double(1.0); break;
      case kKPXVarPrinting: v->set_bool(printing); break;
      case kKPXVarTabDistance: v->set_int(tabd); break;
      case kKPXVarDocTopic: v->set_int(topic); break;
      default:
        // This test comes before the one on type, so any built-in placed after kKPXVarTab0 without
        // a case of its own is set up as a tab stop.
        if (k >= kKPXVarTab0)
          v->set_int((k - kKPXVarTab0 + 1) * tabd);
        else if (kpx_builtin_type(k) == kVarBool)
          v->set_bool(false);
        else
          v->set_int(0);
        break;
    }
  }
  d->variables.rehash_if_loaded(4, 2.5);
}

// ---- Handlers ----

bool kpx_get_run(KPXDocument* d, KPXCommand* c) {
  const Var* v = c->value(0);
  if (!v) return false;
  // Suppressed output succeeds before the size check, so text that is not shown cannot end the
  // topic by reaching the limit.
  if (!output_active(d)) return true;
  String text = v->to_string();
  // The sum is made in 64 bits because two int lengths could overflow an int.
  if (static_cast<int64_t>(d->pending_text.length) + text.length > kKPXMaxPendingText) {
    render_error(d, "The text of the topic exceeds %d bytes.", kKPXMaxPendingText);
    return false;
  }
  text_append_string(d, text);
  return true;
}

bool kpx_var_run(KPXDocument* d, KPXCommand* c) {
  const Var* value = c->value(1);
  // Tested before variables_target, so a var without a value fails without leaving a new variable
  // behind.
  if (!value) return false;
  Var* target = variables_target(d, c, true);
  if (!target) return false;
  *target = *value;
  builtin_type_keep(variables_name(*c), target);
  return true;
}

bool kpx_set_run(KPXDocument* d, KPXCommand* c) {
  Var* target = variables_target(d, c, false);
  if (!target) return false;
  const Var* value = c->value(1);
  // Without a value the variable stays as it is and the topic goes on.
  if (!value) return true;
  if (value->type != target->type)
    render_error(d, "Only %s values can be assigned to the variable \"%s\", not %s values.",
                 Var::type_name(target->type), variables_name(*c).c_str(), Var::type_name(value->type));
  *target = *value;
  builtin_type_keep(variables_name(*c), target);
  return true;
}

bool kpx_add_run(KPXDocument* d, KPXCommand* c) {
  // Adding to a text appends: a text that would grow past its limit stays
  // as it is.
  const Var* target = d->variables.get(c->at(0) ? c->at(0)->variable : String());
  const Var* value = c->value(1);
  // Only a variable held as text is limited, and a result of exactly 1048576 bytes still fits. An
  // unknown name passes silently here, because variables_operate reports it below.
  if (target && value && target->storage == kVarStorageString &&
      static_cast<int64_t>(target->text.length) + value->to_string().length > kKPXMaxVariableText) {
    render_error(d, "The variable \"%s\" cannot hold more than %d bytes.", variables_name(*c).c_str(),
                 kKPXMaxVariableText);
    return true;
  }
  return variables_operate(d, c, &Var::add);
}
bool kpx_sub_run(KPXDocument* d, KPXCommand* c) { return variables_operate(d, c, &Var::subtract); }
bool kpx_mul_run(KPXDocument* d, KPXCommand* c) { return variables_operate(d, c, &Var::multiply); }
bool kpx_div_run(KPXDocument* d, KPXCommand* c) { return variables_operate(d, c, &Var::divide); }
bool kpx_and_run(KPXDocument* d, KPXCommand* c) { return variables_operate(d, c, &Var::logical_and); }
bool kpx_or_run(KPXDocument* d, KPXCommand* c) { return variables_operate(d, c, &Var::logical_or); }
bool kpx_xor_run(KPXDocument* d, KPXCommand* c) { return variables_operate(d, c, &Var::logical_xor); }

bool kpx_neg_run(KPXDocument* d, KPXCommand* c) {
  return variables_change(d, c, [](Var* v) { v->negate(); });
}

bool kpx_num_run(KPXDocument* d, KPXCommand* c) {
  return variables_change(d, c, [](Var* v) { v->change_type(kVarDouble); });
}

bool kpx_str_run(KPXDocument* d, KPXCommand* c) {
  // On a built-in of another type the conversion does not last: builtin_type_keep turns the value
  // back at once.
  return variables_change(d, c, [](Var* v) { v->change_type(kVarString); });
}

bool kpx_kill_run(KPXDocument* d, KPXCommand* c) {
  Var* target = variables_target(d, c, false);
  if (!target) return false;
  const String& name = variables_name(*c);
  // The layout reads the built-ins all the time: they stay.
  if (kpx_builtin_find(name) >= 0) {
    // Returning true after the report lets the rest of the topic run.
    render_error(d, "The built-in variable \"%s\" cannot be killed.", name.c_str());
    return true;
  }
  // name belongs to the command's parameter and not to the table entry, so it outlives the
  // removal.
  d->variables.remove_entry(d->variables.find_entry(name));
  return true;
}

bool kpx_fontsel_run(KPXDocument* d, KPXCommand* c) {
  int n = c->count();
  if (n < 2) return true;
  // The last parameter is the fallback and is not tested for being installed; those between it and
  // the variable are tried in order. With faces A, B and C the result is A if installed, else B if
  // installed, else C.
  String chosen = kpx_param_text(*c, n - 1);
  for (int i = 1; i < n - 1; ++i) {
    String face = kpx_param_text(*c, i);
    if (font_face_installed(face.c_str())) {
      chosen.take(face);
      break;
    }
  }
  Var* target = variables_target(d, c, true);
  if (!target) return false;
  target->string_take(chosen);
  builtin_type_keep(variables_name(*c), target);
  return true;
}
