// The framework windows' flag words and ids: the style flags given to
// WindowBase::create, the state flags, the close flags, and the commands
// and timers the window system itself handles.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"

// ---- Style flags (the argument of WindowBase::create) ----
enum class WindowStyle : uint32_t {
  None = 0,
  Caption = 0x1,
  SystemMenu = 0x2,
  MaximizeBox = 0x4,
  MinimizeBox = 0x8,
  Sizable = 0x10,
  Modal = 0x20,  // owned; the owner is disabled while the window is open
  Child = 0x100,
  Disabled = 0x400,
  PopupMask = 0x800,
  Popup = 0x1000,
  ThinBorder = 0x2000,
  Show = 0x4000,
  ShowFront = 0x8000,
  FixedSize = 0x10000,
  CloseDisabled = 0x20000,
  NoDropTarget = 0x40000,
  Unicode = 0x80000,
  KeepSize = 0x100000,
  ToolWindow = 0x200000,
};
template <>
struct FlagEnumTraits<WindowStyle> {
  static constexpr bool enabled = true;
};
// A new window's style: a framed, sizable window with both boxes, modal to
// its owner, shown in front.
constexpr WindowStyle kWindowStyleDefault = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::MaximizeBox |
                                            WindowStyle::MinimizeBox | WindowStyle::Sizable | WindowStyle::Modal |
                                            WindowStyle::ShowFront;

// ---- State flags ----
constexpr uint32_t kStateModalToOwner = 0x1;
constexpr uint32_t kStateClosing = 0x10;
constexpr uint32_t kStateMoveOffScreen = 0x40;
constexpr uint32_t kStateCloseRefused = 0x80;
constexpr uint32_t kStateCloseDisabled = 0x100;
constexpr uint32_t kStateNoMinimize = 0x200;
constexpr uint32_t kStateNoMaximize = 0x400;
constexpr uint32_t kStateNoEnlarge = 0x800;
constexpr uint32_t kStateNoShrink = 0x1000;
constexpr uint32_t kStateOwnDc = 0x2000000;
constexpr uint32_t kStateSystemCloseIsOk = 0x4000000;
constexpr uint32_t kState2Created = 0x800;
constexpr uint32_t kState2Composited = 0x4000;
constexpr uint32_t kState2CloseDisabled = 0x4;
// Keyboard, mouse and painting
constexpr uint32_t kStateEraseSkip = 0x8000;
constexpr uint32_t kStateHoverTracking = 0x80000;
constexpr uint32_t kState2EscCloses = 0x2;
constexpr uint32_t kState2BackBufferTimer = 0x400;
constexpr uint32_t kState2Painted = 0x2000;
constexpr uint32_t kState2Rendering = 0x8000;
constexpr uint32_t kState2MenuBarKeyboard = 0x40000;
constexpr uint32_t kStatePopupRunning = 0x8;  // a popup menu opened from the window is running
constexpr uint32_t kTimerHover = 11320;
constexpr uint32_t kTimerBackBufferRelease = 11445;

// ---- Geometry and state: state bits ----
constexpr uint32_t kStateCaretCreated = 0x2;
constexpr uint32_t kStateCaretShown = 0x4;
constexpr uint32_t kStateFixed = 0x20;  // no sizing, no maximize or minimize, no default position
constexpr uint32_t kStateCaretOnParent = 0x4000;
constexpr uint32_t kStateMinimized = 0x20000;  // minimized by the framework
constexpr uint32_t kStateRelayoutPending = 0x80000000;
constexpr uint32_t kState2PaintPending = 0x1;
constexpr uint32_t kState2FrameChangePending = 0x1000;
constexpr uint32_t kState2NoBlackEdge = 0x80000;
// Commands of the relayout and of a control's changed content.
constexpr int kCommandRelayout = 11112;
constexpr int kCommandContentChanged = 11512;
// ---- Frame border flags (the argument of WindowBase::frame_border_paint) ----
enum class FrameBorderFlag : uint32_t {
  None = 0,
  Render = 0x40,  // rendering into a canvas (a fully maximized window draws its border then too)
};
template <>
struct FlagEnumTraits<FrameBorderFlag> {
  static constexpr bool enabled = true;
};

// ---- Close flags (the argument of WindowBase::close and may_close) ----
enum class CloseFlag : uint32_t {
  None = 0,
  Forced = 0x1,         // no may_close veto
  AsExitCommand = 0x2,  // sends the Exit command instead of closing
  OffScreen = 0x4,      // moved off the screen first, no fade
  Request = 0x8,        // set for may_close: the window is asked, not told
};
template <>
struct FlagEnumTraits<CloseFlag> {
  static constexpr bool enabled = true;
};

// ---- Render flags (the argument of WindowBase::render and render_before) ----
enum class RenderFlag : uint32_t {
  None = 0,
  PrintQuality = 0x4,  // every text smoothed the standard way, in fresh font caches
};
template <>
struct FlagEnumTraits<RenderFlag> {
  static constexpr bool enabled = true;
};

// ---- Window menu flags (the argument of WindowBase::window_menu_build) ----
enum class WindowMenuFlag : uint32_t {
  None = 0,
  Exit = 0x400,  // ends with the Exit item (unless closing is refused or disabled)
};
template <>
struct FlagEnumTraits<WindowMenuFlag> {
  static constexpr bool enabled = true;
};

// ---- Recent-file flags (the argument of WindowBase::recent_file_add) ----
enum class RecentFileFlag : uint32_t {
  None = 0,
  Append = 0x2,    // at the end instead of the front
  IfExists = 0x4,  // only when the file exists
};
template <>
struct FlagEnumTraits<RecentFileFlag> {
  static constexpr bool enabled = true;
};

// ---- Commands and timers ----
constexpr int kCommandNone = 11000;
constexpr int kCommandOk = 11021;
constexpr int kCommandRecentFirst = 11023;
constexpr int kCommandExit = 11140;
constexpr int kCommandFocusTake = 11457;
constexpr int kCommandOwnedClosed = 11512;
