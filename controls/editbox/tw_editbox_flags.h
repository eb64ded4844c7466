// The option words of an editbox (EditOption, EditOption2, EditOption3),
// the link test, copy and file-load flags, each a typed flag word.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"

// The first option word of an editbox.
enum class EditOption : uint32_t {
  None = 0,
  SelectOnFocus = 0x1,
  SelectionAlwaysShown = 0x2,  // the selection shows without the focus (the spell check sets it while it runs)
  Tabs = 0x4,
  LabelOnTop = 0x8,      // the label stands above the field, not beside it
  NoCaret = 0x10,
  FocusBox = 0x20,       // a transparent editbox draws a box round itself while focused (set on labels)
  ForceLower = 0x40,
  ForceUpper = 0x80,
  DragSelect = 0x100,
  MultiLine = 0x200,
  ReadOnly = 0x400,
  LabelLayout = 0x800,   // set on labels
  WordWrapOff = 0x1000,
  AlwaysOvertype = 0x2000,
  NextButtonGroup = 0x4000,  // the next feature button starts a group
  LabelText = 0x8000,        // set on labels
  RightClickMovesCaret = 0x10000,  // a plain right click puts the caret there first
  WordWrapOffered = 0x20000,  // the user may switch word wrap
  ComboPart = 0x40000,       // the edit part of a combobox
  NoCaseConversion = 0x80000,
  NoCharacterMap = 0x100000,
  LabelStatic = 0x200000,    // set on labels
  SelectionBlocked = 0x800000,
  FixedGlyphs = 0x1000000,   // set on the glyph chooser
  BrowsePending = 0x2000000,
  AcceptsFiles = 0x8000000,
  PastingBlocked = 0x10000000,
  NoFixedPitchChoice = 0x40000000,
  NoEncodingConversion = 0x80000000,
};
template <>
struct FlagEnumTraits<EditOption> {
  static constexpr bool enabled = true;
};

// The second option word of an editbox.
enum class EditOption2 : uint32_t {
  None = 0,
  NumericField = 0x1,  // set with the numeric options
  NumericStep = 0x2,   // set with the numeric options
  NoCalculator = 0x4,
  FocusBoxHugs = 0x8,  // the focus box hugs the laid-out text
  KeepUnitSuffix = 0x10,
  NoStatistics = 0x20,
  Calendar = 0x80,
  NoSpellCheck = 0x100,
  NoTextDrag = 0x200,  // selected text is never dragged out
  NoSearch = 0x400,
  CrLfBreaks = 0x1000,
  MacroManagerOff = 0x8000,
  UnicodeItem = 0x10000,
  NoIntegerSteps = 0x40000,
  PasteTrimmed = 0x80000,
  NoSpeech = 0x100000,
  SelectionPulse = 0x200000,       // the selection is animated (the spell check shows a word)
  SelectionPulsePhase = 0x400000,  // the animation's phase
  WordsByBlanks = 0x800000,        // a double click's word runs between blanks (else letters and digits)
  WideValue = 0x1000000,           // the value exchanged with a Var is UTF-16
  RuledLines = 0x2000000,          // a line under every text line
  LabelWrap = 0x4000000,  // set on labels
  TextRaised = 0x10000000,  // the text raised by the font's centre correction
  NoFrame = 0x20000000,
  Standard = 0x80000000,  // set on every editbox at construction; a dropped folder stands for its files
};
template <>
struct FlagEnumTraits<EditOption2> {
  static constexpr bool enabled = true;
};

// The third option word of an editbox.
enum class EditOption3 : uint32_t {
  None = 0,
  NoLineDuplicate = 0x4,
  CompactStyle = 0x8,  // the compact style of tool windows
  QuickTextOff = 0x10,
  NoLineDuplicateKey = 0x20,
  DropLinesKept = 0x200,  // dropped names stay one a line (else one ";"-separated line)
};
template <>
struct FlagEnumTraits<EditOption3> {
  static constexpr bool enabled = true;
};

// What counts as a link where the editbox looks for one ("http://",
// "https://" and, unless NoFtp, "ftp://" always do).
enum class LinkTest : uint32_t {
  None = 0,
  Mailto = 0x2,  // "mailto:" links
  Email = 0x4,   // bare e-mail addresses (found ones get "mailto:" in front)
  File = 0x8,    // "file:///" links
  NoFtp = 0x10,  // "ftp://" links do not count
  Www = 0x20,    // "www." at a word's start
};
template <>
struct FlagEnumTraits<LinkTest> {
  static constexpr bool enabled = true;
};

// What Editbox::copy takes.
enum class CopyFlag : uint32_t {
  None = 0,
  WholeText = 0x1,
  OnlySelection = 0x2,  // nothing without a selection
  EmptyToo = 0x4,       // an empty text is copied too
  NoFallback = 0x8,     // no whole text when the selection or line gives nothing
  Cut = 0x10,           // what was copied is deleted
  CurrentLine = 0x20,   // the caret's line when nothing is selected
};
template <>
struct FlagEnumTraits<CopyFlag> {
  static constexpr bool enabled = true;
};

// How Editbox::file_load puts a file in.
enum class FileLoadFlag : uint32_t {
  None = 0,
  Quiet = 0x1,    // no message when the file cannot be read
  Replace = 0x2,  // the file replaces the whole text (else it goes in at the caret)
};
template <>
struct FlagEnumTraits<FileLoadFlag> {
  static constexpr bool enabled = true;
};

// How Editbox::block_rect_get gives the block's corners.
enum class BlockRectFlag : uint32_t {
  None = 0,
  Raw = 0x2,  // neither clamped at 0 nor scaled to the canvas
};
template <>
struct FlagEnumTraits<BlockRectFlag> {
  static constexpr bool enabled = true;
};

// What Editbox::save_to_file writes and says (and what the save-text hook
// gives).
enum class SaveFlag : uint32_t {
  None = 0,
  SelectionOnly = 0x1,  // the selection, not the whole text
  Quiet = 0x2,          // no message after a successful save
};
template <>
struct FlagEnumTraits<SaveFlag> {
  static constexpr bool enabled = true;
};

// How Editbox::paragraphs_discard_by_text matches its text.
enum class ParagraphTextFlag : uint32_t {
  None = 0,
  IgnoreCase = 0x1,
  WholeWord = 0x2,  // the text matches whole words only
};
template <>
struct FlagEnumTraits<ParagraphTextFlag> {
  static constexpr bool enabled = true;
};
