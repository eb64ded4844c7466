// The command ids that controls raise and handle, and the register that
// says, for every id, which class family handles it and whether its handler
// is built yet. An id whose handler is still to come is answered "not
// handled" by its family, so a command run goes on to the owners and the
// window as for any id the control does not know.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"

enum class CommandId : int32_t {
  None = 11000,  // no command

  // ---- The root of every control ----
  ContextMenuOpen = 11082,
  LoadDefault = 11154,
  ContextMenuKeyboard = 11214,
  ImageToClipboard = 11312,
  CaptureImage = 11372,
  Help = 11377,
  FontSizeMenu = 11497,
  FontSizeTiny = 12900,
  FontSizeSmall = 12901,
  FontSizeNormal = 12902,
  FontSizeBig = 12903,
  FontSizeLarge = 12904,
  FontSizeHuge = 12905,

  // ---- The window of the controls ----
  FocusNext = 11128,
  FocusPrevious = 11129,
  DefaultButtonPress = 11195,
  WindowNotHandled = 11229,
  CloseRequest = 11533,
  DropListClosed = 11550,
  DictationStop = 11604,
  // A text window's text in the desktop's own editor.
  OpenInExternalEditor = 11420,

  // ---- Buttons (and editboxes, lists: the same id copies their text) ----
  CopyText = 11219,

  // ---- Editboxes ----
  Deselect = 11006,
  Print = 11012,
  IntegerDecrement = 11056,
  IntegerIncrement = 11057,
  ClearText = 11075,
  VisitAddress = 11091,
  DecodeMimeHeader = 11103,
  DecodeHex = 11105,
  EncodeHex = 11106,
  MacroManager = 11120,
  Redo = 11132,
  Calculator = 11155,
  Calendar = 11156,
  OpenFromFile = 11160,
  CharacterMap = 11161,
  SearchContinue = 11173,
  Search = 11182,
  SelectAll = 11184,
  BookmarkReturn = 11185,
  BookmarkSet = 11186,
  Paste = 11196,
  Cut = 11221,
  Undo = 11222,
  SearchReplace = 11224,
  WordWrap = 11227,
  VisitHyperlink = 11228,
  Alphabetize = 11245,
  IndentTab = 11249,
  NormalizeSpaces = 11250,
  Unindent = 11251,
  IndentSpace = 11256,
  SpellCheck = 11257,
  ReverseParagraphs = 11265,
  JumpToLine = 11281,
  JumpToOffset = 11283,
  MacroRecord = 11284,
  MacroPlay = 11286,
  InsertMode = 11343,
  FixedPitchSwitch = 11346,
  StepDown = 11363,
  StepUp = 11364,
  Statistics = 11380,
  SaveToFile = 11394,
  DeleteLine = 11400,
  Speak = 11407,
  DiscardParagraphs = 11411,
  UnicodeSwitch = 11447,
  InsertDateTime = 11448,
  PrintFeature = 11467,
  DiscardDuplicateParagraphs = 11470,
  LowerCase = 11473,
  SentenceCase = 11474,
  UpperCase = 11475,
  ToggleCase = 11476,
  TitleCase = 11477,
  ShuffleParagraphs = 11478,
  TrimTrailingSpaces = 11479,
  ReverseCharacters = 11480,
  DecodeBase64 = 11481,
  EncodeBase64 = 11482,
  DecodeQuotedPrintable = 11483,
  EncodeQuotedPrintable = 11484,
  DecodeUtf7 = 11485,
  EncodeUtf7 = 11486,
  DecodeUuencode = 11487,
  EncodeUuencode = 11488,
  EncodeHtml = 11489,
  DecodeHtml = 11490,
  EncodeUrl = 11491,
  DecodeUrl = 11492,
  DecodeUtf8 = 11493,
  EncodeUtf8 = 11496,
  EncodeMimeHeader = 11555,
  DuplicateLine = 11599,
  QuickText = 11601,
  Dictate = 11603,
  WordSelectOption = 16018,

  // ---- Comboboxes ----
  ListAppend = 11084,
  ListClear = 11119,
  ListOpen = 11233,
  SelectionClear = 11318,
  ListClose = 11585,
  DontRemember = 11176,
  SortList = 11395,

  // ---- Listboxes ----
  EntryMoveUp = 11018,
  EntryMoveDown = 11019,
  CopyList = 11083,
  DeleteAllEntries = 11097,
  UncheckAll = 11157,
  ListTop = 11258,
  DuplicatesReport = 11261,
  ListBottom = 11280,
  EntryAdd = 11325,
  DeleteSelection = 11327,
  EntryCreate = 11331,
  EntryRename = 11345,
  CheckAll = 11360,
  AlphabetizeList = 11415,

  // ---- Tables ----
  RowsDeselectAll = 11152,
  ColumnWidthsDefault = 11064,
  CellBookmarkReturn = 11066,
  CellBookmarkSet = 11067,
  SortAscending = 11142,
  SortDescending = 11143,
  ColumnWidthMinimize = 11144,
  ColumnWidthsMinimize = 11145,
  RowsUnsorted = 11146,
  ColumnUnsorted = 11147,
  RowAdd = 11148,
  RowsDelete = 11149,
  RowsDeleteAll = 11150,
  TableStatistics = 11151,
  ColumnHide = 11159,
  CellCopyText = 11164,
  ColumnCheckAll = 11174,
  ColumnUncheckAll = 11175,
  RowsSelectAll = 11212,
  ColumnFill = 11217,
  CsvImport = 11297,
  RowMoveUp = 11299,
  RowMoveDown = 11300,
  RowJump = 11303,
  HtmlExport = 11324,
  CsvExport = 11347,
  RowsSelectToggle = 11351,
  RowDuplicate = 11361,
  ColumnCopy = 11362,
  ColumnToggle = 11370,
  ColumnSearch = 11391,
  ColumnSearchContinue = 11392,
  AlternatingRows = 11423,
  RowDividers = 11424,
  TableSearch = 11425,
  TableSearchAgain = 11426,
  TableSearchBack = 11575,
  SortMethodText = 11437,
  SortMethodNumeric = 11438,
  SortMethodDate = 11439,
  SortMethodNumericBlanksLow = 11440,
  SortMethodTextCase = 11441,
  SortMethodMemory = 11442,
  ColumnWidthMaximize = 11450,
  ColumnTrim = 11453,
  ColumnWidthsMaximize = 11456,
  DualSorting = 11462,
  RowsPasteNew = 11471,
  AlignLeft = 11498,
  AlignRight = 11499,
  AlignCenter = 11500,
  WidthRule1 = 11503,
  WidthRule2 = 11504,
  WidthRule3 = 11505,
  WidthRule4 = 11506,
  ColumnReset = 11525,
  EditorCloseDeselect = 11539,
  RowsCopy = 11571,
  RowsPaste = 11572,
  RowsShuffle = 16216,

  // ---- Trees ----
  RenameFinish = 11080,
  ParentBranch = 11110,
  BranchDelete = 11153,
  ChildInsert = 11165,
  MainBranchInsert = 11167,
  CollapseAll = 11187,
  ExpandAll = 11189,
  BranchMoveUp = 11190,
  BranchMoveDown = 11192,
  BranchRename = 11193,
  PasteStructure = 11194,
  AlphabetizeMain = 11255,
  Collapsable = 11273,
  BranchHelp = 11301,
  TreeStatistics = 11308,
  TreePrint = 11309,
  SiblingInsert = 11352,
  CollapseChildren = 11396,
  ExpandChildren = 11397,
  BranchCopyName = 11404,
  BranchToggle = 11405,
  BranchCopy = 11429,
  BranchCut = 11430,
  BranchPaste = 11431,
  AutoCollapse = 11432,
  AutoExpand = 11433,
  AutoSwitch = 11434,
  DragAndDrop = 11435,

  // ---- Document views ----
  SelectionMode = 11202,  // the selection mode changed (it clears the selection)
};

constexpr int32_t command_value(CommandId id) { return static_cast<int32_t>(id); }

// The first and last font-size commands (12900 + size class + 2).
constexpr int32_t kFontSizeCommandFirst = command_value(CommandId::FontSizeTiny);
constexpr int32_t kFontSizeCommandLast = command_value(CommandId::FontSizeHuge);
// The largest id a menu item may carry.
constexpr int32_t kCommandIdMenuMax = 18025;

// The run flags of Control::command_run.
enum class CommandRunFlag : uint32_t {
  None = 0,
  ToWindow = 0x1,         // nobody in the control chain took it: send it to the window
  SkipWindowFirst = 0x2,  // not offered to the window's control-command hook first
};
template <>
struct FlagEnumTraits<CommandRunFlag> {
  static constexpr bool enabled = true;
};

// Who handles an id: the control class whose command dispatch knows it, or
// the window of the controls.
enum class CommandFamily : uint8_t {
  Root,
  Window,
  Button,
  Editbox,
  Combobox,
  PickerCombobox,
  Listbox,
  Table,
  Tree,
  DocumentView,
};

// Whether the handler of an id is built.
enum class CommandState : uint8_t {
  Live,
  Stubbed,
};

struct CommandEntry {
  int32_t id;
  CommandFamily family;
  CommandState state;
  // For a stubbed id, the concern of the framework that will bring its
  // handler; empty for a live one.
  const char* concern;
};

// The entries of the register in order; ids that several families handle
// (Copy, Select all, Statistics, Search...) have one entry per family.
const CommandEntry* command_register_begin();
const CommandEntry* command_register_end();
// The entry of an id for a family, or null when that family does not
// handle the id.
const CommandEntry* command_register_find(int32_t id, CommandFamily family);
// True when the family's handler of the id is built.
bool command_is_live(int32_t id, CommandFamily family);
