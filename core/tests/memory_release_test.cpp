#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/tw_fatal.h"
#include "core/tw_memory.h"
#include "core/tw_memory_release.h"

namespace {

using ::testing::ExitedWithCode;

// A cache that can give memory back: answers with the next of its scripted
// answers (false once they are used up) and logs each call.
class Cache : public Exhaustable {
 public:
  Cache(std::string name, std::vector<std::string>* log, std::vector<bool> answers = {})
      : name_(std::move(name)), log_(log), answers_(std::move(answers)) {
    exhaustable_register(this);
  }
  Cache(const Cache& other)
      : Exhaustable(other), name_(other.name_), log_(other.log_), answers_(other.answers_), next_(other.next_) {
    exhaustable_register(this);
  }
  ~Cache() override { exhaustable_unregister(this); }

  bool release_memory() override {
    ++calls;
    if (log_) log_->push_back(name_);
    if (name_ == "throws") throw std::runtime_error("release failed");
    if (next_ < answers_.size()) return answers_[next_++];
    return false;
  }

  int calls = 0;

 private:
  std::string name_;
  std::vector<std::string>* log_;
  std::vector<bool> answers_;
  size_t next_ = 0;
};

TEST(Exhaustables, WalkAsksEveryObjectInRegistrationOrder) {
  struct Case {
    std::vector<std::vector<bool>> answers;  // one object per entry
    bool released;
  } cases[] = {
      {{}, false},
      {{{false}, {false}}, false},
      {{{true}, {false}, {false}}, true},
      {{{false}, {false}, {true}}, true},
  };
  for (const Case& k : cases) {
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Cache>> caches;
    std::vector<std::string> names;
    for (size_t i = 0; i < k.answers.size(); ++i) {
      names.push_back("c" + std::to_string(i));
      caches.push_back(std::make_unique<Cache>(names.back(), &log, k.answers[i]));
    }
    EXPECT_EQ(exhaustables_warn(), k.released);
    // Every object is asked, also after one released something.
    EXPECT_EQ(log, names);
    EXPECT_TRUE(low_memory_pass_get());
  }
}

TEST(Exhaustables, RegistrationFollowsObjectLifetime) {
  std::vector<std::string> log;
  auto first = std::make_unique<Cache>("first", &log);
  Cache second("second", &log);
  {
    Cache copy(second);  // a copy is an object of its own and registers too
    exhaustables_warn();
  }
  first.reset();
  exhaustables_warn();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "second", "second"}));
}

// Runs a release pass from inside its own construction, as an allocation
// failing in a constructor does.
class PassDuringConstruction : public Exhaustable {
 public:
  PassDuringConstruction() : built_(warn_and_count()) { exhaustable_register(this); }
  ~PassDuringConstruction() override { exhaustable_unregister(this); }
  bool release_memory() override {
    ++calls;
    return true;
  }
  int calls = 0;

 private:
  static bool warn_and_count() {
    exhaustables_warn();
    return true;
  }
  bool built_;
};

TEST(Exhaustables, APassNeverReachesAnObjectBeingBuilt) {
  // The object enters the registry only once it is whole: the pass run
  // while its members are built does not call it (it would reach the base
  // class's release, an internal error).
  PassDuringConstruction object;
  EXPECT_EQ(object.calls, 0);
  EXPECT_TRUE(exhaustables_warn());
  EXPECT_EQ(object.calls, 1);
}

TEST(Exhaustables, ExceptionEndsTheWalkWithTheResultSoFar) {
  std::vector<std::string> log;
  Cache a("a", &log, {true});
  Cache thrower("throws", &log);
  Cache c("c", &log, {true});
  EXPECT_TRUE(exhaustables_warn());
  EXPECT_EQ(log, (std::vector<std::string>{"a", "throws"}));
  EXPECT_EQ(c.calls, 0);
}

// An object whose first release blocks until told to go on, so the walk
// that called it holds the registry's lock meanwhile.
class BlockingCache : public Exhaustable {
 public:
  BlockingCache() { exhaustable_register(this); }
  ~BlockingCache() override { exhaustable_unregister(this); }
  bool release_memory() override {
    if (++calls == 1) {
      entered = true;
      while (!go_on) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  std::atomic<int> calls{0};
  std::atomic<bool> entered{false};
  std::atomic<bool> go_on{false};
};

TEST(Exhaustables, WalkGivesUpWhenTheRegistryIsBusy) {
  BlockingCache blocking;
  std::atomic<bool> first_result{false};
  std::thread walker([&] { first_result = exhaustables_warn(); });
  while (!blocking.entered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The registry is locked by the other walk: this one must not walk it
  // unguarded, and releases nothing.
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(exhaustables_warn());
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(4));
  EXPECT_EQ(blocking.calls, 1);
  // Nor does compaction touch a registry it could not lock.
  exhaustable_registry_compact();
  blocking.go_on = true;
  walker.join();
  EXPECT_TRUE(first_result);
  EXPECT_TRUE(exhaustables_warn());
  EXPECT_EQ(blocking.calls, 2);
}

TEST(Exhaustables, CompactionForgetsTheObjectsAndStartsAfresh) {
  std::vector<std::string> log;
  auto old_one = std::make_unique<Cache>("old", &log, std::vector<bool>{true, true});
  exhaustable_registry_compact();
  EXPECT_FALSE(exhaustables_warn());
  Cache fresh("fresh", &log, {true});
  EXPECT_TRUE(exhaustables_warn());
  old_one.reset();  // leaving a registry that forgot it does no harm
  EXPECT_FALSE(exhaustables_warn());
  EXPECT_EQ(log, (std::vector<std::string>{"fresh", "fresh"}));
}

TEST(ExhaustablesDeathTest, WalksStopAfter50000Calls) {
  // The count is process-wide, so the test runs in a child of its own.
  EXPECT_EXIT(
      {
        Cache cache("c", nullptr, std::vector<bool>(50001, true));
        bool all_true = true;
        for (int i = 0; i < 50000; ++i) all_true = exhaustables_warn() && all_true;
        bool after = exhaustables_warn();
        std::fprintf(stderr, "%d %d %d\n", all_true ? 1 : 0, after ? 1 : 0, cache.calls);
        std::fflush(stderr);
        _exit(0);
      },
      ExitedWithCode(0), "1 0 50000");
}

TEST(ExhaustablesDeathTest, BaseReleaseIsAnInternalError) {
  EXPECT_EXIT(
      {
        Exhaustable plain;
        exhaustable_register(&plain);
        exhaustables_warn();
      },
      ExitedWithCode(255), "Internal Fatal Error\r\nModule: tw_thread\r\nLine: 728\n");
}

std::vector<size_t> g_release_handler_sizes;
int handler_refusing(size_t size) {
  g_release_handler_sizes.push_back(size);
  return 0;
}

TEST(Exhaustion, RaiseCompactsCallsTheHandlerOnceAndThrows) {
  std::vector<std::string> log;
  Cache cache("cache", &log, {true});
  g_release_handler_sizes.clear();
  NewHandler previous = new_handler_set(handler_refusing);
  EXPECT_THROW(exhaustion_raise(1234), std::bad_alloc);
  new_handler_set(previous);
  EXPECT_EQ(g_release_handler_sizes, std::vector<size_t>{1234});
  EXPECT_FALSE(exhaustables_warn());  // the registry was emptied
  EXPECT_TRUE(log.empty());
}

TEST(Exhaustion, StartupInstallsTheDefaultHandlerAndAdvice) {
  NewHandler installed = new_handler_set(nullptr);
  new_handler_set(installed);
  EXPECT_EQ(installed, &exhaustion_handler_default);
  EXPECT_STREQ(out_of_memory_advice_get(), "Make sure the hard drive is not full.");
}

// The report the fatal path shows: the first part as expected, then the
// stack dump checked for its shape (ten lines of eight words, each line
// begun by a carriage return alone, the words apart by a blank, the first
// two the markers).
std::string g_expected_report;
void report_check(const char* message) {
  NewHandler current = new_handler_set(nullptr);
  const std::string text = message;
  bool same = text.rfind(g_expected_report, 0) == 0;
  std::string dump = same ? text.substr(g_expected_report.size()) : std::string();
  same = same && dump.size() == 10 * (1 + 8 * 8 + 7) && dump.compare(0, 18, "\r11223344 55667788") == 0;
  for (size_t line = 0; same && line < 10; ++line) {
    const std::string row = dump.substr(line * 72, 72);
    same = row[0] == '\r';
    for (size_t word = 0; same && word < 8; ++word) {
      if (word > 0) same = row[word * 9] == ' ';
      for (size_t digit = 1; same && digit <= 8; ++digit)
        same = std::isdigit(static_cast<unsigned char>(row[word * 9 + digit])) ||
               (row[word * 9 + digit] >= 'A' && row[word * 9 + digit] <= 'F');
    }
  }
  std::fprintf(stderr, "%s %s\n", same ? "SAME" : "DIFFERENT", current == &exhaustion_handler_default ? "DEFAULT" : "OTHER");
  if (!same) std::fprintf(stderr, "got [%s]\n", message);
}

TEST(OutOfMemoryHandlers, TheDefaultHandlerRetriesWhileMemoryIsReleased) {
  Cache cache("c", nullptr, {true, true});
  EXPECT_EQ(exhaustion_handler_default(1000), 1);
  EXPECT_EQ(exhaustion_handler_default(1000), 1);
  EXPECT_EQ(cache.calls, 2);
}

TEST(OutOfMemoryHandlersDeathTest, DefaultHandlerReportsSizeAdviceAndTheStackWords) {
  EXPECT_EXIT(
      {
        g_expected_report =
            "Out Of Memory.\r\nAdvice: Make sure the hard drive is not full.\r\n"
            "Requested size = 1000 (0x000003E8)\r\n\r\nStack contents:";
        fatal_error_callback_set(report_check);
        exhaustion_handler_default(1000);
      },
      ExitedWithCode(255), "SAME");
  EXPECT_EXIT(
      {
        out_of_memory_advice_set("Close other programs.");
        exhaustion_handler_default(0x12345678);
      },
      ExitedWithCode(255),
      "FATAL ERROR - Pravix\nOut Of Memory.\r\nAdvice: Close other programs.\r\n"
      "Requested size = 305419896 \\(0x12345678\\)\r\n\r\nStack contents:\r11223344 55667788 ");
}

}  // namespace
