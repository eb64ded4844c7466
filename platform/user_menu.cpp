// Native menu handles: a table of menu records with their items, and the
// system menus of windows. Nothing here is drawn; the framework paints its
// own menus and only asks these records for their items and states.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/user_private.h"

namespace {

using user_internal::from_ansi;
using user_internal::from_wide;

// For a popup item the id and the submenu hold the same handle, because menu_append receives the
// handle in its id argument.
struct MenuItem {
  UINT flags = 0;  // MF_ bits as given, the state bits kept current
  UINT_PTR id = 0;
  std::u16string text;
  HMENU submenu = nullptr;
};

struct MenuRecord {
  bool popup = false;
  std::vector<MenuItem> items;
};

// One lock guards all the menus, their items and the system menu map. It is not recursive: the
// helpers marked "lock held" must not take it, and the public functions must not call one another
// while holding it.
struct MenuTable {
  std::mutex lock;
  std::map<uintptr_t, std::unique_ptr<MenuRecord>> menus;
  // A handle is a plain number and not an address, so one kept after its menu is destroyed finds
  // nothing in the map.
  uintptr_t next = 0x2001;  // handles are never reused
  std::map<HWND, HMENU> system_menus;
};

// The table is built at the first use, so menus can be made while other static objects are still
// being constructed.
MenuTable& table() {
  static MenuTable t;
  return t;
}

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// A failed lookup sets the last error, so code that merely probes for a menu searches the map
// directly.
MenuRecord* menu_of(HMENU menu) {  // lock held
  auto it = table().menus.find(reinterpret_cast<uintptr_t>(menu));
  if (it != table().menus.end()) return it->second.get();
  SetLastError(ERROR_INVALID_MENU_HANDLE);
  return nullptr;
}

HMENU menu_make(bool popup) {  // lock held
  MenuTable& t = table();
  auto record = std::make_unique<MenuRecord>();
  record->popup = popup;
  uintptr_t handle = t.next++;
  t.menus.emplace(handle, std::move(record));
  return reinterpret_cast<HMENU>(handle);
}

// Unlike menu_of, an unknown handle is passed over in silence, since a submenu may have been
// destroyed on its own before its parent.
void menu_free(HMENU menu) {  // lock held; submenus go with it
  auto it = table().menus.find(reinterpret_cast<uintptr_t>(menu));
  if (it == table().menus.end()) return;
  // The record leaves the table before its submenus are freed. A menu that is reached again
  // through its own items is then no longer found, which ends the recursion, while the local
  // pointer keeps the items alive for the loop.
  std::unique_ptr<MenuRecord> record = std::move(it->second);
  table().menus.erase(it);
  for (const MenuItem& item : record->items)
    if (item.submenu) menu_free(item.submenu);
}

// The item by command id (searching submenus too) or by position.
MenuItem* item_of(MenuRecord* menu, UINT item, UINT flags) {  // lock held
  // A position counts in this menu alone, and submenus are not entered. MF_BYCOMMAND is 0, so
  // flags without MF_BYPOSITION mean a search by command.
  if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
  for (MenuItem& i : menu->items) {
    // The id of a popup item is a menu handle, which could equal a command number, so such items
    // are not compared.
    if (!(i.flags & MF_POPUP) && i.id == item) return &i;
    if (i.submenu) {
      // Looked up without menu_of, so that a submenu destroyed meanwhile is skipped without
      // setting an error.
      auto it = table().menus.find(reinterpret_cast<uintptr_t>(i.submenu));
      if (it == table().menus.end()) continue;
      if (MenuItem* found = item_of(it->second.get(), item, flags)) return found;
    }
  }
  return nullptr;
}

// Shared by both AppendMenu forms, which convert the text before the lock is taken here.
BOOL menu_append(HMENU menu, UINT flags, UINT_PTR id, std::u16string text) {
  std::lock_guard<std::mutex> hold(table().lock);
  MenuRecord* m = menu_of(menu);
  if (!m) return FALSE;
  MenuItem item;
  item.flags = flags;
  item.id = id;
  if (!(flags & MF_SEPARATOR)) item.text = std::move(text);
  if (flags & MF_POPUP) {
    item.submenu = reinterpret_cast<HMENU>(id);
    // The submenu is checked before the item is added, so a bad handle leaves the menu as it was.
    if (!menu_of(item.submenu)) return FALSE;
  }
  m->items.push_back(std::move(item));
  return TRUE;
}

}  // namespace

namespace user_internal {

// A window whose system menu was never asked for has no entry and refuses nothing. After
// GetSystemMenu, graying SC_CLOSE with EnableMenuItem makes this true.
bool system_menu_close_refused(HWND window) {
  MenuTable& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.system_menus.find(window);
  if (it == t.system_menus.end()) return false;
  MenuRecord* m = menu_of(it->second);
  MenuItem* close = m ? item_of(m, SC_CLOSE, MF_BYCOMMAND) : nullptr;
  return close && (close->flags & (MF_GRAYED | MF_DISABLED));
}

}  // namespace user_internal

HMENU CreateMenu() {
  std::lock_guard<std::mutex> hold(table().lock);
  return menu_make(false);
}

HMENU CreatePopupMenu() {
  std::lock_guard<std::mutex> hold(table().lock);
  return menu_make(true);
}

// The handle is checked first because menu_free reports nothing about an unknown one. Submenus are
// destroyed along with the menu.
BOOL DestroyMenu(HMENU menu) {
  std::lock_guard<std::mutex> hold(table().lock);
  if (!menu_of(menu)) return FALSE;
  menu_free(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard<std::mutex> hold(table().lock);
  return table().menus.count(reinterpret_cast<uintptr_t>(menu)) != 0;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
  return menu_append(menu, flags, id, text ? from_ansi(text) : std::u16string());
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  return menu_append(menu, flags, id, text ? from_wide(text) : std::u16string());
}

// The enable argument does two jobs: MF_BYPOSITION in it chooses how the item is found, and its
// gray and disable bits become the new state. Enabling a grayed item returns MF_GRAYED; a missing
// item returns -1.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  std::lock_guard<std::mutex> hold(table().lock);
  MenuRecord* m = menu_of(menu);
  MenuItem* i = m ? item_of(m, item, enable) : nullptr;
  if (!i) return static_cast<UINT>(-1);
  UINT before = i->flags & (MF_GRAYED | MF_DISABLED);
  // Just the two state bits are replaced, so the check mark and the kind of the item survive.
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return before;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard<std::mutex> hold(table().lock);
  MenuRecord* m = menu_of(menu);
  MenuItem* i = m ? item_of(m, item, flags) : nullptr;
  if (!i) return static_cast<UINT>(-1);
  // A plain enabled item gives 0, which is why a missing one is reported as -1.
  return i->flags & (kStateBits | MF_POPUP | MF_SEPARATOR);
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::mutex> hold(table().lock);
  MenuRecord* m = menu_of(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard<std::mutex> hold(table().lock);
  MenuRecord* m = menu_of(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
  const MenuItem& i = m->items[static_cast<size_t>(position)];
  // The stored id of a popup is its submenu's handle and not a command, so -1 is returned in its
  // place.
  return (i.flags & MF_POPUP) ? static_cast<UINT>(-1) : static_cast<UINT>(i.id);
}

// The size includes the terminator: "&Move" read into 4 characters gives "&Mo" and returns 3.
// Without a buffer the full length is returned, here 5.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR out, int size, UINT flags) {
  std::lock_guard<std::mutex> hold(table().lock);
  MenuRecord* m = menu_of(menu);
  MenuItem* i = m ? item_of(m, item, flags) : nullptr;
  if (!i) return 0;
  int n = static_cast<int>(i->text.size());
  if (!out || size <= 0) return n;
  n = std::min(n, size - 1);
  std::copy_n(i->text.data(), n, out);
  out[n] = 0;
  return n;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int, int, int, HWND owner, const RECT*) {
  {
    std::lock_guard<std::mutex> hold(table().lock);
    // The menu and the owner are still checked, so wrong handles fail although nothing is shown.
    // The menu lock is dropped before the owner is looked at.
    if (!menu_of(menu)) return FALSE;
  }
  if (!IsWindow(owner)) return FALSE;
  // No native menu is shown: the menu is dismissed at once, no command is
  // chosen.
  return (flags & TPM_RETURNCMD) ? 0 : TRUE;
}

// System menus are made on demand and kept for each window, so changes to the items last until the
// caller reverts or the window goes. The menu lock is held across IsWindow here, so IsWindow must
// not come back into the menu functions.
HMENU GetSystemMenu(HWND window, BOOL revert) {
  if (!IsWindow(window)) return nullptr;
  MenuTable& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  // Forget the menus of windows that are gone.
  for (auto it = t.system_menus.begin(); it != t.system_menus.end();) {
    // The window asked for has passed IsWindow above and is not tested again.
    if (it->first != window && !IsWindow(it->first)) {
      menu_free(it->second);
      it = t.system_menus.erase(it);
    } else {
      ++it;
    }
  }
  auto it = t.system_menus.find(window);
  // Reverting just forgets the changed menu and returns null; the next call without revert builds
  // one with the default items.
  if (revert) {
    if (it != t.system_menus.end()) {
      menu_free(it->second);
      t.system_menus.erase(it);
    }
    return nullptr;
  }
  if (it != t.system_menus.end()) return it->second;
  HMENU menu = menu_make(true);
  // The handle was made a moment ago under the same lock, so the lookup finds it.
  MenuRecord* m = menu_of(menu);
  static const struct {
    UINT id;
    const char16_t* text;
  } kItems[] = {{SC_RESTORE, u"&Restore"},    {SC_MOVE, u"&Move"},         {SC_SIZE, u"&Size"},
                {SC_MINIMIZE, u"Mi&nimize"},  {SC_MAXIMIZE, u"Ma&ximize"}, {0, nullptr},
                {SC_CLOSE, u"&Close\tAlt+F4"}};
  for (const auto& k : kItems) {
    MenuItem item;
    // The row without text becomes the separator; its position puts it between Maximize and Close.
    item.flags = k.text ? MF_STRING : MF_SEPARATOR;
    item.id = k.id;
    if (k.text) item.text = k.text;
    m->items.push_back(std::move(item));
  }
  t.system_menus.emplace(window, menu);
  return menu;
}
