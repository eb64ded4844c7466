// The named flag words and codes of the tree control: its options and
// states, the flags of adding branches, focus changes, navigation steps,
// furling, renaming, paths, layout, pasting and scrolling into view. The window's tree
// notices (controls/host/tw_control_host.h) take them too.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"

// What the tree allows and how it behaves.
enum class TreeOption : uint32_t {
  None = 0,
  InsertMain = 0x2,         // main branches may be inserted
  InsertChildren = 0x4,     // children and siblings may be inserted under a branch
  RenameMain = 0x8,
  RenameOther = 0x10,
  DeleteMain = 0x20,
  DeleteOther = 0x40,
  NoBranchOptions = 0x100,  // no "Branch options" submenu
  ClickKeepsFocus = 0x200,  // a click takes no focus while the window has a focused control
  DoubleClickKeeps = 0x400, // a double click does not furl or unfurl
  EncipherTexts = 0x2000,   // branch records carry enciphered texts
  RenameByClick = 0x4000,   // a second, slow click renames
  CaseSensitive = 0x100000, // names differing in case are different names
  Clipboard = 0x200000,     // branches go through the clipboard
  MoveMain = 0x400000,
  MoveOther = 0x800000,
  Printable = 0x2000000,
  DragModeChoice = 0x4000000,    // the user chooses the drag mode (saved); branches can be dragged
  CollapsableChoice = 0x8000000, // the user switches Collapsable (saved)
  AlphabetizeNoKey = 0x10000000, // the Alphabetize item carries no shortcut
  NoTreeTools = 0x20000000,
  VerticalBarAlways = 0x80000000,
};
template <>
struct FlagEnumTraits<TreeOption> {
  static constexpr bool enabled = true;
};

enum class TreeState : uint32_t {
  None = 0,
  NoStatisticsKey = 0x1,
  StatisticsInMainMenu = 0x2,
  NoHorizontalBar = 0x8,  // the horizontal scrollbar is never shown
  LayoutValid = 0x10,
  KeepVerticalBar = 0x20,  // VerticalBarAlways leaves the bar's appearance alone
};
template <>
struct FlagEnumTraits<TreeState> {
  static constexpr bool enabled = true;
};

// Flags of TreeControl::branch_create.
enum class BranchAddFlag : uint32_t {
  None = 0,
  Unique = 0x1,       // a taken name gets a number counted up until it is free
  Path = 0x2,         // the text is a path; every missing branch on it is made
  FromRoot = 0x4,     // a path starts at the main branches (else at the focused branch)
  NullIfTaken = 0x8,  // a taken name gives null instead of the branch that has it
  Unfurled = 0x10,
  First = 0x20,       // the new branch becomes the first child
  Notify = 0x40,      // the inserted notices are sent
};
template <>
struct FlagEnumTraits<BranchAddFlag> {
  static constexpr bool enabled = true;
};

// Flags of the focus changes; the bits not listed reach the notices as they
// came.
enum class TreeFocusFlag : uint32_t {
  None = 0,
  Unfurl = 0x1,        // the new focused branch is unfurled too
  Click = 0x2,         // the change comes from the mouse
  NotParent = 0x4,     // refused for the parent of the focused branch
  NewBranch = 0x8,     // a new branch about to be named
  ByKey = 0x10,        // the change comes from the keyboard
  Quiet = 0x40,        // no question before and no notices after
  AlreadyTrue = 0x2000,  // the answer when the branch has the focus already
  TypeAhead = 0x100000,
};
template <>
struct FlagEnumTraits<TreeFocusFlag> {
  static constexpr bool enabled = true;
};
using TreeFocusFlags = FlagWord<TreeFocusFlag>;

// The steps of TreeControl::navigate and focus_move.
enum class TreeStep : int32_t {
  First = 0,             // the first line
  FirstSibling = 1,      // the first displayed child of the parent
  PageUp = 2,
  Main = 3,              // the main branch above the focused one
  Parent = 4,
  PreviousLine = 5,
  NextLine = 6,
  FirstChild = 7,        // after unfurling the focused branch
  PageDown = 8,
  LastSibling = 9,       // the last displayed child of the parent
  Last = 10,             // the last line
  PreviousSibling = 11,  // display order
  NextSibling = 12,
};
// Flag of navigate: from the first (last) sibling on to the parent (the
// parent's next sibling).
enum class TreeStepFlag : uint32_t {
  None = 0,
  Beyond = 0x2,
};
template <>
struct FlagEnumTraits<TreeStepFlag> {
  static constexpr bool enabled = true;
};

// Codes of TreeControl::furl_command.
enum class FurlCommand : int32_t {
  Furl = 1,
  FurlSubtree = 2,
  UnfurlPath = 3,
  UnfurlSubtree = 4,
  FurlBelowUnfurlPath = 5,
  Toggle = 6,
};

// Options of TreeControl::rename_begin.
enum class TreeRenameOption : uint32_t {
  None = 0,
  RemoveOnCancel = 0x1,  // a new branch: cancelled, it goes
  NotifyInserted = 0x2,  // committed, the inserted notice follows
};
template <>
struct FlagEnumTraits<TreeRenameOption> {
  static constexpr bool enabled = true;
};

// Flags of TreeControl::path_select (the bits not listed go on to the
// focus changes).
enum class TreePathFlag : uint32_t {
  None = 0,
  ClearOnFailure = 0x20,  // a name not found clears the focus
  Quiet = 0x40,           // no item events before and after
  FromFocus = 0x400,      // a relative path starts at the focused branch
  UnfurlReached = 0x800,
  LeftEdge = 0x1000,      // the horizontal scroll goes back to 0
  OneStep = 0x4000,       // found first, then focused in one change
  RevealWithChildren = 0x100000,  // centred with as much of the children as fits
  RevealNone = 0x200000,          // with RevealWithChildren: centred alone
};
template <>
struct FlagEnumTraits<TreePathFlag> {
  static constexpr bool enabled = true;
};

// Flags of TreeControl::layout.
enum class TreeLayoutFlag : uint32_t {
  None = 0,
  NoReveal = 0x200000,  // the focused branch is not scrolled into view
};
template <>
struct FlagEnumTraits<TreeLayoutFlag> {
  static constexpr bool enabled = true;
};

// Flags of pasting branches (branch_paste, branch_read, paste); the
// window's tree_pasted notice hears them.
enum class TreePasteFlag : uint32_t {
  None = 0,
  Structure = 0x1,  // the branches come without their data
  Focus = 0x100,    // the pasted branch takes the focus whatever the target
};
template <>
struct FlagEnumTraits<TreePasteFlag> {
  static constexpr bool enabled = true;
};

// Flags of branch_reveal.
enum class RevealFlag : uint32_t {
  None = 0,
  NoVertical = 0x1,
  NoHorizontal = 0x2,
  NoRedraw = 0x4,
};
template <>
struct FlagEnumTraits<RevealFlag> {
  static constexpr bool enabled = true;
};
