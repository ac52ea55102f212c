// hollowmere-cli run against the dev realm: on a terminal a person reads the window's words;
// into a file, or with --json on a terminal, scripts read the command's JSON exactly as before.
// Under Wine there is no terminal: --json goes into a file too.
#include <gtest/gtest.h>

#include "base/build_identity.hpp"
#include "base/json.hpp"
#include "base/path_text.hpp"
#include "cli_settings.hpp"
#include "realm/demo_realm.hpp"
#include "realm/realm_server.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

class CliOutputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test::TempDir();
    auto made = realm::init_realm(folder_->path(), 64 * 1024);
    ASSERT_TRUE(made) << made.error().text;
    auto server = realm::RealmServer::start(folder_->path());
    ASSERT_TRUE(server) << server.error().text;
    // The raw pointer takes over ownership here; TearDownTestSuite deletes the server.
    server_ = server->release();
  }
  static void TearDownTestSuite() {
    // The server was started on the folder, so it goes first. Either pointer is still null when
    // set-up failed early, and deleting null does nothing.
    delete server_;
    server_ = nullptr;
    delete folder_;
    folder_ = nullptr;
  }

  void SetUp() override { std::filesystem::remove_all(test::cli_settings_folder(home_.path())); }
  void TearDown() override { std::filesystem::remove_all(test::cli_settings_folder(home_.path())); }

  // One command in this test's own home folder; `input` is its stdin.
  test::ProgramRun cli(std::vector<std::string> words, bool on_terminal, std::string input = {}) {
    test::ProgramCall call;
    call.argv.push_back(HOLLOWMERE_CLI);
    call.argv.insert(call.argv.end(), words.begin(), words.end());
    call.env = {"HOLLOWMERE_ORIGIN=" + server_->origin(),
                "HOLLOWMERE_CA_FILE=" + utf8_from_path(server_->ca_file())};
    if constexpr (!build::kForWindows) {  // there, its environment is this one with these on top
      call.env.insert(call.env.end(),
                      {"HOME=" + utf8_from_path(home_.path()), "PATH=/usr/bin:/bin"});
    }
    call.stdin_text = std::move(input);
    call.stdout_on_terminal = on_terminal;
    return run_program(home_, call);
  }

  // The realm folder's document as one line of JSON, members in the file's order.
  static std::string document_line(std::string_view name) {
    auto parsed = parse_json_strict(test::read_file(folder_->path() / name));
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a string cannot do.
    EXPECT_TRUE(parsed) << name;
    return parsed ? parsed->dump() + "\n" : "";
  }

  static std::string origin() { return server_->origin(); }

 private:
  static inline test::TempDir* folder_ = nullptr;
  static inline realm::RealmServer* server_ = nullptr;
  test::TempDir home_;
};

TEST_F(CliOutputTest, ScriptsReadTheSameJsonIntoAFileAndWithJsonOnATerminal) {
  struct Case {
    std::vector<std::string> words;
    std::string input;
    std::string out;
  };
  const std::vector<Case> cases{
      {{"login", "username=demo"}, "demo\n", "\"demo\"\n"},
      {{"realm"}, "", document_line("status.json")},
      {{"news"}, "", document_line("news.json")},
      {{"check_session"}, "", "true\n"},
      {{"extras"}, "", ""},  // compared between the two ways only: its answer is not fixed yet
  };
  for (const auto& c : cases) {
    auto into_file = cli(c.words, false, c.input);
    std::vector<std::string> with_json{"--json"};
    with_json.insert(with_json.end(), c.words.begin(), c.words.end());
    auto on_terminal = cli(with_json, !build::kForWindows, c.input);
    EXPECT_EQ(into_file.exit_code, on_terminal.exit_code) << c.words[0];
    EXPECT_EQ(into_file.out, on_terminal.out) << c.words[0];
    if (!c.out.empty()) {
      EXPECT_EQ(into_file.exit_code, 0) << c.words[0] << ": " << into_file.err;
      EXPECT_EQ(into_file.out, c.out) << c.words[0];
    }
  }
}

#ifndef _WIN32
TEST_F(CliOutputTest, OnATerminalAPersonReadsTheWindowsWords) {
  auto login = cli({"login", "username=demo"}, true, "demo\n");
  ASSERT_EQ(login.exit_code, 0) << login.err;
  EXPECT_EQ(login.out, "Вход выполнен: demo\n");

  auto realm = cli({"realm"}, true);
  EXPECT_EQ(realm.out,
            "Мир открыт · 137 игроков · 2480 ботов · Зул'Гуруб, до 60\n"
            "Мир работает без перезапуска с 3 мая в 08:00.\n");

  auto news = cli({"news"}, true);
  EXPECT_TRUE(news.out.starts_with("Открыт Зул'Гуруб\n3 мая в 14:00 · Хранитель\n")) << news.out;
  EXPECT_NE(news.out.find("  Подробности и тактики: https://hollowmere.example/guides/zg\n"
                          "  Картинка: " +
                          origin() + "/media/news/zg.svg\n"),
            std::string::npos)
      << news.out;
  EXPECT_TRUE(news.out.ends_with("\nВсе новости на сайте: " + origin() + "/#news\n")) << news.out;

  auto status = cli({"status"}, true);
  EXPECT_NE(status.out.find("\nАккаунт     demo\n"), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("\nСостояние   не скачан\ndownload    скачает клиент\n"),
            std::string::npos)
      << status.out;
}
#endif

}  // namespace
}  // namespace hm
