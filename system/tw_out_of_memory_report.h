// The framework's out-of-memory handler: the new handler that framework
// start-up installs in place of the default one (core/tw_memory.h). It
// reports memory that cannot be had through the exception report and its
// dialog, as a crash is reported, instead of the plain fatal-error box.
#pragma once

#include <cstddef>

// Returns 1 when an Exhaustable released memory (the allocation is tried
// again). Otherwise it puts the default handler back (a failure while it
// reports takes that simple path), writes "Out Of Memory.\r\nAdvice:
// <advice>\r\nRequested size = <size> (0x<hex>)" and, when it can be read,
// "\r\nWorking set = <bytes>", and hands that message in a crash record of
// code kCrashFatalErrorCode, with the registers where it was called, to
// exception_dialog_filter: the report, the "Illegal Operation" dialog and
// its sending. Then the process ends with exit code -1, with neither the
// unhandled-exception filter nor a new handler left installed.
int out_of_memory_report_handler(size_t size);

// Installs out_of_memory_report_handler as the new handler.
void out_of_memory_report_handler_install();
