// What the main window's program tests share: a second process of this test
// program that works a project through the main window (writes one from
// settings, reads one back, or shows the window under X11 and answers its
// Replicate list), the fixture site of a dulm, and a copy of the program in
// a writable folder of the temporary folder (where it must write nothing).
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/program_test_support.h"

// The request file of the peer process names its mode, the project (a
// Linux path) and, for "write", the settings as Key=Value lines; "RU=<path>"
// adds an entry to the replication state. Its answer lands in the request
// file + ".out": "Key=Value" lines of every bound setting and the state
// ("RU=<path> y-m-d h:m:s", "RU_Date=set|none").
constexpr char kMainWindowPeerVariable[] = "PRAVIX_MAIN_WINDOW_PEER";

class MainWindowProgramTest : public ProgramTest {
 protected:
  // Runs the peer with the program's home; the answer's lines as a map
  // (missing file: empty).
  std::map<std::string, std::string> peer(const std::string& mode, const std::string& project,
                                          const std::vector<std::string>& lines = {}, Outcome* outcome = nullptr) {
    std::string request = path("peer.request");
    std::ofstream out(request, std::ios::trunc);
    out << mode << "\n" << project << "\n";
    for (const std::string& l : lines) out << l << "\n";
    out.close();
    std::filesystem::remove(request + ".out");
    RunOptions options;
    options.program = "/proc/self/exe";
    options.environment = {std::string(kMainWindowPeerVariable) + "=" + request};
    Outcome o = run({"--gtest_filter=CommandLine.Help"}, options);
    if (outcome) *outcome = o;
    std::map<std::string, std::string> answer;
    std::ifstream in(request + ".out");
    std::string line;
    while (std::getline(in, line)) {
      size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::string key = line.substr(0, eq);
      if (key == "RU") {
        answer["RU " + line.substr(eq + 1)] = "1";
      } else {
        answer[key] = line.substr(eq + 1);
      }
    }
    return answer;
  }

  // A hard link (else a copy) of the program in "bin" of the temporary
  // folder, a folder the program may write to (it writes nothing there).
  std::string program_here() {
    std::filesystem::create_directories(path("bin"));
    std::string target = path("bin/pravix");
    std::error_code error;
    std::filesystem::create_hard_link(PRAVIX_PROGRAM, target, error);
    if (error) std::filesystem::copy_file(PRAVIX_PROGRAM, target, error);
    return target;
  }

  // A small site: a page with a style sheet, a script and an image, a page
  // in a folder, and a file that is only copied.
  void site_make() {
    put("site/index.html",
        "<html>\n<head>\n  <link rel=\"stylesheet\" href=\"style.css\">\n  <script src=\"app.js\"></script>\n"
        "</head>\n<body>\n  <p>Hello   world</p>\n  <img src=\"dot.gif\">\n</body>\n</html>\n");
    put("site/style.css", "p {\n  color : red ;\n}\n");
    put("site/app.js", "var a = 1;\n");
    // A 1x1 GIF.
    put("site/dot.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00"
                                    "\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                                    43));
    put("site/docs/about.htm", "<p>About   us</p>");
    put("site/notes.txt", "notes");
  }

  // The settings lines of a project that dulms site into out.
  std::vector<std::string> dulm_settings(const std::string& input = "site", const std::string& output = "out") {
    return {"SourcePath=" + stored(input), "TargetPath=" + stored(output)};
  }
};
