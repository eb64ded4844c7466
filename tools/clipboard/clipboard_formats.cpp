// What the clipboard inspector knows of formats: their names, the view
// each is shown in, the locale report and the text of text targets.
#include <cstring>
#include <string>

#include "core/tw_codepage_convert.h"
#include "system/tw_clipboard.h"
#include "system/tw_locale.h"
#include "tools/clipboard/tw_clipboard_inspector.h"

namespace {


// Gives each clipboard format a name and a view, and turns locale and text data into readable
// strings. The display name comes from the system or from this table, and clipboard_view_for then
// decides by number first and by name second. The table is indexed by format number minus one, so
// its order must not change.
const char* const kStandardNames[] = {
    "CF_TEXT",     "CF_BITMAP", "CF_METAFILEPICT", "CF_SYLK", "CF_DIF",         "CF_TIFF",
    "CF_OEMTEXT",  "CF_DIB",    "CF_PALETTE",      "CF_PENDATA", "CF_RIFF",     "CF_WAVE",
    "CF_UNICODETEXT", "CF_ENHMETAFILE", "CF_HDROP", "CF_LOCALE",  "CF_DIBV5"};

// Names whose data is text: the browsers' and X11 programs' text targets.
const char* const kTextNames[] = {"msSourceUrl",
                                  "UniformResourceLocatorW",
                                  "text/html",
                                  "application/x-moz-file-promise-dest-filename",
                                  "application/x-moz-file-promise-url",
                                  "text/_moz_htmlinfo"};

bool name_is(const String& name, const char* text) { return name.equals_cstr(text); }

bool name_starts(const String& name, const char* prefix) {
  const size_t n = std::strlen(prefix);
  // The length is tested first so that memcmp never reads past the end of a shorter name.
  return name.length >= static_cast<int>(n) && std::memcmp(name.data, prefix, n) == 0;
}

}  // namespace

// A name from the system wins over the table. Otherwise formats 1 to 17 are looked up, so 13 takes
// entry 12, "CF_UNICODETEXT"; anything else gives an empty string.
String clipboard_format_display_name(uint32_t format) {
  String name;
  clipboard_format_name_get(&name, format);
  if (name.length > 0) return name;
  if (format >= 1 && format <= sizeof(kStandardNames) / sizeof(kStandardNames[0])) {
    return String(kStandardNames[format - 1]);
  }
  return String();
}

// The order matters for names: "text/rtf", "text/richtext" and "text/csv" must be tested before
// the "text/" prefix, which would make them plain text. Whatever matches nothing is shown as hex.
ClipboardView clipboard_view_for(uint32_t format, const String& name) {
  switch (format) {
    case kClipText:
    case kClipOemText:
    case kClipUnicodeText:
    case kClipHdrop:
    case kClipLocale: return ClipboardView::Text;
    case kClipBitmap:
    case kClipDib:
    case kClipDibV5: return ClipboardView::Picture;
    case kClipSylk: return ClipboardView::Table;
    default: break;
  }
  if (name_is(name, "Rich Text Format") || name_is(name, "Rich Text Format Without Objects") ||
      name_is(name, "text/rtf") || name_is(name, "text/richtext")) {
    return ClipboardView::RichText;
  }
  if (name_is(name, "Csv") || name_is(name, "text/csv")) return ClipboardView::Table;
  if (name_is(name, "image/png") || name_is(name, "image/bmp")) return ClipboardView::Picture;
  if (name_is(name, "HTML Format") || name_is(name, "XML Spreadsheet")) return ClipboardView::Text;
  for (const char* text_name : kTextNames) {
    if (name_is(name, text_name)) return ClipboardView::Text;
  }
  // The other text targets of X11 programs (text/plain;charset=..., text/x-moz-url, ...).
  if (name_starts(name, "text/")) return ClipboardView::Text;
  return ClipboardView::Hex;
}

// Fewer than four bytes give "Error", and bytes after the fourth are ignored. The identifier holds
// the language in its low 16 bits, then four bits each of sort ID and sort version: 0x00010407
// gives language 1031, sort ID 1 and sort version 0.
String clipboard_locale_report(const String& data) {
  if (data.length < 4) return String("Error");
  uint32_t locale = 0;
  std::memcpy(&locale, data.data, 4);
  const uint32_t code_page = static_cast<uint32_t>(locale_info_get(kLocaleInfoDefaultAnsiCodePage, locale).to_int());
  String report;
  report.append_format("Locale ID: 0x%08X\r\n", locale);
  report.append_format("Code page: %d\r\n", static_cast<int>(code_page));
  String language = locale_language_name_get(locale);
  report.append_format("Language: %d - ", static_cast<int>(locale & 0xFFFF));
  report.append_string(language);
  report.append("\r\n");
  report.append_format("Sort ID: %d\r\n", static_cast<int>((locale >> 16) & 0xF));
  report.append_format("Sort version: %d\r\n", static_cast<int>((locale >> 20) & 0xF));
  return report;
}

// A leading FF FE marks UTF-16; other data is converted as UTF-8 (65001). Terminating zeros are
// dropped either way: FF FE 41 00 00 00 has two units, is cut to one and gives "A". An odd last
// byte is lost in the division by two.
String clipboard_target_text(const char* bytes, int32_t length) {
  String wide;
  if (length <= 0) return wide;
  if (length >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE) {
    int32_t units = (length - 2) / 2;
    while (units > 0 && bytes[2 + 2 * (units - 1)] == 0 && bytes[3 + 2 * (units - 1)] == 0) --units;
    // The units are copied out because bytes + 2 need not be aligned for char16_t.
    std::u16string units_copy(static_cast<size_t>(units), u'\0');
    if (units > 0) std::memcpy(units_copy.data(), bytes + 2, static_cast<size_t>(units) * 2);
    wide.assign_wide(units_copy.data(), units);
    return wide;
  }
  while (length > 0 && bytes[length - 1] == 0) --length;
  multibyte_to_wide(bytes, length, &wide, 65001);
  return wide;
}
