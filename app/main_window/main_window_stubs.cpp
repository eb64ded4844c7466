// MainWindow's commands whose windows this build does not have yet: each
// says so in a message box over the window. The welcome, tutorial and about
// windows, the update check, the remote folder picker, the help viewer and
// the Interface menu replace these bodies when they arrive.
#include "app/main_window/main_window.h"
#include "core/tw_product.h"
#include "draw/tw_picture_globals.h"

namespace {

void main_window_unavailable(MainWindow* window, const char* what) {
  String text = String::init_concat(what, " is not available in this build of ", kProductName, ".");
  window->message_box(text.c_str(), kProductName, 0, &g_picture_dulm);
}

}  // namespace

void MainWindow::remote_folder_browse() { main_window_unavailable(this, "Browsing the remote folders"); }

void MainWindow::tutorial_show() { main_window_unavailable(this, "The tutorial"); }

void MainWindow::welcome_show() { main_window_unavailable(this, "The welcome window"); }

// Until the welcome window exists a first start opens the main window
// alone, as any later start does.
void MainWindow::welcome_first_start() {}

void MainWindow::about_show() { main_window_unavailable(this, "The about window"); }

void MainWindow::update_check() { main_window_unavailable(this, "The update check"); }

void MainWindow::revision_history_show() { main_window_unavailable(this, "The revision history"); }

void MainWindow::contact_show() { main_window_unavailable(this, "Contacting the maker"); }

void MainWindow::website_show() { main_window_unavailable(this, "The website link"); }

void MainWindow::help_open() { main_window_unavailable(this, "The help viewer"); }

void MainWindow::interface_menu_fill(Menu* menu) {
  // The interface editor's commands come with it; until then the menu holds
  // one item that cannot be chosen.
  MenuOption* none = menu->option_add("(not available in this build)", 11000);
  if (none) menu->enable(11000, false);
}
