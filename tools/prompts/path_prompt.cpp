// The typed-path prompt of the system's file and folder dialogs where the
// desktop has no file chooser, and the question before a file is replaced.
#include "tools/prompts/tw_path_prompt.h"

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_dialog.h"
#include "controls/plain/tw_plain.h"
#include "storage/tw_file_query.h"
#include "storage/tw_folder_list.h"
#include "system/tw_person_paths.h"
#include "tools/prompts/tw_file_prompts.h"
#include "window/tw_error_box.h"
#include "window/tw_window_commands.h"

namespace {

// Asks for a path in a dialog with one text field, and asks before an existing file is replaced.
// path_prompt_ask runs PathPromptDialog on the caller's request; its ok_veto checks what was typed
// and leaves the converted path in answer, which reaches the caller's string only after OK. Paths
// are turned into the form shown to a person for the field and the messages, and back when OK is
// pressed.
constexpr double kPathPromptWidth = 90.0;
constexpr double kPathPromptHeight = 12.0;

String path_prompt_wide(const std::u16string& text) {
  String out;
  out.assign_wide(text.c_str());
  return out;
}

std::u16string path_prompt_std(const String& text) { return text.length ? std::u16string(text.w_str()) : u""; }

// Climbs from any handle inside the asking window to its root, and gives null when there is no
// handle or no live framework window behind it.
WindowBase* path_prompt_owner(HWND owner) {
  WindowBase* window = owner ? window_from_hwnd(GetAncestor(owner, GA_ROOT)) : nullptr;
  return WindowBase::is_alive(window) ? window : nullptr;
}

// Keeps a reference to the request, so the request must outlive the dialog. ok_veto returns true
// to keep the prompt open and false to let it close.
class PathPromptDialog : public Dialog {
 public:
  PathPromptDialog(const PathPromptRequest& request, const String& start) : request_(request) {
    size_set(kPathPromptWidth, kPathPromptHeight);
    no_state_exchange = true;
    String text = path_prompt_text(request);
    form.text_add_wide(LayoutFlag::NewRow, text.w_str());
    field_ = form.editbox_add_wide(LayoutFlag::NewRow);
    field_->text_set_wide(path_for_person(path_prompt_std(start)).c_str());
    field_->caret_to_end();
    form.focus_control = field_;
    ButtonControl* ok = form.button_add(kOkButtonPlace, "OK");
    ok->commands.main = kCommandOk;
    // Enter in the field is OK.
    ok->default_set(true);
    ButtonControl* cancel = form.button_add(LayoutFlag::None, "Cancel");
    cancel->commands.main = kCommandCancel;
  }

  // Set before the file checks run, so it can hold a refused path; read it only after run returned
  // kExitOk.
  String answer;

 protected:
  // OK takes the typed path only when it can be used: legal syntax, and a
  // file that exists where one must, never a folder where a file is wanted.
  bool ok_veto() override {
    String typed;
    field_->text_get_wide(typed);
    typed.trim_left_chars_wide(u" \t\r\n");
    typed.trim_right_chars_wide(u" \t\r\n");
    // An empty or blank field keeps the prompt open without a message.
    if (typed.is_empty()) return true;
    answer = path_prompt_wide(path_from_person(path_prompt_std(typed)));
    const char16_t* name = (request_.kind & kPathPromptFolder) ? u"The folder path" : nullptr;
    // filepath_validate has already reported an invalid path, so no second message is shown here.
    if (!filepath_validate(this, answer, name, PathCheck::Absolute, nullptr)) return true;
    FileInfo info;
    bool found = info.lookup_w(answer, false);
    if (!(request_.kind & kPathPromptFolder) && found && info.is_folder()) {
      error_box_show_wide(this, nullptr, u"This is a folder: type the path of a file.", u"Error");
      return true;
    }
    if ((request_.kind & kPathPromptMustExist) && !found) {
      std::u16string text = u"The file \"" + path_for_person(path_prompt_std(answer)) + u"\" does not exist.";
      error_box_show_wide(this, nullptr, text.c_str(), u"Error");
      return true;
    }
    return false;
  }

  // What is typed replaces the start path.
  void before_loop() override { field_->select_all(true); }

 private:
  const PathPromptRequest& request_;
  Editbox* field_ = nullptr;
};

}  // namespace

String path_prompt_text(const PathPromptRequest& request) {
  std::u16string text = u"No file chooser is available on this desktop.  Type the path of the ";
  if (request.kind & kPathPromptFolder) {
    text += u"folder:";
  } else {
    text += (request.kind & kPathPromptSave) ? u"file to save:" : u"file to open:";
  }
  // The file types the filter list names: its names, without the
  // patterns, which the names show.
  std::u16string types;
  // The list is pairs of name and pattern, each ended by a null, with an empty name at the end.
  // "Text", "*.txt", "All", "*.*" gives "Text, All".
  for (const char16_t* p = request.filter; p && *p;) {
    std::u16string name(p);
    p += name.size() + 1;
    // A name with no pattern after it ends the walk unlisted; stepping on would pass the end of
    // the list.
    if (!*p) break;
    p += std::u16string(p).size() + 1;
    if (!types.empty()) types += u", ";
    types += name;
  }
  if (!types.empty()) text += u"\r\nFile types: " + types;
  return path_prompt_wide(text);
}

bool path_prompt_ask(const PathPromptRequest& request, String* path) {
  PathPromptDialog dialog(request, *path);
  dialog.title_set_wide(request.title.c_str());
  // Any exit but OK leaves the caller's start path as it was.
  if (dialog.run(path_prompt_owner(request.owner), nullptr) != Dialog::kExitOk) return false;
  *path = dialog.answer;
  return true;
}

bool path_replace_question(HWND owner, const std::u16string& path, const std::u16string& title) {
  std::u16string shown = path_for_person(path);
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is the
  // name. "/home/a/b.txt" has its last slash at 7 and gives "b.txt".
  std::u16string name = shown.substr(shown.find_last_of(u'/') + 1);
  std::u16string text = name + u" already exists.\r\nDo you want to replace it?";
  WindowBase* window = path_prompt_owner(owner);
  // With no framework window to own the question, the system's message box asks it under the raw
  // handle.
  if (!window) return MessageBoxW(owner, text.c_str(), title.c_str(), MB_YESNO | MB_ICONWARNING) == IDYES;
  return window->yes_no_cancel_wide(text.c_str(), title.c_str()) == 1;
}
