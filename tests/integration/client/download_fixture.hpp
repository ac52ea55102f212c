// A dev realm per test for the download engine: a small client of the test's own files published
// by the realm's publisher, a server with its fault hook, a logged-in command context with the
// pace lifted and the retry waits recorded instead of slept.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/path_text.hpp"
#include "base/sha256.hpp"
#include "client/client_url.hpp"
#include "commands/commands.hpp"
#include "realm/demo_realm.hpp"
#include "realm/publish.hpp"
#include "realm/realm_server.hpp"
#include "support/temp_dir.hpp"
#include "support/test_context.hpp"
#include "transfer/fetcher.hpp"
#include "wow/local_state.hpp"

namespace hm::test {

// Deterministic bytes of a given length; `seed` tells files apart.
inline std::string file_bytes(std::size_t length, unsigned seed) {
  std::string bytes(length, '\0');
  std::uint32_t state = seed * 2654435761U + 1;
  for (auto& byte : bytes) {
    state = state * 1664525U + 1013904223U;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

// Replaces a file's bytes (the folders must exist).
inline void overwrite(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Calls `on_event` for every event it records; lets a test act at a chosen moment of a run.
class HookedEvents final : public Events {
 public:
  explicit HookedEvents(std::function<void(const Json&)> on_event)
      : on_event_(std::move(on_event)) {}
  void progress(const Progress& p) override { on_event_(to_json(p)); }
  void extra(const ExtraProgress& p) override { on_event_(to_json(p)); }
  void update(const UpdateProgress& p) override { on_event_(to_json(p)); }

 private:
  std::function<void(const Json&)> on_event_;
};

class DownloadTest : public ::testing::Test {
 public:
  using Files = std::map<std::string, std::string>;

 protected:
  void SetUp() override {
    auto made = realm::init_realm(realm_.path(), 64 * 1024);
    ASSERT_TRUE(made) << made.error().text;
    auto server = realm::RealmServer::start(realm_.path());
    ASSERT_TRUE(server) << server.error().text;
    server_ = std::move(*server);
    fixture_ = std::make_unique<TestContext>(server_->origin());
    fixture_->realm.ca_file = utf8_from_path(server_->ca_file());
    Tunables& tunables = fixture_->context.tunables;
    tunables.pace_bytes_per_second = 0;
    tunables.connect_timeout = std::chrono::seconds(5);
    tunables.read_timeout = std::chrono::seconds(5);
    tunables.retry_sleeper = [this](std::chrono::seconds wait) {
      std::lock_guard lock(waits_mutex_);
      waits_.push_back(wait.count());
    };
    auto login = dispatch(context(), "login", Json{{"username", "demo"}, {"password", "demo"}});
    ASSERT_TRUE(login) << login.error().text;
  }

  // Replaces the realm's client with `files` and publishes its manifest.
  void publish(const Files& files) {
    const auto dir = realm_.path() / "client";
    std::filesystem::remove_all(dir);
    for (const auto& [name, bytes] : files) {
      realm_.write("client/" + name, bytes);
    }
    std::filesystem::create_directories(dir);
    auto published = realm::publish(dir);
    ASSERT_TRUE(published) << published.error().text;
  }

  // The published manifest, for tests that bend it.
  Json manifest() const { return Json::parse(read_file(realm_.path() / "manifest.json")); }
  void set_manifest(const Json& manifest) const { realm_.write("manifest.json", manifest.dump()); }

  // A fault on one request path, its members set by `shape`.
  void add_fault(std::string path, const std::function<void(realm::Fault&)>& shape) {
    realm::Fault fault;
    fault.path = std::move(path);
    shape(fault);
    server_->faults().add(std::move(fault));
  }

  Result<Json> download() { return dispatch(context(), "download", Json::object()); }

  std::filesystem::path client() { return fixture_->platform.default_install_dir(); }
  LocalState state() { return load_state(client()); }

  // The transfer of one published client file into the client folder, as the download makes it.
  TransferItem client_item(const std::string& name, const std::string& bytes) {
    return {name,
            client_file_url(fixture_->realm.site_origin, name),
            context().state.config().token,
            client() / path_from_utf8(name + ".part"),
            client() / path_from_utf8(name),
            bytes.size(),
            sha256_hex(bytes)};
  }

  // Requests for client files since the server started, oldest first (paths without "/client/").
  std::vector<realm::RecordedRequest> file_requests() {
    std::vector<realm::RecordedRequest> files;
    for (auto& request : server_->faults().requests()) {
      if (request.path.starts_with("/client/")) {
        request.path.erase(0, 8);
        files.push_back(std::move(request));
      }
    }
    return files;
  }
  std::vector<std::string> requested_paths() {
    std::vector<std::string> paths;
    for (const auto& request : file_requests()) {
      paths.push_back(request.path);
    }
    return paths;
  }

  std::vector<std::int64_t> waits() {
    std::lock_guard lock(waits_mutex_);
    return waits_;
  }

  std::vector<Json> progress_events(std::string_view phase) const {
    std::vector<Json> found;
    for (const auto& sent : fixture_->events.sent()) {
      if (sent.name == "progress" && sent.payload["phase"] == phase) {
        found.push_back(sent.payload);
      }
    }
    return found;
  }

  // The client as it should be after a download: every file with its bytes, no ".part" left.
  void expect_client_matches(const Files& files) {
    for (const auto& [name, bytes] : files) {
      EXPECT_EQ(read_file(client() / path_from_utf8(name)), bytes) << name;
      EXPECT_FALSE(std::filesystem::exists(client() / path_from_utf8(name + ".part"))) << name;
    }
  }

  TempDir& realm_dir() { return realm_; }
  realm::RealmServer& server() { return *server_; }
  realm::Faults& faults() { return server_->faults(); }
  TestContext& fixture() { return *fixture_; }
  Context& context() { return fixture_->context; }

 private:
  TempDir realm_;
  std::unique_ptr<realm::RealmServer> server_;
  std::unique_ptr<TestContext> fixture_;
  std::mutex waits_mutex_;
  std::vector<std::int64_t> waits_;
};

}  // namespace hm::test
