// A dev realm on loopback for the site tests: one realm folder per test program, a fresh server
// per test (so faults and recorded requests start empty), and a command context that trusts the
// realm's test CA.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/path_text.hpp"
#include "realm/demo_realm.hpp"
#include "realm/realm_server.hpp"
#include "support/temp_dir.hpp"
#include "support/test_context.hpp"

namespace hm::test {

// A fault on one path, shaped by `shape` (designated initialisers would leave members unnamed).
template <typename Shape>
realm::Fault fault_on(std::string path, Shape shape) {
  realm::Fault fault;
  fault.path = std::move(path);
  shape(fault);
  return fault;
}

// The realm answers `path` with this status and body.
inline realm::Fault forced_reply(std::string path, int status, std::string body = {}) {
  return fault_on(std::move(path), [&](realm::Fault& fault) {
    fault.status = status;
    fault.body = std::move(body);
  });
}

class RealmTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempDir();
    auto made = realm::init_realm(folder_->path(), 64 * 1024);
    ASSERT_TRUE(made) << made.error().text;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  void SetUp() override {
    server_ = start_server();
    ASSERT_NE(server_, nullptr);
    fixture_ = std::make_unique<TestContext>(server_->origin());
    fixture_->realm.ca_file = utf8_from_path(server_->ca_file());
  }

  // Another server on the same realm folder (another port, so another origin).
  static std::unique_ptr<realm::RealmServer> start_server() {
    auto server = realm::RealmServer::start(folder_->path());
    EXPECT_TRUE(server) << server.error().text;
    return server ? std::move(*server) : nullptr;
  }

  static const std::filesystem::path& realm_dir() { return folder_->path(); }
  realm::RealmServer& server() { return *server_; }
  realm::Faults& faults() { return server_->faults(); }
  TestContext& fixture() { return *fixture_; }
  Context& context() { return fixture_->context; }

 private:
  static inline TempDir* folder_ = nullptr;
  std::unique_ptr<realm::RealmServer> server_;
  std::unique_ptr<TestContext> fixture_;
};

}  // namespace hm::test
