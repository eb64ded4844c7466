#include "system/tw_system_utils.h"

#include "platform/kernel.h"

void process_exit(int code) { ExitProcess(static_cast<UINT>(code)); }
