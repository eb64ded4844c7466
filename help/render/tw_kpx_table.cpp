// The table command. Until tables are laid out, the command draws nothing
// and its cells run as the text that follows it.
#include "help/render/tw_kpx_render_handlers.h"

bool kpx_table_run(KPXDocument*, KPXCommand*) { return true; }
