// FolderBrowseEditbox: the one-line box for a folder path. An editable
// combobox with the history of the pickers, a "Browse" feature button, two
// menu items and two shortcuts (Ctrl+B browse, Ctrl+E open the folder in
// the file manager); it takes a single folder dropped or pasted onto it and
// checks its own text as a folder path before the window uses it.
//
// The box shows its path as a person reads it, a Linux path
// ("/home/ann/site"), and takes either that or the program's Windows form
// ("C:\home\ann\site"); the path it gives (path_get, its value) is the
// program's Windows form (system/tw_person_paths.h), 8-bit (a leading "|"
// holds UTF-8 after it) or UTF-16. %NAME% references are expanded from the
// environment when the path is read.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"

// Commands of the box.
constexpr int32_t kCommandFolderBrowse = 11350;
constexpr int32_t kCommandFolderExplore = 11102;

// What path_validate demands.
enum class FolderCheck : uint32_t {
  None = 0,
  Complete = 0x20,  // a drive path (or an absolute path)
  BlankAllowed = 0x100,
  MustExist = 0x400,
};
template <>
struct FlagEnumTraits<FolderCheck> {
  static constexpr bool enabled = true;
};

// The validation messages.
inline constexpr char kFolderErrorBlank[] = "The path cannot be left blank.";
inline constexpr char kFolderErrorSyntax[] = "The path is not legal syntax.";
inline constexpr char kFolderErrorIncomplete[] = "The path must specify a complete drive and folder.";
inline constexpr char kFolderErrorMissing[] = "The folder does not exist.";
inline constexpr char kFolderDefaultTitle[] = "Please select a folder.";

class FolderBrowseEditbox : public PickerCombobox {
 public:
  // What the box's family answers for its kind.
  static constexpr int32_t kEditboxKind = 8;

  uint32_t browse_flags = 0;  // the folder dialog's options (root in the low word)
  int32_t browse_mode = 2;    // 2 the system folder dialog, 3 the framework's directory picker
  String title;               // 8-bit; empty: "Please select a folder."
  String title_wide;          // UTF-16 form of the title
  String default_folder;      // UTF-16; where browsing starts from a blank box (the home folder)
  ButtonControl browse_button;

  FolderBrowseEditbox();
  FolderBrowseEditbox(const FolderBrowseEditbox& other);
  Combobox* clone() const override;

  // ---- The path ----
  // The text trimmed of blanks and with %NAME% expanded, as an 8-bit path
  // (a UTF-16 box's path narrowed in the control's code page) / as UTF-16.
  String* path_get(String* out) const;
  String* path_get_wide(String* out) const;
  // Replace the whole text (one undo step) and make the box 8-bit / UTF-16.
  void path_set(const char* path);
  void path_set_wide(const char16_t* path);
  // A UTF-16 path for either kind of box (an 8-bit box takes the "|" form
  // when its code page cannot hold the path).
  void path_set_from_wide(const char16_t* path);
  void title_set(const char* title);
  // Switching the box to UTF-16 converts its text in place (a "|" path is
  // read as UTF-8); any other request does nothing.
  void text_width_set(TextWidth width);

  // ---- Browse, explore, validate ----
  // Lets the user choose a folder; the box takes it and the focus. A
  // cancelled choice changes nothing.
  void browse();
  // Opens the box's folder in the file manager; false when it could not.
  bool explore();
  // Checks the text as a folder path (see the flags); each failure is
  // reported by the window about this box, and only the first. False for a
  // box that is not attached to a window.
  bool path_validate(FlagWord<FolderCheck> flags, Picture* picture);

  // Dropped (or pasted) paths: exactly one is taken, cut back to
  // its nearest existing folder. Always answers that the paths were taken.
  bool files_dropped(const std::vector<String>& wide_paths, FlagWord<DropFlag> flags);
  bool files_dropped_hook(const std::vector<String>& wide_paths, FlagWord<DropFlag> flags) override {
    return files_dropped(wide_paths, flags);
  }

  int32_t editbox_kind() const { return kEditboxKind; }

 protected:
  // The value is the path in the program's form; a value set is shown as
  // a person reads it.
  void do_value_get(Var& out) const override;
  bool do_value_set(const Var& value) override;

 private:
  void browse_button_setup();

 protected:
  // Control's hooks this class answers.
  // ---- Control operations ----
  bool context_menu_build(Control* origin, int x, int y) override;
  bool command_dispatch(int32_t id) override;
  bool key_down(const KeyEvent& event) override;
  int window_attach_after(ControlHost* host) override;
};

// The Browse feature button of a path box: the button with the browse
// command among the box's first two feature buttons (the first belongs to
// the combobox when it has one); null when there is none.
ButtonControl* browse_button_get(const Editbox& box);

// The test of the folder path syntax: the last character (or the one before
// a final backslash) is neither "." nor a blank, and the path is a legal
// path with a trailing backslash allowed, no "*" or "?", no doubled
// backslash after the start and a drive only as a letter and a colon. "/"
// separates as "\" does.
bool folder_path_is_legal_w(const String& wide_path);
