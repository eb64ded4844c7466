// The handlers of the commands that lay out text and drawings, as the
// command table names them (help/render).
#pragma once

class KPXDocument;
struct KPXCommand;

// Style: b, it, ul, strike, charset, colorb, colorf, face, fs, fsp, fsr;
// and j, aligny, linkcolor, cellb, which act when a line ends.
bool kpx_style_run(KPXDocument* document, KPXCommand* command);
// Position and indents: adjx, adjxy, adjy, setx, setxy, sety, pushxy,
// popxy, cr, ff, lb, tab, ih, il, ir, ls, para, flush.
bool kpx_position_run(KPXDocument* document, KPXCommand* command);
// link, index, toc, section, list, li.
bool kpx_structure_run(KPXDocument* document, KPXCommand* command);
// Shapes, pen, brush, keep, bitmap.
bool kpx_drawing_run(KPXDocument* document, KPXCommand* command);
// parse at render time.
bool kpx_parse_run(KPXDocument* document, KPXCommand* command);
// table (help/render/tw_kpx_table.cpp).
bool kpx_table_run(KPXDocument* document, KPXCommand* command);
