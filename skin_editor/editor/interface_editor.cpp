// The interface editor's window: building it (the tree with its fixed
// branches, the setting pages, the menus and keys), its title, its state
// in "globals.ini", its commands, and launching it once per user.
#include "skin_editor/editor/tw_interface_editor.h"

#include <algorithm>
#include <utility>

#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_form_builder.h"
#include "controls/plain/tw_plain.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_varstore.h"
#include "draw/tw_picture_globals.h"
#include "skin_editor/pages/tw_setting_page_tables.h"
#include "skin_editor/previews/tw_preview_windows.h"
#include "storage/tw_file_query.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"
#include "storage/tw_skin_file.h"
#include "system/tw_person_paths.h"
#include "system/tw_single_instance.h"
#include "tools/about/tw_about.h"
#include "tools/help/tw_help_viewer.h"
#include "tools/project/tw_project_messages.h"
#include "tools/prompts/tw_file_prompts.h"
#include "controls/tree/tw_tree_branches.h"
#include "tools/treepage/tw_tree_page.h"
#include "window/tw_error_box.h"
#include "window/tw_framework.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_procedure.h"

namespace {

// Points to the window on the stack of interface_editor_launch and is set only while that runs, so
// a value other than null also means that this process has its editor open.
InterfaceEditorWindow* g_editor = nullptr;
// Called near the end of before_loop, when the editor is completely built.
InterfaceEditorHook g_editor_hook = nullptr;

constexpr char kEditorSection[] = "ConfigEditor";
constexpr char kEditorHelpTopic[] = "interface editor";
// Help, "View revision history".
constexpr char kEditorRevisionHistoryTopic[] = "revision history";
constexpr char kFrameworkVersion[] = "18.1";
// How long a request to another process's editor waits for its answer.
constexpr int kRaiseAnswerMs = 5000;

// Reads the bytes as code page 1252. The length is passed along, so the result doesn't depend on a
// terminating zero.
std::u16string wide_of_narrow(const char* text) {
  String wide;
  string_to_wide(String(text), &wide, 1252);
  return std::u16string(wide.w_str(), static_cast<size_t>(wide.length_wide()));
}

// Another process of this user holds the editor: it is asked to bring its
// window forward. False when this process holds it (now or from before) or
// nobody answered: the editor opens here.
bool editor_elsewhere_raised() {
  // Kept across calls: after a failure the next launch tries the registration again, after a
  // success it is not repeated.
  static bool registered = false;
  if (!registered) registered = framework_window_class_register_wide(kInterfaceEditorClass, nullptr, -1);
  if (single_instance_claim(kInterfaceEditorClassW)) {
    // The request reaches the window's string_message_wide.
    project_string_messages_install();
    return false;
  }
  // Both conditions are needed: the other process must answer in time, and the answer must be 1.
  // Its string_message_wide gives 0 when its window is missing or closing, and then the editor
  // opens here.
  int64_t answer = 0;
  return single_instance_string_send(kInterfaceEditorClassW, kStringInterfaceEditorRaise, std::u16string(), &answer,
                                     kRaiseAnswerMs) &&
         answer == 1;
}

}  // namespace

InterfaceEditorWindow::InterfaceEditorWindow() {
  title_set(kInterfaceEditorTitle);
  // The same class name that editor_elsewhere_raised registers; the two have to stay equal.
  window_identity().class_name = kInterfaceEditorClass;
  settings_section = kEditorSection;
  settings_parts = ToolSettingsPart::ControlStates;
  arrange_flags = ArrangeFlag::None;
  window_placement().size_request.kind = 2;
  window_placement().size_request.factor_x = 0.85;
  window_placement().size_request.factor_y = 0.85;
  // The framework's help document; the Help command picks the topic of
  // the branch shown.
  help_file_set(String(kFrameworkHelpFile));
  help_topic_set(String(kEditorHelpTopic));
}

InterfaceEditorWindow::~InterfaceEditorWindow() {
  // The tree (in the window's form) lets go of the pages first; then the
  // pages' forms delete the controls they own.
  dialog_clear();
  // The tree went with the form just cleared, so the pointer must not be used any more.
  tree_ = nullptr;
  for (SettingPage& page : pages_) page.form->clear();
}

// ---- Building ----

void InterfaceEditorWindow::snapshot_take() {
  // This is the state that changes_pending compares with and changes_discard returns to. It is
  // taken once, when the controls are created, and not renewed after an undo.
  skin_name_at_launch_ = skin_name_get();
  skin_version_at_launch_ = skin_version_get();
  // One entry for every element, named or not, so that the index stays the element's number.
  element_snapshot_.assign(kSkinElementCount, String());
  if (const SkinSurfaceStore* store = skin_surface_store_get(); store && store->text_get) {
    for (int i = 0; i < kSkinElementCount; ++i) {
      if (*skin_role_name_get(i)) store->text_get(i, &element_snapshot_[static_cast<size_t>(i)]);
    }
  }
  settings_snapshot_.clear();
  // The setting last copied has the index size - 1, and that is what settings_next gets: after the
  // first push the size is 1 and it is called with 0. Positions in the snapshot thus equal the
  // settings' indexes, which changes_pending and changes_discard rely on.
  for (Tarnwick_Setting* s = settings_first(); s; s = settings_next(static_cast<int>(settings_snapshot_.size()) - 1))
    settings_snapshot_.push_back(s->value);
}

// A path that doesn't exist yet gets its branches made, so callers use the result without a null
// check.
TreeControlBranch* InterfaceEditorWindow::branch_for(const char* path) {
  return tree_->branch_path_get(wide_of_narrow(path).c_str());
}

void InterfaceEditorWindow::create_controls() {
  ToolDialog::create_controls();
  // The base class runs on every call, but the part below must run once: a second pass would add
  // another tree and replace the launch snapshot.
  if (built_) return;
  built_ = true;
  // Comes before any control exists, so that nothing done while building can slip into the launch
  // state.
  snapshot_take();

  tree_ = new TreePageControl();
  tree_->name_set("Tree");
  tree_->splitter.name_set("TreeDrawerSplitter");
  tree_->splitter.fraction_set(0.25);
  tree_->slide_mode = TreePageSlideMode::Never;
  tree_->tree.caption.text.assign_wide(u"Settings");
  form.add(tree_, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows);
  tree_->window_set(this);

  // Made first and in this order, which fixes how the tree looks no matter in which order the
  // pages are built later.
  for (const char* path : editor_fixed_branches()) branch_for(path);
  element_page_build(branch_for("Skin"));
  previews_build();

  pages_build();
  pages_attach();

  menus_build();
  // F1 plus 10 is F11, which makes the font larger; F12 makes it smaller.
  hotkey_add(static_cast<uint32_t>(kKeyF1 + 10), KeyModifier::None, kEditorCommandFontStepUp);
  hotkey_add(static_cast<uint32_t>(kKeyF12), KeyModifier::None, kEditorCommandFontStepDown);
  // Escape closes it (asking about unsaved changes), as Ctrl+F4 does.
  state_words().flags2 |= kState2EscCloses;
  help_hotkey_add();

  // Needs the pages built and attached, because it fills the controls they hold.
  setting_controls_load();
  special_controls_prepare();
}

// Each page's controls go to the branch of its path, in the pages' order;
// a path the fixed branches lack adds its branches now.
void InterfaceEditorWindow::pages_attach() {
  // Done apart from the pages, since a fixed branch may have a help topic but no page of its own.
  for (const char* path : editor_fixed_branches()) {
    if (const char* topic = editor_branch_help_topic(path)) branch_for(path)->help_text = topic;
  }
  for (SettingPage& page : pages_) {
    TreeControlBranch* branch = branch_for(page.path.c_str());
    if (const char* topic = editor_branch_help_topic(page.path.c_str())) branch->help_text = topic;
    // The tree only places these controls; they still belong to the page's form, which is why the
    // destructor clears the window's form before the pages.
    for (const ControlPosition& entry : page.form->arrange.entries())
      tree_->page_control_add(branch, entry.control, entry.flags);
  }
}

// The entries carry just a command number. A choice arrives in command(), which handles a few
// numbers itself and offers the rest to element_command, defaults_command and file_command.
void InterfaceEditorWindow::menus_build() {
  auto* bar = new MenuBar();
  Menu* file = bar->menu_add("&File");
  file->option_add("&Save skin", kEditorCommandSkinSave);
  file->option_add("Save skin &as", kEditorCommandSkinSaveAs);
  skins_menu_fill(file->submenu_add("Load skin", nullptr, kMenuSkins));
  file->separator_add();
  file->option_add("Export skin", kEditorCommandExportSkin);
  file->option_add("Import skin", kEditorCommandSkinImport);
  file->separator_add();
  file->option_add("Import settings", kEditorCommandSettingsImport);
  file->option_add("Export settings", kEditorCommandSettingsExport);
  file->separator_add();
  file->option_add("Explore Tarnwick global directory", kEditorCommandExploreGlobal);
  file->option_add("Explore Tarnwick user directory", kEditorCommandExploreUser);
  file->separator_add();
  menu_entry_exit_add(file);

  Menu* defaults = bar->menu_add("&Defaults");
  struct Later {
    const char* text;
    int32_t command;
  };
  // The rows are in menu order, not in order of their numbers; the loop below uses two of the
  // numbers to place the separators.
  constexpr Later kDefaults[] = {{"Load familiar Skin", 1803},         {"Load all default settings", 1905},
                                 {"Load O.S. colors", 1603},           {"Load high-quality defaults", 1924},
                                 {"Load medium-quality defaults", 1925}, {"Load low-quality defaults", 1926},
                                 {"Load font face defaults", 1927}};
  for (const Later& d : kDefaults) {
    // The quality defaults and the font face defaults each stand in a
    // group of their own.
    if (d.command == 1924 || d.command == 1927) defaults->separator_add();
    defaults->option_add(d.text, d.command);
  }
  Menu* captions = defaults->submenu_add("Load caption button scheme", nullptr, 0);
  // Only the first entry names std::pair; the others take its type, so texts of different lengths
  // are all held as const char*.
  for (const auto& [text, id] : {std::pair{"Window$", 1002}, {"Window$ 3.1", 1004}, {"Tarnwick classic", 1003},
                                 {"X-Windows", 1005}})
    captions->option_add(text, id);
  Menu* scrolls = defaults->submenu_add("Load scrollbar button scheme", nullptr, 0);
  // Sorted by text, so the numbers jump: Carets is 1009 and Triangles 1008. Each number must stay
  // with its own text when the list is edited.
  for (const auto& [text, id] : {std::pair{"Arrows", 1006}, {"Barbs", 1007}, {"Carets", 1009}, {"Triangles", 1008},
                                 {"Vees", 1919}})
    scrolls->option_add(text, id);
  Menu* tools = bar->menu_add("&Tools");
  tools->option_add("Set all fonts", 11451);
  tools->option_add("Undo last element change", 11222);
  tools->option_add("Undo all changes", kEditorCommandUndoAll);
  bar->window_menu_add();
  // The framework's standard entries carry their pictures.
  Menu* help = bar->menu_add("&Help");
  menu_entry_help_add(help);
  menu_entry_about_add(help);
  menu_entry_revision_history_add(help);
  help->option_add("Tarnwick website", kCommandWebsite, &g_picture_website);
  menu_entry_contact_add(help);
  menu_bar_set(bar);
}

// ---- Title, state, opening ----

void InterfaceEditorWindow::title_update() {
  // Builds the title from the skin's file name: "skins/Dark.v2.skin" gives "Dark.v2" after the
  // editor's title, because only the last extension is cut off.
  String title(kInterfaceEditorTitle);
  // The file's name without its folder (either separator) and extension.
  String name = skin_name_get();
  const int slash = std::max(name.find_char_reverse('/'), name.find_char_reverse('\\'));
  // Without any separator both searches give -1 and the name stays whole.
  if (slash >= 0) name.replace_range(0, slash + 1, "", 0);
  // A dot at position 0 is not taken as the start of an extension, so a name such as ".skin" isn't
  // cut to nothing.
  if (const int dot = name.find_char_reverse('.'); dot > 0) name.set_length(dot);
  if (!name.is_empty()) {
    title.append(" - ");
    title.append_string(name);
  }
  title_set(title.c_str());
}

// Gives an empty path when there is no tree or no branch is selected. The result is stored in
// "globals.ini" and also picks the help topic.
std::u16string InterfaceEditorWindow::current_branch_path() const {
  if (!tree_) return {};
  TreeControlBranch* branch = tree_->current_branch();
  if (!branch) return {};
  String path = tree_->tree.branch_path_build(branch, 0);
  return std::u16string(path.w_str(), static_cast<size_t>(path.length_wide()));
}

// One function for both directions: store.writing tells whether the values go out or come in, so a
// name is spelled once for saving and loading.
void InterfaceEditorWindow::own_settings_exchange(VarStore& store) {
  position_exchange(store, "TWConfigEditorPosition");
  store.wide_string_exchange("ExportFilepath", &export_settings_path_);
  store.wide_string_exchange("ExportSkinFilepath", &export_skin_path_);
  String branch;
  // The branch is handled by hand because its source and target differ: saving asks the tree,
  // loading only remembers the path, and before_loop selects it later. A missing or empty entry
  // leaves selected_branch_ as it was.
  if (store.writing) {
    const std::u16string path = current_branch_path();
    branch.assign_wide(path.data(), static_cast<int>(path.size()));
    store.wide_string_exchange("SelectedBranch", &branch);
  } else if (store.wide_string_exchange("SelectedBranch", &branch) && branch.length_wide() > 0) {
    selected_branch_.assign(branch.w_str(), static_cast<size_t>(branch.length_wide()));
  }
}

void InterfaceEditorWindow::before_loop() {
  title_update();
  // A stored branch that no longer exists selects nothing.
  if (tree_) {
    tree_->path_select(selected_branch_.c_str(), TreePathFlag::OneStep | TreePathFlag::UnfurlReached, 0);
    tree_->focus_request();
    tree_->current_page_show(true);
  }
  // Runs after the stored branch was selected, so a setting asked for at launch wins over it. The
  // index -1 stands for no particular setting.
  if (Control* c = setting_control_get(focus_setting_)) tree_->focus_control(c);
  control_dependencies_apply();
  // Both previews draw themselves afresh once the editor shows.
  for (InterfacePreviewWindow* p : {static_cast<InterfacePreviewWindow*>(preview1_),
                                    static_cast<InterfacePreviewWindow*>(preview2_)}) {
    if (p && p->host_window() && p->host_window()->hwnd()) p->host_window()->command_send(kPreviewCommandRefresh, 0);
  }
  // The hook gets the finished window and may close it, which is why the next line checks that it
  // is still alive.
  if (g_editor_hook) g_editor_hook(*this);
  // Without a screen there is nobody to close the window, and run would not come back.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) close(CloseFlag::Forced);
}

void InterfaceEditorWindow::run(WindowBase* owner_window, int setting_index) {
  focus_setting_ = setting_index;
  // The window it came from waits while the editor is open.
  WindowBase* root = owner_window ? owner_window->root_owner() : nullptr;
  // Remembers whether the disabling was done here. A root window that was already disabled is left
  // alone, and is not enabled by mistake at the end.
  const bool disabled_here = root && !root->is_disabled();
  if (disabled_here) root->disable(true);
  ToolDialog::run(owner_window, kInterfaceEditorTitle);
  // The owner's root can have been destroyed while the editor was open.
  if (disabled_here && WindowBase::is_alive(root)) root->disable(false);
}

// The receiving end of editor_elsewhere_raised: 1 says the window was brought forward, 0 says
// there is none to bring, and the asking process then opens its own.
LRESULT InterfaceEditorWindow::string_message_wide(WPARAM id, const String& text) {
  if (id != kStringInterfaceEditorRaise) return ToolDialog::string_message_wide(id, text);
  if (!hwnd() || is_closing()) return 0;
  if (IsIconic(hwnd())) ShowWindow(hwnd(), SW_RESTORE);
  bring_to_front();
  ++raise_requests_;
  return 1;
}

// ---- Commands ----

void InterfaceEditorWindow::font_size_step(double delta) {
  // The cast gives null both for a missing control and for one that is no Editbox, and the key
  // then does nothing.
  auto* box = dynamic_cast<Editbox*>(setting_control_get(kSettingControlFontSize));
  if (!box) return;
  Var value;
  box->value_get(value);
  Var stepped;
  stepped.set_double(value.to_double() + delta);
  box->value_set(stepped);
  // Stores the new size explicitly, so it takes effect without waiting for the user to leave the
  // box.
  setting_value_store(box, kSettingControlFontSize);
}

// A case that returns has dealt with the command; one that breaks passes it on to
// ToolDialog::command at the end. A new case has to choose between the two on purpose.
void InterfaceEditorWindow::command(int id) {
  switch (id) {
    case kCommandExit:
      close(CloseFlag::None);
      return;
    case kEditorCommandUndoAll:
      undo_all();
      return;
    case kEditorCommandFontStepUp:
      font_size_step(1);
      return;
    case kEditorCommandFontStepDown:
      font_size_step(-1);
      return;
    case kEditorCommandAbout:
      about_show();
      return;
    case 11451:
      fonts_set_all();
      return;
    case kEditorCommandExploreGlobal:
    case kEditorCommandExploreUser: {
      String folder;
      if (id == kEditorCommandExploreGlobal) {
        // The installation's folder: shown when it has one, never made.
        global_folder_get_w(&folder);
        if (!folder_exists_w(folder.w_str())) {
          String text;
          text.assign_wide(u"The Tarnwick global folder does not exist:\r\n");
          text.append_string(path_for_person(folder));
          text.append_wide(u"\r\n\r\nIt belongs to the installation, which brings it with its shared skins.");
          message_box_wide(text.w_str(), u"Explore Tarnwick Global Directory", MessageFlag::Notice);
          return;
        }
        folder_explore(this, folder, OpenFlag::None);
        return;
      }
      user_folder_get_w(&folder);
      // Unlike the global folder, the user's folder may be created after a prompt; it is shown
      // only when that call succeeds.
      if (folder_create_prompt(this, folder, nullptr, PathCheck::None, nullptr))
        folder_explore(this, folder, OpenFlag::None);
      return;
    }
    case kCommandRevisionHistory:
      // The framework's own document tells what this build knows of it.
      host_help_show(String(kFrameworkHelpFile), String(kEditorRevisionHistoryTopic), nullptr);
      return;
    case kCommandHelp: {
      // The topic of the branch shown, else the editor's own.
      String path;
      const std::u16string wide = current_branch_path();
      path.assign_wide(wide.data(), static_cast<int>(wide.size()));
      String narrow;
      // The topic table is looked up with narrow text, so the path goes back to code page 1252,
      // the same one wide_of_narrow reads.
      wide_string_to_multibyte(path, &narrow, 1252, nullptr, 0);
      const char* topic = editor_branch_help_topic(narrow.c_str());
      help_topic_set(String(topic ? topic : kEditorHelpTopic));
      // Leaves the switch without returning: here only the topic is chosen, and the base class
      // carries out the command.
      break;
    }
    default:
      // The three are asked in turn and the first that answers true ends it; a number none of them
      // knows goes to the base class.
      if (element_command(id) || defaults_command(id) || file_command(id)) return;
      break;
  }
  ToolDialog::command(id);
  // Commands in this range are carried out by the base class and can change the skin, so the title
  // and previews are renewed afterwards, if the window still exists.
  if (id >= kCommandSkinImportFirst && id <= kCommandSkinImportLast && WindowBase::is_alive(this)) refresh();
}

void InterfaceEditorWindow::about_show() {
  Dialog about;
  String heading = String::init_concat("Tarnwick Interface Editor v", kFrameworkVersion);
  about.form.text_add_large(heading.c_str());
  about.form.text_add(LayoutFlag::NewRow,
                      "The interface editor sets the colours, fonts and sizes of every window of the program; each "
                      "change shows at once.");
  about.form.ok_button_add(kOkButtonPlace);
  const String& site = product_identity().maker_website;
  if (!site.is_empty()) about.form.button_add(LayoutFlag::None, "Website");
  // Without a screen the dialog is built but not run, because nobody could press its buttons.
  if (window_system_is_headless()) return;
  if (about.run(this, "About") == 2 && !site.is_empty()) url_open(this, site.c_str(), u"Tarnwick Website", nullptr);
}

// ---- Launching ----

int interface_editor_launch(WindowBase* owner, int setting_index) {
  // Returns 0 on every path, so the result doesn't tell whether an editor was opened. A second
  // call while one is open in this process ends here.
  if (g_editor || !owner) return 0;
  String user;
  user_folder_get_w(&user);
  // Checked before the claim in editor_elsewhere_raised, so a launch that fails here doesn't make
  // this process the holder.
  if (!folder_exists_w(user.w_str())) {
    String text(
        "Can't run the Interface Editor when the Tarnwick user directory does not exist.\r\n\r\nThis directory is: ");
    text.append_string(user_folder_get());
    error_box_show(owner, nullptr, text.c_str(), nullptr);
    return 0;
  }
  if (editor_elsewhere_raised()) return 0;
  // The window lives on the stack: run comes back when the editor has closed, and g_editor is
  // reset before the destructor runs, so nobody can fetch a half-destroyed window.
  InterfaceEditorWindow window;
  g_editor = &window;
  window.run(owner, setting_index);
  g_editor = nullptr;
  return 0;
}

// Null while no editor is open in this process; one in another process isn't seen here. The
// pointer is not to be kept, as the window ends with its launch call.
InterfaceEditorWindow* interface_editor_open_get() { return g_editor; }

// Opens the editor with -1, so no setting is focused. It returns once the editor has closed, and
// gives true even when none could be opened.
bool interface_editor_tool_open(WindowBase* owner, int command) {
  interface_editor_launch(owner, -1);
  return true;
}

// Hands back the hook it replaces, so that a caller can put it back afterwards. Null removes the
// hook.
InterfaceEditorHook interface_editor_hook_set(InterfaceEditorHook hook) {
  InterfaceEditorHook previous = g_editor_hook;
  g_editor_hook = hook;
  return previous;
}
