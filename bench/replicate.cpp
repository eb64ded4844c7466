// Replicate against loopback vsftpd beside lftp on the same 1,000-file site
// (10 folders of 100 pages): the first replication of the whole site beside
// `lftp mirror -R`, and an unchanged second run (one connect, one recursive
// listing, no STOR) beside `lftp mirror -R --only-newer`. Every first run
// goes to a fresh remote folder; the counters say the milliseconds and what
// was uploaded. Last, a remote folder of 100,000 files is listed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/replicate/replicate.h"
#include "app/tests/replicate_test_support.h"

namespace {

// The state that the benchmarks share: one local site, one server and one run counter. The site is
// written once and only read afterwards, so both programs upload the same bytes. What the server
// stores and logs builds up over the whole program, which is why the benchmarks below use separate
// remote folders and count uploads as differences.
struct BenchSite {
  test_servers::TempFolder local;
  replicate_test::Vsftpd server;
  std::string site;
  // Shared by both first-run benchmarks and never reset, so no remote folder name is used twice.
  int run = 0;

  BenchSite() {
    site = local.file("site");
    // Page sizes follow from the index and are the same in each folder and on each run: page 0 is
    // 1,024 bytes of 'a', page 74 is 1024 + 7178 % 7168 = 1,034 bytes of 'w'.
    for (int f = 0; f < 10; ++f)
      for (int i = 0; i < 100; ++i)
        replicate_test::file_write(site + "/section " + std::to_string(f) + "/page " + std::to_string(i) + ".html",
                                   std::string(1024 + (i * 97) % 7168, static_cast<char>('a' + i % 26)));
  }
};

// The first call, made from bench_ready before any timing, writes the site and starts the server;
// later calls return the same object.
BenchSite& bench_site() {
  static BenchSite s;
  return s;
}

// Describes one replication of the whole site to the given remote folder. The local root is
// converted to a drive path, while remote stays a path with forward slashes. The server's port
// must already be known, so bench_ready has to succeed first.
ReplicateJob bench_job(const BenchSite& s, const std::string& remote) {
  ReplicateJob job;
  job.flags = ReplicateFlag::Quiet | ReplicateFlag::NoUnchangedBox;
  job.local_root = replicate_test::drive_path(s.site);
  job.remote_root = replicate_test::wide(remote);
  job.account.host = "127.0.0.1";
  job.account.port = s.server.port;
  job.account.user = "anonymous";
  job.account.password = "guest";
  return job;
}

// Runs one mirror in a new lftp process, so the measured time includes process start and login.
// The options go between "-R" and the source; an empty string gives a plain mirror. Both paths are
// quoted to stay single words.
bool bench_lftp(BenchSite& s, const std::string& remote, const char* options) {
  std::string script = std::string("set ftp:ssl-allow no; set cmd:fail-exit yes; mirror -R ") + options + " '" +
                       s.site + "' '" + remote + "'; bye";
  return test_servers::run_command(
      {"lftp", "-u", "anonymous,guest", "-p", std::to_string(s.server.port), "-e", script, "127.0.0.1"},
      s.local.file("lftp.txt"));
}

// Called first by each benchmark. On false the state is already marked as skipped with its reason,
// and the caller just returns. The lftp test is made only for benchmarks that need the program.
bool bench_ready(benchmark::State& state, bool lftp) {
  BenchSite& s = bench_site();
  if (s.server.port == 0) {
    state.SkipWithError("vsftpd did not start");
    return false;
  }
  if (lftp && std::system("command -v lftp >/dev/null 2>&1") != 0) {
    state.SkipWithError("lftp is not installed");
    return false;
  }
  return true;
}

// Uses the steady clock, which a change of the system time cannot move.
double bench_ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Measures a replication that knows nothing beforehand: the remote folder, the replication state,
// the client and the replicator are all new in each iteration.
void BM_ReplicateFirst(benchmark::State& state) {
  if (!bench_ready(state, false)) return;
  BenchSite& s = bench_site();
  double ms = 0;
  int uploaded = 0;
  for (auto _ : state) {
    std::string remote = s.server.root + "/pravix" + std::to_string(s.run++);
    // Taken before the objects are made, so their construction and the connection count as part of
    // the run.
    auto start = std::chrono::steady_clock::now();
    ReplicationState replication;
    FTP_Client ftp;
    Replicator replicator(ftp, replication);
    if (!replicator.folder_replicate(bench_job(s, remote))) {
      state.SkipWithError("replication failed");
      return;
    }
    ms += bench_ms_since(start);
    // Overwritten by each iteration, so the counter shows the last run's number and not a sum:
    // 1,000 when the whole site was sent.
    uploaded = replicator.outcome().uploaded;
  }
  state.counters["ms"] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
  state.counters["uploaded"] = uploaded;
}

// The counterpart of BM_ReplicateFirst: a complete mirror into a new remote folder per iteration.
void BM_LftpMirror(benchmark::State& state) {
  if (!bench_ready(state, true)) return;
  BenchSite& s = bench_site();
  double ms = 0;
  for (auto _ : state) {
    std::string remote = s.server.root + "/lftp" + std::to_string(s.run++);
    auto start = std::chrono::steady_clock::now();
    if (!bench_lftp(s, remote, "")) {
      state.SkipWithError("lftp failed");
      return;
    }
    ms += bench_ms_since(start);
  }
  state.counters["ms"] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
}

// One untimed replication fills the remote folder; the timed runs then repeat the same job. The
// state, client and replicator live across the loop, so each run starts from what the one before
// it left behind.
void BM_ReplicateUnchanged(benchmark::State& state) {
  if (!bench_ready(state, false)) return;
  BenchSite& s = bench_site();
  std::string remote = s.server.root + "/unchanged";
  ReplicationState replication;
  FTP_Client ftp;
  Replicator replicator(ftp, replication);
  ReplicateJob job = bench_job(s, remote);
  if (!replicator.folder_replicate(job)) {
    state.SkipWithError("replication failed");
    return;
  }
  // The server's upload record also holds the files of earlier benchmarks and of the untimed run
  // above, so its present length is the baseline for the "stor" counter.
  size_t stored = s.server.uploads().size();
  double ms = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // A run that succeeds but reports changes is a failure too, since its time would include
    // uploads and no longer describe an unchanged site.
    if (!replicator.folder_replicate(job) || replicator.outcome().changed != 0) {
      state.SkipWithError("the unchanged run found changes");
      return;
    }
    ms += bench_ms_since(start);
  }
  state.counters["ms"] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
  // The total over all iterations, not an average: a single file sent in one of the five runs
  // shows as 1.
  state.counters["stor"] = static_cast<double>(s.server.uploads().size() - stored);
}

// Same shape as BM_ReplicateUnchanged: a full mirror outside the timing, then timed runs that
// should find nothing newer. Each of these starts a new lftp process and logs in again, whereas
// the replicator above keeps its objects between runs.
void BM_LftpMirrorOnlyNewer(benchmark::State& state) {
  if (!bench_ready(state, true)) return;
  BenchSite& s = bench_site();
  std::string remote = s.server.root + "/lftp-unchanged";
  if (!bench_lftp(s, remote, "")) {
    state.SkipWithError("lftp failed");
    return;
  }
  // Must be read after the first mirror, or the 1,000 files of that mirror would be counted.
  size_t stored = s.server.uploads().size();
  double ms = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!bench_lftp(s, remote, "--only-newer")) {
      state.SkipWithError("lftp failed");
      return;
    }
    ms += bench_ms_since(start);
  }
  state.counters["ms"] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
  state.counters["stor"] = static_cast<double>(s.server.uploads().size() - stored);
}

// One remote folder of 100,000 files listed into the table the change test
// reads: linear in the entries (the table's chains grow with them).
void BM_RemoteListing100k(benchmark::State& state) {
  if (!bench_ready(state, false)) return;
  BenchSite& s = bench_site();
  std::string folder = s.server.root + "/many";
  // The server's root is a folder on this machine, so the files are made directly on disk instead
  // of through 100,000 uploads. When the function is called again the folder is there and is
  // reused.
  if (!std::filesystem::exists(folder)) {
    std::filesystem::create_directories(folder);
    // Each temporary stream creates an empty file and closes it at once, so the files do not stay
    // open together.
    for (int i = 0; i < 100000; ++i) std::ofstream(folder + "/file " + std::to_string(i) + ".html");
  }
  // Connected once before the loop: the time covers the listing alone, and the same session serves
  // all iterations.
  FTP_Client ftp;
  ftp.control.remote_port = s.server.port;
  if (ftp.connect("127.0.0.1", "anonymous", "guest", nullptr) != kFtpSuccess) {
    state.SkipWithError("login failed");
    return;
  }
  double ms = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // A new table for each iteration, so the count tested below comes from this listing alone. The
    // folder has no subfolders, hence exactly 100,000 entries.
    FTP_ListingTable table;
    if (ftp.folder_list(replicate_test::wide(folder), &table, nullptr, nullptr) != kFtpSuccess ||
        table.count != 100000) {
      state.SkipWithError("listing failed");
      return;
    }
    ms += bench_ms_since(start);
  }
  state.counters["ms"] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
}

// Real time, because much of the work happens in the server and in lftp, outside this process's
// CPU time. The fixed counts limit the uploads: three first runs send 3,000 files.
BENCHMARK(BM_ReplicateFirst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LftpMirror)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReplicateUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LftpMirrorOnlyNewer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RemoteListing100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
