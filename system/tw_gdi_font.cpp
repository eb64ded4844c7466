/*
 * Creates GDI fonts, shares them through a cache keyed by LOGFONT, and answers which faces are
 * installed. Each gdi_font_cache_acquire is to be paired with one gdi_font_cache_release; an
 * unused font stays cached until gdi_font_cache_sweep finds it idle for more than ten seconds. The
 * sweep runs when a font cannot be created and when the registered releaser is asked for memory.
 * Face lookups keep their answers in a second table, on which the choice from a list of faces
 * rests. Both tables are made at first use and never deleted.
 */
#include "system/tw_gdi_font.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "core/tw_compare.h"
#include "core/tw_hashtable.h"
#include "core/tw_memory_release.h"
#include "core/tw_vector.h"
#include "platform/threads.h"
#include "system/tw_gdi.h"
#include "system/tw_ticks.h"

TW_ELEMENT_TYPE_NAME(LOGFONTA, "struct tagLOGFONTA");
TW_ELEMENT_TYPE_NAME(GdiFontCacheEntry, "struct GdiFontCacheEntry");

// A LOGFONT key: hashed over its first 28 bytes and the face up to its
// terminator, equal when all 60 bytes are.
template <>
struct HashKey<LOGFONTA> {
  static uint32_t hash(const LOGFONTA& k) {
    return bytes_hash(&k, offsetof(LOGFONTA, lfFaceName)) +
           bytes_hash(k.lfFaceName, static_cast<int>(strnlen(k.lfFaceName, LF_FACESIZE)));
  }
  // Bytes behind the face's terminator count here though the hash ignores them: keys that differ
  // only there become two entries. Zero a LOGFONT before filling it, or equal fonts will not be
  // shared.
  static bool equal(const LOGFONTA& a, const LOGFONTA& b) { return std::memcmp(&a, &b, sizeof(LOGFONTA)) == 0; }
};

HFONT font_create(const char* face, int height, uint32_t style, int charset, int weight, int escapement,
                  int orientation, int quality, int pitch_and_family, int clip_precision, int output_precision) {
  // Only a negative weight lets the bold flag decide; a weight of 0 or more overrides it.
  if (weight < 0) weight = (style & kFontBold) ? FW_BOLD : FW_NORMAL;
  return CreateFontA(height, 0, escapement, orientation, weight, (style & kFontItalic) ? 1 : 0,
                     (style & kFontUnderline) ? 1 : 0, (style & kFontStrikeOut) ? 1 : 0, static_cast<DWORD>(charset),
                     static_cast<DWORD>(output_precision), static_cast<DWORD>(clip_precision),
                     static_cast<DWORD>(quality), static_cast<DWORD>(pitch_and_family), face);
}

// ---- The GDI font cache ----

namespace {

constexpr uint32_t kFontIdleMs = 10000;

using FontTable = HashTable<GdiFontCacheEntry, LOGFONTA>;

// The cache gives its unused fonts back when memory runs low.
class GdiFontCacheReleaser : public Exhaustable {
 public:
  GdiFontCacheReleaser() { exhaustable_register(this); }
  ~GdiFontCacheReleaser() override { exhaustable_unregister(this); }
  GdiFontCacheReleaser(const GdiFontCacheReleaser&) = delete;
  GdiFontCacheReleaser& operator=(const GdiFontCacheReleaser&) = delete;
  // True only when the sweep deleted at least one entry.
  bool release_memory() override { return gdi_font_cache_sweep(); }
};

FontTable& font_table() {
  // The table is never deleted, so it still exists when the static releaser is destroyed at exit.
  // Creating the releaser here registers it together with the first use of the cache.
  static FontTable* table = [] {
    FontTable* t = new FontTable;
    t->reserve(50);
    static GdiFontCacheReleaser releaser;
    return t;
  }();
  return *table;
}

}  // namespace

GdiFontCacheEntry* gdi_font_cache_acquire(const LOGFONTA& font) {
  FontTable& table = font_table();
  bool added = false;
  GdiFontCacheEntry* entry = table.find_or_add_value(font, &added);
  if (added) {
    entry->font = CreateFontIndirectA(&font);
    if (!entry->font) {
      // The new entry has no uses yet, so the sweep below could take it for an idle one and remove
      // it while this function still holds it. A fresh tick prevents that.
      entry->release_tick = GetTickCount();
      if (gdi_font_cache_sweep()) entry->font = CreateFontIndirectA(&font);
    }
  }
  // Counted even when the second attempt failed too: the caller then gets an entry with a null
  // font, and still has to release it.
  ++entry->uses;
  // The entry is returned after this call, so rehashing must leave entries at their addresses.
  table.rehash_if_loaded(4, 2.5);
  return entry;
}

void gdi_font_cache_release(GdiFontCacheEntry* entry) {
  if (!entry) return;
  --entry->uses;
  // Starts the idle time. The font is kept, so that acquiring it again soon costs no new GDI font.
  entry->release_tick = GetTickCount();
}

bool gdi_font_cache_sweep() {
  FontTable& table = font_table();
  bool freed = false;
  FontTable::Entry* e = table.oldest;
  while (e) {
    // Read before the removal, after which e may no longer be used.
    FontTable::Entry* following = e->next;
    // Exactly 10,000 ms idle still stays; 10,001 goes.
    if (e->value.uses <= 0 && tick_count_elapsed(e->value.release_tick) > kFontIdleMs) {
      gdi_object_delete(e->value.font);
      table.remove_entry(e);
      freed = true;
    }
    e = following;
  }
  return freed;
}

int gdi_font_cache_count() { return font_table().count; }

// ---- Installed faces ----

namespace {

constexpr int kFaceKeyLength = 31;
constexpr int kInstalledMarker = 53172;

int g_face_queries = 0;

HashTable<bool, String>& face_table() {
  static HashTable<bool, String>* table = [] {
    auto* t = new HashTable<bool, String>;
    t->reserve(50);
    return t;
  }();
  return *table;
}

// A nonzero answer continues the enumeration, and the last answer becomes the result of
// EnumFontFamiliesExA. The marker therefore shows that at least one font matched.
int face_found(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM) { return kInstalledMarker; }

}  // namespace

bool font_face_installed(const char* face) {
  if (!face || !*face) return false;
  // Cut to the 31 characters that lfFaceName can hold and put in lower case, so that "ARIAL" and
  // "Arial" share one answer.
  std::string key(face, strnlen(face, kFaceKeyLength));
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  String skey(key.c_str());
  HashTable<bool, String>& table = face_table();
  // A pointer tells a face known to be missing (false) from one not asked about yet (null).
  if (bool* known = table.get(skey)) return *known;
  ++g_face_queries;
  LOGFONTA lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  // At most 31 characters are copied into the zeroed array of 32, so the terminator remains.
  std::strncpy(lf.lfFaceName, face, kFaceKeyLength);
  HDC dc = screen_dc_get();
  bool installed = EnumFontFamiliesExA(dc, &lf, face_found, 0, 0) == kInstalledMarker;
  screen_dc_release(dc);
  // Negative answers are kept as well. A face installed or removed later keeps its old answer.
  table.set(skey, installed);
  table.rehash_if_loaded(4, 2.5);
  return installed;
}

int font_face_installed_queries() { return g_face_queries; }

// The order of the list is the preference: the first installed face wins. With none, the last
// resort "Arial" is given without a check.
void font_face_choose(String* out, const Collection<String>& faces) {
  CollectionPosition p;
  for (String* face = faces.first_position(p); face; face = faces.next(p)) {
    if (font_face_installed(face->c_str())) {
      *out = *face;
      return;
    }
  }
  *out = font_face_installed("MS Shell Dlg 2") ? "MS Shell Dlg 2" : "Arial";
}

void font_face_choose_from_text(String* out, const char* text) {
  PointerVector<String> faces;
  std::string all = text ? text : "";
  size_t start = 0;
  // In "Tahoma, Arial" the first comma is at 6, giving "Tahoma"; start becomes 7 and trimming
  // moves a to 8, giving "Arial". The <= lets an empty text or a trailing comma yield an empty
  // name, which font_face_installed rejects.
  while (start <= all.size()) {
    size_t comma = all.find(',', start);
    size_t end = comma == std::string::npos ? all.size() : comma;
    size_t a = start, b = end;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (a < b && blank(all[a])) ++a;
    while (b > a && blank(all[b - 1])) --b;
    faces.add(String(all.data() + a, static_cast<int>(b - a)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  font_face_choose(out, faces);
}

namespace {

struct FamilyFilter {
  Collection<String>* out;
  int flags;
};

int family_collect(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data) {
  const FamilyFilter* f = reinterpret_cast<const FamilyFilter*>(data);
  // The low two bits hold the pitch, the higher ones the family.
  int pitch = font->lfPitchAndFamily & 0x3;
  // A font must pass every flag set, so asking for fixed and variable pitch together yields none.
  bool skip = ((f->flags & kFontFamiliesTrueType) && !(type & TRUETYPE_FONTTYPE)) ||
              ((f->flags & kFontFamiliesDevice) && !(type & DEVICE_FONTTYPE)) ||
              ((f->flags & kFontFamiliesRaster) && !(type & RASTER_FONTTYPE)) ||
              ((f->flags & kFontFamiliesFixed) && pitch != FIXED_PITCH) ||
              ((f->flags & kFontFamiliesVariable) && pitch != VARIABLE_PITCH);
  if (!skip) f->out->add(String(font->lfFaceName));
  return 1;
}

}  // namespace

void font_families_enumerate(Collection<String>& out, int flags) {
  out.clear();
  // May live on the stack, since the enumeration finishes before this function returns.
  FamilyFilter filter{&out, flags};
  HDC dc = screen_dc_get();
  EnumFontFamiliesA(dc, nullptr, family_collect, reinterpret_cast<LPARAM>(&filter));
  screen_dc_release(dc);
  // These two names are added without regard to the other filters.
  if (flags & kFontFamiliesShellDialog) {
    out.add(String("MS Shell Dlg"));
    out.add(String("MS Shell Dlg 2"));
  }
}

int font_smoothing_quality_get() {
  BOOL enabled = FALSE;
  UINT type = 0;
  gdi_font_smoothing_get(&enabled, &type);
  if (!enabled) return 0;
  if (type == FE_FONTSMOOTHINGSTANDARD) return 2;
  if (type == FE_FONTSMOOTHINGCLEARTYPE) return 3;
  return 1;
}

// ---- Descriptors ----

bool FontDescriptor::equals(const FontDescriptor& a, const FontDescriptor& b) {
  // Lengths are compared first, so memcmp stays within both faces.
  return a.face.length == b.face.length && std::memcmp(a.face.c_str(), b.face.c_str(), a.face.length) == 0 &&
         a.size == b.size && a.style == b.style && a.charset == b.charset && a.orientation == b.orientation &&
         a.escapement == b.escapement;
}

bool FontDescription::differs(const FontDescriptor& d, const FontDescription& c) {
  const char* face = c.face ? c.face : "";
  // strcmp stops at a zero inside d.face; the length comparison catches what follows it. A null
  // face counts as empty.
  return std::strcmp(d.face.c_str(), face) != 0 || static_cast<int>(std::strlen(face)) != d.face.length ||
         d.size != c.size || d.style != c.style || d.charset != c.charset || d.orientation != c.orientation ||
         d.escapement != c.escapement;
}

bool TaggedValue::differs(const TaggedValue& a, const TaggedValue& b) {
  if (a.kind != b.kind) return true;
  // Kind 0 carries no value, so whatever text or number it holds is ignored.
  if (a.kind == 0) return false;
  if (a.kind == 2) return !(a.text == b.text);
  return a.number != b.number;
}
