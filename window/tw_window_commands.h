// Window commands: the default command table of every framework window, the
// program-wide key bindings, the window's hotkeys and its window menu (the
// menu that opens from the caption icon or a right click).
#pragma once

#include <cstdint>

#include "window/tw_keys.h"
#include "window/tw_window.h"

// ---- Command ids ----
constexpr int kCommandRelayoutRequest = 11088;
constexpr int kCommandRelayoutRun = 11112;
constexpr int kCommandInvalidate = 11113;
constexpr int kCommandCancel = 11022;
constexpr int kCommandNcPaint = 11011;
constexpr int kCommandRenderSpeedTest = 11054;
constexpr int kCommandMoveToPrimary = 11076;
constexpr int kCommandBalloonHelpDisabled = 11079;
constexpr int kCommandTransparency = 11085;
constexpr int kCommandMaximize = 11133;
constexpr int kCommandMinimize = 11134;
constexpr int kCommandMinimizeToTray = 11135;
constexpr int kCommandUnmaximize = 11136;
constexpr int kCommandRefresh = 11137;
constexpr int kCommandPrint = 11139;
constexpr int kCommandAboveAll = 11177;
constexpr int kCommandUnminimize = 11188;
constexpr int kCommandEnlarge = 11199;
constexpr int kCommandShrink = 11201;
constexpr int kCommandKeyRun = 11223;
constexpr int kCommandMinimizeToTrayOption = 11225;
constexpr int kCommandProgramFolder = 11276;
constexpr int kCommandModesCancel = 11316;
constexpr int kCommandWebsite = 11349;
constexpr int kCommandCaptureDialog = 11371;
constexpr int kCommandHelp = 11377;
constexpr int kCommandMaximizeLeft = 11401;
constexpr int kCommandMaximizeRight = 11402;
constexpr int kCommandRestoreSilently = 11413;
constexpr int kCommandMenuBarTitle = 11419;
constexpr int kCommandFontFacesDefault = 11451;
constexpr int kCommandRestoreActivate = 11458;
constexpr int kCommandSimulateShutdown = 11501;
constexpr int kCommandNothing = 11508;
constexpr int kCommandClientSizeHook = 11517;
constexpr int kCommandCenter = 11518;
constexpr int kCommandDefaultPosition = 11523;
constexpr int kCommandClientSizeSave = 11529;
constexpr int kCommandClipboardEmpty = 11530;
constexpr int kCommandEdgeGapDisabled = 11531;
constexpr int kCommandArrange = 11532;
constexpr int kCommandRaise = 11534;
constexpr int kCommandCapture = 11536;
constexpr int kCommandClientSizeRefresh = 11540;
constexpr int kCommandFrameChanged = 11541;
constexpr int kCommandNcMouseMove = 11542;
constexpr int kCommandKeepInside = 11549;
constexpr int kCommandRegionUpdate = 11552;

// Highest command id a hotkey or a menu item may carry.
constexpr int kCommandIdMax = 18025;

// ---- Window menu bits ----
// State flags 2.
constexpr uint32_t kState2ExitEsc = 0x2;          // the Exit item shows "\tEsc"
constexpr uint32_t kState2ExitNoKeyText = 0x4;    // the Exit item shows no key text
constexpr uint32_t kState2MenuNoMaximize = 0x10;  // no maximize items
constexpr uint32_t kState2MenuNoMinimize = 0x20;  // no minimize item
constexpr uint32_t kState2ClientRightClickMenu = 0x40;
constexpr uint32_t kState2MenuNoBalloonItem = 0x80;
constexpr uint32_t kState2MenuNoAboveAllItem = 0x100;
constexpr uint32_t kState2MenuOptionsUnsorted = 0x200;
constexpr uint32_t kState2ArrangePending = 0x10000;
// State flags.
constexpr uint32_t kStateWindowMenuOpen = 0x40000000;

inline bool command_id_valid(int id) { return id >= 1 && id <= kCommandIdMax; }

// ---- Program-wide key bindings ----

struct KeyBinding {
  uint32_t key = 0;
  uint32_t key_flags = 0;
  int command = 0;
};

// Appends a binding (the skin set-up at start-up adds F11, F12, Ctrl+F11
// and Ctrl+F12); answers the record.
const KeyBinding* key_binding_add(uint32_t key, uint32_t key_flags, int command);
// The first binding of the key, or null.
const KeyBinding* key_binding_find(uint32_t key, uint32_t key_flags);
// Sends the bound command to the window; false for a null window or no binding.
bool key_binding_send(WindowBase* window, uint32_t key, uint32_t key_flags);
void key_bindings_clear();
