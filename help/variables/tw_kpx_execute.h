// Running topic bytecode: reading a command with its variable references
// resolved, executing it through the command table, the text output that
// commands produce (held as pending text until it is laid out), the render
// errors shown inline in the topic, and the test that gates output (hidden
// text, inactive conditional branches).
#pragma once

#include <cstdarg>

#include "core/tw_stream.h"
#include "help/model/tw_kpx_document.h"

// Reads the next command of a bytecode stream. A variable reference takes a
// copy of the variable's current value and keeps its name; a reference to
// an unknown variable reports "Unknown variable: %s" and fails, except in
// var and fontsel, which may name a new variable. False as well when the
// bytes cannot be read.
bool command_read(KPXDocument* document, ByteStream* stream, KPXCommand* command);
// Executes a command read: an unknown id fails, a command without handler
// succeeds, any other gives its handler's result.
bool command_execute(KPXDocument* document, KPXCommand* command);
// Reads and executes the commands of a stream from its start to its end;
// false at the first command that fails.
bool stream_run(KPXDocument* document, Streng* bytecode);

// Limits that keep a hostile document from exhausting memory: the text a
// variable may hold after add appends to it, and the text output that may
// wait to be laid out.
constexpr int kKPXMaxVariableText = 1 << 20;
constexpr int kKPXMaxPendingText = 16 << 20;

// Whether output is produced now: hide is off and the conditional stack is
// empty or its top level is active within an active parent.
bool output_active(const KPXDocument* document);
// Appends text to the pending text when output is active.
void text_append(KPXDocument* document, const char* text, int length);
void text_append_string(KPXDocument* document, const String& text);
// Lays out the pending text: nothing when it is empty or no rendition is
// being recorded; otherwise the document's text layout takes it.
void emit_content(KPXDocument* document);
// Reports an error of running: remembered as the last render error and
// shown in the topic as "<--- KPX ERROR: " message " --->" in the current
// style (hidden text is shown for it, an inactive branch shows nothing).
void render_error(KPXDocument* document, const char* format, ...);

// Empties what a topic run starts without: the pending text and the
// position, conditional, open-link and list stacks.
void run_state_reset(KPXDocument* document);

// ---- Parameters of a command being executed ----
// A number (missing: 0), a string (missing: empty), a Boolean (missing:
// false), a colour (missing: fallback; see kpx_color_from_var).
int kpx_param_int(const KPXCommand& command, int i);
double kpx_param_double(const KPXCommand& command, int i);
String kpx_param_text(const KPXCommand& command, int i);
bool kpx_param_bool(const KPXCommand& command, int i);
int kpx_param_color(const KPXCommand& command, int i, int fallback);
