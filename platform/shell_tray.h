// The desktop's notification area (the system tray) in the Windows form.
#pragma once

#include "platform/user.h"

// Icons go to the presenter's tray (Presenter::tray_icon_add): under X11
// the XEmbed system tray, when one runs; headless, and where none runs,
// NIM_ADD answers FALSE. NIM_MODIFY changes the icon (NIF_ICON) and the tip
// (NIF_TIP); NIM_DELETE takes the icon out. The tip is cut to 127
// characters. Clicks come back as uCallbackMessage (NIF_MESSAGE).
#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004

struct NOTIFYICONDATAW {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  WCHAR szTip[128];
};

BOOL Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data);
