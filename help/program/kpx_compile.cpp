// kpx-compile: the build's compiler of KPX help documents.
//
//   kpx-compile <source.kpx> <document.kpxc>
//
// Compiles the source as the help viewer would, renders every topic once
// (at a screen's width, on a memory canvas: no display is needed), follows
// every link of the topics inside the document, and writes the compiled
// document. Anything a reader of the document would meet as a fault stops
// the build instead, each on a line of its own in the compiler's form
// "<source>:<line>: error: <message>":
//   - a compile error or warning (its byte position gives the line);
//   - a character that the documents' code page (1252) cannot hold, which
//     the viewer would show as "?";
//   - a topic after the first without a title (no toc entry names it);
//   - a render error of a topic ("<--- KPX ERROR: ... --->" in the view);
//   - a link whose index keyword, contents entry, section or topic number
//     the document does not hold, or whose form the viewer does not know.
// The lines of render errors and links are those of the topic's first toc
// command. On any of them nothing is written (an output left from an
// earlier run is removed) and the exit code is 1; a usage fault is 2.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "draw/tw_canvas.h"
#include "help/compiler/tw_kpx_compiler.h"
#include "help/model/tw_kpx_document.h"
#include "help/reader/tw_kpx_compiled.h"
#include "help/render/tw_kpx_render.h"
#include "help/syntax/tw_kpx_source.h"

namespace {

// The width the topics are laid out at for the check, in layout units of
// the memory canvas: a viewer's topic pane on a common screen.
constexpr int kKpxCompilePageWidth = 900;

struct KpxCompileRun {
  std::string source_path;
  std::string text;  // the source as the compiler reads it (code page 1252)
  int faults = 0;

  // The 1-based line of a byte offset of the source.
  int line_of(int offset) const {
    if (offset < 0) return 1;
    int line = 1;
    const size_t end = std::min(static_cast<size_t>(offset), text.size());
    for (size_t i = 0; i < end; ++i) {
      if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    }
    return line;
  }

  void fault(int line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: error: %s\n", source_path.c_str(), line, message.c_str());
    ++faults;
  }
};

std::string kpx_compile_bytes(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.length)); }

// The length of the UTF-8 sequence that starts at i (0: not well-formed).
size_t kpx_compile_utf8_length(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// A UTF-8 source may hold only characters of code page 1252: each other
// one is reported at its line (the decoder would make it a "?").
void kpx_compile_encoding_check(KpxCompileRun& run, const std::string& raw) {
  bool utf8 = true;
  for (size_t i = 0; i < raw.size() && utf8;) {
    const size_t n = kpx_compile_utf8_length(raw, i);
    utf8 = n != 0;
    i += n ? n : 1;
  }
  if (!utf8) return;  // code page 1252 already: every byte is a character
  int line = 1;
  for (size_t i = 0; i < raw.size();) {
    const size_t n = kpx_compile_utf8_length(raw, i);
    if (raw[i] == '\n') ++line;
    if (n > 1) {
      String one(raw.data() + i, static_cast<int>(n));
      kpx_source_decode(&one);
      if (one.length == 1 && one.c_str()[0] == '?') {
        run.fault(line, "the character \"" + raw.substr(i, n) + "\" is not in code page 1252 (the viewer shows \"?\")");
      }
    }
    i += n;
  }
}

// The line of a topic's first toc command (the topic's title), else 1.
int kpx_compile_topic_line(const KpxCompileRun& run, const KPXTopic& topic) {
  const std::string needle = "\\toc\"" + kpx_compile_bytes(topic.title) + "\"";
  const size_t at = run.text.find(needle);
  return at == std::string::npos ? 1 : run.line_of(static_cast<int>(at));
}

bool kpx_compile_has_prefix(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Whether the link leads somewhere: an index keyword, section, contents
// entry or topic of this document, or an address the desktop opens.
std::string kpx_compile_link_problem(const KPXDocument& document, const KPXLink& link) {
  const std::string key = kpx_compile_bytes(link_key(link));
  if (kpx_compile_has_prefix(key, "i:")) {
    return document.index_find(String(key.c_str() + 2)) ? "" : "no index keyword \"" + key.substr(2) + "\"";
  }
  if (kpx_compile_has_prefix(key, "s:")) {
    return document.section_find(String(key.c_str() + 2)) ? "" : "no section \"" + key.substr(2) + "\"";
  }
  if (kpx_compile_has_prefix(key, "toc:")) {
    return document.contents_find(String(key.c_str() + 4)) ? "" : "no contents entry \"" + key.substr(4) + "\"";
  }
  if (kpx_compile_has_prefix(key, "topic:")) {
    const int t = std::atoi(key.c_str() + 6);
    return t >= 1 && t < document.topics.count ? "" : "no topic " + key.substr(6);
  }
  for (const char* external : {"http://", "https://", "mailto:"}) {
    if (kpx_compile_has_prefix(key, external)) return "";
  }
  return "the viewer cannot follow \"" + key + "\"";
}

bool kpx_compile_read(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes beside the output and renames, so that a reader never meets half
// a document.
bool kpx_compile_write(const std::string& path, const String& bytes) {
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.c_str(), bytes.length);
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int kpx_compile_main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kpx-compile <source.kpx> <document.kpxc>\n");
    return 2;
  }
  KpxCompileRun run;
  run.source_path = argv[1];
  const std::string output = argv[2];
  std::remove(output.c_str());
  std::string raw;
  if (!kpx_compile_read(run.source_path, &raw)) {
    run.fault(1, "cannot read the source");
    return 1;
  }
  kpx_compile_encoding_check(run, raw);

  Canvas canvas;
  if (!canvas.memory_dc_create_screen()) {
    run.fault(1, "no measuring canvas");
    return 1;
  }
  KPXDocument document;
  document.canvas = &canvas;
  const size_t slash = run.source_path.find_last_of('/');
  document.folder = String(slash == std::string::npos ? "." : run.source_path.substr(0, slash).c_str());
  document.source_text_set(String(raw.data(), static_cast<int>(raw.size())));
  run.text = kpx_compile_bytes(document.source_text.buffer);
  const bool compiled = compile_document(&document);
  for (int i = 0; i < document.warnings.count; ++i) {
    const KPXCompilerWarning* w = document.warnings.at_or_null(i);
    run.fault(run.line_of(w->position), kpx_compile_bytes(w->message));
  }
  if (!compiled && document.warnings.count == 0) run.fault(1, "the source did not compile");

  if (compiled) {
    document.page_width = kKpxCompilePageWidth;
    for (int t = 0; t < document.topics.count; ++t) {
      const KPXTopic& topic = *document.topic(t);
      if (t > 0 && topic.title.is_empty()) {
        run.fault(1, "topic " + std::to_string(t) + " has no title: give it a toc entry");
        continue;
      }
      document.last_render_error = String();
      const bool rendered = render_topic(&document, t, false);
      const int line = kpx_compile_topic_line(run, topic);
      const std::string name = "topic \"" + kpx_compile_bytes(topic.title) + "\": ";
      if (!rendered) run.fault(line, name + "it could not be rendered");
      if (!document.last_render_error.is_empty()) run.fault(line, name + kpx_compile_bytes(document.last_render_error));
      for (int l = 0; l < topic.links.count; ++l) {
        const std::string problem = kpx_compile_link_problem(document, *topic.links.at_or_null(l));
        if (!problem.empty()) run.fault(line, name + "a link leads nowhere: " + problem);
      }
    }
  }
  if (run.faults > 0) return 1;

  Streng bytes;
  if (!write_compiled_document(document, &bytes) || !kpx_compile_write(output, bytes.buffer)) {
    std::remove((output + ".part").c_str());
    run.fault(1, "cannot write " + output);
    return 1;
  }
  return 0;
}

}  // namespace

// In a sanitized build the leak check's list of the known library leaks it
// passed over would follow every document into the build's output.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
  // Fonts are measured on a memory canvas; a display the build happens to
  // run under is never opened.
  unsetenv("DISPLAY");
  return kpx_compile_main(argc, argv);
}
