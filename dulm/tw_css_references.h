// The references a style sheet makes to other files (url() values and
// @import strings), which a browser takes relative to the sheet itself. When
// a linked sheet becomes a <style> block of its page, the references the
// dulmer did not embed (an SVG, an image over the size limit, a font, a
// cursor, an imported sheet) would be taken relative to the page instead:
// they are rewritten so that they name the same files from the page.
#pragma once

#include "core/tw_string.h"

// The folder of a linked sheet as the page names it: the href up to and
// including its last "/" ("css/" of "css/s.css?v=2", "../shared/",
// "/css/"), query and fragment left out, "\" taken as "/", tabs and line
// breaks dropped, as a browser reads the href; character references
// ("&amp;") decoded in the page's code page. Empty when the sheet lies in
// the page's own folder.
String css_href_folder(const String& href, int code_page);

// Whether the sheet holds a reference that a browser takes relative to the
// sheet: not empty, no fragment alone ("#a"), no scheme ("data:",
// "https:"), not from the server's root ("/a", "//host/a").
bool css_has_relative_references(const char* css, int n);

// Writes the sheet with each relative reference put behind folder (from
// css_href_folder) and its "." and ".." steps worked out, so that it names
// from the page what it named from the sheet: "i.svg" of "css/" becomes
// "css/i.svg", "../img/a.png" of "css/" becomes "img/a.png", "../x.png" of
// "" stays. A reference that then needs quotes in an unquoted url() gets
// them. False, out untouched, when nothing changed.
bool css_references_rebase(const char* css, int n, const String& folder, String* out);
