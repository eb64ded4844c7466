// Compiles files into the program: writes a C++ source holding the bytes of
// each file, in one of two forms.
//
//   resource_pack <output.cpp> lookup <function> -- <file>...
//     defines bool <function>(const char* name, const char** data, int* size),
//     which finds a file by its name (without the folder) and gives its bytes,
//     followed by a zero byte that the size does not count.
//
//   resource_pack <output.cpp> table <function> <type> [--bmp <id>...] -- <file>...
//     defines void <function>(), which registers every file as a resource of
//     that type (resource_table_add, platform/resource.h) under its id, the
//     number its file name begins with. The PNG files whose ids follow --bmp
//     are converted to 32-bit BMP files (alpha kept) on the way.
//
// The output is written only when it changed, so an unchanged set of files
// compiles nothing.
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

bool file_read(const std::string& path, Bytes* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

void put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}

void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A 32-bit bottom-up BMP file with straight alpha.
bool bmp_from_png(const std::string& path, Bytes* out) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return false;
  }
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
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
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      uint32_t a = p >> 24;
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

std::string name_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

// A C++ string literal of a file name.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void bytes_write(std::ostringstream& src, int index, const Bytes& bytes, bool zero_end) {
  src << "const unsigned char kFile" << index << "[] = {";
  for (size_t k = 0; k < bytes.size(); ++k) src << (k % 24 == 0 ? "\n" : "") << static_cast<int>(bytes[k]) << ',';
  if (zero_end) src << "\n0";
  src << "};\n\n";
}

int usage() {
  std::fprintf(stderr,
               "usage: resource_pack <output.cpp> lookup <function> -- <file>...\n"
               "       resource_pack <output.cpp> table <function> <type> [--bmp <id>...] -- <file>...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return usage();
  std::string output = argv[1], form = argv[2], function = argv[3];
  bool table = form == "table";
  if (!table && form != "lookup") return usage();
  int i = 4;
  std::string type;
  if (table) {
    if (i >= argc) return usage();
    type = argv[i++];
  }
  std::set<int> bmp;
  if (i < argc && std::strcmp(argv[i], "--bmp") == 0)
    for (++i; i < argc && std::strcmp(argv[i], "--") != 0; ++i) bmp.insert(std::atoi(argv[i]));
  if (i >= argc || std::strcmp(argv[i], "--") != 0) return usage();
  std::vector<std::string> files(argv + i + 1, argv + argc);
  if (files.empty()) return usage();

  std::ostringstream src, entries;
  src << "// Made by resources/resource_pack.cpp when the build runs.\n";
  src << (table ? "#include \"platform/resource.h\"\n" : "#include <cstring>\n") << "\nnamespace {\n\n";
  for (size_t k = 0; k < files.size(); ++k) {
    const std::string& path = files[k];
    std::string name = name_of(path);
    int id = std::atoi(name.c_str());
    Bytes bytes;
    bool ok = table && bmp.count(id) ? bmp_from_png(path, &bytes) : file_read(path, &bytes);
    if (!ok || (table && (bytes.empty() || id <= 0))) {
      std::fprintf(stderr, "resource_pack: cannot read %s\n", path.c_str());
      return 1;
    }
    int index = static_cast<int>(k);
    bytes_write(src, index, bytes, !table);
    if (table)
      entries << "    {" << quoted(type) << ", " << id << ", kFile" << index << ", " << bytes.size() << "},\n";
    else
      entries << "    {" << quoted(name) << ", kFile" << index << ", " << bytes.size() << "},\n";
  }
  if (table) {
    src << "const ResourceEntry kEntries[] = {\n"
        << entries.str() << "};\n\n}  // namespace\n\n"
        << "void " << function << "() {\n"
        << "  resource_table_add(kEntries, static_cast<int>(sizeof(kEntries) / sizeof(kEntries[0])));\n}\n";
  } else {
    src << "struct Entry {\n  const char* name;\n  const unsigned char* data;\n  int size;\n};\n\n"
        << "const Entry kEntries[] = {\n"
        << entries.str() << "};\n\n}  // namespace\n\n"
        << "bool " << function << "(const char* name, const char** data, int* size) {\n"
        << "  for (const Entry& e : kEntries) {\n"
        << "    if (std::strcmp(e.name, name) == 0) {\n"
        << "      *data = reinterpret_cast<const char*>(e.data);\n"
        << "      *size = e.size;\n"
        << "      return true;\n"
        << "    }\n"
        << "  }\n"
        << "  return false;\n}\n";
  }
  std::string text = src.str();
  Bytes old;
  if (file_read(output, &old) && std::string(old.begin(), old.end()) == text) return 0;
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << text;
  return out ? 0 : 1;
}
