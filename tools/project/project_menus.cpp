// The project window's File and Options menus and its Project Properties
// dialog.
#include "tools/project/tw_project_window.h"
#include "window/tw_menu.h"

Menu* ProjectWindow::file_menu_add(MenuBar* bar, uint32_t flags) {
  Menu* menu = bar->menu_add("&File");
  menu->option_add("&New project", 11373);
  menu->option_add((flags & 1) ? "&Open project" : "&Open project\tCtrl+Shift+O", 11374);
  menu->option_add((flags & 1) ? "&Save project" : "&Save project\tCtrl+Shift+S", 11375);
  menu->option_add("Save project &as", 11158);
  menu->option_add("&Close project", 11376);
  if (flags & 2) menu->separator_add();
  return menu;
}

Menu* ProjectWindow::options_menu_add(MenuBar* bar) { return bar->menu_add("&Options"); }

void ProjectWindow::properties_show() {}
