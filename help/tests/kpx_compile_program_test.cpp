// kpx-compile, the build's compiler of help documents, run as the build
// runs it: a clean source gives a compiled document the viewer's reader
// loads; each fault a reader of the document would meet stops it with the
// compiler's "<source>:<line>: error: ..." and leaves no document behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

#include "help/reader/tw_kpx_compiled.h"
#include "platform/tests/temp_tree.h"

namespace {

// Runs the kpx-compile program as a child process and judges it by its exit code, its printed text
// and the file it leaves. compile() writes the source into the temporary tree, runs the command
// through the shell and returns an Outcome with the code and both output streams in one string. A
// clean source must give code 0, no output and a document that loads; a faulty one must give code
// 1, a message with file and line, and no document.
class KpxCompileProgram : public FileTempTree {
 protected:
  struct Outcome {
    int code = -1;
    std::string out;  // standard output and error
  };

  // Compiles the source text (written as doc.kpx) into doc.kpxc.
  Outcome compile(const std::string& source) {
    std::ofstream(path("doc.kpx"), std::ios::binary) << source;
    // The single quotes keep each path one shell word, and 2>&1 sends the errors into the pipe
    // that popen reads.
    const std::string command = std::string(KPX_COMPILE) + " '" + path("doc.kpx") + "' '" + path("doc.kpxc") +
                                "' 2>&1";
    Outcome o;
    FILE* p = popen(command.c_str(), "r");
    // The code is still -1 here, which no test accepts, so a shell that cannot start fails the
    // test.
    if (!p) return o;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) o.out.append(buffer, n);
    // pclose waits for the program and returns its wait status, so it comes after the output is
    // read to its end. A program ended by a signal has no exit code and gives -1.
    const int status = pclose(p);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
  }
};

TEST_F(KpxCompileProgram, ACleanSourceBecomesADocumentTheReaderLoads) {
  const Outcome o = compile(
      "\\const@head,\"\\b+ \"\n"
      "\\topic\"\"\n"
      "\\toc\"First\"\\index\"one\"\\parse@head One\\b-\n"
      "See \\link\"i:two\" the second\\link .\n"
      "\\topic\"\"\n"
      "\\toc\"Second\"\\index\"two\" Caf\xc3\xa9.\n");
  EXPECT_EQ(o.code, 0) << o.out;
  EXPECT_EQ(o.out, "");
  std::ifstream in(path("doc.kpxc"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  KPXDocument document;
  Streng stream;
  stream.buffer = String(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_TRUE(compiled_document_load(&document, &stream));
  // The first \topic already ends a topic, the one holding the constant, so the two written topics
  // are numbers 1 and 2. That is why "two" leads to topic 2 below.
  EXPECT_EQ(document.topics.count, 3);
  ASSERT_NE(document.index_find(String("TWO")), nullptr);
  EXPECT_EQ(document.index_find(String("two"))->topic, 2);
  EXPECT_FALSE(std::filesystem::exists(path("doc.kpxc.part")));
}

TEST_F(KpxCompileProgram, EachFaultStopsItAtItsLineAndWritesNothing) {
  const struct {
    const char* what;
    std::string source;
    std::string message;  // after "<source>:"
  } cases[] = {
      {"an unknown command", "\\toc\"A\" text\n\n\\bold+ more\n", "3: error: Unknown command: bold"},
      {"a link to a missing keyword", "\\topic\"\"\n\\toc\"A\"\\link\"i:nowhere\" x\\link\n",
       "2: error: topic \"A\": a link leads nowhere: no index keyword \"nowhere\""},
      {"a link to a missing contents entry", "\\topic\"\"\n\\toc\"A\"\\link\"toc:B\" x\\link\n",
       "2: error: topic \"A\": a link leads nowhere: no contents entry \"B\""},
      {"a render error", "\\topic\"\"\n\\toc\"A\"\\set@missing,1 x\n",
       "2: error: topic \"A\": Unknown variable: missing"},
      {"a topic without a title", "\\topic\"\"\nno title here\n", "1: error: topic 1 has no title: give it a toc entry"},
      {"a character code page 1252 lacks", "\\topic\"\"\n\\toc\"A\" ok\n\xe2\x88\x80\n",
       "3: error: the character \"\xe2\x88\x80\" is not in code page 1252 (the viewer shows \"?\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A document is already there before each run, so its absence afterwards shows that a failed
    // run removes the old one and does not merely write none.
    std::ofstream(path("doc.kpxc")) << "an earlier document";
    const Outcome o = compile(c.source);
    EXPECT_EQ(o.code, 1);
    // The path in front and the line feed behind pin the message to a line's end, as in
    // "doc.kpx:3: error: Unknown command: bold", where two lines precede the fault. Other output
    // around it is allowed.
    EXPECT_NE(o.out.find(path("doc.kpx") + ":" + c.message + "\n"), std::string::npos) << o.out;
    EXPECT_FALSE(std::filesystem::exists(path("doc.kpxc")));
  }
}

}  // namespace
