// HTML and CSS minifier throughput over real pages: every *.htm / *.html file
// of the folder named by PRAVIX_BENCH_PAGES (default /tmp/pravix-bench-pages,
// filled by scripts/fetch-bench-pages), or generated pages when the folder is
// missing or empty.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dulm/tw_css.h"
#include "dulm/tw_html.h"

namespace {

// Builds one page, returned as a list of one so that callers treat it like loaded files. It mixes
// runs of spaces, comments, a style sheet, inline styles, an entity and a pre block, so that both
// the HTML and the CSS code have work to do.
std::vector<std::string> generated_pages() {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\">\n"
      "  <title>  Generated   page  </title>\n  <style type=\"text/css\">\n"
      "    /* layout */\n    body { margin : 0 ; font-family : Arial , sans-serif ; }\n"
      "    .nav a , .nav span { color : #336 ; padding : 2px 4px ; }\n  </style>\n</head>\n<body>\n";
  // The 400 sections differ only in their number, which appears in the id, the heading, the link
  // and the image name.
  for (int i = 0; i < 400; ++i) {
    page += "  <div class=\"section\" id=\"s" + std::to_string(i) +
            "\">\n    <!-- section start -->\n    <h2 class=\"title\">Section  " + std::to_string(i) +
            "</h2>\n    <p style=\"color : red ;  margin : 0 0 1em 0\">Some  text with   <a href=\"page" +
            std::to_string(i) +
            ".html\" title=\"Next &gt; page\">a   link</a>,\n      <b>bold</b> and <i>italic</i>   words.</p>\n"
            "    <ul>\n      <li>one</li>\n      <li>two</li>\n    </ul>\n"
            "    <pre>  kept\n    as is  </pre>\n    <img src=\"img/" +
            std::to_string(i) + ".png\" alt=\"\" width=\"10\" height=\"10\">\n  </div>\n";
  }
  // The bare "<" in the script is text and not the start of a tag.
  page += "  <script>\n    var x = 1 < 2;\n  </script>\n</body>\n</html>\n";
  return {page};
}

// Reads the folder on the first call and keeps the contents in memory, so later calls cost no disk
// access. The benchmarks fetch the list before their loops, which keeps loading out of the timing.
const std::vector<std::string>& pages() {
  static const std::vector<std::string> loaded = [] {
    const char* env = std::getenv("PRAVIX_BENCH_PAGES");
    // A variable that is set but empty counts as not set.
    std::filesystem::path folder = env && *env ? env : "/tmp/pravix-bench-pages";
    std::vector<std::string> result;
    std::error_code ec;
    // With the error code argument a missing folder gives an empty range instead of an exception,
    // and the fallback below takes over. Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      std::string ext = entry.path().extension().string();
      // The comparison is case-sensitive: "a.html" is taken, "A.HTML" is passed over.
      if (ext != ".html" && ext != ".htm") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      result.push_back(text.str());
    }
    // Also reached when the folder exists but holds no file with a matching extension.
    if (result.empty()) {
      std::fprintf(stderr, "html_minify: no pages in %s, using generated pages\n", folder.c_str());
      return generated_pages();
    }
    return result;
  }();
  return loaded;
}

// The size of one pass over the pages before minifying; callers multiply it by the iteration count
// to get the throughput.
int64_t total_bytes() {
  int64_t total = 0;
  for (const std::string& p : pages()) total += static_cast<int64_t>(p.size());
  return total;
}

// Common body of the three page benchmarks; word holds the option bits handed to the minifier.
void minify_pages(benchmark::State& state, int word) {
  const auto& all = pages();
  for (auto _ : state) {
    for (const std::string& p : all) {
      // The minifier works on the String it is given, so each pass needs a fresh copy; otherwise
      // later iterations would measure text that is already minified. The copy is inside the
      // timing, and page_copy shows its share.
      String page(p.data(), static_cast<int>(p.size()));
      html_page_minify(page, word);
      // Makes the result count as used, so the compiler cannot drop the work that produced it.
      benchmark::DoNotOptimize(page.data);
    }
  }
  state.SetBytesProcessed(state.iterations() * total_bytes());
  // A value of 1 may simply mean that the generated page was used.
  state.counters["pages"] = static_cast<double>(all.size());
}

// The bits switch parts off, so 0 runs both minifiers and the "only" variants pass the bit that
// disables the other one.
void html_page_minify_both(benchmark::State& state) { minify_pages(state, 0); }
void html_page_minify_html_only(benchmark::State& state) { minify_pages(state, kDulmNoCssMinify); }
void html_page_minify_css_only(benchmark::State& state) { minify_pages(state, kDulmNoHtmlMinify); }

// The page copy alone, to tell it apart from the minifier's own work.
void page_copy(benchmark::State& state) {
  const auto& all = pages();
  for (auto _ : state) {
    for (const std::string& p : all) {
      String page(p.data(), static_cast<int>(p.size()));
      benchmark::DoNotOptimize(page.data);
    }
  }
  state.SetBytesProcessed(state.iterations() * total_bytes());
}

// Measures the tag scanner alone. It takes the pages as const, so unlike the minifier runs it can
// convert them to String once, before the loop, and reuse them.
void html_tag_scan(benchmark::State& state) {
  const auto& all = pages();
  std::vector<String> strings;
  for (const std::string& p : all) strings.emplace_back(p.data(), static_cast<int>(p.size()));
  // Declared outside the loop and handed to each call again, so no new pair is constructed per
  // tag.
  String text;
  HTMLTag tag;
  for (auto _ : state) {
    for (const String& page : strings) {
      // The scanner moves pos forward from call to call and returns false when it finds no further
      // tag, so pos must start at 0 again for each page.
      int32_t pos = 0;
      while (html_tag_next(page, &pos, &text, &tag)) benchmark::DoNotOptimize(tag.name.data);
    }
  }
  state.SetBytesProcessed(state.iterations() * total_bytes());
}

// Runs the CSS minifier on a sheet of 2,000 rules built before the timing. The data URL holds a
// semicolon and a comma inside url(), where neither separates anything in the CSS.
void css_sheet_minify(benchmark::State& state) {
  std::string sheet;
  for (int i = 0; i < 2000; ++i)
    sheet += "/* rule " + std::to_string(i) + " */\n.item-" + std::to_string(i) + " > a ,\n.item-" + std::to_string(i) +
             " span {\n  color : #336699 ;\n  background : url(data:image/png;base64,AAAA) no-repeat ;\n"
             "  margin : 0 auto ;\n}\n";
  for (auto _ : state) {
    // A fresh copy for each iteration, because css_minify changes the sheet in place; its cost is
    // part of the result.
    String css(sheet.data(), static_cast<int>(sheet.size()));
    css_minify(css);
    benchmark::DoNotOptimize(css.data);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sheet.size()));
}

// A long unterminated tag: "<p>a <b and " followed by 100,000 words and
// no ">" makes every word an attribute of the b tag. Parsing it must stay
// linear in the number of attributes (each is checked against the earlier
// ones for a repeated name).
void html_many_attributes(benchmark::State& state) {
  std::string page = "<p>a <b and ";
  // The words w0 to w99999 are all different, so no repeated name shortens the check. Comparing
  // each with all earlier ones would take 100,000 * 99,999 / 2, about 5 billion comparisons, and a
  // lapse into that shows at once in the time.
  for (int i = 0; i < 100000; ++i) page += "w" + std::to_string(i) + " ";
  for (auto _ : state) {
    String copy(page.data(), static_cast<int>(page.size()));
    html_page_minify(copy, 0);
    benchmark::DoNotOptimize(copy.data);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
  state.counters["attributes"] = 100000;
}

}  // namespace

BENCHMARK(html_many_attributes)->Unit(benchmark::kMillisecond);
// The function has the suffix because html_page_minify is already the name of the function it
// measures; the report shows the plain name.
BENCHMARK(html_page_minify_both)->Name("html_page_minify")->Unit(benchmark::kMillisecond);
BENCHMARK(html_page_minify_html_only)->Unit(benchmark::kMillisecond);
BENCHMARK(html_page_minify_css_only)->Unit(benchmark::kMillisecond);
BENCHMARK(page_copy)->Unit(benchmark::kMillisecond);
BENCHMARK(html_tag_scan)->Unit(benchmark::kMillisecond);
BENCHMARK(css_sheet_minify)->Unit(benchmark::kMillisecond);
