// Test support of the help tests: a document with a measuring canvas (a
// memory device context, no display needed), compiling a source into it,
// bytes as hex text, and commands as readable text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "core/tw_string.h"
#include "draw/tw_canvas.h"
#include "help/compiler/tw_kpx_bytecode.h"
#include "help/compiler/tw_kpx_compiler.h"
#include "help/model/tw_kpx_document.h"
#include "help/syntax/tw_kpx_parse.h"

namespace kpx_test {

// A document ready to compile: a measuring canvas and a source of its own.
struct Doc {
  Canvas canvas;
  KPXDocument doc;

  Doc() {
    EXPECT_TRUE(canvas.memory_dc_create_screen());
    doc.canvas = &canvas;
  }
  // Takes the source (decoded as a source file is) and compiles it.
  bool compile(const std::string& source) {
    doc.source_text_set(string_of(source));
    return compile_document(&doc);
  }
  KPXTopic* topic(int i) const { return doc.topic(i); }
  // The first warning as "code@position: message"; empty when there is none.
  std::string warning(int i = 0) const {
    const KPXCompilerWarning* w = doc.warnings.at_or_null(i);
    if (!w) return "";
    return std::to_string(w->code) + "@" + std::to_string(w->position) + ": " + bytes_of(w->message);
  }
};

// Bytes as upper-case hex pairs separated by blanks.
inline std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}
inline std::string hex(const String& s) { return hex(bytes_of(s)); }

// A value as "type:text" (i integer, r rational, b Boolean, s string,
// 0 null, ? other), a reference as "@name".
inline std::string value_text(const KPXParameter& p) {
  if (p.is_variable()) return "@" + bytes_of(p.variable);
  const Var& v = p.value;
  std::string kind = v.type == kVarInt      ? "i"
                     : v.type == kVarDouble ? "r"
                     : v.type == kVarBool   ? "b"
                     : v.type == kVarString ? "s"
                     : v.type == kVarNull   ? "0"
                                            : "?";
  return kind + ":" + bytes_of(v.to_string());
}

// A command as "name(p1,p2,...)".
inline std::string command_text(const KPXCommand& c) {
  std::string out = bytes_of(c.name) + "(";
  for (int i = 0; i < c.count(); ++i) out += (i ? "," : "") + value_text(*c.at(i));
  return out + ")";
}

// Replaces a topic's bytecode by pieces written one by one: a piece that
// starts with a backslash is one command, any other is text. This makes
// bytecode the compiler refuses (a link closed that was never opened, one
// left open), as a compiled document from elsewhere may hold it.
inline void raw_topic(Doc& d, int topic, const std::vector<std::string>& pieces) {
  KPXTopic* t = d.topic(topic);
  ASSERT_NE(t, nullptr);
  t->bytecode = Streng();
  for (const std::string& piece : pieces) {
    if (piece[0] == '\\') {
      Streng scanner;
      scanner.buffer = string_of(piece.substr(1));
      KPXCommand command;
      ASSERT_TRUE(parse_command(&d.doc, &scanner, &command)) << piece;
      ASSERT_TRUE(bytecode_command_write(&t->bytecode, command)) << piece;
    } else {
      ASSERT_TRUE(bytecode_text_write(&t->bytecode, piece.data(), static_cast<int>(piece.size())));
    }
  }
}

}  // namespace kpx_test
