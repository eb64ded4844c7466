// Shell_NotifyIconW over the presenter's system tray.
#include <cairo.h>

#include <string>

#include "platform/kernel.h"
#include "platform/presenter.h"
#include "platform/shell_tray.h"
#include "platform/user.h"

// Translates the flags into the presenter's arguments; parts whose flag is missing go in as 0,
// null or an empty text.
BOOL Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data) {
  if (!data || !data->hWnd || !IsWindow(data->hWnd)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Presenter* presenter = user_presenter();
  std::u16string tip;
  if (data->uFlags & NIF_TIP) {
    // Stops at 127 characters even when the array holds no terminator.
    for (int i = 0; i < 127 && data->szTip[i]; ++i) tip.push_back(data->szTip[i]);
  }
  cairo_surface_t* icon = (data->uFlags & NIF_ICON) ? user_icon_surface(data->hIcon) : nullptr;
  bool ok = false;
  switch (message) {
    case NIM_ADD:
      ok = presenter->tray_icon_add(data->hWnd, data->uID, (data->uFlags & NIF_MESSAGE) ? data->uCallbackMessage : 0,
                                    icon, tip);
      break;
    case NIM_MODIFY:
      // A null tip means that none was given, which differs from an empty one.
      ok = presenter->tray_icon_change(data->hWnd, data->uID, icon, (data->uFlags & NIF_TIP) ? &tip : nullptr);
      break;
    case NIM_DELETE: ok = presenter->tray_icon_remove(data->hWnd, data->uID); break;
    default: break;
  }
  // This function's reference ends here on every path, so a presenter that keeps the icon needs a
  // reference of its own.
  if (icon) cairo_surface_destroy(icon);
  if (!ok) SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return ok ? TRUE : FALSE;
}
