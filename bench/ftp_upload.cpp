// Replication's engine against loopback vsftpd, beside `lftp -e 'mirror -R'`
// uploading the same trees to the same server: 1,000 small files in 10
// folders (each folder created once, each file stored, then the tree
// listed), and 20 files of 5 MiB in one folder. Every run goes to a fresh
// remote folder; the counters say the milliseconds of each part.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/tw_codepage_convert.h"
#include "net/tests/ftp_servers.h"
#include "net/tw_ftp.h"

namespace {

// Converts UTF-8 to the String type the FTP client takes for its paths. 65001 is the Windows code
// page number of UTF-8, so the result does not depend on the code page of the machine.
String bench_wide(const std::string& utf8) {
  String out;
  multibyte_to_wide(utf8.c_str(), INT_MAX, &out, 65001);
  return out;
}

// The program sees Windows paths: drive C: is the Linux root.
String bench_local_path(const std::string& linux_path) {
  // Expects an absolute Linux path: its leading slash becomes the backslash after the colon.
  // "/tmp/x/small/section 0/page 1.html" turns into "C:\tmp\x\small\section 0\page 1.html", while
  // a path without that slash would give "C:tmp...", which is relative to the drive's current
  // folder.
  std::string p = "C:" + linux_path;
  for (char& c : p)
    if (c == '/') c = '\\';
  return bench_wide(p);
}

// One tree to upload: its folders and files, relative to its root.
struct Tree {
  // An absolute Linux path. The entries of the two lists use forward slashes and have no leading
  // one, so the same entry can be appended to this root and to the remote folder.
  std::string root;
  // Created on the server in this order and before the first file is sent, so a nested folder
  // would have to come after its parent.
  std::vector<std::string> folders;
  std::vector<std::string> files;
};

// Shared by the four benchmarks: the source trees on disk, the server and the run counter. Members
// are destroyed in reverse order, so the server goes before the temporary folder.
struct Setup {
  test_servers::TempFolder local;
  test_servers::Vsftpd server;
  Tree small, large;
  // Numbers the remote folders of both uploaders and is never reset, so a benchmark function that
  // is called again still gets new names.
  int run = 0;

  Setup() {
    small.root = local.file("small");
    for (int f = 0; f < 10; ++f) {
      std::string folder = "section " + std::to_string(f);
      small.folders.push_back(folder);
      std::filesystem::create_directories(small.root + "/" + folder);
      for (int i = 0; i < 100; ++i) {
        std::string name = folder + "/page " + std::to_string(i) + ".html";
        small.files.push_back(name);
        // Sizes run from 1,024 to at most 8,191 bytes and are the same on each run: page 0 has
        // 1024 bytes of 'a', page 73 has 1024 + 7081 = 8105 bytes of 'v', and page 74 wraps round
        // to 1024 + 10 = 1034. The temporary stream closes at the end of the statement, so the
        // file is complete before anything reads it.
        std::ofstream(small.root + "/" + name, std::ios::binary) << std::string(1024 + (i * 97) % 7168, 'a' + i % 26);
      }
    }
    large.root = local.file("large");
    large.folders.push_back("media");
    std::filesystem::create_directories(large.root + "/media");
    // The fixed seed gives the same bytes on each run, which keeps results comparable.
    std::mt19937 random(1);
    std::string bytes(5 << 20, '\0');
    for (int i = 0; i < 20; ++i) {
      // One draw per byte, of which the cast keeps the low 8 bits. The buffer is refilled for each
      // clip, so the 20 files differ.
      for (char& c : bytes) c = static_cast<char>(random());
      std::string name = "media/clip " + std::to_string(i) + ".bin";
      large.files.push_back(name);
      std::ofstream(large.root + "/" + name, std::ios::binary) << bytes;
    }
  }
};

// Built on the first call and kept until the program exits. The callers below evaluate setup()
// before their timed loop starts, so writing the trees and starting the server are not measured.
Setup& setup() {
  static Setup s;
  return s;
}

// Uploads the tree once per iteration with a new client and, if list is set, reads the remote
// folder back. The two parts are summed separately and reported as averages.
void bench_pravix(benchmark::State& state, const Tree& tree, bool list) {
  Setup& s = setup();
  // Port 0 is how the server object shows that it is not running.
  if (s.server.port == 0) {
    state.SkipWithError("vsftpd did not start");
    return;
  }
  double upload_ms = 0, list_ms = 0;
  for (auto _ : state) {
    std::string remote = "pravix" + std::to_string(s.run++);
    // Taken before the client exists, so connecting and logging in count as upload time, just as
    // lftp's own login does in bench_lftp.
    auto start = std::chrono::steady_clock::now();
    FTP_Client client;
    // Must be set before connect, whose arguments carry no port.
    client.control.remote_port = s.server.port;
    if (client.connect("127.0.0.1", "anonymous", "x", nullptr) != kFtpSuccess) {
      state.SkipWithError("login failed");
      return;
    }
    // The remote root comes first because the folders of the tree are created beneath it.
    client.folder_create(bench_wide(remote), nullptr);
    for (const std::string& folder : tree.folders) client.folder_create(bench_wide(remote + "/" + folder), nullptr);
    for (const std::string& file : tree.files) {
      if (client.file_upload(bench_local_path(tree.root + "/" + file), bench_wide(remote + "/" + file), nullptr) !=
          kFtpSuccess) {
        // SkipWithError only marks the run as failed; the function still has to leave the loop
        // itself.
        state.SkipWithError("upload failed");
        return;
      }
    }
    auto uploaded = std::chrono::steady_clock::now();
    if (list) {
      FTP_ListingTable table;
      // The listing must hold folders as well as files at both levels: for the small tree 10 +
      // 1,000 = 1,010 entries.
      if (client.folder_list(bench_wide(remote), &table, nullptr, nullptr) != kFtpSuccess ||
          table.count != static_cast<int>(tree.folders.size() + tree.files.size())) {
        state.SkipWithError("listing failed");
        return;
      }
    }
    auto listed = std::chrono::steady_clock::now();
    upload_ms += std::chrono::duration<double, std::milli>(uploaded - start).count();
    list_ms += std::chrono::duration<double, std::milli>(listed - uploaded).count();
  }
  // kAvgIterations divides the sum by the iteration count: 1,500 ms over 3 iterations is shown as
  // 500.
  state.counters["upload_ms"] = benchmark::Counter(upload_ms, benchmark::Counter::kAvgIterations);
  if (list) state.counters["list_ms"] = benchmark::Counter(list_ms, benchmark::Counter::kAvgIterations);
}

void bench_lftp(benchmark::State& state, const Tree& tree) {
  Setup& s = setup();
  // The shell's "command -v" ends with a non-zero status when lftp is not on the path.
  if (s.server.port == 0 || std::system("command -v lftp >/dev/null 2>&1") != 0) {
    state.SkipWithError("vsftpd or lftp missing");
    return;
  }
  double upload_ms = 0;
  for (auto _ : state) {
    std::string remote = "lftp" + std::to_string(s.run++);
    // fail-exit stops the script at the first failing command instead of going on to "bye". The
    // quotes keep the local path one word; the remote name has no spaces and needs none.
    std::string script =
        "set ftp:ssl-allow no; set cmd:fail-exit yes; mirror -R '" + tree.root + "' " + remote + "; bye";
    // The time covers starting the lftp process as well as its login and transfer.
    auto start = std::chrono::steady_clock::now();
    if (!test_servers::run_command({"lftp", "-u", "anonymous,x", "-p", std::to_string(s.server.port), "-e", script,
                                    "127.0.0.1"},
                                   s.local.file("lftp.txt"))) {
      state.SkipWithError("lftp failed");
      return;
    }
    upload_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["upload_ms"] = benchmark::Counter(upload_ms, benchmark::Counter::kAvgIterations);
}

void BM_PravixSmallFiles(benchmark::State& state) { bench_pravix(state, setup().small, true); }
void BM_LftpSmallFiles(benchmark::State& state) { bench_lftp(state, setup().small); }
void BM_PravixLargeFiles(benchmark::State& state) { bench_pravix(state, setup().large, false); }
void BM_LftpLargeFiles(benchmark::State& state) { bench_lftp(state, setup().large); }

// Real time is used because the work is shared with a server process and spent partly waiting,
// which this process's CPU time would not show. The fixed count bounds the data sent: three rounds
// of the large tree are already 300 MiB.
BENCHMARK(BM_PravixSmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LftpSmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PravixLargeFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LftpLargeFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
