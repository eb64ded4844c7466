// Font families and font settings as fontconfig has them: the families
// installed, listed by EnumFontFamilies with a LOGFONT and text metrics for
// each (a face name matches any of a family's names, case aside), and
// whether the desktop smooths text, and how.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi_private.h"
#include "platform/kernel.h"
#include "platform/text_units.h"

namespace gdi {
namespace {

// Turns fontconfig's font list into enumeration callbacks and its substitution rules into one
// smoothing setting. families_list gathers one entry per first family name and sorts them;
// families_enumerate rebuilds that list on every call, filters it by the wanted name and hands
// each match to the callback until one returns 0. Both public enumeration functions check the DC,
// convert the name from cp1252 to UTF-8 and end there. The smoothing half is separate: a static
// value is filled on first use and then translated into the FE_FONTSMOOTHING constants.
struct Family {
  std::string name;
  std::vector<std::string> names;  // every name fontconfig gives it
  bool fixed = false;
  bool scalable = true;
};

std::vector<Family> families_list() {
  std::vector<Family> out;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_SCALABLE, nullptr);
  // The null config means fontconfig's current one, and the empty pattern restricts nothing, so
  // every font is listed with just the three properties asked for.
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  std::map<std::string, size_t> index;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch) continue;
    std::string key = reinterpret_cast<const char*>(name);
    auto it = index.find(key);
    if (it == index.end()) {
      Family f;
      f.name = key;
      for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k)
        f.names.emplace_back(reinterpret_cast<const char*>(name));
      // The map keeps positions in out rather than pointers, because push_back may move the
      // elements. Sorting makes the positions stale, so it has to wait until the loop is over.
      it = index.emplace(key, out.size()).first;
      out.push_back(f);
    }
    // These defaults stand when a pattern lacks the property, as the Get calls then leave the
    // variable alone. A family listed through several patterns takes its flags from the last of
    // them.
    int spacing = FC_PROPORTIONAL;
    FcBool scalable = FcTrue;
    FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
    FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable);
    Family& f = out[it->second];
    f.fixed = spacing == FC_MONO || spacing == FC_CHARCELL;
    f.scalable = scalable != FcFalse;
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::sort(out.begin(), out.end(), [](const Family& a, const Family& b) { return a.name < b.name; });
  return out;
}

// Compares byte by byte, so both strings must be in the same encoding, here UTF-8. The unsigned
// char casts are needed because tolower is undefined for negative values other than EOF.
bool names_match_nocase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Returns what the last callback returned, 1 if no family matched, or 0 without a callback. The
// callback is given the family's first name even when another of its names matched.
int families_enumerate(const std::string& wanted, BYTE charset, FONTENUMPROCA callback, LPARAM data) {
  if (!callback) return 0;
  int result = 1;
  for (const Family& f : families_list()) {
    if (!wanted.empty()) {
      bool match = false;
      for (const std::string& n : f.names) match = match || names_match_nocase(n, wanted);
      if (!match) continue;
    }
    std::string face = platform_text::to_cp1252(platform_text::from_utf8(f.name));
    if (face.size() >= LF_FACESIZE) continue;  // a name no LOGFONT can hold
    ENUMLOGFONTEXA e{};
    // The copy leaves out the terminator; the zeroed structure supplies it, since a face that gets
    // here has at most LF_FACESIZE - 1 bytes.
    std::memcpy(e.elfLogFont.lfFaceName, face.c_str(), face.size());
    e.elfLogFont.lfCharSet = charset == DEFAULT_CHARSET ? ANSI_CHARSET : charset;
    e.elfLogFont.lfWeight = FW_NORMAL;
    e.elfLogFont.lfOutPrecision = OUT_TT_PRECIS;
    e.elfLogFont.lfQuality = DEFAULT_QUALITY;
    e.elfLogFont.lfPitchAndFamily = f.fixed ? FIXED_PITCH : VARIABLE_PITCH;
    std::memcpy(e.elfFullName, face.c_str(), face.size());
    TEXTMETRICA tm{};
    tm.tmWeight = FW_NORMAL;
    tm.tmCharSet = e.elfLogFont.lfCharSet;
    // TMPF_FIXED_PITCH reads backwards in the Windows API: the bit set means variable pitch, so a
    // fixed family leaves it clear.
    tm.tmPitchAndFamily =
        static_cast<BYTE>((f.fixed ? 0 : TMPF_FIXED_PITCH) | (f.scalable ? TMPF_TRUETYPE | TMPF_VECTOR : 0));
    result = callback(&e.elfLogFont, &tm, f.scalable ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE, data);
    if (result == 0) break;
  }
  return result;
}

}  // namespace
}  // namespace gdi

using gdi::dc_of;
using gdi::families_enumerate;

int EnumFontFamiliesExA(HDC dc, const LOGFONTA* font, FONTENUMPROCA callback, LPARAM data, DWORD flags) {
  if (!dc_of(dc) || !font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A face name may fill the whole array without a terminator, so the length is bounded by
  // LF_FACESIZE.
  std::string wanted(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE));
  return families_enumerate(platform_text::to_utf8(platform_text::from_cp1252(wanted.data(), wanted.size())),
                            font->lfCharSet, callback, data);
}

int EnumFontFamiliesA(HDC dc, const char* family, FONTENUMPROCA callback, LPARAM data) {
  if (!dc_of(dc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A std::string must not be built from a null pointer, hence the test.
  std::string wanted = family ? family : "";
  return families_enumerate(platform_text::to_utf8(platform_text::from_cp1252(wanted.data(), wanted.size())),
                            DEFAULT_CHARSET, callback, data);
}

namespace {

struct FontSmoothing {
  bool antialias = true;
  int rgba = FC_RGBA_UNKNOWN;
};

// The desktop's smoothing as fontconfig's configuration gives it. It is read
// once: every text measured and painted asks for it, and a substitution per
// question made laying out a window of a few hundred labels take seconds.
const FontSmoothing& font_smoothing() {
  static const FontSmoothing smoothing = [] {
    FontSmoothing read;
    FcPattern* pattern = FcPatternCreate();
    // The configuration's rules go first and the defaults second, because the defaults only fill
    // in what the rules left unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcBool antialias = FcTrue;
    FcPatternGetBool(pattern, FC_ANTIALIAS, 0, &antialias);
    FcPatternGetInteger(pattern, FC_RGBA, 0, &read.rgba);
    FcPatternDestroy(pattern);
    read.antialias = antialias != FcFalse;
    return read;
  }();
  return smoothing;
}

}  // namespace

void gdi_font_smoothing_get(BOOL* enabled, UINT* type) {
  const FontSmoothing& smoothing = font_smoothing();
  int rgba = smoothing.rgba;
  if (enabled) *enabled = smoothing.antialias ? TRUE : FALSE;
  if (type) {
    // Only a known subpixel order counts as ClearType; FC_RGBA_NONE and FC_RGBA_UNKNOWN both
    // report standard smoothing.
    bool subpixel = rgba == FC_RGBA_RGB || rgba == FC_RGBA_BGR || rgba == FC_RGBA_VRGB || rgba == FC_RGBA_VBGR;
    *type = subpixel ? FE_FONTSMOOTHINGCLEARTYPE : FE_FONTSMOOTHINGSTANDARD;
  }
}
