// The game tests' setting: the dev realm on loopback, a sample client in the player's client
// folder (patched Wow.exe, ruRU), the login patch archive the tests build from our stand-in stock
// script, a fixed wall clock, and logging in as the demo account.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "base/path_text.hpp"
#include "commands/commands.hpp"
#include "integration/site/realm_fixture.hpp"
#include "realm/sample_client.hpp"
#include "wow/local_state.hpp"

namespace hm::test {

class GameTest : public RealmTest {
 protected:
  static constexpr std::int64_t kNow = 1'750'000'000;

  void SetUp() override {
    RealmTest::SetUp();
    archive_ = read_file(HOLLOWMERE_TEST_LOGIN_PATCH);
    ASSERT_FALSE(archive_.empty());
    client_ = fixture().temp.path() / "client";
    fixture().state.update_config(
        [&](Config& config) { config.install_dir = utf8_from_path(client_); });
    context().tunables.wall_clock = [] {
      return std::chrono::system_clock::time_point(std::chrono::seconds(kNow));
    };
  }

  void write_client(bool patched = true) {
    auto written = realm::write_sample_client(client_, 0, patched);
    ASSERT_TRUE(written) << written.error().text;
  }

  void log_in() {
    auto name = dispatch(context(), "login", Json{{"username", "demo"}, {"password", "demo"}});
    ASSERT_TRUE(name) << name.error().text;
  }

  std::filesystem::path patch_file(const std::string& locale) const {
    return client_ / "Data" / locale / ("patch-" + locale + "-L.MPQ");
  }
  std::string config_wtf() const { return read_file(client_ / "WTF/Config.wtf"); }
  LocalState state() const { return load_state(client_); }
  std::size_t ticket_requests() { return faults().requests_to("/api/launcher/ticket").size(); }

  const std::filesystem::path& client() const { return client_; }
  const std::string& archive() const { return archive_; }

 private:
  std::filesystem::path client_;
  std::string archive_;
};

}  // namespace hm::test
