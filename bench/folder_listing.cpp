// Recursive listing of a 10,000-file tree (100 folders of 100 files), as the
// dulm run lists its Input Folder: files only, without "thumbs.db" and
// "desktop.ini", full paths.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/file_names.h"
#include "storage/tw_collection_sink.h"
#include "storage/tw_folder_list.h"

namespace {

// The listing's collection: a deque, whose elements never move.
struct Infos : ContainerSink<FileInfo, std::deque<FileInfo>> {
  std::deque<FileInfo> items;
  Infos() : ContainerSink<FileInfo, std::deque<FileInfo>>{&items} {}
};

class Tree {
 public:
  Tree() {
    char templ[] = "/tmp/pravix-bench-XXXXXX";
    if (!mkdtemp(templ)) std::abort();
    root_ = templ;
    for (int d = 0; d < 100; ++d) {
      std::string folder = root_ + "/folder" + std::to_string(d);
      mkdir(folder.c_str(), 0755);
      for (int f = 0; f < 100; ++f) {
        std::string path = folder + "/page" + std::to_string(f) + ".html";
        int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) {
          if (write(fd, "<p>x</p>", 8) != 8) std::abort();
          close(fd);
        }
      }
    }
    std::u16string pattern = linux_path_to_windows(root_) + u"\\*.*";
    pattern_.assign_wide(pattern.data(), static_cast<int>(pattern.size()));
  }
  ~Tree() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    if (ec) std::fprintf(stderr, "%s: %s\n", root_.c_str(), ec.message().c_str());
  }
  const String& pattern() const { return pattern_; }

 private:
  std::string root_;
  String pattern_;
};

void BM_ListTenThousandFiles(benchmark::State& state) {
  static Tree tree;
  Infos list;
  int64_t total = 0;
  // The listing fills the list, so nothing needs to keep the call alive;
  // the total must not go through DoNotOptimize either: with g++ 12 at -O1
  // under the sanitizers the value read back after its inline assembly was 0.
  for (auto _ : state) total = folder_list_w(tree.pattern(), list, kListRecursive | kListSkipShellFiles);
  if (list.count != 10000 || total != 80000) state.SkipWithError("the listing is incomplete");
  state.SetItemsProcessed(state.iterations() * list.count);
}
BENCHMARK(BM_ListTenThousandFiles)->Unit(benchmark::kMillisecond);

}  // namespace
