// A per-user runtime folder (XDG_RUNTIME_DIR, where the program's socket
// lives) of one test alone, for the tests of two processes: tests that run
// at the same time, and the peers they start, never hear each other. The
// variable points at the folder from enter() to leave(), which gives it
// back its old value.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

class RuntimeFolder {
 public:
  ~RuntimeFolder() { leave(); }

  // A fresh private folder (made from the template, removed again by
  // leave), or the given one (left in place); false when none could be
  // made.
  bool enter(const std::string& given = "", const char* pattern = "/tmp/pravix-runtime-XXXXXX") {
    if (entered_) return true;
    if (given.empty()) {
      std::string templ = pattern;
      if (!mkdtemp(templ.data())) return false;
      path_ = templ;
      owned_ = true;
    } else {
      path_ = given;
      owned_ = false;
    }
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    had_ = old != nullptr;
    old_ = old ? old : "";
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    entered_ = true;
    return true;
  }

  void leave() {
    if (!entered_) return;
    if (had_)
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    if (owned_) {
      std::error_code ec;
      std::filesystem::remove_all(path_, ec);
    }
    entered_ = false;
  }

  const std::string& path() const { return path_; }

 private:
  std::string path_, old_;
  bool had_ = false, owned_ = false, entered_ = false;
};
