/*
 * Tests the page dulmer on random pages whose right output is known while they are built.
 * material_make writes the test files and derives data URIs and sheets from them once; cycle_run
 * then draws the features, lets snippet_add extend an input and an expected string side by side,
 * runs PageDulmer over the saved input and compares its output with the expected string.
 * self_diagnostics_run repeats this until the display stops it or a cycle fails, and
 * self_diagnostics_command adds the folders around it. The choices come from one seeded generator,
 * so adding or reordering a draw changes the pages that follow.
 */
#include "dulm/tw_self_diag.h"

#include "core/tw_fatal.h"
#include "core/tw_random.h"
#include "draw/tw_image.h"
#include "dulm/tw_css.h"
#include "dulm/tw_dulm_run.h"
#include "dulm/tw_page_dulmer.h"
#include "storage/tw_file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_path.h"

// The test files compiled in from resources/self_diagnostics (made by the
// build from the files' bytes).
bool self_diagnostics_resource_get(const char* name, const char** data, int* size);

namespace {

// The six test files: the resource each comes from and its name on disk.
// The names with letters beyond ASCII are written in the pages as UTF-8.
struct TestFile {
  const char* resource;
  const char16_t* name;
  const char* name_utf8;
};
// The order is that of the enum below, which indexes Material::bytes too. The second file of each
// kind has a blank and letters beyond ASCII in its name, so the pages must quote it.
const TestFile kFiles[] = {
    {"res200.png", u"img1.png", "img1.png"},
    {"res210.gif", u"\u1E2C\u1E71 \u1E85\u0E4F\u1E5C\u1E30\u1E63.gif",
     "\xE1\xB8\xAC\xE1\xB9\xB1 \xE1\xBA\x85\xE0\xB9\x8F\xE1\xB9\x9C\xE1\xB8\xB0\xE1\xB9\xA3.gif"},
    {"res201.css", u"css1.css", "css1.css"},
    {"res211.css", u"\u1F34\u1E71 \u0428\u03B8\u0156\u039A\u0D1F.css",
     "\xE1\xBC\xB4\xE1\xB9\xB1 \xD0\xA8\xCE\xB8\xC5\x96\xCE\x9A\xE0\xB4\x9F.css"},
    {"res202.js", u"script1.js", "script1.js"},
    {"res212.js", u"\u30A8\u30A4 \u1E84\u0FCA\u1E5D\u2C6A\u1993.js",
     "\xE3\x82\xA8\xE3\x82\xA4 \xE1\xBA\x84\xE0\xBF\x8A\xE1\xB9\x9D\xE2\xB1\xAA\xE1\xA6\x93.js"},
};
enum { kPng, kGif, kCss1, kCss2, kScript1, kScript2 };

// Minification must drop the comments and the mixed whitespace, yet keep one blank on either side
// of the "|" in "span | it".
const char kStyleBlock[] =
    "<style>\r\n \t/*comment*/ \tdiv \r\n\t{\t \nfoo \r\t:\n \tbar \t; \rbaz : abc ; \r}\n\t/*comment*/\r "
    "span \r|\t it \r{\n\r nar \t: \rwal ; }\n\r/*comment*/ \t</style>";
const char kAsyncScript[] = "<script async defer type=text/javascript src=http://cdn.example.com/lib/app.js></script>";

struct MetaSwitch {
  const char* tag;
  int32_t bits;
};
// The forms vary quotes, whitespace and unknown words such as xxx, which add no bits. Bits add up:
// no_dulm_images with no_minify_html is 0x8 | 0x2 = 0xa, and none is all five, 0x3e. cycle_run
// knows the last index as 10, so a new entry needs that number changed.
const MetaSwitch kMetaSwitches[] = {
    {"<meta name=pravix content=no_minify_html>", 0x2},
    {"<meta name=pravix content=\"no_minify_css\">", 0x4},
    {"<meta name='pravix' content=xxx,no_dulm_images >", 0x8},
    {"<meta name=\"pravix\" content='xxx,no_dulm_css'>", 0x10},
    {"<meta name=pravix content=\"  \t\r\nno_dulm_scripts  \t\r\n,xxx\">", 0x20},
    {"<meta name=pravix content=' abc , none '>", 0x3e},
    {"<meta name=pravix content=no_dulm_images,no_minify_html>", 0xa},
    {"<meta name=pravix content=\"no_dulm_scripts,no_minify_css\">", 0x24},
    {"<meta name='pravix' content=xxx,no_dulm_css,no_dulm_images >", 0x18},
    {"<meta name=\"pravix\" content='xxx,no_minify_html,no_dulm_css'>", 0x12},
    {"<meta name=pravix content=\"  \t\r\nno_minify_css \t\r\n, \t\r\nno_dulm_scripts  \t\r\n,xxx\">", 0x24},
};

// What the cycles share: the test files' bytes and the values made from
// them once.
struct Material {
  // Indexed by the enum; the pairs below hold the first file of a kind at 0 and the second at 1.
  String bytes[6];
  String image_tag[2];  // "<img src=" + data URI + " alt=..." for the PNG and the GIF
  String uri[2];
  String sheet_raw[2];       // R: the sheet as the page gets it
  String sheet_minified[2];  // S: R through the CSS minifier
};

// The features of one cycle.
struct Features {
  // True when on: h minifies HTML, c minifies CSS, and i, k and t embed images, sheets and
  // scripts.
  bool h, c, i, k, t;
};

// Appends one random snippet to input and what it must become to expected. Snippets follow one
// another in any order, so the result of one must not depend on its neighbours.
void snippet_add(const Material& m, const Features& f, String& input, String& expected) {
  auto same = [&](const char* text) {
    input.append(text);
    expected.append(text);
  };
  auto pair = [&](const char* in, const char* out) {
    input.append(in);
    expected.append(out);
  };
  bool alt = random_bool();
  switch (random_below(18)) {
    case 0: {
      const char* in = "<span\r\n \t>\r\n \tbar\r\n \t</span>";
      pair(in, f.h ? "<span> bar </span>" : in);
      break;
    }
    case 1: {
      // "< \t/div" is text (a blank follows the "<"); its whitespace shrinks
      // like any other.
      const char* in = "<div \r\tstyle=\"\t \nfoo\r\t:\n \tbar baz\n\r;\t \" \r> \t< \t/div\n > \n\r\t<br>";
      // With c alone the tag is still written anew, so whitespace inside it goes while the text
      // after it keeps its own. The quotes stay even with h, because "bar baz" holds a blank.
      if (f.h && f.c)
        pair(in, "<div style=\"foo:bar baz\">< /div ><br>");
      else if (f.h)
        pair(in, "<div style=\"\t \nfoo\r\t:\n \tbar baz\n\r;\t \">< /div ><br>");
      else if (f.c)
        pair(in, "<div style=\"foo:bar baz\"> \t< \t/div\n > \n\r\t<br>");
      else
        same(in);
      break;
    }
    case 2: pair("<!-- foo -->", f.h ? "" : "<!-- foo -->"); break;
    case 3: pair(kStyleBlock, f.c ? "<style>div{foo:bar;baz:abc}span | it{nar:wal}</style>" : kStyleBlock); break;
    case 4: {
      const char* in = "<span \rclass=\"foo\"\n id=\"has ws\" \t>\r \t\n</span>";
      pair(in, f.h ? "<span class=foo id=\"has ws\"> </span>" : in);
      break;
    }
    case 5: {
      // The double quote inside the id keeps its single quotes, while those around foo go.
      const char* in = "<span \rclass='foo'\n id='has\"quote' \t>\r \t\n</span>";
      pair(in, f.h ? "<span class=foo id='has\"quote'> </span>" : in);
      break;
    }
    case 6: {
      String in = alt ? String::init_concat("<img src=\"", kFiles[kGif].name_utf8, "\" alt=\"it works\">")
                      : String("<img src=img1.png alt=\"it works\">");
      input.append_string(in);
      expected.append_string(f.i ? m.image_tag[alt ? 1 : 0] : in);
      break;
    }
    case 7: {
      String in("<link rel=stylesheet type=text/css media=\"screen, projection\" href=");
      if (alt)
        in.append_concat_list("\"", kFiles[kCss2].name_utf8, "\"");
      else
        in.append("css1.css");
      in.append(">xyz");
      input.append_string(in);
      if (f.k) {
        expected.append("<style media=\"screen, projection\">");
        expected.append_string(f.c ? m.sheet_minified[alt ? 1 : 0] : m.sheet_raw[alt ? 1 : 0]);
        // The line break after the style element shrinks to one blank under HTML minification.
        expected.append(f.h ? "</style> xyz" : "</style>\r\nxyz");
      } else {
        expected.append_string(in);
      }
      break;
    }
    case 8: same("<script>foo</script>"); break;
    case 9: {
      String in;
      // The plain name is written the way the options leave it, unquoted under HTML minification,
      // so that input can serve as expected when scripts are not embedded.
      if (alt)
        in.assign_concat_list("<script src=\"", kFiles[kScript2].name_utf8, "\"></script>");
      else
        in.assign_cstr(f.h ? "<script src=script1.js></script>" : "<script src=\"script1.js\"></script>");
      input.append_string(in);
      if (f.t) {
        expected.append("<script>");
        expected.append_string(m.bytes[alt ? kScript2 : kScript1]);
        expected.append("</script>");
      } else {
        expected.append_string(in);
      }
      break;
    }
    case 10: {
      const char* name = alt ? kFiles[kGif].name_utf8 : "img1.png";
      input.append_concat_list("<div style=\"background-image: url(", name, ")\"></div>");
      // The quotes go in one case: the plain name with h and c on and i off, giving
      // style=background-image:url(img1.png). Otherwise the other name's blank, the blank after
      // the colon, the data URI or the lack of HTML minification keeps them.
      const char* quote = alt || !(f.h && f.c && !f.i) ? "\"" : "";
      expected.append_concat_list("<div style=", quote, "background-image:", f.c ? "" : " ", "url(");
      if (f.i)
        expected.append_string(m.uri[alt ? 1 : 0]);
      else
        expected.append(name);
      expected.append_concat_list(")", quote, "></div>");
      break;
    }
    case 11: {
      const char* name = alt ? kFiles[kGif].name_utf8 : "img1.png";
      input.append_concat_list("<style>.foo{background-image:url(", name, ")}</style>");
      expected.append("<style>.foo{background-image:url(");
      if (f.i)
        expected.append_string(m.uri[alt ? 1 : 0]);
      else
        expected.append(name);
      expected.append(")}</style>");
      break;
    }
    // Inside svg the letter case and the closing slash must survive, while under h the next
    // snippet's HTML names go to lower case and the value Cd does not.
    case 12: same("<svg AbCd=EfGh><IjKl MnOp=QrSt /><selfCLOSING/></svg>"); break;
    case 13: pair("<DIV Ab=Cd></div>", f.h ? "<div ab=Cd></div>" : "<DIV Ab=Cd></div>"); break;
    case 14:
      input.append("<DIV Ab=Cd style=\"foo: bar\"></div>");
      // With c alone the tag is rewritten with quotes, giving ab="Cd" style="foo:bar". With h
      // alone the style keeps its quotes for the blank in "foo: bar".
      expected.append_concat_list(f.h || f.c ? "<div ab=" : "<DIV Ab=", f.c && !f.h ? "\"Cd\"" : "Cd", " style=",
                                  f.h && f.c ? "foo:bar" : f.c ? "\"foo:bar\"" : "\"foo: bar\"", "></div>");
      break;
    // Unlike the plain comment of case 2, a conditional comment stays under HTML minification.
    case 15: same("<!--[if IE]>bar<foo>baz<![endif]-->"); break;
    case 16:
      // The script has an http address, so t makes no difference to what is expected.
      pair(kAsyncScript,
           f.c && !f.h
               ? "<script async defer type=\"text/javascript\" src=\"http://cdn.example.com/lib/app.js\"></script>"
               : kAsyncScript);
      break;
    default: same("<? ><span  foo=\"bar\"  >  baz  </span>?>"); break;
  }
}

// The wrapped head goes into input and expected alike, so a new variant must be a form that no
// choice of features alters.
void page_head_wrap(int variant, String& head) {
  switch (variant) {
    case 0: head.prepend_concat_list("<!Doctype Html>"); break;
    case 1: head.append("<head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head>"); break;
    case 2: head.append("<head><meta http-equiv=Content-Type content=\"text/html;charset=utf-8\"></head>"); break;
    case 3: head.append("<meta charset=UTF-8>"); break;
    case 4: head.append("<meta charset=utf-8>"); break;
    case 5:
      head.prepend_concat_list(
          "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
          "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
      break;
    case 6:
      head.prepend_concat_list(
          "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
          "\"http://www.w3.org/TR/html4/loose.dtd\"><head><meta charset=utf-8></head>");
      break;
    default: head.prepend_concat_list("\xEF\xBB\xBF"); break;
  }
}

// False means a test file could not be written; a missing resource or a failed image raises a
// fatal error instead.
bool material_make(const String& source, Material& m) {
  for (int i = 0; i < 6; ++i) {
    const char* data = nullptr;
    int size = 0;
    if (!self_diagnostics_resource_get(kFiles[i].resource, &data, &size) || size <= 0)
      fatal_error_raise("Failed to load resource");
    m.bytes[i].assign(data, size);
    String path;
    path_join_w(&path, source.w_str(), kFiles[i].name);
    if (file_save_string_w(path.w_str(), m.bytes[i]) != kFileSuccess) return false;
  }
  for (int k = 0; k < 2; ++k) {
    if (!image_data_uri_make(m.bytes[k == 0 ? kPng : kGif], &m.uri[k], 0, 100, 0, nullptr))
      fatal_error_raise("Failed to process image");
    m.image_tag[k].assign_concat_list("<img src=\"", m.uri[k].c_str(), "\" alt=\"it works\">");
    m.sheet_raw[k].assign("\r\n", 2);
    m.sheet_raw[k].append_string(m.bytes[k == 0 ? kCss1 : kCss2]);
    m.sheet_raw[k].append("\r\n", 2);
    // The expected form comes from css_minify itself, so a linked sheet checks that the page
    // agrees with a direct call; case 3 has its result written out by hand.
    m.sheet_minified[k] = m.sheet_raw[k];
    css_minify(m.sheet_minified[k]);
  }
  return true;
}

// One cycle; false with the problem's text when it failed.
bool cycle_run(const Material& m, const String& source, const String& target, String& problem) {
  // Force and test mode always; every feature on or off with one chance in
  // two.
  int32_t word = random_bool() ? 0x41 : 0x43;
  for (int32_t bit : {0x4, 0x8, 0x10, 0x20})
    if (random_bool()) word |= bit;
  // A meta switch turns its features off; the page's meta tag brings its
  // bits, so the word goes without them.
  int meta = random_below(30);
  // off is what ends up switched off, word what the dulmer is told. With word 0x47 and a tag for
  // 0x4, word becomes 0x43 and off stays 0x47, so the page must supply the 0x4 itself.
  int32_t off = word;
  if (meta <= 10) {
    off |= kMetaSwitches[meta].bits;
    word &= ~kMetaSwitches[meta].bits;
  }
  Features f{!(off & 0x2), !(off & 0x4), !(off & 0x8), !(off & 0x10), !(off & 0x20)};

  String head = String::init_format("Minify HTML: %d Minify CSS: %d Dulm Images: %d Dulm CSS: %d Dulm Scripts: %d",
                                    f.h ? 1 : 0, f.c ? 1 : 0, f.i ? 1 : 0, f.k ? 1 : 0, f.t ? 1 : 0);
  page_head_wrap(random_below(8), head);
  String input = head, expected = head;
  // The tag goes into input alone, since it must be gone from the output.
  if (meta <= 10) input.append(kMetaSwitches[meta].tag);
  int count = random_below(100);
  for (int i = 0; i < count; ++i) snippet_add(m, f, input, expected);

  String page, output;
  path_join_w(&page, source.w_str(), u"test.htm");
  path_join_w(&output, target.w_str(), u"test.htm");
  FileResult result = file_save_string_w(page.w_str(), input);
  if (result != kFileSuccess) {
    problem.assign_concat_list("Failed to create the test file.\r\n", file_result_text(result));
    return false;
  }
  PageDulmer dulmer(source, target);
  result = dulmer.page_file_dulm(page.w_str(), word, nullptr);
  // A page that came out as the previous cycle's wrote nothing new: as good.
  if (result != kFileSuccess && result != kPageUnchanged) {
    problem = String::init_format("Failed to process the file, code %d: %s", result, file_result_text(result));
    return false;
  }
  String done;
  result = file_load_w(output.w_str(), &done);
  if (result != kFileSuccess) {
    problem.assign_concat_list("Failed to load the output file.\r\n", file_result_text(result));
    return false;
  }
  if (done != expected) {
    String answer;
    path_join_w(&answer, target.w_str(), u"answer.txt");
    // The mismatch is reported even when this file cannot be written.
    file_save_string_w(answer.w_str(), expected);
    problem = String::init_format("Self diagnostics failed, code %d", 2);
    return false;
  }
  return true;
}

}  // namespace

bool self_diagnostics_run(SelfDiagnosticsDisplay& display, const String& source, const String& target) {
  // The random choices start from the generator's fixed state, so every run
  // builds the same pages: a run that failed can be repeated page for page.
  random_seed(0);
  display.start_show();
  Material material;
  if (!material_make(source, material)) {
    display.message_show(String("Failed to create the test file.\r\n"));
    return false;
  }
  String problem;
  for (int cycle = 1;; ++cycle) {
    // Asked before each cycle, so a stop takes effect between two pages; this is the one way to
    // end with true.
    if (!display.cycle_show(cycle)) {
      display.message_show(String("The self diagnostics completed successfully."));
      return true;
    }
    if (!cycle_run(material, source, target, problem)) {
      display.message_show(problem);
      return false;
    }
  }
}

bool self_diagnostics_command(SelfDiagnosticsDisplay& display) {
  String folder, source, target;
  if (!dulm_data_folder_get(&folder)) {
    display.message_show(String("Error 1704"));
    return false;
  }
  path_join_w(&source, folder.w_str(), u"Pravix Test Source");
  path_join_w(&target, folder.w_str(), u"Pravix Test Target");
  // Whatever a previous run left goes; a folder that was not there is no
  // error.
  folder_remove_recursive_w(source.w_str(), 0);
  folder_remove_recursive_w(target.w_str(), 0);
  folder_create_w(source.w_str());
  folder_create_w(target.w_str());
  // A failure leaves here before the folders are removed, and their files remain until the next
  // run clears them.
  if (!self_diagnostics_run(display, source, target)) return false;
  folder_remove_recursive_w(source.w_str(), 0);
  folder_remove_recursive_w(target.w_str(), 0);
  return true;
}
