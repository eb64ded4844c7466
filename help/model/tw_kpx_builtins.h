// The built-in variables of a KPX document: the layout state of the
// renderer (position, indents, font, colours, tab stops, counters), kept in
// the document's variables table beside the user's variables so a document
// can read and change it with the variable commands. The document keeps a
// direct pointer to each one's value.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

enum KPXBuiltin : int {
  kKPXVarAligny,
  kKPXVarBold,  // b
  kKPXVarCharset,
  kKPXVarCellBack,   // cellb
  kKPXVarColorBack,  // colorb
  kKPXVarColorFore,  // colorf
  kKPXVarX,          // cx
  kKPXVarY,          // cy
  kKPXVarFace,
  kKPXVarFontSize,  // fs
  kKPXVarHide,
  kKPXVarIndentFirst,  // ih
  kKPXVarIndentLeft,   // il
  kKPXVarIndentRight,  // ir
  kKPXVarItalic,       // it
  kKPXVarJustify,      // j
  kKPXVarLinkColor,
  kKPXVarLineSpacing,  // ls
  kKPXVarPrinting,
  kKPXVarStrike,
  kKPXVarTabDistance,  // tabd
  kKPXVarTabIndex,     // tabi
  kKPXVarUnderline,    // ul
  kKPXVarDocTopic,
  kKPXVarDocPara,
  kKPXVarDocLine,
  kKPXVarDocChar,
  kKPXVarTopicPara,
  kKPXVarTopicLine,
  kKPXVarTopicChar,
  kKPXVarParaLine,
  kKPXVarParaChar,
  kKPXVarLineChar,
  kKPXVarTab0,  // tab0 .. tab9 follow in order
  kKPXBuiltinCount = kKPXVarTab0 + 10,
};

// The name of a built-in, in the order above ("tab0" .. "tab9" last).
const char* kpx_builtin_name(int builtin);
// The built-in of that exact name; -1 for any other name.
int kpx_builtin_find(const String& name);
// The Var type a built-in always holds: boolean for the style switches,
// hide and printing; rational for fs and ls; string for face; integer for
// the others.
uint32_t kpx_builtin_type(int builtin);
