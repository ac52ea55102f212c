// The command table: names, argument checks, dispatch kinds, pause and the busy claim.
#include "commands/commands.hpp"

#include <gtest/gtest.h>

#include <future>

#include "support/test_context.hpp"

namespace hm {
namespace {

// Calls the command table the way the page does, by name with JSON arguments, and checks what
// comes back. Synchronous calls return their result from dispatch, while dispatch_async hands it
// to a callback on a pool thread. The cancel flag in the job slot is the state these tests share
// with the pause handler, so it also serves as the sign that a handler ran. The last test drives
// the slot directly.
TEST(CommandTable, HoldsTheSeventeenCommandsOnce) {
  const std::vector<std::string_view> expected{
      "status", "login",    "logout",         "check_session",   "download",   "pause",
      "play",   "pick_dir", "set_own_client", "client_outdated", "extras",     "set_extra",
      "realm",  "news",     "open_site",      "open_url",        "self_update"};
  std::vector<std::string_view> names;
  for (const auto& command : command_table()) {
    names.push_back(command.name);
  }
  // Comparing vectors checks order and length too, so a moved, added or doubled command fails.
  EXPECT_EQ(names, expected);
}

TEST(CommandTable, RejectsBadCallsWithoutRunningTheHandler) {
  struct Case {
    std::string name;
    Json args;
    std::string error;
  };
  const std::vector<Case> cases{
      {"reboot", Json::object(), "Неизвестная команда «reboot»."},
      {"set_own_client", Json::object(), "Команде «set_own_client» не передан аргумент «enabled»."},
      {"set_own_client", Json{{"enabled", "yes"}},
       "Аргумент «enabled» команды «set_own_client» должен быть логическим значением."},
      {"open_url", Json{{"url", 5}}, "Аргумент «url» команды «open_url» должен быть строкой."},
      {"set_extra", Json{{"id", "x"}}, "Команде «set_extra» не передан аргумент «on»."},
      {"pause", Json::array(), "Аргументы команды «pause» должны быть объектом JSON."},
  };
  for (const auto& c : cases) {
    // A new context per case starts with the cancel flag clear. The flag tells most in the "pause"
    // case: its handler would set it, so a clear flag shows the array was refused first.
    test::TestContext t;
    auto result = dispatch(t.context, c.name, c.args);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().text, c.error);
    EXPECT_FALSE(t.state.jobs.cancel_requested()) << "no handler may have run";
  }
}

TEST(CommandTable, PauseSetsTheFlagAndAnswersNull) {
  test::TestContext t;
  auto result = dispatch(t.context, "pause", Json::object());
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->is_null());
  EXPECT_TRUE(t.state.jobs.cancel_requested());
  // A second pause succeeds as well and leaves the flag set; it does not toggle.
  EXPECT_TRUE(dispatch(t.context, "pause", Json::object()));
  EXPECT_TRUE(t.state.jobs.cancel_requested());
}

TEST(CommandTable, AsyncCommandsReplyFromThePool) {
  test::TestContext t;
  TaskPool pool;
  std::promise<Result<Json>> answered;
  auto caller = std::this_thread::get_id();
  std::thread::id replier;
  dispatch_async(t.context, pool, "pick_dir", Json::object(), [&](Result<Json> result) {
    // Stored before set_value, which makes the write visible to the test thread once the future is
    // ready.
    replier = std::this_thread::get_id();
    answered.set_value(std::move(result));
  });
  auto future = answered.get_future();
  // The time limit turns a lost reply into a failure; get() alone would wait for ever.
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  future.get();
  EXPECT_NE(replier, caller);
}

TEST(JobSlot, OnlyTheFirstClaimOwnsReleasesAndStartsUncancelled) {
  JobSlot jobs;
  jobs.cancel();  // a pause with nothing running waits for the next job, which clears it
  {
    auto first = jobs.claim(JobKind::kDownload);
    EXPECT_TRUE(first.owned());
    EXPECT_FALSE(jobs.cancel_requested());
    EXPECT_EQ(jobs.current(), JobKind::kDownload);
    // A claim on a held slot comes back at once as not owned, rather than waiting or replacing the
    // running job.
    auto second = jobs.claim(JobKind::kExtra);
    EXPECT_FALSE(second.owned());
    jobs.cancel();
    // cancel_flag() exposes the same flag that cancel() sets, for code that polls it directly.
    EXPECT_TRUE(jobs.cancel_flag().load());
  }
  // Leaving the block destroyed both claims, and the owner's end freed the slot for the next job.
  EXPECT_FALSE(jobs.busy());
  EXPECT_TRUE(jobs.claim(JobKind::kSelfUpdate).owned());
}

}  // namespace
}  // namespace hm
