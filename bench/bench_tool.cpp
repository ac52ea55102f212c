// hollowmere-bench: the launcher's own side of the benchmarks that bench/run compares with
// openssl, aria2c and curl, built for Linux and for Windows (run under Wine). One thread drives
// it; the transfers run on their own threads. Paths are taken as UTF-8 (bench/run's are ASCII,
// which Windows' ANSI command line passes unchanged).
//   hash FILE...                          digest every file one after another on this thread
//   check MANIFEST CLIENT_DIR             the check pass (every core) over a client, nothing known
//   manifest FILE RUNS                    decodes a manifest reply RUNS times; the best time in s
//   download ORIGIN CA CLIENT_DIR [PACE]  the download command against ORIGIN (pace 0: lifted)
//   paced ORIGIN CA DIR SECONDS PATH...   four paced transfers; aggregate rate and 1 s windows
// (CA: the Linux build's trusted root; the Windows build trusts the system's store alone.)
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "base/path_text.hpp"
#include "base/read_file.hpp"
#include "base/sha256.hpp"
#include "client/check_pass.hpp"
#include "client/download.hpp"
#include "client/manifest.hpp"
#include "client/manifest_request.hpp"
#include "core/config.hpp"
#include "platform/system_platform.hpp"
#include "site/http.hpp"
#include "transfer/fetcher.hpp"

namespace {

using Clock = std::chrono::steady_clock;

int hash(const std::vector<std::string>& files) {
  for (const auto& file : files) {
    auto digest = hm::sha256_file(hm::path_from_utf8(file));
    if (!digest) {
      std::cerr << file << ": " << digest.error().text << '\n';
      return 1;
    }
  }
  return 0;
}

hm::Result<hm::Manifest> read_manifest(const std::string& file) {
  auto body = hm::read_whole_file(hm::path_from_utf8(file), hm::kMaxManifestBytes);
  if (!body) {
    return hm::fail(body.error());
  }
  return hm::parse_manifest(*body);
}

int check(const std::string& manifest_file, const std::string& client) {
  auto manifest = read_manifest(manifest_file);
  if (!manifest) {
    std::cerr << manifest.error().text << '\n';
    return 1;
  }
  hm::VerifiedChanges changes;
  std::atomic<bool> cancel{false};
  hm::NoEvents events;
  auto outcome =
      hm::check_files(hm::path_from_utf8(client), *manifest, {}, changes, cancel, events);
  if (!outcome || !outcome->fetch_list.empty()) {
    std::cerr << (outcome ? "files to fetch remain" : outcome.error().text) << '\n';
    return 1;
  }
  return 0;
}

int decode_manifest(const std::string& file, int runs) {
  auto body = hm::read_whole_file(hm::path_from_utf8(file), hm::kMaxManifestBytes);
  if (!body) {
    std::cerr << body.error().text << '\n';
    return 1;
  }
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    auto manifest = hm::parse_manifest(*body);
    const std::chrono::duration<double> took = Clock::now() - start;
    if (!manifest) {
      std::cerr << manifest.error().text << '\n';
      return 1;
    }
    best = std::min(best, took.count());
  }
  std::printf("%.4f\n", best);
  return 0;
}

struct Setup {
  std::unique_ptr<hm::SystemPlatform> platform = hm::make_system_platform(nullptr);
  hm::AppState state;
  hm::RealmConfig realm;
  hm::NoEvents events;
  hm::Context context{state, *platform, realm, events, hm::Tunables{}};

  Setup(const std::string& origin, const std::string& ca, std::uint64_t pace)
      : realm(hm::realm_config_for(origin, "bench.invalid")) {
    realm.ca_file = ca;
    context.tunables.pace_bytes_per_second = pace;
  }
};

int download(const std::string& origin, const std::string& ca, const std::string& dir,
             std::uint64_t pace) {
  Setup setup(origin, ca, pace);
  setup.state.update_config([&dir](hm::Config& config) {
    config.token = "bench";
    config.install_dir = dir;
  });
  auto done = hm::run_download(setup.context);
  if (!done) {
    std::cerr << done.error().text << '\n';
    return 1;
  }
  return 0;
}

// Four transfers at the production pace; a sampler reads the byte count at every whole second.
int paced(const std::string& origin, const std::string& ca, const std::string& dir, int seconds,
          const std::vector<std::string>& paths) {
  Setup setup(origin, ca, 10'000'000);
  std::atomic<std::uint64_t> bytes{0};
  std::atomic<bool> stop{false};
  std::vector<std::jthread> transfers;
  for (std::size_t lane = 0; lane < 4; ++lane) {
    transfers.emplace_back([&, lane] {
      auto http = hm::http_client(setup.context);
      for (std::size_t i = lane; http && i < paths.size() && !stop; i += 4) {
        const std::string part = dir + "/lane" + std::to_string(lane) + ".part";
        const hm::TransferItem item{paths[i],
                                    origin + "/client/" + paths[i],
                                    std::nullopt,
                                    hm::path_from_utf8(part),
                                    hm::path_from_utf8(part + ".done"),
                                    UINT64_MAX / 2,
                                    ""};
        std::error_code ignored;
        std::filesystem::remove(item.part, ignored);
        static_cast<void>(hm::fetch_file(
            {.http = *http,
             .item = item,
             .cancel = stop,
             .abandon = nullptr,
             .sink = [&bytes](std::uint64_t n, bool fresh) { bytes += fresh ? n : 0; },
             .read_back = {},
             .restart = {},
             .pacer = &setup.context.state.pacer,
             .pace_bytes_per_second = 10'000'000,
             .pace_sharers = 4}));
      }
    });
  }
  const auto start = Clock::now();
  std::vector<std::uint64_t> samples{bytes.load()};
  for (int second = 1; second <= seconds; ++second) {
    std::this_thread::sleep_until(start + std::chrono::seconds(second));
    samples.push_back(bytes.load());
  }
  stop = true;
  transfers.clear();
  // The first window carries the 250 ms of start-up credit; the steady windows follow it.
  const double rate = static_cast<double>(samples.back() - samples[1]) / (seconds - 1);
  double worst = 0;
  for (std::size_t i = 2; i < samples.size(); ++i) {
    const double window = static_cast<double>(samples[i] - samples[i - 1]);
    worst = std::max(worst, std::abs(window - 10'000'000) / 10'000'000);
  }
  std::printf("%.0f %.4f %.4f\n", rate, std::abs(rate - 10'000'000) / 10'000'000, worst);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "hash") {
    return hash({args.begin() + 1, args.end()});
  }
  if (args.size() == 3 && args[0] == "check") {
    return check(args[1], args[2]);
  }
  if (args.size() == 3 && args[0] == "manifest") {
    return decode_manifest(args[1], std::stoi(args[2]));
  }
  if (args.size() >= 4 && args[0] == "download") {
    return download(args[1], args[2], args[3], args.size() > 4 ? std::stoull(args[4]) : 0);
  }
  if (args.size() >= 6 && args[0] == "paced") {
    return paced(args[1], args[2], args[3], std::stoi(args[4]), {args.begin() + 5, args.end()});
  }
  std::cerr << "usage: hollowmere-bench hash|check|manifest|download|paced ...\n";
  return 2;
}
