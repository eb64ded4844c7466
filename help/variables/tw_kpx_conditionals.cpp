// Conditionals gate output only: every level of the stack holds whether
// its current branch holds (active), whether its enclosing level was active
// (parent), whether no elseif was met yet (plain) and whether no branch has
// been active yet (pending). Variable, state and positioning commands act
// in inactive branches too.
#include "core/tw_compare.h"
#include "help/model/tw_kpx_document.h"
#include "help/variables/tw_kpx_execute.h"
#include "help/variables/tw_kpx_handlers.h"
#include "help/variables/tw_kpx_variables.h"

namespace {

void conditional_push(KPXDocument* d, bool condition) {
  const KPXCondition* top = d->conditions.last();
  KPXCondition level;
  level.parent = !top || (top->active && top->parent);
  level.active = level.parent && condition;
  level.plain = true;
  level.pending = !level.active;
  d->conditions.push(level);
}

// The innermost level; reports the tag without a matching if when there is
// none.
KPXCondition* conditional_top(KPXDocument* d, const char* tag) {
  KPXCondition* top = d->conditions.last();
  if (!top) render_error(d, "Unexpected \\%s tag encountered.  No matching \\%s statement was found.", tag, "if");
  return top;
}

// if with the comparison of the two parameters; nothing when one is
// missing.
bool conditional_compare(KPXDocument* d, KPXCommand* c, int op) {
  const Var* left = c->value(0);
  const Var* right = c->value(1);
  if (left && right) conditional_push(d, left->compare(op, *right));
  return true;
}

}  // namespace

bool kpx_if_run(KPXDocument* d, KPXCommand* c) {
  conditional_push(d, kpx_param_bool(*c, 0));
  return true;
}

bool kpx_elseif_run(KPXDocument* d, KPXCommand* c) {
  KPXCondition* top = conditional_top(d, "elseif");
  if (!top) return true;
  top->plain = false;
  bool open = top->parent && !top->active && top->pending;
  top->active = open && kpx_param_bool(*c, 0);
  if (top->active) top->pending = false;
  return true;
}

bool kpx_else_run(KPXDocument* d, KPXCommand* c) {
  KPXCondition* top = conditional_top(d, "else");
  if (!top) return true;
  if (top->plain) {
    top->active = !top->active;
  } else {
    top->active = top->parent && !top->active && top->pending;
    if (top->active) top->pending = false;
  }
  return true;
}

bool kpx_endif_run(KPXDocument* d, KPXCommand* c) {
  if (conditional_top(d, "endif")) d->conditions.remove_last();
  return true;
}

bool kpx_ifeq_run(KPXDocument* d, KPXCommand* c) { return conditional_compare(d, c, kCompareEqual); }
bool kpx_ifne_run(KPXDocument* d, KPXCommand* c) { return conditional_compare(d, c, kCompareNotEqual); }
bool kpx_ifle_run(KPXDocument* d, KPXCommand* c) { return conditional_compare(d, c, kCompareLessOrEqual); }
bool kpx_ifge_run(KPXDocument* d, KPXCommand* c) { return conditional_compare(d, c, kCompareGreaterOrEqual); }
bool kpx_iflt_run(KPXDocument* d, KPXCommand* c) { return conditional_compare(d, c, kCompareLess); }
bool kpx_ifgt_run(KPXDocument* d, KPXCommand* c) { return conditional_compare(d, c, kCompareGreater); }

bool kpx_hide_run(KPXDocument* d, KPXCommand* c) {
  bool hide = kpx_param_bool(*c, 0);
  Var* current = d->builtin[kKPXVarHide];
  if (!current) {
    String name(kpx_builtin_name(kKPXVarHide));
    current = d->variables.get_or_add(name);
    builtin_type_keep(name, current);
    d->builtin[kKPXVarHide] = current;
  }
  if (current->to_bool() == hide) return true;
  emit_content(d);
  current->set_bool(hide);
  return true;
}
