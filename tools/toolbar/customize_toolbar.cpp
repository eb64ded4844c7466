// The "Customize Toolbar" dialog (to come).
#include "tools/toolbar/tw_toolbar_core.h"

bool ToolbarCore::customize() { return false; }
