// login, check_session and logout against the dev realm's account API.
#include <future>

#include "commands/commands.hpp"
#include "core/config.hpp"
#include "realm_fixture.hpp"
#include "site/errors.hpp"

namespace hm {
namespace {

using namespace std::chrono_literals;

using Session = test::RealmTest;

// Drives the account commands through dispatch and compares three views of the result: the
// settings in memory, the settings file read back with load_config, and the requests the realm
// recorded. Replies come from the realm's own account API unless a test forces one with a fault. A
// test that needs a signed-in state gets it by a real login with the argument built here.
Json credentials(std::string_view name, std::string_view password) {
  return Json{{"username", name}, {"password", password}};
}

// The name is typed as DEMO, and the site's spelling, "demo", is what gets returned and stored.
TEST_F(Session, LoginStoresTheSitesTokenAndSpelling) {
  auto name = dispatch(context(), "login", credentials("DEMO", "demo"));
  ASSERT_TRUE(name) << name.error().text;
  EXPECT_EQ(*name, "demo");

  const Config saved = load_config(fixture().platform);
  EXPECT_EQ(saved.username, "demo");
  ASSERT_TRUE(saved.token);
  // The file and the memory must agree after a login.
  EXPECT_EQ(saved, fixture().state.config());

  const auto posted = faults().requests_to("/api/launcher/login");
  ASSERT_EQ(posted.size(), 1U);
  EXPECT_EQ(posted.front().method, "POST");
  EXPECT_EQ(posted.front().header("Content-Type"), "application/json");
  EXPECT_EQ(posted.front().header("Authorization"), std::nullopt);
}

TEST_F(Session, RefusedOrMalformedLoginsLeaveTheSettingsAlone) {
  // Set in memory only and not saved. The file therefore still reads as a default Config, and the
  // last check can tell that no failed login wrote it.
  fixture().state.update_config([](Config& config) {
    config.token = "old";
    config.username = "Old";
  });
  const Config before = fixture().state.config();

  auto wrong = dispatch(context(), "login", credentials("demo", "wrong"));
  ASSERT_FALSE(wrong);
  EXPECT_FALSE(wrong.error().text.empty());
  EXPECT_FALSE(wrong.error().text.starts_with("Сервер ответил"))
      << "the site's own detail is shown";

  struct Case {
    int status;
    std::string body;
    std::string text;
  };
  // A detail string is shown as it is; an error reply that is not JSON gets the sentence with its
  // status. The 200 replies with a missing, wrongly typed or repeated member are refused whole,
  // though "token" is present in each.
  const std::vector<Case> cases{
      {401, R"({"detail":"Неверное имя или пароль."})", "Неверное имя или пароль."},
      {502, "bad gateway", "Сервер ответил ошибкой 502 Bad Gateway. Попробуйте позже."},
      {200, R"({"token":"t"})", R"(нет поля "username")"},
      {200, R"({"token":"t","username":5})", R"(поле "username" — не строка)"},
      {200, R"({"token":"t","username":"a","token":"u"})", R"(поле "token" повторяется)"},
  };
  for (const auto& c : cases) {
    // Drops the reply of the case before, so that only this one is set for the path.
    faults().clear();
    faults().add(test::forced_reply("/api/launcher/login", c.status, c.body));
    auto result = dispatch(context(), "login", credentials("demo", "demo"));
    ASSERT_FALSE(result) << c.body;
    EXPECT_EQ(result.error().text, c.text) << c.body;
  }
  faults().clear();
  faults().add(test::forced_reply("/api/launcher/login", 200, "<html>"));
  auto not_json = dispatch(context(), "login", credentials("demo", "demo"));
  ASSERT_FALSE(not_json);
  EXPECT_FALSE(not_json.error().text.starts_with("Неверный ответ сервера")) << "no prefix here";

  EXPECT_EQ(fixture().state.config(), before);
  EXPECT_EQ(load_config(fixture().platform), Config{}) << "nothing was saved";
}

TEST_F(Session, CheckSessionEndsTheSessionOnlyOn401) {
  auto no_token = dispatch(context(), "check_session", Json::object());
  ASSERT_TRUE(no_token) << no_token.error().text;
  EXPECT_EQ(*no_token, false);
  EXPECT_TRUE(faults().requests_to("/api/launcher/me").empty()) << "nothing is sent";

  ASSERT_TRUE(dispatch(context(), "login", credentials("demo", "demo")));
  // A copy for later: the token must still be this one after the replies that do not end the
  // session.
  const std::string token = *fixture().state.config().token;

  auto valid = dispatch(context(), "check_session", Json::object());
  ASSERT_TRUE(valid) << valid.error().text;
  EXPECT_EQ(*valid, true);
  const auto asked = faults().requests_to("/api/launcher/me");
  ASSERT_EQ(asked.size(), 1U);
  EXPECT_EQ(asked.front().header("Authorization"), "Bearer " + token);

  faults().add(test::forced_reply("/api/launcher/me", 403, R"({"detail":"бан"})"));
  faults().add(test::forced_reply("/api/launcher/me", 500));
  for (const char* reply : {"403", "500"}) {
    auto kept = dispatch(context(), "check_session", Json::object());
    ASSERT_TRUE(kept) << reply;
    EXPECT_EQ(*kept, true) << reply;
  }
  // From here the realm answers by itself again, so the 401 at the end is a real one.
  faults().clear();

  const std::string origin = fixture().realm.site_origin;
  fixture().realm.site_origin = "https://127.0.0.1:1";  // nothing listens there
  auto offline = dispatch(context(), "check_session", Json::object());
  ASSERT_TRUE(offline) << offline.error().text;
  // A site that cannot be reached says nothing about the token, so the session counts as valid and
  // the token stays.
  EXPECT_EQ(*offline, true);
  EXPECT_EQ(fixture().state.config().token, token);
  // Put back before the revoke, or the next check would not reach the realm.
  fixture().realm.site_origin = origin;

  server().revoke_tokens();
  auto revoked = dispatch(context(), "check_session", Json::object());
  ASSERT_TRUE(revoked) << revoked.error().text;
  // The 401 removes the token from memory and file alike; the name stays in both.
  EXPECT_EQ(*revoked, false);
  const Config saved = load_config(fixture().platform);
  EXPECT_EQ(saved.token, std::nullopt);
  EXPECT_EQ(saved.username, "demo");
  EXPECT_EQ(fixture().state.config(), saved);
}

// A 401 may remove only the token it was given for. The check goes out with the first token, the
// second login replaces it, and then the rejection arrives.
TEST_F(Session, ALate401KeepsTheTokenOfALoginThatCameMeanwhile) {
  ASSERT_TRUE(dispatch(context(), "login", credentials("demo", "demo")));
  realm::Fault slow_rejection;
  slow_rejection.path = "/api/launcher/me";
  slow_rejection.status = 401;
  // Holds the 401 back long enough for the second login to finish first. The fault is on the /me
  // path, so the login is not delayed.
  slow_rejection.stall_before_answer = 2s;
  faults().add(slow_rejection);
  // The check has read the old token long before the login below has hashed its password.
  auto checked =
      std::async(std::launch::async, [this] { return dispatch(context(), "check_session", {}); });
  ASSERT_TRUE(dispatch(context(), "login", credentials("demo", "demo")));
  const auto newer = fixture().state.config().token;

  ASSERT_EQ(checked.wait_for(30s), std::future_status::ready);
  auto answer = checked.get();
  ASSERT_TRUE(answer) << answer.error().text;
  EXPECT_EQ(*answer, false) << "the checked session was rejected";
  EXPECT_EQ(fixture().state.config().token, newer);
  EXPECT_EQ(load_config(fixture().platform).token, newer);
}

// Two threads change and save 200 times each. If a save could write an older copy after a newer
// one, the file would end up behind the memory.
TEST_F(Session, OverlappingSettingsSavesLeaveTheNewestSettingsInTheFile) {
  auto change_and_save = [this](std::string folder) {
    for (int i = 0; i < 200; ++i) {
      fixture().state.update_config([&](Config& c) { c.install_dir = folder + std::to_string(i); });
      ASSERT_TRUE(save_settings(fixture().state, fixture().platform));
    }
  };
  auto first = std::async(std::launch::async, change_and_save, "/a/");
  auto second = std::async(std::launch::async, change_and_save, "/b/");
  first.get();
  second.get();
  // Which thread wins does not matter: the last folder is /a/199 or /b/199, and the file must hold
  // the same one as the memory.
  EXPECT_EQ(load_config(fixture().platform), fixture().state.config());
}

TEST_F(Session, LogoutAsksDownloadsToStopAndKeepsTheName) {
  ASSERT_TRUE(dispatch(context(), "login", credentials("demo", "demo")));
  auto result = dispatch(context(), "logout", Json::object());
  ASSERT_TRUE(result) << result.error().text;
  EXPECT_EQ(*result, nullptr);
  // The request to stop is set even though no download runs in this test.
  EXPECT_TRUE(fixture().state.jobs.cancel_requested());
  const Config saved = load_config(fixture().platform);
  EXPECT_EQ(saved.token, std::nullopt);
  EXPECT_EQ(saved.username, "demo");
}

}  // namespace
}  // namespace hm
