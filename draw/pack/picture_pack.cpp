// Compiles the rendered pictures into the program: reads the PNG files the
// build made from resources/pictures and writes a C++ source that registers
// each as a "BINARY" resource under its id (the number its file name begins
// with). The pictures named after --bmp are converted to 32-bit BMP files
// (alpha kept) on the way.
//
//   picture_pack <output.cpp> --bmp <id>... -- <picture.png>...
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Fails only when the file can't be opened. An empty file gives true with no bytes, so the caller
// that needs content checks for that itself.
bool file_read(const std::string& path, Bytes* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

// Low byte first, as BMP fields are stored. Bits above the sixteenth are dropped, which lets put32
// pass the halves of a larger value.
void put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}

// The low half goes first: 0x01020304 comes out as 04 03 02 01.
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A 32-bit bottom-up BMP file with straight alpha.
bool bmp_from_png(const std::string& path, Bytes* out) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  // cairo reports a failed load through the status of the surface it returns, not by a null
  // pointer, so the surface is released on this path too.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return false;
  }
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  // Rows of 4-byte pixels are already multiples of four bytes, so no padding is counted: 2 x 2
  // pixels take 16 bytes and the file 70.
  uint32_t image = static_cast<uint32_t>(w) * h * 4;
  Bytes& b = *out;
  b.clear();
  b.push_back('B');
  b.push_back('M');
  put32(b, 14 + 40 + image);
  put32(b, 0);
  put32(b, 14 + 40);
  put32(b, 40);
  put32(b, static_cast<uint32_t>(w));
  // A positive height declares bottom-up rows, which is why the loop below starts at the last row.
  put32(b, static_cast<uint32_t>(h));
  put16(b, 1);
  put16(b, 32);
  put32(b, 0);  // BI_RGB
  put32(b, image);
  put32(b, 2835);
  put32(b, 2835);
  put32(b, 0);
  put32(b, 0);
  for (int y = h - 1; y >= 0; --y) {
    // Rows are found by cairo's stride, which needn't equal w * 4.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      uint32_t a = p >> 24;
      // cairo's colours are premultiplied by alpha, and this divides it out with rounding: 64 at
      // alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha 0 yields 0 instead of a division by
      // zero.
      auto straight = [a](uint32_t c) { return a ? (c * 255 + a / 2) / a : 0; };
      b.push_back(static_cast<unsigned char>(straight(p & 0xFF)));
      b.push_back(static_cast<unsigned char>(straight((p >> 8) & 0xFF)));
      b.push_back(static_cast<unsigned char>(straight((p >> 16) & 0xFF)));
      b.push_back(static_cast<unsigned char>(a));
    }
  }
  cairo_surface_destroy(s);
  return true;
}

// atoi stops at the first non-digit, so "icons/120_open.png" gives 120 and a name without a
// leading number gives 0. Ids must differ between pictures, because the array names are built from
// them.
int id_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  return std::atoi(name.c_str());
}

}  // namespace

// Exits with 2 on missing arguments and 1 on an unreadable picture. The source is built in memory
// first, so an unreadable picture leaves the old output untouched.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: picture_pack <output.cpp> --bmp <id>... -- <picture.png>...\n");
    return 2;
  }
  std::string output = argv[1];
  std::set<int> bmp;
  std::vector<std::string> pictures;
  int i = 2;
  if (i < argc && std::strcmp(argv[i], "--bmp") == 0)
    for (++i; i < argc && std::strcmp(argv[i], "--") != 0; ++i) bmp.insert(std::atoi(argv[i]));
  // Skips the separator whether or not a --bmp list came before it.
  if (i < argc && std::strcmp(argv[i], "--") == 0) ++i;
  for (; i < argc; ++i) pictures.push_back(argv[i]);

  std::ostringstream src, table;
  src << "// Made from resources/pictures by draw/pack/picture_pack.cpp when the build runs.\n"
      << "#include \"platform/resource.h\"\n\nnamespace {\n\n";
  for (const std::string& path : pictures) {
    int id = id_of(path);
    Bytes bytes;
    bool ok = bmp.count(id) ? bmp_from_png(path, &bytes) : file_read(path, &bytes);
    // An empty picture is refused as well, since its array would have no elements.
    if (!ok || bytes.empty()) {
      std::fprintf(stderr, "picture_pack: cannot read %s\n", path.c_str());
      return 1;
    }
    src << "const unsigned char kPicture" << id << "[] = {";
    for (size_t k = 0; k < bytes.size(); ++k) src << (k % 24 == 0 ? "\n" : "") << static_cast<int>(bytes[k]) << ',';
    src << "};\n\n";
    // Table rows gather in their own stream because the table must follow the arrays it points to.
    table << "    {\"BINARY\", " << id << ", kPicture" << id << ", sizeof(kPicture" << id << ")},\n";
  }
  src << "const ResourceEntry kPictures[] = {\n" << table.str() << "};\n\n}  // namespace\n\n"
      << "void picture_resources_register() {\n"
      << "  resource_table_add(kPictures, static_cast<int>(sizeof(kPictures) / sizeof(kPictures[0])));\n}\n";
  // Written only when it changed, so an unchanged picture set compiles nothing.
  std::string text = src.str();
  Bytes old;
  // A missing output makes file_read fail, which leads to the write below.
  if (file_read(output, &old) && std::string(old.begin(), old.end()) == text) return 0;
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << text;
  return out ? 0 : 1;
}
