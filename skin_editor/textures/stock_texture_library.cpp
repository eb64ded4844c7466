// The stock texture library and the program's own textures.
#include "skin_editor/textures/tw_stock_textures.h"


// The files of resources/textures compiled into the library (CMakeLists.txt).
bool stock_texture_resource_find(const char* name, const char** data, int* size);

namespace {

// The program's textures in index order: their files in resources/textures
// and their names. Indexes are stored in skins: new textures go at the end.
struct OwnTexture {
  const char* file;
  const char* name;
};
constexpr OwnTexture kOwnTextures[] = {
    {"brushed_metal.png", "Brushed Metal"}, {"wood.png", "Wood"},   {"marble.png", "Marble"},
    {"linen.png", "Linen"},                 {"brick.png", "Brick"}, {"carbon.png", "Carbon"},
    {"stucco.png", "Stucco"},               {"paper.png", "Paper"}, {"sand.png", "Sand"},
    {"slate.png", "Slate"},
};
// Taken from the table itself, so a row added at the end is counted without another edit.
constexpr int32_t kOwnCount = static_cast<int32_t>(sizeof(kOwnTextures) / sizeof(kOwnTextures[0]));

int32_t own_count() { return kOwnCount; }

const char* own_name(int32_t index) { return index >= 0 && index < kOwnCount ? kOwnTextures[index].name : nullptr; }

// Answers 0 and leaves *bytes alone for an index outside the table or a file the resource lookup
// does not find; StockTextureLibrary::data() reads that 0 as "no image".
int32_t own_data(int32_t index, const uint8_t** bytes) {
  if (index < 0 || index >= kOwnCount) return 0;
  const char* data = nullptr;
  int size = 0;
  if (!stock_texture_resource_find(kOwnTextures[index].file, &data, &size)) return 0;
  *bytes = reinterpret_cast<const uint8_t*>(data);
  return size;
}

}  // namespace

bool StockTextureLibrary::load() {
  StockTextureSource own;
  own.count = own_count;
  own.name = own_name;
  own.data = own_data;
  return load_source(own);
}

// The source is stored before it is tested because is_loaded() looks at source_. One lacking an
// entry point is then wiped again, so a failed call also drops whatever source was bound before.
bool StockTextureLibrary::load_source(const StockTextureSource& source) {
  source_ = source;
  if (is_loaded()) return true;
  unload();
  return false;
}

int32_t StockTextureLibrary::count() const {
  if (!is_loaded()) return 0;
  // The source is asked anew on each call. A count of 10001 gives 0, not 10000: it is refused, not
  // cut down.
  const int32_t n = source_.count();
  return n >= 1 && n <= kCountLimit ? n : 0;
}

const char* StockTextureLibrary::name(int32_t index) const {
  // An unbound library has count() 0, so this test also keeps the null entry point below from
  // being called.
  if (index < 0 || index >= count()) return nullptr;
  return source_.name(index);
}

bool StockTextureLibrary::data(int32_t index, String* out) const {
  // Emptied before any test, so each false return leaves no old bytes behind.
  out->free();
  if (index < 0 || index >= count()) return false;
  const uint8_t* bytes = nullptr;
  const int32_t size = source_.data(index, &bytes);
  if (size <= 0 || !bytes) return false;
  out->assign(reinterpret_cast<const char*>(bytes), size);
  return true;
}

StockTextureLibrary& stock_texture_library() {
  // Built on the first call with no source bound; until load() or load_source() succeeds it has no
  // textures.
  static StockTextureLibrary library;
  return library;
}

bool stock_texture_bytes_get(int index, String* bytes) { return stock_texture_library().data(index, bytes); }
