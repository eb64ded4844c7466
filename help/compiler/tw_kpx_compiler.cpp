/*
 * Compiles KPX source into topics by scanning for backslashes, tabs and line breaks.
 * compile_document resets the tables, opens the first topic and starts compile_stream, whose loop
 * writes the text between special characters and passes commands to the parser. compile_command
 * then applies a command's compile-time effect and usually writes it through command_write.
 * Literal parse texts and loaded files re-enter compile_stream through compile_nested and share
 * the same output. The streams share d->output, the current topic's bytecode, and
 * d->compile_aborted, which ends them all.
 */
#include "help/compiler/tw_kpx_compiler.h"

#include <vector>

#include "help/commands/tw_kpx_commands.h"
#include "help/compiler/tw_kpx_bytecode.h"
#include "help/properties/tw_kpx_properties.h"
#include "help/syntax/tw_kpx_parse.h"
#include "help/syntax/tw_kpx_source.h"
#include "storage/tw_file.h"
#include "storage/tw_path.h"

namespace {

// Chain counts of the tables a compile starts from (they grow with their
// entries).
constexpr int kCompileConstantChains = 126;
constexpr int kCompileTableChains = 251;

int compile_topic_index(const KPXDocument* d) { return d->topics.count - 1; }

// Stops every stream of this compile with a warning.
bool compile_abort(KPXDocument* d, int code, const char* format, auto... args) {
  d->compile_error(code, format, args...);
  // An ordinary error ends only the stream it occurs in, since the callers of compile_nested
  // ignore its result. They check this flag instead.
  d->compile_aborted = true;
  return false;
}

// Room for n more bytes in the current topic's bytecode.
bool compile_room(KPXDocument* d, int64_t n) {
  // The sum is taken in 64 bits so it cannot overflow an int. A topic of exactly 268435456 bytes
  // still passes.
  if (static_cast<int64_t>(d->output->buffer.length) + n <= kKPXMaxTopicBytecode) return true;
  return compile_abort(d, kKPXErrorTopicTooLarge, "Topic %d is too large: its compiled form exceeds %d bytes.",
                       compile_topic_index(d), kKPXMaxTopicBytecode);
}

// Writes the pending text run [start, end) of the scanner.
bool compile_run_write(KPXDocument* d, const char* p, int start, int end) {
  if (end <= start) return true;
  // 7 is the longest head bytecode_text_write can produce, so a short text with a 4-byte head is
  // counted 3 bytes too high.
  if (!compile_room(d, static_cast<int64_t>(end - start) + 7)) return false;
  return bytecode_text_write(d->output, p + start, end - start);
}

bool compile_bare_write(KPXDocument* d, uint8_t id) {
  if (!compile_room(d, 2)) return false;
  d->last_command_id = id;
  return bytecode_bare_write(d->output, id);
}

// The text of a parameter that holds a value; null for a missing parameter
// or a variable reference, whose value is known only when it runs.
const Var* compile_value(const KPXCommand& c, int i) {
  const KPXParameter* p = c.at(i);
  return p && !p->is_variable() ? &p->value : nullptr;
}

// Compiles text as a nested stream into the current output.
bool compile_nested(KPXDocument* d, String text) {
  if (d->compile_depth >= kKPXMaxNesting)
    return compile_abort(d, kKPXErrorNestingDepth,
                         "The \\load and \\parse commands are nested more than %d levels deep.", kKPXMaxNesting);
  // An empty text costs 1, so endless empty loads or parses also use up the budget. The total is
  // not reduced when a nested stream ends.
  d->compile_expanded += text.length > 0 ? text.length : 1;
  if (d->compile_expanded > kKPXMaxExpansion)
    return compile_abort(d, kKPXErrorExpansion,
                         "The \\load and \\parse commands bring in more than %d bytes of source.",
                         static_cast<int>(kKPXMaxExpansion));
  Streng nested;
  nested.take_buffer(text);
  // The depth is 0 in the top stream, so 64 nested levels are accepted and the 65th aborts.
  ++d->compile_depth;
  bool ok = compile_stream(d, &nested, false);
  --d->compile_depth;
  return ok;
}

// The file a load command names, read and decoded; empty when it cannot be
// read.
String compile_load_text(const KPXDocument* d, const String& name) {
  String text;
  if (name.is_empty()) return text;
  String path = name;
  if (path_is_relative(path.c_str())) path_make_absolute(&path, d->folder, kPathRelativeBaseOk);
  if (path_extension_find(path) < 0) path_extension_append(&path, "kpx");
  // An unreadable file gives an empty text without a warning, and the load then contributes
  // nothing to the output.
  if (file_load(path, &text) != kFileSuccess) return String();
  kpx_source_decode(&text);
  return text;
}

// Handles a parsed command: what it does at compile time, then whether it
// is written. bs is the position of its backslash; links the stream's open
// links.
bool compile_command(KPXDocument* d, KPXCommand* c, int bs, std::vector<int>* links) {
  int topic = compile_topic_index(d);
  switch (c->id) {
    case kKPXIndex:
      if (const Var* v = compile_value(*c, 0)) d->index_add(v->to_string(), topic);
      break;
    case kKPXLink:
      if (c->count() > 0) {
        // A link with a parameter opens and one without closes. The position is kept so that an
        // unclosed link can be located at the end of the stream.
        links->push_back(bs);
      } else if (links->empty()) {
        d->compile_error(kKPXErrorUnexpectedEnd, "Unexpected \\%s termination.", "link");
        return false;
      } else {
        links->pop_back();
      }
      break;
    case kKPXTopic: {
      KPXTopic* current = d->topics.at_or_null(topic);
      const Var* v = compile_value(*c, 0);
      current->properties.clear();
      if (v) current->properties.buffer = v->to_string();
      String error;
      if (!topic_properties_parse(current, current->properties.buffer, &error))
        d->compile_error(kKPXErrorPropertySyntax, "Illegal property specification for the \\%s command:\r\n\r\n%s",
                         "topic", error.c_str());
      // The topic command closes its topic: its properties went to the topic compiled so far, and
      // what follows goes to this new one. The command itself is never written.
      d->output = &d->topics.add_new()->bytecode;
      return true;
    }
    case kKPXSection: {
      const KPXParameter* p = c->at(0);
      if (p && p->is_variable()) break;
      String name = p ? p->value.to_string() : String();
      // A name starts that section at the current topic; a missing or empty name ends the newest
      // section here. Both forms are also written to the bytecode.
      if (!name.is_empty())
        d->section_get_or_add(name)->start_topic = topic;
      else if (d->sections.newest)
        d->sections.newest->value.end_topic = topic;
      break;
    }
    case kKPXToc:
      if (const Var* v = compile_value(*c, 0)) {
        String text = v->to_string();
        d->contents_add(text, topic);
        KPXTopic* current = d->topics.at_or_null(topic);
        if (current->title.is_empty()) current->title = text;
      }
      break;
    case kKPXParse:
      if (const Var* v = compile_value(*c, 0)) {
        // The nested result only matters when a limit stopped the compile.
        compile_nested(d, v->to_string());
        // A literal text has been compiled in place, so the parse command itself is not written.
        // With a variable reference it is written instead and handled when it runs.
        return !d->compile_aborted;
      }
      break;
    case kKPXConst: {
      const KPXParameter* name = c->at(0);
      const Var* value = compile_value(*c, 1);
      // Without a value (or with a reference, whose value is known only
      // when it runs) there is nothing to define.
      if (name && name->is_variable() && value) d->constant_define(name->variable, *value);
      return true;
    }
    case kKPXLoad:
      if (const Var* v = compile_value(*c, 0)) {
        compile_nested(d, compile_load_text(d, v->to_string()));
        return !d->compile_aborted;
      }
      break;
    // Changes the command's parameters in place, so it has to come before the write below.
    case kKPXBitmap: bitmap_convert(d, c); break;
    default: break;
  }
  return command_write(d, *c);
}

// Where the next comment end ("*" and backslash) starts at or after i; -1
// when there is none.
int compile_comment_end(const char* p, int n, int i) {
  for (; i + 1 < n; ++i)
    if (p[i] == '*' && p[i + 1] == '\\') return i;
  return -1;
}

// run marks the start of text not yet written. Each round finds the next special character, writes
// [run, i), handles the character and restarts run at s->pos. For a, b, tab, c it writes "ab",
// then tab, and "c" at the end. p points into the scanner's buffer, which must not change during
// the scan.
bool compile_stream_body(KPXDocument* d, Streng* s) {
  const char* p = s->buffer.c_str();
  const int n = s->buffer.length;
  std::vector<int> links;
  KPXCommand command;
  s->pos = 0;
  int run = 0;
  for (;;) {
    if (d->compile_aborted) return false;
    int i = s->pos;
    while (i < n && p[i] != '\\' && p[i] != '\t' && p[i] != '\r' && p[i] != '\n') ++i;
    if (i >= n) {
      s->pos = n;
      if (!links.empty()) {
        // Puts the scanner back on the innermost open link before the error is raised. The text
        // still pending is not written.
        s->pos = links.back();
        d->compile_error(kKPXErrorUnclosed, "Unexpected \\%s command.", "link");
        return false;
      }
      return compile_run_write(d, p, run, n);
    }
    char c = p[i];
    // For a doubled backslash the run includes the first one. With a, backslash, backslash, b, i
    // is 1, so [0, 2) is written and scanning resumes at 3.
    if (!compile_run_write(d, p, run, c == '\\' && i + 1 < n && p[i + 1] == '\\' ? i + 1 : i)) return false;
    if (c == '\r' || c == '\n') {
      char pair = c == '\r' ? '\n' : '\r';
      s->pos = i + 1;
      // Only the opposite character joins the break, so CR CR gives two paragraphs and CR LF one.
      if (s->pos < n && p[s->pos] == pair) ++s->pos;
      if (!compile_bare_write(d, kKPXPara)) return false;
    } else if (c == '\t') {
      s->pos = i + 1;
      if (!compile_bare_write(d, kKPXTab)) return false;
    } else if (i + 1 < n && p[i + 1] == '\\') {
      s->pos = i + 2;
    } else if (i + 1 < n && p[i + 1] == '*') {
      // The search starts behind the opening asterisk, so that asterisk cannot also close the
      // comment. Without an end only the two opening characters are skipped and the rest compiles
      // as normal source.
      int end = compile_comment_end(p, n, i + 2);
      s->pos = end < 0 ? i + 2 : end + 2;
    } else {
      s->pos = i + 1;
      if (!parse_command(d, s, &command)) return false;
      if (!compile_command(d, &command, i, &links)) return false;
    }
    run = s->pos;
    d->run_start = run;
  }
}

}  // namespace

bool command_write(KPXDocument* d, const KPXCommand& command) {
  // bytecode_command_write makes the same two checks but reports nothing; making them here first
  // gives the user a warning.
  if (command.count() > kKPXMaxParameters) {
    d->compile_error(kKPXErrorTooManyParameters, "The command \"%s\" has more than %d parameters.",
                     command.name.c_str(), kKPXMaxParameters);
    return false;
  }
  for (int i = 0; i < command.count(); ++i) {
    const KPXParameter* p = command.at(i);
    if (p->is_variable() && p->variable.length > kKPXMaxVariableName) {
      d->compile_error(kKPXErrorNameTooLong, "The variable name \"%.32s...\" is longer than %d characters.",
                       p->variable.c_str(), kKPXMaxVariableName);
      return false;
    }
  }
  // Encoding into a temporary gives the exact size for the room check, so a command that does not
  // fit leaves the topic untouched.
  Streng encoded;
  if (!bytecode_command_write(&encoded, command)) return false;
  if (!compile_room(d, encoded.buffer.length)) return false;
  d->last_command_id = command.id;
  return d->output->write(encoded.buffer.c_str(), encoded.buffer.length);
}

bool compile_stream(KPXDocument* d, Streng* scanner, bool top_level) {
  if (!d->output || !scanner) return false;
  // Nested calls must pass false, or they would clear the limits and the abort flag of the compile
  // they belong to.
  if (top_level) {
    d->compile_depth = 0;
    d->compile_expanded = 0;
    d->compile_aborted = false;
  }
  Streng* saved = d->scanner;
  int saved_run = d->run_start;
  d->scanner = scanner;
  d->run_start = 0;
  bool ok = compile_stream_body(d, scanner);
  // Restored on failure too, so the outer stream's position is current again for its later errors.
  d->scanner = saved;
  d->run_start = saved_run;
  return ok;
}

bool compile_document(KPXDocument* d) {
  if (!d->canvas || !d->source) return true;
  d->topics.clear();
  KPXTopic* first = d->topics.add_new();
  first->bytecode.buffer.reserve(d->source->buffer.length < kKPXMaxTopicBytecode ? d->source->buffer.length
                                                                                 : kKPXMaxTopicBytecode);
  d->output = &first->bytecode;
  d->constants.reset_buckets(kCompileConstantChains);
  d->index.reset_buckets(kCompileTableChains);
  d->contents.reset_buckets(kCompileTableChains);
  d->sections.reset_buckets(kCompileTableChains);
  d->warnings.clear();
  d->last_command_id = 0;
  bool ok = compile_stream(d, d->source, true);
  d->scanner = nullptr;
  // Cleared before the last topic may be removed, since it points into that topic.
  d->output = nullptr;
  KPXTopic* last = d->topics.last();
  // A topic command opens the next topic at once, so a source ending in one leaves an empty topic
  // behind. An empty source ends with no topics at all.
  if (last && last->bytecode.buffer.length == 0) d->topics.remove_last();
  d->renditions_clear();
  return ok;
}
