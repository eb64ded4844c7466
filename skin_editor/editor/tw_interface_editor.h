// The interface editor, "Tarnwick Configuration": a settings tree on the
// left whose branches show the setting pages (built from the settings'
// editor forms, skin_editor/pages/), every edit applied to the live
// settings at once. The window remembers the settings and the skin's
// surfaces as they were when it opened, so that leaving can save, discard
// or keep the changes, and "Undo all changes" can bring everything back.
//
// One editor per user: a process holds it through the per-user socket of
// the single-instance service; a request from another process of the user
// brings that editor to the front instead of opening a second one.
//
// Its state lives in section "ConfigEditor" of "globals.ini": the position
// ("TWConfigEditorPosition"), the splitter positions, ExportFilepath,
// ExportSkinFilepath and SelectedBranch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/tw_var.h"
#include "tools/frame/tw_tool_window.h"

class Combobox;
class InterfacePreviewWindow1;
class InterfacePreviewWindow2;
class SplitterBar;
class Surface;
class SkinElementList;
class SkinElementSample;
class Scrollbar;
class FormBuilder;
class Menu;
struct TreeControlBranch;
class TreePageControl;

// The editor's window class and title (its instance name on the per-user
// socket follows from the class).
inline constexpr char kInterfaceEditorClass[] = "Tarnwick Configuration";
inline constexpr char16_t kInterfaceEditorClassW[] = u"Tarnwick Configuration";
inline constexpr char kInterfaceEditorTitle[] = "Tarnwick Configuration";
// The string command another process sends to bring the editor forward.
constexpr uint32_t kStringInterfaceEditorRaise = 11126;
// The broadcast that tells every window an element of the live skin
// changed (the windows repaint; nothing is read again): the element page
// sends it, the editor's previews hear it.
inline constexpr uint32_t kBroadcastSkinElementChanged = 0x46053173;
// The font faces the editor offers and sets as defaults, in the order they
// are tried: proportional ones for text, fixed ones for the fixed font.
inline constexpr char kProportionalFaces[] = "Segoe UI,Calibri,Verdana,Tahoma,Georgia";
inline constexpr char kFixedFaces[] = "Consolas,Lucida Sans Typewriter,Lucida Console,Courier New,Courier";

// The commands of the editor's own menus.
enum InterfaceEditorCommand : int32_t {
  kEditorCommandExportSkin = 1001,
  kEditorCommandSkinSave = 1920,
  kEditorCommandSkinImport = 1921,
  kEditorCommandSkinSaveAs = 1922,
  kEditorCommandExploreUser = 1923,
  kEditorCommandExploreGlobal = 1930,
  kEditorCommandFontStepUp = 1914,
  kEditorCommandFontStepDown = 1915,
  kEditorCommandSettingsExport = 11381,
  kEditorCommandSettingsImport = 11382,
  kEditorCommandAbout = 11378,
  kEditorCommandUndoAll = 11454,
};

// One page of the tree: the controls of the settings of one category path,
// built into a form of its own (which owns them), in insertion order.
struct SettingPage {
  String path;  // "Controls\\Font"
  std::unique_ptr<FormBuilder> form;
};

class InterfaceEditorWindow : public ToolDialog {
 public:
  InterfaceEditorWindow();
  ~InterfaceEditorWindow() override;

  // Creates, shows and runs the window over the owner until it closes;
  // afterwards focuses the control of the setting (unless -1).
  void run(WindowBase* owner, int setting_index);

  // ---- Change tracking ----
  // A setting differs from its value at launch, a skin element's surface
  // from its text at launch, or the spell checker's window position from
  // "speller.ini".
  bool changes_pending() const;
  bool skin_changed() const;
  // Writes the changed skin to "settings.ini" (and tells every window) and
  // the spell checker's window position to "speller.ini"; the settings
  // were stored as they were edited.
  void changes_save();
  // Every setting, every element surface, SkinName and SkinVersion back to
  // their values at launch; every window is told.
  void changes_discard();
  // "Undo all changes": asks, then discards.
  void undo_all();
  // The title, the control states and the window after a change made
  // outside a single control.
  void refresh();
  void title_update();
  void about_show();

  // ---- The setting pages (skin_editor/pages/setting_pages.cpp) ----
  // Builds the controls of one setting on the page of its category.
  void setting_page_add(int index);
  // The control that edits the setting; null outside the table and for a
  // setting without one.
  Control* setting_control_get(int index) const;
  // Loads every control from the settings, and the window position choice
  // from "speller.ini".
  void setting_controls_load();
  // False when the index has no setting.
  bool setting_control_load(int index);
  // A user edit of a control: the setting it edits is stored.
  void setting_value_changed(Control* control);
  // Stores one control's value into its setting (live: "settings.ini" and
  // the broadcast to every window).
  void setting_value_store(Control* control, int index);
  // Puts a text into a setting's control and stores it.
  void setting_text_set(int index, const char* text);

  // The pages in insertion order, and the page of a path (null: none).
  const std::vector<SettingPage>& pages() const { return pages_; }
  const SettingPage* page_get(const char* path) const;
  TreePageControl* tree_pages() const { return tree_; }
  Combobox* window_position_combobox() const { return window_position_; }
  // The tree's current branch as a path ("Controls\\Font"); empty: none.
  std::u16string current_branch_path() const;
  const std::u16string& selected_branch() const { return selected_branch_; }
  // How many requests from other processes brought the window forward.
  int raise_requests() const { return raise_requests_; }

  // ---- The skin element page (skin_editor/elements/) ----
  void element_page_build(TreeControlBranch* branch);
  // (Re)fills the list: every element but blank slots and those whose
  // gating setting is off; the selection stays on its element.
  void element_list_fill();
  // True when the setting gates an element of the list.
  static bool element_list_gated_by(int setting);
  void element_sample_update();
  // The selected element's index; -1 none.
  int element_selected() const;
  // Sets an element, recording its previous surface for "Undo last element
  // change" (a colour-only element takes only the surface's colour); false
  // for an index with no element.
  bool element_set(int element, const Surface& surface);
  void element_changed(int element, bool broadcast);
  void element_edit();
  void element_copy();
  bool element_paste();
  void element_undo();
  void element_reload(int element);
  // Appends the match items whose conditions hold for the selected
  // element, then "Reload element from skin".
  void element_match_menu_add(Control& owner);
  // The element commands, the "&Defaults" commands and "Set all fonts":
  // true when the id is one of them.
  bool element_command(int id);
  bool defaults_command(int id);
  // The "&File" commands of skin and settings files (save, save as, export
  // and import): true when the id is one of them.
  bool file_command(int id);
  void fonts_set_all();
  SkinElementList* element_list() const { return element_list_; }
  SkinElementSample* element_sample() const { return element_sample_; }
  int last_changed_element() const { return last_element_; }

  // ---- The previews (skin_editor/editor/editor_previews.cpp) ----
  // Selects the element's entry in the list and shows the Skin branch.
  // Within 500 ms of the last selection made this way nothing happens and
  // the answer is true (one click never selects twice); false when the
  // element is not listed or already selected.
  bool element_select(int element);
  // a, else b: repeated clicks alternate between the two.
  bool element_select_pair(int a, int b);
  // Steps a, b, c, a, ... from the selected element.
  bool element_select_cycle(int a, int b, int c);
  InterfacePreviewWindow1* preview1() const { return preview1_; }
  InterfacePreviewWindow2* preview2() const { return preview2_; }
  SplitterBar* preview_splitter() const { return preview_splitter_; }
  // The layout of the first preview's table and the second preview's
  // balloon, after a change of the skin or of an element.
  void previews_refresh();

 protected:
  // ---- Window operations ----
  void create_controls() override;
  void command(int id) override;
  bool may_close(FlagWord<CloseFlag> flags) override;
  void broadcast(uint32_t code, int32_t argument) override;
  LRESULT string_message_wide(WPARAM id, const String& text) override;
  void own_settings_exchange(VarStore& store) override;
  void before_loop() override;
  void checkbox_changed(Control* control, bool checked) override;
  void selection_change_ends(Control* control, int32_t reason) override;
  void control_edit_ends(Control* control) override;
  void scrollbar_changed(Scrollbar* scrollbar) override;
  void list_event_notice(Control* control, int32_t event) override;

 private:
  String export_settings_path_;
  String export_skin_path_;
  std::vector<Control*> setting_controls_;
  std::vector<SettingPage> pages_;
  std::vector<Var> settings_snapshot_;
  std::vector<String> element_snapshot_;
  String skin_name_at_launch_;
  int skin_version_at_launch_ = 0;
  std::u16string selected_branch_ = u"Skin";
  bool loading_ = false;
  int focus_setting_ = -1;
  int raise_requests_ = 0;
  bool built_ = false;
  TreePageControl* tree_ = nullptr;
  Combobox* window_position_ = nullptr;
  SkinElementList* element_list_ = nullptr;
  SkinElementSample* element_sample_ = nullptr;
  int last_element_ = -1;
  String last_element_text_;
  InterfacePreviewWindow1* preview1_ = nullptr;
  InterfacePreviewWindow2* preview2_ = nullptr;
  SplitterBar* preview_splitter_ = nullptr;
  bool element_selected_once_ = false;
  uint32_t element_select_time_ = 0;
  // The Preview heading, its group with both previews and the splitter
  // above them; each broadcast passed on to both previews first.
  void previews_build();
  void previews_broadcast(uint32_t code, int32_t argument);
  static bool element_listed(int element);
  static bool element_exists(int element);
  bool element_surface_apply(int element, const Surface& surface);
  void element_color_match(int element, uint32_t color);
  void defaults_settings_set(const std::vector<std::pair<int, Var>>& values);

  void snapshot_take();
  void menus_build();
  void pages_build();
  void pages_attach();
  void spell_checker_page_complete();
  void special_controls_prepare();
  SettingPage& page_for(const char* path);
  TreeControlBranch* branch_for(const char* path);
  void font_size_step(double delta);
  int setting_of_control(const Control* control) const;
  void skin_elements_restore();
};

// Opens the editor modally over the owner (index: the setting whose
// control takes the focus, -1 none). Returns 0. Does nothing while an
// editor is open in this process or without an owner; says so when the
// user folder is missing; brings another process's editor forward
// instead of opening a second one.
int interface_editor_launch(WindowBase* owner, int setting_index);
// The spell checker's window position choice as its window reads it
// (true: beside the misspelled word), and its storing.
bool interface_editor_window_position_stored();
void interface_editor_window_position_store(bool beside_word);

// The editor open in this process (null: none).
InterfaceEditorWindow* interface_editor_open_get();
// The tool of command 11126.
bool interface_editor_tool_open(WindowBase* owner, int command);

// Test hook: runs with the window open, before it waits (a window it
// leaves open is closed without asking when headless). Returns the
// previous hook.
using InterfaceEditorHook = void (*)(InterfaceEditorWindow& window);
InterfaceEditorHook interface_editor_hook_set(InterfaceEditorHook hook);
