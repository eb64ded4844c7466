/*
 * Collects a topic's text by decoding its bytecode one command after another, with no layout and
 * no conditions evaluated, so the text in the branches of an if is taken whether or not they would
 * run.
 */
#include "help/commands/tw_kpx_commands.h"
#include "help/compiler/tw_kpx_bytecode.h"
#include "help/model/tw_kpx_document.h"

String KPXDocument::topic_text(int index_of_topic) const {
  String text;
  const KPXTopic* t = topic(index_of_topic);
  if (!t) return text;
  // A stream of its own over the bytecode, so the topic's own stays where
  // it is.
  Streng reader;
  reader.buffer = t->bytecode.buffer;
  KPXCommand command;
  while (reader.pos < reader.buffer.length) {
    int before = reader.pos;
    bool read = bytecode_command_decode(&reader, &command);
    // A failed decode that consumed nothing would repeat forever, so it ends the loop and the text
    // found so far is returned.
    if (!read && reader.pos <= before) break;
    if (!read) continue;
    switch (command.id) {
      case kKPXGet: {
        const KPXParameter* p = command.at(0);
        if (!p) break;
        if (p->is_variable()) {
          if (const Var* v = variables.get(p->variable)) text.append_string(v->to_string());
        } else {
          text.append_string(p->value.to_string());
        }
        break;
      }
      case kKPXCr:
      case kKPXFf:
      case kKPXLb:
      case kKPXTab:
      case kKPXPara:
      case kKPXTc:
      case kKPXLi: text.append("\r\n", 2); break;
      default: break;
    }
  }
  return text;
}
