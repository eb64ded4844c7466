/*
 * Turns topic bytecode into variable changes and pending text. stream_run alternates command_read,
 * which fills in variable references, with command_execute, which passes the command to its
 * handler; the first false from either ends the loop. Text from handlers and from render_error
 * gathers in the document's pending_text, and only while output_active holds. The gate is read at
 * the moment of appending, so a change to hide or to the conditional stack affects later text
 * only.
 */
#include "help/variables/tw_kpx_execute.h"

#include "help/commands/tw_kpx_commands.h"
#include "help/compiler/tw_kpx_bytecode.h"
#include "help/properties/tw_kpx_properties.h"

bool command_read(KPXDocument* d, ByteStream* stream, KPXCommand* command) {
  if (!bytecode_command_decode(stream, command)) return false;
  for (int i = 0; i < command->count(); ++i) {
    KPXParameter* p = command->at(i);
    if (!p->is_variable()) continue;
    // The lookup happens as each command is read, not once for the stream, so a get placed after a
    // set sees the new value.
    if (const Var* v = d->variables.get(p->variable)) {
      p->value = *v;
    } else if (command->id != kKPXVar && command->id != kKPXFontSel) {
      render_error(d, "Unknown variable: %s", p->variable.c_str());
      return false;
    }
  }
  return true;
}

bool command_execute(KPXDocument* d, KPXCommand* command) {
  const KPXCommandInfo* info = kpx_command_info(command->id);
  if (!info) return false;
  if (!info->handler) return true;
  return info->handler(d, command);
}

bool stream_run(KPXDocument* d, Streng* bytecode) {
  bytecode->seek(0);
  Streng* outer = d->run_stream;
  d->run_stream = bytecode;
  KPXCommand command;
  bool ok = true;
  while (ok && bytecode->pos < bytecode->buffer.length)
    ok = command_read(d, bytecode, &command) && command_execute(d, &command);
  // The enclosing stream is put back after a failure too, so a nested run leaves run_stream as it
  // found it.
  d->run_stream = outer;
  return ok;
}

bool output_active(const KPXDocument* d) {
  const Var* hide = d->builtin[kKPXVarHide];
  if (hide && hide->to_bool()) return false;
  const KPXCondition* top = d->conditions.last();
  return !top || (top->active && top->parent);
}

void text_append(KPXDocument* d, const char* text, int length) {
  if (length > 0 && output_active(d)) d->pending_text.append(text, length);
}

void text_append_string(KPXDocument* d, const String& text) { text_append(d, text.c_str(), text.length); }

void emit_content(KPXDocument* d) {
  if (d->pending_text.is_empty() || !d->rendition) return;
  if (d->text_layout) d->text_layout(d);
}

void render_error(KPXDocument* d, const char* format, ...) {
  va_list args;
  va_start(args, format);
  d->last_render_error.vformat(format, args);
  va_end(args);
  Var* hide = d->builtin[kKPXVarHide];
  bool hidden = hide && hide->to_bool();
  if (hidden) {
    // Text gathered earlier goes to the layout before hide changes; hide is then off just long
    // enough for text_append_string to let the message through.
    emit_content(d);
    hide->set_bool(false);
  }
  String shown = String::init_concat("<--- KPX ERROR: ", d->last_render_error.c_str(), " --->");
  text_append_string(d, shown);
  if (hidden) hide->set_bool(true);
}

void run_state_reset(KPXDocument* d) {
  d->pending_text.clear_keep_buffer();
  d->position_stack.clear();
  d->conditions.clear();
  d->open_links.clear();
  d->lists.clear();
}

int kpx_param_int(const KPXCommand& c, int i) {
  const Var* v = c.value(i);
  return v ? v->to_int() : 0;
}

double kpx_param_double(const KPXCommand& c, int i) {
  const Var* v = c.value(i);
  return v ? v->to_double() : 0;
}

String kpx_param_text(const KPXCommand& c, int i) {
  const Var* v = c.value(i);
  return v ? v->to_string() : String();
}

bool kpx_param_bool(const KPXCommand& c, int i) {
  const Var* v = c.value(i);
  return v && v->to_bool();
}

int kpx_param_color(const KPXCommand& c, int i, int fallback) {
  const Var* v = c.value(i);
  return v ? kpx_color_from_var(*v, fallback) : fallback;
}
