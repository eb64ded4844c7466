// MainWindow: construction, the controls bound to the project keys, the
// menus and hot keys, the command dispatcher and the replication state's
// part of the project document.
#include "app/main_window/main_window.h"

#include "app/pravix_main.h"
#include "controls/messages/tw_message_window.h"
#include "core/tw_product.h"
#include "core/tw_var.h"
#include "dulm/tw_page_dulmer.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_path.h"
#include "system/tw_known_folders.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"

namespace {

// Builds the product's main window as an object whose controls exist from construction on, each
// setting bound by key name to the project, so that projects can be handled without a native
// window. Menu entries, hot keys and buttons carry command numbers that meet in one dispatcher,
// which calls the window's methods and leaves unknown numbers to the base class. The replication
// state is no control: it is exchanged with the document separately and emptied when a project
// closes or is reset. The check boxes are turned into the dulm run's option word on demand.
MainWindow* g_main_window_instance = nullptr;

// A control's balloon help and help topic.
void main_window_help(Control& c, const char* title, const char* text, const char* topic) {
  c.balloon_help_set(title, text, nullptr);
  c.help_edit().topic = String(topic);
}

Var main_window_bool(bool on) {
  Var v;
  v.set_bool(on);
  return v;
}

Var main_window_int(int value) {
  Var v;
  v.set_int(value);
  return v;
}

}  // namespace

MainWindow* main_window_instance() { return g_main_window_instance; }

EncryptionCombobox::EncryptionCombobox() {
  // With typing off, a choice is one of the four entries below. The number beside a caption is the
  // value it stands for, and the window's default for this list is given as such a number,
  // kTlsDisabled, not as a caption.
  editable_set(false);
  entry_add("Disabled", kTlsDisabled, nullptr, ListAddFlag::None);
  entry_add("Optional", 1, nullptr, ListAddFlag::None);
  entry_add("Required", 2, nullptr, ListAddFlag::None);
  entry_add("Certified", 3, nullptr, ListAddFlag::None);
}

MainWindow::MainWindow() {
  // The first window made takes the pointer, and a second one made while it lives leaves it alone.
  // The destructor clears it only for the window it names: with A made before B, destroying B
  // keeps A registered.
  if (!g_main_window_instance) g_main_window_instance = this;
  // window_show registers a class under this same constant just before it creates the window, so
  // the two uses have to stay equal.
  window_identity().class_name = kMainWindowClass;
  icon_set(&g_picture_dulm);
  help_file_set(kMainWindowHelpFile);
  file_filter.assign_wide(u"Pravix Project Files (*.dulm)");
  file_extension.assign_wide(u"dulm");
  caption_base.assign_wide(u"Pravix");
  // A virtual call made in a constructor reaches this class's own version, so a class derived from
  // MainWindow could not redirect the path here.
  globals_path = globals_file_path();
  // Project backups: the maker's folder, "Project Backups", the product
  // number.
  maker_appdata_folder_get_w(&backups_folder);
  path_append_w(&backups_folder, u"Project Backups");
  path_append_w(&backups_folder, kProductNumberW);
  size_fraction_set(0.65);
  margins_set(Margins{0.4, 0.4, 0.4, 0.4});
  // The controls exist with the object, so the batch modes load and save
  // projects through them before (or without) a shown window.
  controls_build();
}

MainWindow::~MainWindow() {
  ftp.disconnect();
  // The members are destroyed only after this body has run, and the base class after them, so here
  // the controls are detached while the window and all their siblings still exist. The labels,
  // boxes and buttons of a group go before its frame. A control added to the class needs its place
  // in this list as well.
  for (Control* c : std::initializer_list<Control*>{
           &replicate_button, &remote_path, &remote_label, &encryption, &encryption_label, &password,
           &password_label, &user, &user_label, &port, &port_label, &server, &server_label, &ftp_group,
           &dulm_button, &redulm, &dulm_css, &dulm_images, &dulm_scripts, &minify_css, &minify_html,
           &output_folder, &output_label, &input_folder, &input_label, &dulm_group, &ftp_spacer, &dulm_spacer,
           &groups_spacer})
    c->window_detach();
  if (g_main_window_instance == this) g_main_window_instance = nullptr;
}

String MainWindow::globals_file_path() {
  String path;
  product_appdata_folder_get_w(&path);
  path_append_w(&path, kMainWindowGlobalsFile);
  return path;
}

// The native window is created first and minimised afterwards, since there is nothing to minimise
// before. A minimised start also leaves out ShowFront, so the window does not ask to come to the
// front. When creation fails the answer is false and the minimise step is not reached.
bool MainWindow::window_show(bool minimised) {
  FlagWord<WindowStyle> style = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::MaximizeBox |
                                WindowStyle::MinimizeBox | WindowStyle::Sizable | WindowStyle::Show;
  if (!minimised) style.add(WindowStyle::ShowFront);
  title_set(kProductName);
  // The class the interactive instance is known by; registering it again
  // changes nothing.
  framework_window_class_register_wide(kMainWindowClass, nullptr, -1);
  if (!create(style)) return false;
  if (minimised) minimize(true, 0);
  return true;
}

// ---- The controls ----

void MainWindow::controls_build() {
  groups_spacer.size_units = 0.4;
  dulm_spacer.size_units = 0.2;
  ftp_spacer.size_units = 0.2;
  // These three stand directly in the window. The other controls are handed to their group by the
  // controls_add lists further down.
  for (Control* c : std::initializer_list<Control*>{&groups_spacer, &dulm_group, &ftp_group})
    c->window_set(this);
  // The groups' members stand one gap in from the frames, so that no
  // label, check box or button touches a frame at any size.
  for (Groupbox* g : {&dulm_group, &ftp_group}) g->frame_margins = Margins{1.0, 0.0, 1.0, 1.0};

  // The Dulm group.
  dulm_group.text_set("Dulm");
  input_label.text_set("Input folder:");
  output_label.text_set("Output folder:");
  input_folder.text_width_set(TextWidth::Wide);
  output_folder.text_width_set(TextWidth::Wide);
  // The string is the key under which the project keeps the value, and it need not resemble the
  // caption: "Input folder:" is kept as SourcePath. Renaming a key would leave the value in
  // existing project files unread.
  key_bind(&input_folder, "SourcePath");
  key_bind(&output_folder, "TargetPath");
  main_window_help(input_folder, "Input Folder",
                   "The path of the local master copy of the website.  This folder normally contains the complete "
                   "website exactly as it appears on the server, however that is not necessarily required.",
                   "input folder");
  main_window_help(output_folder, "Output Folder",
                   "The path of the output folder that receives the dulmed files.  Only HTML and PHP files are "
                   "dulmed, however any other file will be copied into this folder as well.  That way, the Output "
                   "Folder contains the website in its entirety, and can be uploaded to the server as is.",
                   "output folder");
  // One row holds all that a check box needs: its caption, project key, default state and help.
  // The defaults differ: the row of redulm says false, the other five say true. A new switch needs
  // a row here, a place in the controls_add list below and, if it is a feature bit, an entry in
  // options_word.
  struct Switch {
    CheckboxControl* box;
    const char* caption;
    const char* key;
    bool on;
    const char* title;
    const char* text;
    const char* topic;
  } switches[] = {
      {&minify_html, "Minify HTML", "MinifyHTML", true, "Minify HTML",
       "If checked, unnecessary characters are removed from the HTML.", "minify html"},
      {&minify_css, "Minify CSS", "MinifyCSS", true, "Minify CSS",
       "If checked, unnecessary characters are removed from all CSS.", "minify css"},
      {&dulm_images, "Dulm Images", "DulmImages", true, "Dulm Images",
       "If checked, external images are embedded in the HTML pages.", "dulm images"},
      {&dulm_css, "Dulm CSS", "DulmCSS", true, "Dulm CSS",
       "If checked, external style sheets are embedded in the HTML pages.", "dulm css"},
      {&dulm_scripts, "Dulm Scripts", "DulmScripts", true, "Dulm Scripts",
       "If checked, external script files are embedded in the HTML pages.", "dulm scripts"},
      {&redulm, "Dulm even if file is unchanged", "Redulm", false, "Dulm Always",
       "If checked, HTML pages are dulmed even if they (and their dependent resources) have not changed since "
       "the last dulm.",
       "dulm even if file is unchanged"},
  };
  for (const Switch& s : switches) {
    s.box->text_set(s.caption);
    key_bind_default(s.box, s.key, main_window_bool(s.on));
    main_window_help(*s.box, s.title, s.text, s.topic);
  }
  dulm_button.setup("Dulm", &g_picture_dulm, kCommandDulm, nullptr);
  dulm_button.balloon_help_set(nullptr,
                               "Copy all files from the Input Folder to the Output Folder.  HTML pages will be "
                               "altered based on the options above.",
                               "F5");
  dulm_button.help_edit().topic = String("dulm button");
  // An entry with NewRow starts a row and one without it continues the row, so a label and its
  // folder box stand side by side. Both labels share width group 1, which lines up the boxes
  // behind them. The null control ends the list.
  dulm_group.controls_add({{&input_label, LayoutFlag::NewRow | layout_width_group(1)},
                           {&input_folder, LayoutFlag::None},
                           {&output_label, LayoutFlag::NewRow | layout_width_group(1)},
                           {&output_folder, LayoutFlag::None},
                           {&minify_html, LayoutFlag::NewRow},
                           {&minify_css, LayoutFlag::None},
                           {&dulm_images, LayoutFlag::NewRow},
                           {&dulm_css, LayoutFlag::None},
                           {&dulm_scripts, LayoutFlag::NewRow},
                           {&redulm, LayoutFlag::None},
                           {&dulm_spacer, LayoutFlag::NewRow},
                           {&dulm_button, LayoutFlag::NewRow | LayoutFlag::ButtonRow},
                           {nullptr, LayoutFlag::None}});

  // The FTP group.
  ftp_group.text_set("FTP");
  server_label.text_set("Server:");
  port_label.text_set("Port:");
  encryption_label.text_set("Encryption:");
  user_label.text_set("User:");
  password_label.text_set("Password:");
  remote_label.text_set("Remote path:");
  // The cast gives the braced list a single element type. server is a PickerCombobox and the other
  // three are plain Editbox objects, so without it the list's type could not be deduced and the
  // loop would not compile.
  for (Editbox* e : {static_cast<Editbox*>(&server), &user, &password, &remote_path}) e->wide_mode_set();
  server.length_limit = 256;
  server.history_limit = 20;
  user.length_limit = 256;
  password.password_set();
  password.length_limit = 256;
  port.entry_add("21", 21, nullptr, ListAddFlag::None);
  key_bind(&server, "Server");
  // Port and encryption are bound with a default, 21 and kTlsDisabled; the server, user, password
  // and remote path are bound without one.
  key_bind_default(&port, "Port", main_window_int(21));
  key_bind_default(&encryption, "Encryption", main_window_int(kTlsDisabled));
  key_bind(&user, "User");
  key_bind(&password, "Password");
  key_bind(&remote_path, "RemotePath");
  main_window_help(server, "Server",
                   "The domain name or IP address of the FTP server.  The Replicate tool will upload all files in "
                   "the Output Folder to this server.",
                   "server");
  main_window_help(port, "Port",
                   "The port number that the FTP server accepts connections on.  Port 21 is commonly used for FTP.",
                   "port");
  main_window_help(encryption, "Encryption",
                   "Determines if the connection to the FTP server is protected with SSL/TLS.", "encryption");
  main_window_help(user, "User", "The user name of an account that is authorized to use the FTP server.", "user");
  // The password field has no balloon help.
  password.help_edit().topic = String("password");
  main_window_help(remote_path, "Remote Path",
                   "The path to the folder where the website is located.  During a replication, all changed files "
                   "in the Output Folder are uploaded to this folder.",
                   "remote path");
  // The button inside the edit box only issues a command number; the browsing itself starts from
  // the dispatcher, like a menu choice.
  remote_path.feature_button_add("Browse", kCommandRemoteFolderBrowse, "Browse for a folder path.", FeatureOption::None,
                                 nullptr, nullptr);
  replicate_button.setup("Replicate", &g_picture_replicate, kCommandReplicate, nullptr);
  replicate_button.balloon_help_set(
      nullptr, "Upload all files to the FTP server that have changed since the last replication.", "F7");
  replicate_button.help_edit().topic = String("replicate button");
  // Two width groups make two label columns: group 1 for Server, Port, User and Remote path, group
  // 2 for Encryption and Password. That lines up the row of port and encryption with the row of
  // user and password.
  ftp_group.controls_add({{&server_label, layout_width_group(1)},
                          {&server, LayoutFlag::None},
                          {&port_label, LayoutFlag::NewRow | layout_width_group(1)},
                          {&port, LayoutFlag::None},
                          {&encryption_label, layout_width_group(2)},
                          {&encryption, LayoutFlag::None},
                          {&user_label, LayoutFlag::NewRow | layout_width_group(1)},
                          {&user, LayoutFlag::None},
                          {&password_label, layout_width_group(2)},
                          {&password, LayoutFlag::None},
                          {&remote_label, LayoutFlag::NewRow | layout_width_group(1)},
                          {&remote_path, LayoutFlag::None},
                          {&ftp_spacer, LayoutFlag::NewRow},
                          {&replicate_button, LayoutFlag::NewRow | LayoutFlag::ButtonRow},
                          {nullptr, LayoutFlag::None}});

  // The list is emptied first, so the window itself arranges just the two groups and the spacer
  // between them. What stands inside a group is arranged by that group's own list.
  layout_edit().clear();
  layout_edit().entries_add({{&dulm_group, LayoutFlag::NewRow},
                      {&groups_spacer, LayoutFlag::NewRow},
                      {&ftp_group, LayoutFlag::NewRow},
                      {nullptr, LayoutFlag::None}});
  layout_flags_set(ArrangeFlag::WindowGrows | ArrangeFlag::NoHorizontalGaps | ArrangeFlag::NoVerticalGaps);
}

// The setting controls are not made here, since the constructor has already built them. Only the
// menus and hot keys wait for this step, after the base class has done its part.
void MainWindow::create_controls() {
  StoredProjectWindow::create_controls();
  menus_build();
  hotkeys_build();
}

void MainWindow::menus_build() {
  auto* bar = new MenuBar();
  Menu* file = file_menu_add(bar, ProjectFileMenuFlag::ClosingSeparator);
  file->separator_add();
  menu_entry_exit_add(file);
  options_menu_add(bar);
  Menu* tools = bar->menu_add("&Tools");
  // The text after the tab is for display only. The keys work through hotkeys_build, and the
  // balloon texts in controls_build name them once more, so a change of key has to be made in all
  // three places.
  tools->option_add("Dulm\tF5", kCommandDulm);
  tools->option_add("Replicate\tF7", kCommandReplicate);
  tools->separator_add();
  tools->option_add("View last dulm log", kCommandDulmLogView);
  tools->option_add("Test FTP server", kCommandFtpTest);
  tools->option_add("Self diagnostics", kCommandSelfDiagnostics);
  interface_menu_fill(bar->menu_add("&Interface"));
  bar->window_menu_add();
  // The framework's standard entries carry their pictures.
  Menu* help = bar->menu_add("&Help");
  menu_entry_help_add(help);
  help->option_add("Tutorial", kCommandTutorial);
  menu_entry_about_add(help);
  menu_entry_revision_history_add(help);
  menu_entry_contact_add(help);
  menu_entry_update_check_add(help);
  menu_entry_website_add(help);
  // The bar goes to the window only when all its menus are filled.
  menu_bar_set(bar);
}

void MainWindow::hotkeys_build() {
  help_hotkey_add();
  hotkey_add(kKeyF5, KeyModifier::None, kCommandDulm);
  hotkey_add(kKeyF7, KeyModifier::None, kCommandReplicate);
  // Shift+F7 stays the window's own: "Shrink window" of the Window menu.
}

// ---- Commands ----

void MainWindow::command(int id) {
  // Each listed case returns, so the base class sees only numbers not listed here. Listing a
  // number that the base class also handles therefore replaces the base's handling of it.
  switch (id) {
    case kCommandDulm:
      // One long operation at a time: F5 pressed while the progress window
      // pumps messages must not start a second run over the same folders.
      if (operation_begin(kCommandDulm, 0)) {
        // The word 0 has no quiet bit, so message boxes and the log window appear; the feature
        // bits are added later from the check boxes.
        project_dulm(0);
        // The window can be destroyed while the run pumps messages, and then no member may be
        // touched. If it is alive, the operation has to be ended, or it would still count as
        // active at the next F5.
        if (WindowBase::is_alive(this)) operation_end(kCommandDulm);
      }
      return;
    // No guard is needed around this call, as Replicate makes its own check for another running
    // operation.
    case kCommandReplicate: replicate_command(); return;
    // Accepted and ignored: the return keeps the number from reaching the base class.
    case kCommandReplicateShift: return;
    case kCommandDataFolderExplore: data_folder_explore(); return;
    case kCommandFtpTest: ftp_test_command(); return;
    case kCommandDulmLogView: dulm_log_view(); return;
    case kCommandSelfDiagnostics: self_diagnostics_command(); return;
    case kCommandRemoteFolderBrowse: remote_folder_browse(); return;
    case kCommandTutorial: tutorial_show(); return;
    case kCommandWelcome: welcome_show(); return;
    case kCommandUpdateCheck: update_check(); return;
    case kCommandAbout: about_show(); return;
    case kCommandRevisionHistory: revision_history_show(); return;
    case kCommandFeedback: contact_show(); return;
    case kCommandWebsite: website_show(); return;
    case kCommandHelp: help_open(); return;
    default: break;
  }
  StoredProjectWindow::command(id);
}

// ---- Reports about the controls' values ----

void MainWindow::control_error_show(const char* setting, Control* control, const char* message) {
  // project_dulm sets reports_quiet only around the folder checks of a quiet run. The message is
  // dropped then, but the failed check still returns false and ends the run.
  if (!reports_quiet) control_error_report_narrow(control, message, nullptr, &g_picture_dulm);
}

void MainWindow::control_message_show(Control* control, const char* message) {
  if (!reports_quiet) control_error_report_narrow(control, message, nullptr, &g_picture_dulm);
}

// ---- The project document ----

void MainWindow::project_closed(FlagWord<ProjectCloseFlag> flags) {
  // The open connection was made with the account of the project now closing, so it must not serve
  // the next one.
  ftp.disconnect();
  // The state belongs to the project that closed.
  replication.reset();
  StoredProjectWindow::project_closed(flags);
}

bool MainWindow::document_exchange(VarStore& store) {
  stored_password_note(store);
  // The answer is that of the replication state alone. The settings in the controls need no line
  // here because they are bound to their keys.
  return replication_state_exchange(store, replication);
}

void MainWindow::project_reset_derived() {
  // Cleared so that a finding about the previous project's password does not carry over to the
  // next project.
  stored_password_unreadable = false;
  replication.reset();
  // Projects are also reset without a native window, as in the batch modes, and then there is
  // nothing to give the focus to.
  if (hwnd()) input_folder.focus_request();
  StoredProjectWindow::project_reset_derived();
}

int32_t MainWindow::options_word(int32_t word) const {
  // The bits name what to leave out, hence the reversed sense against the boxes. redulm is missing
  // on purpose: folders_dulm adds its force bit.
  const struct {
    const CheckboxControl* box;
    int32_t bit;
  } bits[] = {{&minify_html, kDulmNoHtml},
              {&minify_css, kDulmNoCss},
              {&dulm_images, kDulmNoImages},
              {&dulm_css, kDulmNoStylesheets},
              {&dulm_scripts, kDulmNoScripts}};
  // Each of the five bits is written either way, so what the caller had in them does not count.
  // From word 0 with only Minify CSS clear the result is kDulmNoCss; from kDulmQuiet | kDulmNoCss
  // with all five boxes checked it is kDulmQuiet.
  for (const auto& b : bits) word = b.box->checked_get() ? word & ~b.bit : word | b.bit;
  return word;
}
