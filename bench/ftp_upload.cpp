// Replication's engine against loopback vsftpd: a tree of 1,000 files in
// 10 folders is uploaded (each folder created once, each file stored) and
// then listed; beside it, `lftp -e 'mirror -R'` uploads the same tree to the
// same server. Every run goes to a fresh remote folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/tw_codepage_convert.h"
#include "net/tests/ftp_servers.h"
#include "net/tw_ftp.h"

namespace {

constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 100;

String wide(const std::string& utf8) {
  String out;
  multibyte_to_wide(utf8.c_str(), INT_MAX, &out, 65001);
  return out;
}

// The program sees Windows paths: drive C: is the Linux root.
String local_path(const std::string& linux_path) {
  std::string p = "C:" + linux_path;
  for (char& c : p)
    if (c == '/') c = '\\';
  return wide(p);
}

struct Setup {
  test_servers::TempFolder local;
  test_servers::Vsftpd server;
  std::string tree;
  std::vector<std::string> folders;
  std::vector<std::string> files;  // relative paths
  int run = 0;

  Setup() {
    tree = local.file("site");
    for (int f = 0; f < kFolders; ++f) {
      std::string folder = "section " + std::to_string(f);
      folders.push_back(folder);
      std::filesystem::create_directories(tree + "/" + folder);
      for (int i = 0; i < kFilesPerFolder; ++i) {
        std::string name = folder + "/page " + std::to_string(i) + ".html";
        files.push_back(name);
        std::ofstream(tree + "/" + name, std::ios::binary) << std::string(1024 + (i * 97) % 7168, 'a' + i % 26);
      }
    }
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_PravixUploadAndList(benchmark::State& state) {
  Setup& s = setup();
  if (s.server.port == 0) {
    state.SkipWithError("vsftpd did not start");
    return;
  }
  double upload_ms = 0, list_ms = 0;
  for (auto _ : state) {
    std::string remote = "pravix" + std::to_string(s.run++);
    auto start = std::chrono::steady_clock::now();
    FTP_Client client;
    client.control.remote_port = s.server.port;
    if (client.connect("127.0.0.1", "anonymous", "x", nullptr) != kFtpSuccess) {
      state.SkipWithError("login failed");
      return;
    }
    client.folder_create(wide(remote), nullptr);
    for (const std::string& folder : s.folders) client.folder_create(wide(remote + "/" + folder), nullptr);
    for (const std::string& file : s.files) {
      if (client.file_upload(local_path(s.tree + "/" + file), wide(remote + "/" + file), nullptr) != kFtpSuccess) {
        state.SkipWithError("upload failed");
        return;
      }
    }
    auto uploaded = std::chrono::steady_clock::now();
    FTP_ListingTable table;
    if (client.folder_list(wide(remote), &table, nullptr, nullptr) != kFtpSuccess ||
        table.count != kFolders + kFolders * kFilesPerFolder) {
      state.SkipWithError("listing failed");
      return;
    }
    auto listed = std::chrono::steady_clock::now();
    upload_ms += std::chrono::duration<double, std::milli>(uploaded - start).count();
    list_ms += std::chrono::duration<double, std::milli>(listed - uploaded).count();
  }
  state.counters["upload_ms"] = benchmark::Counter(upload_ms, benchmark::Counter::kAvgIterations);
  state.counters["list_ms"] = benchmark::Counter(list_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PravixUploadAndList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LftpMirrorUpload(benchmark::State& state) {
  Setup& s = setup();
  if (s.server.port == 0 || std::system("command -v lftp >/dev/null 2>&1") != 0) {
    state.SkipWithError("vsftpd or lftp missing");
    return;
  }
  for (auto _ : state) {
    std::string remote = "lftp" + std::to_string(s.run++);
    std::string script = "set ftp:ssl-allow no; set cmd:fail-exit yes; mirror -R '" + s.tree + "' " + remote + "; bye";
    if (!test_servers::run_command({"lftp", "-u", "anonymous,x", "-p", std::to_string(s.server.port), "-e", script,
                                    "127.0.0.1"},
                                   s.local.file("lftp.txt"))) {
      state.SkipWithError("lftp failed");
      return;
    }
  }
}
BENCHMARK(BM_LftpMirrorUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
