// A client folder named in Cyrillic, with a space and an apostrophe, from end to end through the
// built hollowmere-cli driven from a pipe: pick_dir takes it as typed, config.json and status give
// it back as that text, download fills it, and play starts the game there. The game is a
// stand-in that records how it was started: on Linux the Wine the launcher calls (WINE), on
// Windows Wow.exe itself, a real program at the start of the sample Wow.exe.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/build_identity.hpp"
#include "base/json.hpp"
#include "base/path_text.hpp"
#include "cli_settings.hpp"
#include "realm/demo_realm.hpp"
#include "realm/publish.hpp"
#include "realm/realm_server.hpp"
#include "realm/sample_client.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Records its arguments and working folder beside the Wow.exe it was given, as the Windows
// stand-in does.
constexpr std::string_view kWineStandIn = R"(#!/bin/sh
{ printf '%s\n' "$1"; pwd; } > "$(dirname "$1")/started.txt"
)";

class CliRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(realm::init_realm(realm_.path(), 64 * 1024));
    std::string program;
#ifdef _WIN32
    program = test::read_file(HOLLOWMERE_WOW_STAND_IN);
    ASSERT_FALSE(program.empty());
#else
    fs::path wine = home_.write("stand-in/wine", kWineStandIn);
    fs::permissions(wine, fs::perms::owner_all);
    env_ = {"HOME=" + utf8_from_path(home_.path()), "PATH=/usr/bin:/bin",
            "WINE=" + utf8_from_path(wine)};
#endif
    ASSERT_TRUE(realm::write_sample_client(realm_.path() / "client", 64 * 1024, true, program));
    ASSERT_TRUE(realm::publish(realm_.path() / "client"));
    auto server = realm::RealmServer::start(realm_.path());
    ASSERT_TRUE(server) << server.error().text;
    server_ = std::move(*server);
    auto raw = realm::RealmServer::start_raw_files(realm_.path());
    ASSERT_TRUE(raw) << raw.error().text;
    raw_ = std::move(*raw);
    server_->set_raw_file_origin(raw_->origin());
    env_.insert(env_.end(), {"HOLLOWMERE_ORIGIN=" + server_->origin(),
                             "HOLLOWMERE_RAW_FILE_ORIGIN=" + raw_->origin(),
                             "HOLLOWMERE_CA_FILE=" + utf8_from_path(server_->ca_file())});
    fs::remove_all(settings_folder());
  }
  void TearDown() override {
    fs::remove_all(settings_folder());
  }

  // One command with its stdin, stdout into a file. Linux: HOME and PATH are all it has of this
  // process's environment; Windows: it has the whole environment.
  test::ProgramRun cli(std::vector<std::string> words, std::string input = {}) {
    test::ProgramCall call;
    call.argv.push_back(HOLLOWMERE_CLI);
    call.argv.insert(call.argv.end(), words.begin(), words.end());
    call.env = env_;
    call.stdin_text = std::move(input);
    return run_program(home_, call);
  }

  fs::path settings_folder() const {
    return test::cli_settings_folder(home_.path());
  }

  test::TempDir realm_;
  test::TempDir home_;
  std::vector<std::string> env_;
  std::unique_ptr<realm::RealmServer> server_;
  std::unique_ptr<realm::RealmServer> raw_;
};

TEST_F(CliRoundTrip, ACyrillicClientFolderGoesThroughSettingsDownloadAndPlay) {
  const fs::path client = home_.path() / path_from_utf8("Игры/Hollowmere Дом'a");
  const std::string folder = utf8_from_path(client);

  auto login = cli({"login", "username=demo"}, "demo\n");
  ASSERT_EQ(login.exit_code, 0) << login.err;
  auto picked = cli({"pick_dir"}, folder + "\n");
  ASSERT_EQ(picked.exit_code, 0) << picked.err;
  EXPECT_EQ(parse_json_strict(picked.out), Json(folder));
  auto saved = parse_json_strict(test::read_file(settings_folder() / "config.json"));
  ASSERT_TRUE(saved) << saved.error().text;
  EXPECT_EQ((*saved)["install_dir"], folder);
  auto before = parse_json_strict(cli({"status"}).out);
  ASSERT_TRUE(before);
  EXPECT_EQ((*before)["install_dir"], folder);
  EXPECT_EQ((*before)["installed"], false);

  auto download = cli({"download"});
  ASSERT_EQ(download.exit_code, 0) << download.err;
  EXPECT_TRUE(fs::is_regular_file(client / "Wow.exe"));
  auto after = parse_json_strict(cli({"status"}).out);
  ASSERT_TRUE(after);
  EXPECT_EQ((*after)["install_dir"], folder);
  EXPECT_EQ((*after)["installed"], true);

  auto play = cli({"play"});
  ASSERT_EQ(play.exit_code, 0) << play.err;
  // The game is started and left running: its record comes when it comes.
  const fs::path record = client / "started.txt";
  for (auto waited = 0ms; !fs::exists(record) && waited < 30s; waited += 50ms) {
    std::this_thread::sleep_for(50ms);
  }
  const std::string exe = utf8_from_path(client / "Wow.exe");
  const std::string started_as = build::kForWindows ? "\"" + exe + "\"" : exe;
  EXPECT_EQ(test::read_file(record), started_as + "\n" + folder + "\n");
}

}  // namespace
}  // namespace hm
