// The print device contexts' settings beyond the page (gdi.h makes them:
// pdf_printer_dc_create).
#pragma once

#include "platform/gdi.h"

// The copies lp prints of the document (clamped to 1 to 999; 1 unless set).
void pdf_printer_dc_copies_set(HDC dc, int copies);
