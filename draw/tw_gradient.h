// The system gradient service the canvas's gradient fills use when it can
// be bound; without it every gradient paints through solid-fill fallbacks.
#pragma once

#include "platform/gdi.h"

using GradientFillService = BOOL (*)(HDC, const TRIVERTEX*, ULONG, const void*, ULONG, ULONG);

// Bound on first use, once; null when the service is missing.
GradientFillService gradient_fill_service();
// Replaces the binding (null: no service), as when the system lacks it.
void gradient_fill_service_set(GradientFillService service);
// The block side of the corner-gradient fallback for a screen height:
// height / 256 within 1..4.
int gradient_block_size(int screen_height);
