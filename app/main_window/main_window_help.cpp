// MainWindow's Help-menu commands and the greeting windows: help and the
// tutorial in the help viewer; the update check, the revision history, the
// contact form and the web site through the maker's addresses, each saying
// in a box that it is not available while the maker has named none; the
// remote folder picker (command 118) over the window's FTP client.
#include <cstring>

#include "app/identity/identity.h"
#include "app/main_window/main_window.h"
#include "app/replicate/replicate_project.h"
#include "app/replicate/replicate_windows.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_product.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_message_pump.h"
#include "tools/about/tw_about.h"
#include "tools/remote/tw_remote_folder_picker.h"
#include "window/tw_framework_commands.h"
#include "window/tw_tool_window_door.h"

namespace {

void main_window_unavailable(MainWindow* window, const char* what) {
  String text = String::init_concat(what, " is not available in this build of ", kProductName, ".");
  window->message_box(text.c_str(), kProductName, MessageFlag::None, &g_picture_dulm);
}

}  // namespace

void MainWindow::remote_folder_browse() {
  // The picker lists over the window's connection: not while a replication
  // or another operation uses it.
  if (current_operation() != kCommandNone) return;
  ReplicateSettings settings;
  replicate_settings_read(*this, &settings);
  FtpAccountField field;
  if (const char* problem = ftp_account_problem(settings.account, &field)) {
    String text;
    multibyte_to_wide(problem, static_cast<int>(strlen(problem)), &text, 1252);
    ReplicateWindowReport(this, this).setting_error(field, "Browse For Remote Folder", text);
    return;
  }
  ftp_account_apply(settings.account, &ftp);
  RemoteFolderPicker picker(ftp);
  picker.prompt_set(u"Choose the website's root folder, where the files will be uploaded to.");
  String initial;
  remote_path.text_get_wide(initial);
  if (!picker.run(this, initial) || !WindowBase::is_alive(this)) return;
  String chosen;
  picker.selected_path_get(chosen);
  remote_path.text_set_wide(chosen.length_wide() ? chosen.w_str() : u"");
  message_queue_pump_without_input();
  if (WindowBase::is_alive(this)) remote_path.focus_request();
}

void MainWindow::tutorial_show() { ::tutorial_show(*this); }

void MainWindow::welcome_show() { ::welcome_show(*this); }

// The welcome window greets only a first interactive start.
void MainWindow::welcome_first_start() { welcome_show_at_start(*this); }

void MainWindow::about_show() { ::about_show(*this); }

void MainWindow::update_check() { update_check_show(this); }

// The product's revision history is the maker's, at the address the
// product's information file names: without that file's address it says
// so (it never opens the program's folder, which holds no history here).
void MainWindow::revision_history_show() { ::revision_history_show(this); }

void MainWindow::contact_show() { support_feedback_show(this); }

// The maker has not named the web site yet: until then the item says so
// instead of opening nothing.
void MainWindow::website_show() {
  if (product_identity().maker_website.is_empty()) {
    main_window_unavailable(this, "The website link");
    return;
  }
  website_open(this);
}

// F1: the help of the focused control (its own topic, else its owners' or
// the window's), or the window's topic when no control has the focus.
void MainWindow::help_open() {
  Control* focused = focused_control();
  if (focused && focused->help_show_own()) return;
  if (!focused) help_show();
}

void MainWindow::interface_menu_fill(Menu* menu) {
  if (interface_menu_door_fill(this, menu)) return;
  // Without the interface editor installed the menu holds its entry, which
  // the framework answers with "not available in this build" (a menu of
  // disabled items would not even open).
  menu->option_add("Interface editor", kCommandInterfaceEditor);
}
