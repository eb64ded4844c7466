// Compiled documents: the reader's checks of every count, length and index,
// what it builds, and compile-write-read round trips that give back an
// equal model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "help/reader/tw_kpx_compiled.h"
#include "platform/tests/source_tree.h"
#include "help/tests/kpx_test_support.h"

namespace {

using kpx_test::Doc;

// ---- Building files ----

std::string le8(int v) { return std::string(1, static_cast<char>(v)); }
// The low byte comes first: 900 is 0x0384 and becomes 84 03. Bits above the sixteenth are dropped,
// so callers keep to 65535.
std::string le16(int v) { return le8(v & 0xFF) + le8((v >> 8) & 0xFF); }
// The low half goes first, so 100000, which is 0x000186A0, becomes A0 86 01 00. The value
// 0xFFFFFFFF gives four FF bytes, which the cases use as -1.
std::string le32(uint32_t v) { return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>(v >> 16)); }
// Each of the three parts has its length in front, in one, two and four bytes. The title must stay
// within 255 bytes, or its length would lose its upper bits. A record with three empty parts is
// seven zero bytes, a size the limit cases below count on.
std::string topic_record(const std::string& title, const std::string& properties, const std::string& body) {
  return le8(static_cast<int>(title.size())) + title + le16(static_cast<int>(properties.size())) + properties +
         le32(static_cast<uint32_t>(body.size())) + body;
}
// Contents, keywords and sections share this form: a four-byte topic number, a two-byte length and
// the text. With an empty text it takes six bytes.
std::string entry(uint32_t topic, const std::string& text) {
  return le32(topic) + le16(static_cast<int>(text.size())) + text;
}
// Version 0 and the topic count. The topic records follow, then the three lists in the order
// contents, keywords, sections, each with its own four-byte count.
std::string header(uint32_t topics) { return le32(0) + le32(topics); }

bool load(KPXDocument* d, const std::string& bytes) {
  Streng in;
  in.buffer = string_of(bytes);
  in.pos = static_cast<int>(bytes.size());  // the reader rewinds first
  return compiled_document_load(d, &in);
}

TEST(KPXCompiled, SmallestFilesAndTheCountLimits) {
  KPXDocument d;
  EXPECT_TRUE(load(&d, std::string(20, '\0')));  // version 0, no topics, three empty lists
  EXPECT_FALSE(d.not_ready);
  EXPECT_EQ(d.topics.count, 0);
  EXPECT_FALSE(load(&d, std::string(8, '\0')));  // the contents count is missing
  // The load before this one left not_ready false, so the failed load itself must have set it.
  EXPECT_TRUE(d.not_ready);

  // The oversized cases carry enough data for their counts, so that the limit alone can refuse
  // them: 1,000,001 empty topics need 7,000,007 bytes of the 8,000,000, and 100,001 empty entries
  // need exactly 600,006. The short cases do run out: three topics need 21 bytes where 19 follow
  // the header.
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"version 1", le32(1) + le32(0) + le32(0) + le32(0) + le32(0), false},
      {"1,000,001 topics", header(1000001) + std::string(8000000, '\0'), false},
      {"more topics than the file holds", header(3) + topic_record("", "", "") + le32(0) + le32(0) + le32(0), false},
      {"100,000 entries",
       header(1) + topic_record("", "", "") + le32(100000) +
           [] {
             std::string all;
             // The entries share one empty key and name a topic that exists, so the count is the
             // sole thing on trial.
             for (int i = 0; i < 100000; ++i) all += entry(0, "");
             return all;
           }() +
           le32(0) + le32(0),
       true},
      {"100,001 entries",
       header(1) + topic_record("", "", "") + le32(100001) + std::string(600006, '\0') + le32(0) + le32(0), false},
      {"more entries than the file holds",
       header(1) + topic_record("", "", "") + le32(5) + entry(0, "a") + le32(0) + le32(0), false},
      {"an empty body", header(1) + topic_record("T", "", "") + le32(0) + le32(0) + le32(0), true},
      {"a body length of -1", header(1) + le8(0) + le16(0) + le32(0xFFFFFFFF) + le32(0) + le32(0) + le32(0), false},
      {"a body longer than the file", header(1) + le8(0) + le16(0) + le32(1000) + "abc" + le32(0) + le32(0) + le32(0),
       false},
      {"a title longer than the file", header(1) + le8(200) + "abc", false},
      {"a property text longer than the file", header(1) + le8(0) + le16(60000) + "abc", false},
      {"an entry text longer than the file",
       header(1) + topic_record("", "", "") + le32(1) + le32(0) + le16(900) + "x" + le32(0) + le32(0), false},
      {"an entry of topic N",
       header(2) + topic_record("", "", "") + topic_record("", "", "") + le32(0) + le32(1) + entry(2, "k") + le32(0),
       false},
      {"an entry of topic -1",
       header(1) + topic_record("", "", "") + le32(0) + le32(0) + le32(1) + entry(0xFFFFFFFF, "s"), false},
      {"an entry of topic 0", header(1) + topic_record("", "", "") + le32(1) + entry(0, "c") + le32(0) + le32(0), true},
      {"trailing bytes", header(0) + le32(0) + le32(0) + le32(0) + "anything", true},
  };
  for (const Case& c : cases) {
    // A new document for each case keeps the outcome of one load from showing up in the next.
    KPXDocument doc;
    EXPECT_EQ(load(&doc, c.bytes), c.loads) << c.name;
  }
}

TEST(KPXCompiled, WhatTheReaderBuilds) {
  // The length is given because the text ends in a zero byte, which would otherwise be lost. The
  // bytes are a get command with "Hi" and a para command, and topic_text below turns them into
  // "Hi" and a line break.
  std::string body("\x2B\x01\x01\x02Hi\x1E\x00", 8);
  // The topics cover a value for each property the reader knows, an unknown property that is kept
  // in the text but has no effect, and a property text that breaks off in an error.
  std::string file = header(3) + topic_record("Intro", "bgcolor=255;jy=1;other=5", body) +
                     topic_record("Chapter\\Page", "noprint;suppress;ofptoc", "") +
                     topic_record("", "jy=2;bgcolor=", "") +                               // a syntax error after jy
                     le32(2) + entry(0, "Introduction") + entry(1, "Details") +            // contents
                     le32(3) + entry(0, "Alpha") + entry(1, "beta") + entry(2, "ALPHA") +  // keywords
                     le32(1) + entry(2, "Part");                                           // sections
  KPXDocument d;
  ASSERT_TRUE(load(&d, file));
  ASSERT_EQ(d.topics.count, 3);
  EXPECT_EQ(bytes_of(d.topic(0)->title), "Intro");
  EXPECT_EQ(d.topic(0)->bgcolor, 255);
  EXPECT_EQ(d.topic(0)->jy, 1);
  EXPECT_EQ(bytes_of(d.topic(0)->properties.buffer), "bgcolor=255;jy=1;other=5");
  EXPECT_EQ(bytes_of(d.topic(0)->bytecode.buffer), body);
  EXPECT_EQ(d.topic_text(0), String("Hi\r\n"));
  EXPECT_TRUE(d.topic(1)->noprint);
  EXPECT_TRUE(d.topic(1)->suppress);
  EXPECT_TRUE(d.topic(1)->ofptoc);
  EXPECT_EQ(bytes_of(d.topic(1)->title), "Chapter\\Page");
  // Properties before the syntax error count, and the background keeps its default of 0xFFFFFF.
  // The error does not make the load fail.
  EXPECT_EQ(d.topic(2)->jy, 2);
  EXPECT_EQ(d.topic(2)->bgcolor, 0xFFFFFF);

  EXPECT_EQ(d.contents.count, 2);
  EXPECT_EQ(bytes_of(d.contents.oldest->value.text), "Introduction");  // file order
  EXPECT_EQ(d.contents_find(String("DETAILS"))->topic, 1);
  // Keys differing only in case are one entry: the last one's topic and text.
  ASSERT_EQ(d.index.count, 2);
  EXPECT_EQ(d.index_find(String("alpha"))->topic, 2);
  EXPECT_EQ(bytes_of(d.index_find(String("alpha"))->text), "ALPHA");
  // An entry holds just the topic where the section starts, so the reader works out the end. Here
  // it is the last topic of the document, which is also number 2.
  const KPXSection* s = d.section_find(String("part"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->start_topic, 2);
  EXPECT_EQ(s->end_topic, 2);
}

TEST(KPXCompiled, AFailedLoadLeavesAnEmptyDocument) {
  KPXDocument d;
  ASSERT_TRUE(load(&d, header(1) + topic_record("T", "", "x") + le32(1) + entry(0, "c") + le32(0) + le32(0)));
  // Changed from its default so that the check for "Arial" below shows a real reset.
  d.default_face = "Courier";
  // The topic record is sound and the fault lies in the contents entry, which names topic 1 of a
  // document with topic 0 alone. The load thus fails late, and nothing of what came before the
  // fault, nor of the first document, may remain.
  EXPECT_FALSE(load(&d, header(1) + topic_record("T", "", "x") + le32(1) + entry(1, "c") + le32(0) + le32(0)));
  EXPECT_TRUE(d.not_ready);
  EXPECT_EQ(d.topics.count, 0);
  EXPECT_EQ(d.contents.count, 0);
  EXPECT_EQ(bytes_of(d.default_face), "Arial");
  EXPECT_EQ(d.default_size, 10);
}

// ---- Round trips ----

// Everything of the model the compiled form holds, as text.
std::string model_text(const KPXDocument& d) {
  // The lists are walked from the oldest entry on, so two models whose entries differ just in
  // order give different texts.
  std::ostringstream out;
  for (int i = 0; i < d.topics.count; ++i) {
    const KPXTopic* t = d.topic(i);
    out << "topic " << i << " title=" << bytes_of(t->title) << " props=" << bytes_of(t->properties.buffer)
        << " jy=" << t->jy << " bg=" << t->bgcolor << " noprint=" << t->noprint << " suppress=" << t->suppress
        << " ofptoc=" << t->ofptoc << " code=" << kpx_test::hex(t->bytecode.buffer) << "\n";
  }
  // Key and text are printed apart because the key is the lower-case form used for lookup: a
  // keyword START in topic 2 reads "index start=START@2".
  for (auto* e = d.contents.oldest; e; e = e->next)
    out << "toc " << bytes_of(e->key) << "=" << bytes_of(e->value.text) << "@" << e->value.topic << "\n";
  for (auto* e = d.index.oldest; e; e = e->next)
    out << "index " << bytes_of(e->key) << "=" << bytes_of(e->value.text) << "@" << e->value.topic << "\n";
  // The end topic is left out, since the file stores just the start of a section.
  for (auto* e = d.sections.oldest; e; e = e->next)
    out << "section " << bytes_of(e->key) << "=" << bytes_of(e->value.name) << "@" << e->value.start_topic << "\n";
  return out.str();
}

std::string written(const KPXDocument& d) {
  Streng out;
  // A function that returns a value cannot use ASSERT, so a refused write is recorded as a failure
  // and the bytes are still returned.
  EXPECT_TRUE(write_compiled_document(d, &out));
  return bytes_of(out.buffer);
}

// A document with topics, an index, contents, sections, a table, a picture,
// variables and conditionals.
const char kSampleSource[] =
    "\\toc\"Welcome\"\\index\"start\"\\fs280 Welcome\\fs200\r\n"
    "\\var@visits,1\\var@name,\"reader\"\r\n"
    "\\ifgt@visits,0 Hello again, \\get@name .\\else First visit.\\endif\r\n"
    "\\topic\"bgcolor='240,240,255';jy=1\"\r\n"
    "\\toc\"Tables\"\\index\"Tables, layout\"\\section\"Layout\"\r\n"
    "\\table\"nc=2;border=1;widths='30%,70%'\",\"\\j1\"\r\n"
    "Name\\th Value\\th\r\n"
    "a\\tc 1\\tc\\tr\r\n"
    "b\\tc 2.5\\tc\\tr\r\n"
    "\\tend\r\n"
    "\\section\r\n"
    "\\topic\"noprint\"\r\n"
    "\\toc\"Pictures\"\\index\"START\"\r\n"
    "\\bitmap-1,-1,6,\"\x89PNG data\"\r\n"
    "\\link\"topic:0\" Back\\link\r\n";

TEST(KPXCompiled, CompiledDocumentsReadBackIntoAnEqualModel) {
  Doc d;
  ASSERT_TRUE(d.compile(kSampleSource)) << d.warning();
  ASSERT_EQ(d.doc.topics.count, 3);
  EXPECT_EQ(d.doc.warnings.count, 0) << d.warning();
  std::string file = written(d.doc);
  KPXDocument back;
  ASSERT_TRUE(load(&back, file));
  EXPECT_EQ(model_text(back), model_text(d.doc));
  EXPECT_EQ(written(back), file);  // and it writes the same bytes again
  // The sample has "start" in topic 0 and "START" in topic 2. They are one keyword, and the later
  // topic and spelling win.
  EXPECT_NE(model_text(back).find("index start=START@2"), std::string::npos);
  EXPECT_NE(model_text(back).find("section layout=Layout@1"), std::string::npos);
  // Red is in the lowest byte: 240,240,255 gives F0, F0 and FF, read from the top as FFF0F0.
  EXPECT_EQ(back.topic(0)->bgcolor, 0xFFF0F0);
  EXPECT_EQ(back.topic(0)->jy, 1);
  // The properties of a \topic command belong to the topic it ends, so "noprint" goes to the
  // tables topic before it, and the last topic, which no command ends, keeps the defaults.
  EXPECT_TRUE(back.topic(1)->noprint);
  EXPECT_FALSE(back.topic(2)->noprint);
}

TEST(KPXCompiled, WriterKeepsToTheFormat) {
  KPXDocument d;
  KPXTopic* t = d.topics.add_new();
  t->title = String(std::string(300, 't').c_str());
  Streng out;
  ASSERT_TRUE(write_compiled_document(d, &out));
  KPXDocument back;
  ASSERT_TRUE(load(&back, bytes_of(out.buffer)));
  EXPECT_EQ(back.topic(0)->title.length, 255);  // a title is cut to what the format holds

  // 70000 is over the 65535 that a two-byte length can express. Unlike a title, a property text is
  // not cut: the write is refused.
  t->properties.buffer = String(std::string(70000, 'p').c_str());
  Streng refused;
  EXPECT_FALSE(write_compiled_document(d, &refused));
  // With the long text gone, the contents entry added next is the one thing left that can make the
  // write fail.
  t->properties.clear();
  d.contents_add(String("lost"), 5);  // a topic the document does not have
  EXPECT_FALSE(write_compiled_document(d, &refused));
}

// The compiled fixtures that seed the reader's fuzz target are the
// compiled forms of the sources in tests/data. PRAVIX_KPX_FIXTURES_WRITE=1
// writes them anew.
TEST(KPXCompiled, FixturesAreTheCompiledFormsOfTheirSources) {
  const std::string root = test_source_tree();
  std::filesystem::path data = std::filesystem::path(root) / "help/tests/data";
  std::filesystem::path corpus = std::filesystem::path(root) / "help/fuzz/corpus/kpxc_reader";
  // The variable counts as set whatever its value, even when it is empty.
  bool rewrite = std::getenv("PRAVIX_KPX_FIXTURES_WRITE") != nullptr;
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(data)) {
    if (e.path().extension() != ".kpx") continue;
    ++count;
    std::ifstream in(e.path(), std::ios::binary);
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Doc d;
    ASSERT_TRUE(d.compile(source)) << e.path() << ": " << d.warning();
    EXPECT_EQ(d.doc.warnings.count, 0) << e.path() << ": " << d.warning();
    std::string file = written(d.doc);
    std::filesystem::path fixture = corpus / (e.path().stem().string() + ".kpxc");
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the same file is read below.
    if (rewrite) std::ofstream(fixture, std::ios::binary) << file;
    std::ifstream stored(fixture, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    // A fixture that does not exist reads as empty and fails here, with its path in the message.
    // After a rewrite the comparison still runs and checks what was stored.
    EXPECT_EQ(kpx_test::hex(bytes), kpx_test::hex(file)) << fixture;
  }
  // Without this, a data folder with no sources would pass without comparing anything.
  EXPECT_GT(count, 0);
}

}  // namespace
