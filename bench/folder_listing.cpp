// Recursive listing of a 10,000-file tree (100 folders of 100 files), as the
// dulm run lists its Input Folder: files only, without "thumbs.db" and
// "desktop.ini", full paths; and making and removing a chain of folders
// hundreds of levels deep, whose time must grow in proportion to its depth.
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
#include "storage/tw_file_ops.h"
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

// One chain of state.range(0) folders made with folder_create_w and removed
// with folder_remove_recursive_w; the time per level should stay flat.
void BM_DeepFolderChain(benchmark::State& state) {
  char templ[] = "/tmp/pravix-bench-deep-XXXXXX";
  if (!mkdtemp(templ)) std::abort();
  std::u16string root = linux_path_to_windows(templ);
  std::u16string deepest = root + u"\\chain";
  for (int64_t level = 0; level < state.range(0); ++level) deepest += u"\\d";
  std::u16string top = root + u"\\chain";
  for (auto _ : state) {
    if (!folder_create_w(deepest.c_str())) state.SkipWithError("the chain was not made");
    if (!folder_remove_recursive_w(top.c_str(), 0)) state.SkipWithError("the chain was not removed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::error_code ec;
  std::filesystem::remove_all(templ, ec);
}
BENCHMARK(BM_DeepFolderChain)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
