// The help viewer's About window and its pictures: the window's icon and
// the About picture, both the program's own drawings.
#pragma once

#include <cstdint>

class Dialog;
class Picture;
class WindowBase;

// The command of Help > About.
inline constexpr int kHelpCommandAbout = 11378;

// The viewer window's icon and the About window's picture.
Picture& help_viewer_icon();
Picture& help_about_picture();

// The About window over the owner: the name of the help system in large
// text under its picture, OK (the default) and, when the maker has a web
// site, a button captioned with its address that opens it. Answers the
// window's exit code.
int32_t help_about_show(WindowBase* owner);

// A test's stand-in for the user: runs when the About window is about to
// wait. Returns the previous one.
using HelpAboutHook = void (*)(Dialog& about);
HelpAboutHook help_about_hook_set(HelpAboutHook hook);
