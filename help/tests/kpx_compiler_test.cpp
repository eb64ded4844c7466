// Compiling sources: the bytecode of text, breaks, tabs, escapes and
// comments; topics and their properties; the index, contents and sections;
// compile-time commands (const, parse, load) with their limits; pictures;
// source encodings; and the compiler's errors.
#include <algorithm>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/tw_codec.h"
#include "draw/tests/image_fixtures.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_image.h"
#include "help/compiler/tw_kpx_bytecode.h"
#include "help/tests/kpx_test_support.h"

namespace {

using kpx_test::Doc;

// The commands of a topic's bytecode, one after another.
std::string listing(const KPXTopic* t) {
  // A missing topic gives a text instead of a crash, so a test that expected one fails with a
  // readable difference. The case of an empty source expects this very text.
  if (!t) return "(no topic)";
  Streng in;
  in.buffer = t->bytecode.buffer;
  std::string out;
  KPXCommand c;
  while (in.pos < in.buffer.length) {
    // Decoding moves the position forward, which is what ends the loop. On bytes that are no
    // command, the commands read so far are returned with a mark behind them.
    if (!bytecode_command_decode(&in, &c)) return out + " (unreadable)";
    out += (out.empty() ? "" : " ") + kpx_test::command_text(c);
  }
  return out;
}

// A temporary folder, its Windows form for the document, removed afterwards.
class KPXFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the chosen name in place of the six X characters.
    char templ[] = "/tmp/pravix-kpx-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    // Drive C: is the Linux root, so the drive path of a plain temporary
    // name is the name behind "C:" with backslashes.
    std::string w = "C:" + root_;
    std::replace(w.begin(), w.end(), '/', '\\');
    folder_.assign(w.begin(), w.end());
  }
  void TearDown() override {
    // With an error code passed in, a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // The stream is closed when the statement ends, so a compile that follows finds the whole file.
  // A subfolder in the name must exist already.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string root_;
  std::string folder_;  // ASCII: the temporary folder's name is
};

TEST(KPXCompiler, HiLineBreakCompilesToGetAndPara) {
  Doc d;
  ASSERT_TRUE(d.compile("Hi\r\n"));
  ASSERT_EQ(d.doc.topics.count, 1);
  // 2B is 43, the number of get; it has 01 parameter, of kind 01 and length 02, the bytes 48 69.
  // 1E is 30, the number of para, with 00 parameters.
  EXPECT_EQ(kpx_test::hex(d.topic(0)->bytecode.buffer), "2B 01 01 02 48 69 1E 00");
  EXPECT_TRUE(d.doc.warnings.count == 0);
}

TEST(KPXCompiler, TextBreaksTabsEscapesAndComments) {
  // The line-end cases show what makes one break: "\r\n" and "\n\r" count once, while "\r\r" and
  // "\n\n" count twice. A space or line break right after a command belongs to it and gives no
  // output. An escaped backslash ends its piece of text, so "a\\b" becomes "a\" and "b", and
  // "\\b+" is text and no command. A comment that never closes loses its opening mark and stays as
  // text.
  struct Case {
    const char* source;
    const char* commands;
  } cases[] = {
      {"", ""},
      {"a\tb", "get(s:a) tab() get(s:b)"},
      {"a\r\n\r\nb", "get(s:a) para() para() get(s:b)"},
      {"a\n\rb", "get(s:a) para() get(s:b)"},
      {"a\r\rb", "get(s:a) para() para() get(s:b)"},
      {"a\n\nb", "get(s:a) para() para() get(s:b)"},
      {"a\\\\b", "get(s:a\\) get(s:b)"},
      {"\\\\b+", "get(s:\\) get(s:b+)"},
      {"x\\*note*\\y", "get(s:x) get(s:y)"},
      {"x\\*a\r\nb*\\\r\ny", "get(s:x) para() get(s:y)"},
      {"x\\*open y", "get(s:x) get(s:open y)"},
      {"\\b+ bold\\b-\r\nnext", "b(b:1) get(s:bold) b(b:0) get(s:next)"},
      {"\\fs24 big", "fs(i:24) get(s:big)"},
      {"\\var@n,2\\get@n", "var(@n,i:2) get(@n)"},
      {"\\cr\\lb\\para", "cr() lb() para()"},
  };
  for (const Case& c : cases) {
    Doc d;
    EXPECT_TRUE(d.compile(c.source)) << c.source << ": " << d.warning();
    EXPECT_EQ(listing(d.topic(0)), *c.commands ? c.commands : "(no topic)") << c.source;
  }
}

TEST(KPXCompiler, TopicsTakeTheirPropertiesAndTheTextAfterThem) {
  Doc d;
  ASSERT_TRUE(d.compile("one\\topic\"bgcolor=255;jy=1\"\r\ntwo\\topic\"noprint\"\r\nthree"));
  ASSERT_EQ(d.doc.topics.count, 3);
  EXPECT_EQ(listing(d.topic(0)), "get(s:one)");
  // A \topic command ends the topic before it and gives that topic its properties, so
  // "bgcolor=255;jy=1" belongs to "one". "three" has no such command behind it and keeps the
  // default background.
  EXPECT_EQ(d.topic(0)->bgcolor, 255);
  EXPECT_EQ(d.topic(0)->jy, 1);
  EXPECT_EQ(bytes_of(d.topic(0)->properties.buffer), "bgcolor=255;jy=1");
  EXPECT_EQ(listing(d.topic(1)), "get(s:two)");
  EXPECT_TRUE(d.topic(1)->noprint);
  EXPECT_EQ(listing(d.topic(2)), "get(s:three)");
  EXPECT_EQ(d.topic(2)->bgcolor, 0xFFFFFF);

  // A source ending with a topic command has no empty topic after it.
  Doc e;
  ASSERT_TRUE(e.compile("a\\topic\"\"\r\nb\\topic\"suppress\"\r\n"));
  ASSERT_EQ(e.doc.topics.count, 2);
  EXPECT_TRUE(e.topic(1)->suppress);
}

TEST(KPXCompiler, IndexContentsAndSections) {
  Doc d;
  ASSERT_TRUE(
      d.compile("\\toc\"Intro\"\\toc\"Start\"\\index\"Keyword\"\\section\"Part A\" a\\topic\"\"\r\n"
                "b\\topic\"\"\r\n"
                "\\index\"KEYWORD\"\\section\r\nc\\topic\"\"\r\n"
                "\\toc\"Intro\" d"));
  ASSERT_EQ(d.doc.topics.count, 4);
  EXPECT_EQ(bytes_of(d.topic(0)->title), "Intro");  // the first toc of the topic
  EXPECT_EQ(bytes_of(d.topic(3)->title), "Intro");
  EXPECT_EQ(bytes_of(d.topic(1)->title), "");
  // Two entries from three toc commands: "Intro" in topics 0 and 3 is one key, and "Start" is the
  // other.
  EXPECT_EQ(d.doc.contents.count, 2);
  EXPECT_EQ(d.doc.contents_find(String("intro"))->topic, 3);  // the latest occurrence
  EXPECT_EQ(d.doc.contents_find(String("START"))->topic, 0);
  ASSERT_EQ(d.doc.index.count, 1);
  const KPXIndexKeyword* k = d.doc.index_find(String("keyword"));
  EXPECT_EQ(k->topic, 2);
  EXPECT_EQ(bytes_of(k->text), "KEYWORD");
  const KPXSection* s = d.doc.section_find(String("part a"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(bytes_of(s->name), "Part A");
  EXPECT_EQ(s->start_topic, 0);
  // The bare \section in topic 2 closes the section, and the topic where it closes still counts as
  // part of it.
  EXPECT_EQ(s->end_topic, 2);
  // The commands stay in the bytecode for rendering.
  EXPECT_EQ(listing(d.topic(2)), "index(s:KEYWORD) section() get(s:c)");
}

TEST(KPXCompiler, LinksMustCloseWithinTheirStream) {
  Doc open;
  EXPECT_FALSE(open.compile("see \\link\"i\" here"));
  // Warnings read as code@position. The opening \link stands at offset 4, behind "see ", so an
  // unclosed link is reported where it begins.
  EXPECT_EQ(open.warning(), "16@4: Unexpected \\link command.");

  Doc closed;
  EXPECT_FALSE(closed.compile("a\\link\r\nb"));
  // Offset 8 is the "b": the line break after the command has already been taken with it when the
  // error is raised.
  EXPECT_EQ(closed.warning(), "15@8: Unexpected \\link termination.");
  EXPECT_EQ(listing(closed.topic(0)), "get(s:a)");  // what came before the error stays

  Doc ok;
  EXPECT_TRUE(ok.compile("\\link\"topic:2\" two\\link more"));
  EXPECT_EQ(listing(ok.topic(0)), "link(s:topic:2) get(s:two) link() get(s:more)");
}

TEST(KPXCompiler, ConstantsAndLiteralParse) {
  Doc d;
  ASSERT_TRUE(d.compile("\\const@bold,\"\\b+\"\\const@n,5\\parse@bold x\\fs@n\\parse\"\\it+\"\\parse@v"));
  // Constants are replaced while compiling and leave no command: @bold becomes \b+ and @n becomes
  // 5. A \parse with a known text is compiled in place, but @v is no constant, so that \parse
  // stays in the bytecode for later.
  EXPECT_EQ(listing(d.topic(0)), "b(b:1) get(s:x) fs(i:5) it(b:1) parse(@v)");

  // A second definition finds the name replaced by the first value.
  Doc twice;
  EXPECT_FALSE(twice.compile("\\const@n,1\\const@n,2"));
  // Both commands are ten characters long, so position 20 is the end of the second.
  EXPECT_EQ(twice.warning(), "12@20: Parameter #1 of command \"const\" must be a variable.");

  // Errors inside a parsed text end only that text.
  Doc nested;
  // The compile still succeeds: " b" is lost with the rest of the inner text, and the outer source
  // goes on with "c".
  EXPECT_TRUE(nested.compile("\\parse\"a\\nosuch b\" c"));
  EXPECT_EQ(nested.warning(), "2@8: Unknown command: nosuch");
  EXPECT_EQ(listing(nested.topic(0)), "get(s:a) get(s:c)");
}

TEST(KPXCompiler, PropertyErrorsAreReportedAndCompilingGoesOn) {
  Doc d;
  EXPECT_TRUE(d.compile("a\\topic\"jy=2;x=\"\r\nb"));
  EXPECT_EQ(d.warning(),
            "14@18: Illegal property specification for the \\topic command:\r\n\r\njy=2;x= <-- Value expected "
            "after equal sign --> ");
  // The property in front of the bad one is still applied, although its command was reported.
  EXPECT_EQ(d.topic(0)->jy, 2);
  EXPECT_EQ(d.doc.topics.count, 2);
}

TEST(KPXCompiler, RecursionIsACompileError) {
  // A constant whose text runs itself.
  Doc d;
  // The constant's text is x\parse@m, so each run starts another one inside itself and just the
  // depth limit can stop it.
  EXPECT_FALSE(d.compile("\\const@m,\"x\\parse@m\"\\parse@m"));
  ASSERT_GE(d.doc.warnings.count, 1);
  EXPECT_EQ(d.doc.warnings.last()->code, 19);
  EXPECT_EQ(bytes_of(d.doc.warnings.last()->message),
            "The \\load and \\parse commands are nested more than 64 levels deep.");

  // Texts that double at every level pass the limit on nested source.
  std::string source = "\\const@a0,\"\\*" + std::string(60000, 'x') + "*\\\"";
  // Each constant runs the one before it twice, so a14 runs a0 2^14 = 16384 times. The text of a0
  // is 60004 characters long, which makes about 983 million in total. The nesting is just 15 deep,
  // well under 64, so the size limit with code 20 must be what stops it. As a0 is a comment, the
  // bytecode does not grow meanwhile.
  for (int k = 1; k <= 14; ++k)
    source += "\\const@a" + std::to_string(k) + ",\"\\parse@a" + std::to_string(k - 1) + "\\parse@a" +
              std::to_string(k - 1) + "\"";
  source += "\\parse@a14";
  Doc wide;
  EXPECT_FALSE(wide.compile(source));
  EXPECT_EQ(wide.doc.warnings.last()->code, 20);
}

TEST_F(KPXFolder, LoadCompilesFilesInPlace) {
  write("part.kpx", "\\toc\"Part\" loaded\\topic\"\"\r\nafter");
  write("utf8.kpx",
        "\xEF\xBB\xBF"
        "caf\xC3\xA9");
  Doc d;
  // The names in the \load commands are looked up in this folder.
  d.doc.folder = String(folder_.c_str());
  ASSERT_TRUE(d.compile("a\\load\"part\" b\\load\"missing.kpx\" c\\load\"utf8.kpx\"\\load@v"));
  ASSERT_EQ(d.doc.topics.count, 2);
  // The loaded source acts as if it stood in the text: its \topic ends the topic that began with
  // "a", and its "after" starts the one that goes on with "b". "part" is found as part.kpx, so the
  // extension may be left out.
  EXPECT_EQ(listing(d.topic(0)), "get(s:a) toc(s:Part) get(s:loaded)");
  EXPECT_EQ(listing(d.topic(1)), "get(s:after) get(s:b) get(s:c) get(s:caf\xE9) load(@v)");
  EXPECT_EQ(d.doc.contents_find(String("part"))->topic, 0);
  // The missing file is passed over without a warning, and \load@v stays in the bytecode because
  // its name is not known while compiling.
  EXPECT_EQ(d.doc.warnings.count, 0);
}

TEST_F(KPXFolder, FilesThatLoadThemselvesFailWithACompileError) {
  // self.kpx loads itself directly, while a.kpx and b.kpx load each other in turn, so a check of a
  // file against its own name alone would miss the second case.
  write("self.kpx", "s\\load\"self\"");
  write("a.kpx", "a\\load\"b\"");
  write("b.kpx", "b\\load\"a\"");
  for (const char* source : {"\\load\"self\"", "\\load\"a\""}) {
    Doc d;
    d.doc.folder = String(folder_.c_str());
    EXPECT_FALSE(d.compile(source)) << source;
    // Exactly one warning: the error is not reported again by each of the nested loads as they
    // end.
    ASSERT_EQ(d.doc.warnings.count, 1) << source;
    EXPECT_EQ(d.doc.warnings.at_or_null(0)->code, 19) << source;
  }
}

TEST(KPXCompiler, SourceEncodings) {
  // Text is held in code page 1252 whatever the source was: the two bytes C3 A9 become E9, and E2
  // 82 AC becomes 80. Bytes that are not valid UTF-8, such as E9 before a space, are taken as 1252
  // already. A character that 1252 lacks becomes one question mark for its three bytes, and the
  // compile still succeeds.
  struct Case {
    const char* name;
    std::string source;
    std::string text;
  } cases[] = {
      {"UTF-8 with a byte-order mark",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9 \xE2\x82\xAC",
       "caf\xE9 \x80"},
      {"UTF-8 without one", "caf\xC3\xA9", "caf\xE9"},
      {"code page 1252", "caf\xE9 \x80", "caf\xE9 \x80"},
      {"a character 1252 lacks", "\xE4\xB8\xAD!", "?!"},
      {"a mark before ASCII", "\xEF\xBB\xBFplain", "plain"},
  };
  for (const Case& c : cases) {
    Doc d;
    ASSERT_TRUE(d.compile(c.source)) << c.name;
    EXPECT_EQ(listing(d.topic(0)), "get(s:" + c.text + ")") << c.name;
  }
}

TEST(KPXCompiler, CommandsBeyondTheEncodingAreErrors) {
  std::string many = "\\table\"\"";
  // With the first parameter this makes 256, one more than allowed.
  for (int i = 0; i < 255; ++i) many += ",\"\"";
  Doc d;
  EXPECT_FALSE(d.compile(many));
  EXPECT_EQ(d.doc.warnings.last()->code, 21);
  EXPECT_EQ(bytes_of(d.doc.warnings.last()->message), "The command \"table\" has more than 255 parameters.");

  Doc fits;
  // Cutting the last three characters removes one ,"" and leaves exactly 255 parameters, the most
  // that is accepted.
  EXPECT_TRUE(fits.compile(many.substr(0, many.size() - 3)));

  Doc name;
  // A name of 256 characters is likewise one more than a single byte can count.
  EXPECT_FALSE(name.compile("\\var@" + std::string(256, 'v') + ",1"));
  EXPECT_EQ(name.doc.warnings.last()->code, 22);
}

TEST(KPXCompiler, NothingIsCompiledWithoutCanvasOrSource) {
  KPXDocument d;
  d.source_text_set(String("text"));
  // Nothing to compile counts as success, so a caller must look at the topics and not at the
  // result to tell the two apart.
  EXPECT_TRUE(compile_document(&d));
  EXPECT_EQ(d.topics.count, 0);
  Doc no_source;
  EXPECT_TRUE(compile_document(&no_source.doc));
  EXPECT_EQ(no_source.doc.topics.count, 0);
}

// ---- Pictures ----

std::string bitmap_source(int kind, const std::string& data) {
  // The data goes into a quoted parameter, where a quote is written twice: a"b becomes a""b.
  // Compressed data and PNG files may contain that byte anywhere.
  std::string quoted;
  for (char c : data) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return "\\bitmap-1,-1," + std::to_string(kind) + ",\"" + quoted + "\"";
}

std::string zlib_of(const std::string& bytes) {
  // The size goes in as the room available, the worst case for this input, and compress sets it to
  // the bytes really used, to which the text is then cut.
  uLongf n = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(n, '\0');
  compress(reinterpret_cast<Bytef*>(&out[0]), &n, reinterpret_cast<const Bytef*>(bytes.data()),
           static_cast<uLong>(bytes.size()));
  out.resize(n);
  return out;
}

std::string base64_of(const std::string& bytes) {
  String s = string_of(bytes);
  base64_encode(&s, false);
  return bytes_of(s);
}

// The kind and the data a compiled bitmap command holds.
struct Picture {
  // A kind of -1 stays when no picture was found, and it matches none of the expected kinds.
  int kind = -1;
  std::string data;
};
Picture picture_of(const KPXTopic* t) {
  Picture p;
  Streng in;
  in.buffer = t->bytecode.buffer;
  KPXCommand c;
  // Just the first command of the topic is looked at, so the sources must begin a topic with the
  // picture. 65 is the number of bitmap, whose third and fourth parameters are the kind and the
  // data.
  if (bytecode_command_decode(&in, &c) && c.id == 65 && c.count() == 4) {
    p.kind = c.value(2)->to_int();
    p.data = bytes_of(c.value(3)->to_string());
  }
  return p;
}

// The size of PNG bytes, by decoding them.
std::string png_size(const std::string& png) {
  Image image;
  // The signature is compared with its length given, and before the decoder runs, so data of
  // another format is never reported with a size.
  if (png.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0 ||
      !image.load_memory(png.data(), static_cast<int>(png.size()), kImageFormatPng, 0))
    return "not PNG";
  return std::to_string(image.width()) + "x" + std::to_string(image.height());
}

std::string small_dib() {
  Bitmap b;
  EXPECT_TRUE(b.create(3, 2, 24));
  return bytes_of(b.dib);
}

TEST(KPXCompiler, EmbeddedPicturesAreDecoded) {
  std::string dib = small_dib();
  // Seven bits in each byte with the high bit set; others are skipped.
  std::string packed = "\xC1\xA0 \xD0\x88\xC4\xA2\x91\x88\x81=\xFF";
  // The expected bytes come from the same decoder, so the case shows that the compiler applies it,
  // not that the decoder is right.
  String unpacked_string = string_of(packed);
  seven_bit_decode(&unpacked_string);
  std::string unpacked = bytes_of(unpacked_string);
  // Kinds 1 and 2 are unpacked to a plain DIB of kind 0, while kind 3, packed twice, ends up as a
  // PNG of kind 6. Kind 7 is unpacked and written as 6 whatever its bytes are. Data that cannot be
  // unpacked and unknown kinds go through as they came, with their kind unchanged.
  struct Case {
    const char* name;
    int kind;
    std::string data;
    int kind_written;
    std::string data_written;  // "PNG 3x2" for an encoded picture
  } cases[] = {
      {"raw DIB", 0, "raw", 0, "raw"},
      {"base64 DIB", 1, base64_of(dib), 0, dib},
      {"zlib DIB", 2, zlib_of(dib), 0, dib},
      {"damaged zlib", 2, "not zlib", 2, "not zlib"},
      {"base64 zlib DIB", 3, base64_of(zlib_of(dib)), 6, "PNG 3x2"},
      {"PNG", 6, "png bytes", 6, "png bytes"},
      {"packed", 7, packed, 6, unpacked},
      {"other kind", 9, "x", 9, "x"},
  };
  for (const Case& c : cases) {
    Doc d;
    ASSERT_TRUE(d.compile(bitmap_source(c.kind, c.data))) << c.name << ": " << d.warning();
    Picture p = picture_of(d.topic(0));
    EXPECT_EQ(p.kind, c.kind_written) << c.name;
    // An encoded picture is compared by its decoded size, which does not depend on how the encoder
    // packs the bytes.
    if (c.data_written.rfind("PNG ", 0) == 0)
      EXPECT_EQ("PNG " + png_size(p.data), c.data_written) << c.name;
    else
      EXPECT_EQ(kpx_test::hex(p.data), kpx_test::hex(c.data_written)) << c.name;
  }

  // An embedded picture that cannot be read keeps its data and is reported.
  Doc bad;
  // Both layers of packing are sound here, but what they hold is no DIB, so the conversion is the
  // step that fails. The compile still succeeds.
  ASSERT_TRUE(bad.compile(bitmap_source(3, base64_of(zlib_of("no DIB")))));
  EXPECT_EQ(bytes_of(bad.doc.warnings.last()->message), "Unable to convert bitmap \"\" to PNG.");
  EXPECT_EQ(bad.doc.warnings.last()->code, 18);
  EXPECT_EQ(picture_of(bad.topic(0)).kind, 3);
}

TEST_F(KPXFolder, PictureFilesAreFoundAlongThePathAndEncodedAsPng) {
  std::filesystem::create_directory(root_ + "/pics");
  // Each of the ten rows has 1500 bytes, three for each of the 500 pixels.
  write("pics/wide.png", fixtures::png_file(500, 10, 8, 2, std::vector<std::string>(10, std::string(1500, '\x40'))));
  write("pics/small.png", fixtures::palette_png());
  // The first folder does not exist, so finding the pictures shows that the search goes on to the
  // next one behind the semicolon.
  std::string path = "\\const@path,\"nowhere;" + folder_ + "\\pics\"";

  Doc d;
  ASSERT_TRUE(d.compile(path + bitmap_source(4, "wide.png") + "\\topic\"\"\r\n" + bitmap_source(5, "wide.png") +
                        "\\topic\"\"\r\n" + bitmap_source(5, "small.png") + "\\topic\"\"\r\n" +
                        bitmap_source(4, folder_ + "\\pics\\small.png")))
      << d.warning();
  EXPECT_EQ(d.doc.warnings.count, 0) << d.warning();
  // Kinds 4 and 5 both name a file and both end as an embedded PNG of kind 6. Kind 4 keeps the
  // full size, while kind 5 narrows a wide picture and its height with it: 10 * 449 / 500 is 8.98,
  // cut to 8.
  EXPECT_EQ(picture_of(d.topic(0)).kind, 6);
  EXPECT_EQ(png_size(picture_of(d.topic(0)).data), "500x10");
  // 500 pixels wide: scaled by (int(80 ^ 0.77) + 420) / 500 = 449 / 500.
  EXPECT_EQ(png_size(picture_of(d.topic(1)).data), "449x8");
  EXPECT_EQ(png_size(picture_of(d.topic(2)).data), "4x2");  // narrow pictures keep their size
  EXPECT_EQ(png_size(picture_of(d.topic(3)).data), "4x2");  // an absolute name is taken as it is

  // A missing file is reported and the command kept as written.
  Doc missing;
  // The compile succeeds although the picture is missing, so a caller learns of it from the
  // warnings alone.
  ASSERT_TRUE(missing.compile(bitmap_source(4, "absent")));
  EXPECT_EQ(bytes_of(missing.doc.warnings.last()->message), "Unable to open bitmap \"absent\".");
  EXPECT_EQ(missing.doc.warnings.last()->code, 17);
  Picture p = picture_of(missing.topic(0));
  EXPECT_EQ(p.kind, 4);
  EXPECT_EQ(p.data, "absent");
}

}  // namespace
