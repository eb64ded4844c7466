// The vocabulary of the KPX language: 87 commands, each with its name, its
// id, the handler that executes it and its parameter signature. The parser
// finds commands by name; bytecode stores only the id, and running bytecode
// finds the command by id. The ids are part of the compiled file format and
// never change.
//
// A signature has one letter per parameter: b Boolean, n number, s string,
// d date/time, v variable reference, ? any value; r makes the next letter's
// parameter required; * repeats the previous letter any number of times.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "core/tw_vector.h"

class KPXDocument;
struct KPXCommand;

// Executes a command whose parameters are already resolved; false stops
// the run of the topic.
typedef bool (*KPXHandler)(KPXDocument* document, KPXCommand* command);

struct KPXCommandInfo {
  const char* name;
  uint32_t id;
  // Null for the commands that act at compile time (topic, const, load)
  // and the table's markers (tc, tr, tend, th, tf): executing them does
  // nothing and succeeds. The commands that lay out text and drawings get
  // their handlers from the renderer.
  KPXHandler handler;
  const char* signature;
};

TW_ELEMENT_TYPE_NAME(KPXCommandInfo, "struct KPXCommandInfo");

enum KPXCommandId : uint8_t {
  kKPXBold = 1,
  kKPXItalic = 2,
  kKPXUnderline = 3,
  kKPXCharset = 4,
  kKPXColorB = 5,
  kKPXColorF = 6,
  kKPXFace = 7,
  kKPXFs = 8,
  kKPXFsp = 9,
  kKPXFsr = 10,
  kKPXStrike = 11,
  kKPXHide = 12,
  kKPXAdjX = 13,
  kKPXAdjXY = 14,
  kKPXAdjY = 15,
  kKPXCr = 16,
  kKPXFf = 17,
  kKPXLb = 18,
  kKPXPopXY = 19,
  kKPXPushXY = 20,
  kKPXSetX = 21,
  kKPXSetXY = 22,
  kKPXSetY = 23,
  kKPXTab = 24,
  kKPXIh = 25,
  kKPXIl = 26,
  kKPXIr = 27,
  kKPXJ = 28,
  kKPXLs = 29,
  kKPXPara = 30,
  kKPXIndex = 31,
  kKPXLink = 32,
  kKPXTopic = 33,
  kKPXSection = 34,
  kKPXToc = 35,
  kKPXTable = 36,
  kKPXTc = 37,
  kKPXTr = 38,
  kKPXTend = 39,
  kKPXAdd = 40,
  kKPXAnd = 41,
  kKPXDiv = 42,
  kKPXGet = 43,
  kKPXKill = 44,
  kKPXMul = 45,
  kKPXNeg = 46,
  kKPXOr = 47,
  kKPXSet = 48,
  kKPXStr = 49,
  kKPXSub = 50,
  kKPXXor = 51,
  kKPXVar = 52,
  kKPXElse = 53,
  kKPXElseIf = 54,
  kKPXEndIf = 55,
  kKPXIf = 56,
  kKPXIfEq = 57,
  kKPXIfGe = 58,
  kKPXIfGt = 59,
  kKPXIfLe = 60,
  kKPXIfLt = 61,
  kKPXIfNe = 62,
  kKPXFlush = 63,
  kKPXParse = 64,
  kKPXBitmap = 65,
  kKPXBrush = 66,
  kKPXBlock = 67,
  kKPXCircle = 68,
  kKPXDisk = 69,
  kKPXEllipse = 70,
  kKPXLine = 71,
  kKPXOval = 72,
  kKPXPen = 73,
  kKPXRect = 74,
  kKPXList = 75,
  kKPXLi = 76,
  kKPXTh = 77,
  kKPXTf = 78,
  kKPXNum = 79,
  kKPXConst = 80,
  kKPXLoad = 81,
  kKPXLinkColor = 82,
  kKPXKeep = 83,
  kKPXCellB = 84,
  kKPXSourcePosition = 85,  // unnamed: cannot be written in a source
  kKPXFontSel = 86,
  kKPXAlignY = 87,
};

constexpr int kKPXCommandCount = 87;

// Entry k has id k + 1.
extern const KPXCommandInfo kpx_command_table[kKPXCommandCount];

// The command of that exact name (case-sensitive); null when there is none.
const KPXCommandInfo* kpx_command_find(const String& name);
const KPXCommandInfo* kpx_command_find_cstr(const char* name);
// The command of an id; null outside 1..87.
const KPXCommandInfo* kpx_command_info(int id);
