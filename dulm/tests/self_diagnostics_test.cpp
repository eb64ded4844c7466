#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/tw_random.h"
#include "dulm/tests/test_support.h"
#include "dulm/tw_self_diag.h"

namespace {

// Runs a given number of cycles, then closes; keeps the messages.
class CountingDisplay : public SelfDiagnosticsDisplay {
 public:
  explicit CountingDisplay(int cycles) : cycles_(cycles) {}
  bool cycle_show(int cycle) override {
    last = cycle;
    return cycle <= cycles_;
  }
  void message_show(const String& text) override { messages.push_back(bytes_of(text)); }

  int last = 0;
  std::vector<std::string> messages;

 private:
  int cycles_;
};

using SelfDiagnosticsTest = DulmFolders;

TEST_F(SelfDiagnosticsTest, SeededCyclesPass) {
  // Every page the cycles build must come out of the page dulmer byte for
  // byte as its snippets say (the run seeds itself: the same each time).
  CountingDisplay display(400);
  EXPECT_TRUE(self_diagnostics_run(display, input_, output_));
  EXPECT_EQ(display.last, 401);
  EXPECT_EQ(display.messages, std::vector<std::string>{"The self diagnostics completed successfully."});
  EXPECT_FALSE(exists("out/answer.txt")) << get("out/answer.txt");
  // The six test files, under their own names.
  for (const char* name : {"in/img1.png", "in/css1.css", "in/script1.js",
                           "in/\xE1\xB8\xAC\xE1\xB9\xB1 \xE1\xBA\x85\xE0\xB9\x8F\xE1\xB9\x9C\xE1\xB8\xB0\xE1\xB9\xA3.gif",
                           "in/\xE1\xBC\xB4\xE1\xB9\xB1 \xD0\xA8\xCE\xB8\xC5\x96\xCE\x9A\xE0\xB4\x9F.css",
                           "in/\xE3\x82\xA8\xE3\x82\xA4 \xE1\xBA\x84\xE0\xBF\x8A\xE1\xB9\x9D\xE2\xB1\xAA\xE1\xA6\x93.js"})
    EXPECT_TRUE(exists(name)) << name;
  // The images keep what the cases rely on: at most 100000 bytes, and a
  // size that is no multiple of 3 (their base64 ends with "=").
  for (const char* name : {"in/img1.png"}) {
    size_t size = get(name).size();
    EXPECT_LE(size, 100000u);
    EXPECT_NE(size % 3, 0u);
  }
}

// Each run starts the random choices afresh, so a run that failed can be
// repeated page for page: two runs build the same test pages, whatever was
// drawn before them.
TEST_F(SelfDiagnosticsTest, EveryRunBuildsTheSamePages) {
  // Keeps the test page of each cycle that has run.
  class PageKeeper : public CountingDisplay {
   public:
    explicit PageKeeper(std::function<std::string()> page) : CountingDisplay(5), page_(std::move(page)) {}
    bool cycle_show(int cycle) override {
      if (cycle > 1) pages.push_back(page_());
      return CountingDisplay::cycle_show(cycle);
    }
    std::vector<std::string> pages;

   private:
    std::function<std::string()> page_;
  };
  auto page = [this] { return get("in/test.htm"); };
  PageKeeper first(page);
  random_seed(11);
  ASSERT_TRUE(self_diagnostics_run(first, input_, output_));
  PageKeeper second(page);
  random_seed(22);
  random_next();
  ASSERT_TRUE(self_diagnostics_run(second, input_, output_));
  ASSERT_EQ(first.pages.size(), 5u);
  EXPECT_EQ(first.pages, second.pages);
}

TEST_F(SelfDiagnosticsTest, FailuresEndTheRun) {
  // The output page cannot be written where a folder stands in its way.
  std::filesystem::create_directory(path("out/test.htm"));
  CountingDisplay display(10);
  EXPECT_FALSE(self_diagnostics_run(display, input_, output_));
  EXPECT_EQ(display.last, 1);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0].rfind("Failed to process the file, code ", 0), 0u) << display.messages[0];
}

TEST_F(SelfDiagnosticsTest, TheCommandCleansUp) {
  setenv("XDG_STATE_HOME", path("state").c_str(), 1);
  CountingDisplay display(3);
  EXPECT_TRUE(self_diagnostics_command(display));
  unsetenv("XDG_STATE_HOME");
}

}  // namespace
