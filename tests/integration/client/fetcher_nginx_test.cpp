// fetch_file against a production web server: Debian's nginx, started on loopback with a
// generated configuration, serves the file over HTTPS with the dev realm's test certificate.
// Proves a fresh fetch, a resume by Range, and a pause followed by a resume.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "base/sha256.hpp"
#include "download_fixture.hpp"
#include "realm/tls.hpp"
#include "transfer/fetcher.hpp"

// Spawns a real nginx for each test and points a test context at it, so fetch_file runs over TLS
// against a server the tests do not control. SetUp writes the certificate, the served file and the
// configuration, starts nginx and then builds the transfer item; TearDown stops the server. Both
// tests go through fetch(), which splits the bytes reported to the sink into those read back from
// the ".part" file and those newly received. The cancel flag is shared by a fixture's fetches, so
// a test that sets it must clear it before resuming.
extern char** environ;

namespace hm {
namespace {

namespace fs = std::filesystem;

// A port nobody listens on right now.
std::uint16_t free_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, so bind lets the kernel pick a free one and getsockname reads back which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Runs a program to its end and answers its exit status.
int run(std::vector<std::string> argv) {
  // posix_spawn wants mutable char pointers, hence argv by value. They point into its strings, so
  // argv must not change before the spawn.
  std::vector<char*> args;
  for (auto& arg : argv) {
    args.push_back(arg.data());
  }
  // The argument array must end in a null pointer.
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so the first argument has to be the program's path.
  if (::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
    return -1;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A program ended by a signal has no exit status and answers -1, the same as one that could not
  // be started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class NginxFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    auto tls = realm::ensure_tls(temp_.path() / "realm");
    ASSERT_TRUE(tls) << tls.error().text;
    temp_.write("site/client/Data/big.MPQ", bytes_);
    // nginx's workers may run as another user: the served tree must be readable to all.
    fs::permissions(temp_.path(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    const std::uint16_t port = free_port();
    const fs::path root = temp_.path();
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // nginx reads the file.
    std::ofstream(root / "nginx.conf") << "pid " << (root / "nginx.pid").string() << ";\n"
                                       << "error_log " << (root / "error.log").string() << ";\n"
                                       << "events {}\n"
                                       << "http {\n"
                                       << "  access_log off;\n"
                                       << "  client_body_temp_path " << root.string() << "/tmp;\n"
                                       << "  proxy_temp_path " << root.string() << "/tmp;\n"
                                       << "  fastcgi_temp_path " << root.string() << "/tmp;\n"
                                       << "  uwsgi_temp_path " << root.string() << "/tmp;\n"
                                       << "  scgi_temp_path " << root.string() << "/tmp;\n"
                                       << "  server {\n"
                                       << "    listen 127.0.0.1:" << port << " ssl;\n"
                                       << "    ssl_certificate " << tls->cert.string() << ";\n"
                                       << "    ssl_certificate_key " << tls->key.string() << ";\n"
                                       << "    root " << (root / "site").string() << ";\n"
                                       << "  }\n"
                                       << "}\n";
    // nginx daemonizes once its socket listens, so its first process ending means ready.
    ASSERT_EQ(run({"/usr/sbin/nginx", "-p", root.string(), "-c", (root / "nginx.conf").string(),
                   "-e", (root / "error.log").string()}),
              0)
        << test::read_file(root / "error.log");
    // Set only once nginx has started. A failed assertion above leaves SetUp early, and TearDown
    // then has no server to stop.
    started_ = true;
    fixture_ = std::make_unique<test::TestContext>("https://127.0.0.1:" + std::to_string(port));
    // The client has to accept a certificate issued by the test realm's own authority.
    fixture_->realm.ca_file = tls->ca.string();
    fixture_->context.tunables.pace_bytes_per_second = 0;
    part_ = fixture_->temp.path() / "big.MPQ.part";
    item_ = {"Data/big.MPQ",
             fixture_->realm.site_origin + "/client/Data/big.MPQ",
             "token",
             part_,
             fixture_->temp.path() / "big.MPQ",
             bytes_.size(),
             sha256_hex(bytes_)};
  }

  // Runs a second nginx with the same configuration, which finds the running one through the pid
  // file named there and signals it to stop.
  void TearDown() override {
    if (started_) {
      const fs::path root = temp_.path();
      run({"/usr/sbin/nginx", "-p", root.string(), "-c", (root / "nginx.conf").string(), "-e",
           (root / "error.log").string(), "-s", "stop"});
    }
  }

  struct Counted {
    std::uint64_t reread = 0;
    std::uint64_t fresh = 0;
  };

  // `after_fresh` runs after every newly received chunk is counted, not just the first, so it must
  // bear being repeated.
  Result<void> fetch(Counted& counted, std::function<void()> after_fresh = {}) {
    auto http = http_client(fixture_->context);
    EXPECT_TRUE(http) << http.error().text;
    return fetch_file({.http = *http,
                       .item = item_,
                       .cancel = cancel_,
                       .sink =
                           [&](std::uint64_t bytes, bool fresh) {
                             (fresh ? counted.fresh : counted.reread) += bytes;
                             if (fresh && after_fresh) {
                               after_fresh();
                             }
                           },
                       .read_back = {},
                       .restart = {},
                       .pacer = nullptr,
                       .pace_bytes_per_second = 0});
  }

  const std::string bytes_ = test::file_bytes(3'000'000, 7);
  std::atomic<bool> cancel_{false};
  test::TempDir temp_;
  bool started_ = false;
  std::unique_ptr<test::TestContext> fixture_;
  fs::path part_;
  TransferItem item_;
};

TEST_F(NginxFetch, FetchesWholeThenResumesFromAPartFile) {
  Counted whole;
  auto fetched = fetch(whole);
  ASSERT_TRUE(fetched) << fetched.error().text;
  EXPECT_EQ(whole.fresh, bytes_.size());
  EXPECT_EQ(whole.reread, 0U);
  EXPECT_EQ(test::read_file(part_), bytes_);

  // A .part holding the first 1,234,567 bytes: nginx sends only the rest (206).
  test::overwrite(part_, std::string_view(bytes_).substr(0, 1'234'567));
  Counted resumed;
  fetched = fetch(resumed);
  ASSERT_TRUE(fetched) << fetched.error().text;
  EXPECT_EQ(resumed.reread, 1'234'567U);
  // 3,000,000 - 1,234,567 = 1,765,433 bytes must come over the network.
  EXPECT_EQ(resumed.fresh, bytes_.size() - 1'234'567);
  EXPECT_EQ(test::read_file(part_), bytes_);
}

TEST_F(NginxFetch, PausedTransferResumesToTheRightDigest) {
  Counted first;
  // The flag is raised from inside the sink at the first fresh chunk, so the pause falls in
  // mid-transfer without any timing.
  auto paused = fetch(first, [this] { cancel_ = true; });
  ASSERT_FALSE(paused);
  EXPECT_EQ(paused.error().text, "PAUSED");
  const std::uint64_t kept = fs::file_size(part_);
  EXPECT_EQ(kept, first.fresh) << "what was counted was written and flushed";
  // If the whole file had arrived before the pause took hold, the resume below would have nothing
  // left to prove.
  EXPECT_LT(kept, bytes_.size());

  // Left set, the flag would pause the second fetch too.
  cancel_ = false;
  Counted second;
  auto resumed = fetch(second);
  ASSERT_TRUE(resumed) << resumed.error().text;
  // The kept bytes are read back rather than fetched, and together with the fresh ones they make
  // up the file exactly once.
  EXPECT_EQ(second.reread, kept);
  EXPECT_EQ(second.fresh, bytes_.size() - kept);
}

}  // namespace
}  // namespace hm
