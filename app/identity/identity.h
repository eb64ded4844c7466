// The product's greeting and information: its fields of the identity record
// that the framework's about box and captions read, the welcome window of
// the first start, the tutorial entry and the About box.
#pragma once

#include <cstdint>

class Dialog;
class ProjectWindow;
class Window;

// The help document of the product's windows.
inline constexpr char kProductHelpFile[] = "help52904.kpxc";

// Writes the product's fields of the identity record (name, version,
// number, release-history file, edition; its web addresses stay empty until
// the maker names them). The product runs it first thing at start.
void product_identity_install();

// The welcome window over the owner: its Tutorial button opens the tutorial,
// its picture-only button and Escape close it without. Answers the dialog's
// exit code (Dialog::kExitOk for Tutorial).
int welcome_show(Window& owner);
// The welcome window of a first start: shown only while the globals say the
// program never ran (HasRun false), and never for a batch window. True when
// it was shown.
bool welcome_show_at_start(ProjectWindow& owner);
// The help viewer at the tutorial topic of the product's help document.
void tutorial_show(Window& owner);
// The About box: the product's name and version and the About window's
// buttons. Answers the dialog's exit code.
int about_show(Window& owner);

// A test hook run just before the welcome window or the About box waits for
// the user (null: none). Returns the previous hook.
using IdentityDialogHook = void (*)(Dialog& dialog);
IdentityDialogHook identity_dialog_hook_set(IdentityDialogHook hook);
