// Helpers of the settings tests: a fresh HOME (with its XDG folders) in a
// temporary folder, a global folder of its own, and the hooks that let a
// test hear broadcasts, problem reports and error boxes.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/temp_tree.h"
#include "storage/tw_config.h"
#include "storage/tw_config_bootstrap.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"
#include "storage/tw_settings.h"
#include "storage/tw_skin_file.h"

struct Broadcast {
  uint32_t message;
  uint32_t wparam;
  int32_t lparam;
};

// What the hooks heard.
struct Heard {
  std::vector<Broadcast> broadcasts;
  std::vector<std::string> problems;
  std::vector<std::string> boxes;
};

inline Heard& heard() {
  static Heard h;
  return h;
}

inline std::string file_text(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void file_write(const std::string& path, const std::string& content) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << content;
}

inline int file_mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

inline std::string text_of(const String& s) { return std::string(s.c_str(), s.length); }

// A path String of a Linux path.
inline String path_string(const std::string& linux_path) {
  std::u16string w = linux_path_to_windows(linux_path);
  String wide;
  wide.assign_wide(w.data(), static_cast<int>(w.size()));
  String path;
  path_from_wide(wide, &path);
  return path;
}

// A temporary HOME whose configuration folder holds the framework's user
// folder, and a global folder beside it.
class SettingsHome : public FileTempTree {
 protected:
  void SetUp() override {
    FileTempTree::SetUp();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? value : "", value != nullptr});
    }
    home_ = root_ + "/home";
    global_ = root_ + "/global";
    mkdir(home_.c_str(), 0700);
    mkdir(global_.c_str(), 0755);
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home_ + "/.local/share").c_str(), 1);
    heard() = Heard();
    config_hooks() = ConfigHooks();
    config_hooks().broadcast_post = [](uint32_t m, uint32_t w, int32_t l) { heard().broadcasts.push_back({m, w, l}); };
    config_hooks().problem_report = [](const char* text) { heard().problems.push_back(text); };
    config_hooks().error_box = [](const char* caption, const char* text) {
      heard().boxes.push_back(std::string(caption) + "|" + text);
    };
  }

  void TearDown() override {
    config_hooks() = ConfigHooks();
    // The framework folders point into the removed tree: forget them.
    user_folder_set(String());
    global_folder_set(String());
    for (const Saved& s : saved_) {
      if (s.set) {
        setenv(s.name, s.value.c_str(), 1);
      } else {
        unsetenv(s.name);
      }
    }
    FileTempTree::TearDown();
  }

  // config_init, with the global folder moved into the temporary tree.
  void init() {
    config_init();
    global_folder_set(path_string(global_));
  }

  // Every start-up step in order, as config_startup runs them.
  void start() {
    init();
    config_folder_check();
    settings_declare();
    config_migrate();
    settings_file_load(kSettingsLoadStartup);
    skin_version_check();
  }

  std::string user_folder() const { return home_ + "/.config/Tarnwick"; }
  std::string user_file(const std::string& name) const { return user_folder() + "/" + name; }
  std::string global_file(const std::string& name) const { return global_ + "/" + name; }

  // The lines of a file that begin with the key and "=".
  std::string line_of(const std::string& path, const std::string& key) const {
    std::istringstream in(file_text(path));
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.compare(0, key.size() + 1, key + "=") == 0) return line;
    }
    return "";
  }

  std::string home_;
  std::string global_;

 private:
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  };
  std::vector<Saved> saved_;
};
