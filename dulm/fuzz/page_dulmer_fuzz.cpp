// Fuzz target: the page dulmer's tag pass over a hostile page, in a
// temporary site that holds an image, style sheets and scripts. The first
// byte picks the option word; the rest is the page. The dulmer must return
// one of its page results, a page from the apply pass must never hold the
// bytes of a file from outside the site, and the one pass must make what
// the two passes make.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "dulm/tw_page_dulmer.h"
#include "platform/file_names.h"

namespace {

struct Site {
  std::string root;
  String input, output, page;
  ~Site() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
  Site() {
    char templ[] = "/tmp/pravix-page-fuzz-XXXXXX";
    if (!mkdtemp(templ)) __builtin_trap();
    root = templ;
    for (const char* folder : {"/in", "/in/sub", "/out"}) mkdir((root + folder).c_str(), 0700);
    static const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                         0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00,
                                         0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                         0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    std::ofstream(root + "/in/a.gif", std::ios::binary).write(reinterpret_cast<const char*>(kGif), sizeof kGif);
    std::ofstream(root + "/in/s.css", std::ios::binary) << "a { b : url(a.gif) } /* url(sub/x.gif) */";
    std::ofstream(root + "/in/sub/j.js", std::ios::binary) << "j();";
    std::ofstream(root + "/in/j.js", std::ios::binary) << "k();";
    // Whitespace at their ends, which the minifier may skip or trim.
    std::ofstream(root + "/in/w.css", std::ios::binary) << " \r\n p { c : d }\t\r\n";
    std::ofstream(root + "/in/w.js", std::ios::binary) << "\r\n w(); ";
    // A file outside the site that no reference may reach.
    std::ofstream(root + "/secret.js", std::ios::binary) << "SECRET-OUTSIDE-THE-SITE";
    auto wide = [](const std::string& linux_path) {
      std::u16string w = linux_path_to_windows(linux_path);
      String s;
      s.assign_wide(w.data(), static_cast<int>(w.size()));
      return s;
    };
    input = wide(root + "/in");
    output = wide(root + "/out");
    page = wide(root + "/in/page.htm");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 65536) return 0;
  static Site site;
  int32_t word = data[0] & 0x7F;
  String text(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  String two_pass(text);
  PageDulmer dulmer(site.input, site.output);
  FileResult result = dulmer.page_dulm(text, word, site.page.w_str());
  if (result != kFileSuccess && result != kPageDisabled && result != kPageUnchanged) __builtin_trap();
  PageDulmer two(site.input, site.output);
  two.one_pass_set(false);
  if (two.page_dulm(two_pass, word, site.page.w_str()) != result || !(two_pass == text)) __builtin_trap();
  if (result == kFileSuccess && std::string(text.c_str(), static_cast<size_t>(text.length)).find("SECRET-OUTSIDE") !=
                                    std::string::npos &&
      std::string(reinterpret_cast<const char*>(data), size).find("SECRET-OUTSIDE") == std::string::npos)
    __builtin_trap();
  String css(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  dulmer.css_urls_embed(css);
  return 0;
}
