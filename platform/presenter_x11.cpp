// The X11 presenter (Xlib): each top-level window is an X window.
#include "platform/presenter.h"

Presenter* presenter_x11_create() { return nullptr; }
