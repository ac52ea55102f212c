// play against the dev realm: the client checks, the settings it writes, the game cache, the
// ticket and the start recorded by the fake platform.
#include "game/play.hpp"
#include "commands/handlers.hpp"
#include "game/login_patch.hpp"
#include "game_fixture.hpp"
#include "realm/sample_client.hpp"
#include "support/undeletable_file.hpp"
#include "wow/inspect.hpp"

namespace hm {
namespace {

using test::read_file;

using Play = test::GameTest;

TEST_F(Play, LoggedInWithAPatchedClientTheGameLogsInByItself) {
  write_client();
  log_in();
  auto result = play(context(), archive());
  ASSERT_TRUE(result) << result.error().text;
  // The value says whether the game will log in by itself; the outer result only says that it was
  // started.
  EXPECT_TRUE(*result);

  EXPECT_EQ(read_file(client() / "Data/ruRU/realmlist.wtf"),
            "set realmlist " + std::string(realm::kServerHost) + "\r\n");
  EXPECT_EQ(read_file(patch_file("ruRU")), archive());
  EXPECT_EQ(ticket_requests(), 1U);
  const std::string wtf = config_wtf();
  EXPECT_NE(wtf.find("SET gxWindow \"1\"\r\n"), std::string::npos) << wtf;
  // One search over all three lines also fixes their order and that nothing stands between them.
  // The ticket differs from run to run, so the match stops after its prefix.
  EXPECT_NE(wtf.find("SET accountName \"demo\"\r\nSET realmName \"Hollowmere\"\r\n"
                     "SET accountList \"KVQ-"),
            std::string::npos)
      << wtf;
  EXPECT_EQ(state().defaults, 1);
  EXPECT_EQ(state().wdb_content, "zg-2025-05-03");

  auto starts = fixture().platform.game_starts();
  ASSERT_EQ(starts.size(), 1U);
  EXPECT_EQ(starts[0].exe, client() / "Wow.exe");
  EXPECT_EQ(starts[0].working_dir, client());
}

TEST_F(Play, WithoutTokenOrNameTheGameStartsWithoutLoginLines) {
  write_client();
  auto result = play(context(), archive());
  ASSERT_TRUE(result) << result.error().text;
  // Starting without a login is a success with the value false, not an error.
  EXPECT_FALSE(*result);
  EXPECT_EQ(ticket_requests(), 0U);
  // The whole file is compared, so any account or realm line left in it would fail the test.
  EXPECT_EQ(config_wtf(),
            "SET gxWindow \"1\"\r\nSET gxMaximize \"1\"\r\nSET cameraDistanceMaxFactor \"2\"\r\n"
            "SET Sound_EnableSoundWhenGameIsInBG \"1\"\r\n");
  EXPECT_EQ(fixture().platform.game_starts().size(), 1U);
}

TEST_F(Play, WithoutATicketTheNameIsFilledInAndTheResultIsFalse) {
  struct Case {
    std::string name;
    bool patched_exe;
    std::optional<int> ticket_status;
  };
  for (const auto& c :
       {Case{"unpatched Wow.exe", false, std::nullopt}, Case{"ticket refused", true, 401}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(client());
    write_client(c.patched_exe);
    // A ticket line left by an earlier play. It must go even when no new ticket replaces it, or
    // the game would be started with an old one.
    fixture().temp.write("client/WTF/Config.wtf", "SET accountList \"KVQ-old-1\"\r\n");
    faults().clear();
    // The unpatched client needs no forced reply: it ends without a ticket although the realm
    // would grant one.
    if (c.ticket_status) {
      faults().add(test::forced_reply("/api/launcher/ticket", *c.ticket_status));
    }
    log_in();
    auto result = play(context(), archive());
    ASSERT_TRUE(result) << result.error().text;
    EXPECT_FALSE(*result);
    const std::string wtf = config_wtf();
    EXPECT_NE(wtf.find("SET accountName \"demo\"\r\n"), std::string::npos) << wtf;
    EXPECT_EQ(wtf.find("accountList"), std::string::npos) << wtf;
    // Placing the patch depends on the exe and not on the ticket: a refused ticket leaves the
    // patch in place, while an unpatched exe gets none.
    EXPECT_EQ(std::filesystem::exists(patch_file("ruRU")), c.patched_exe);
  }
  // The fake platform keeps its record across the loop, hence one start for each of the two cases.
  EXPECT_EQ(fixture().platform.game_starts().size(), 2U);
}

TEST_F(Play, AGameThatCannotBeGivenItsTicketIsNotSaidToLogInByItself) {
  write_client();
  // A folder with something in it takes the file's name, so Config.wtf can be neither opened for
  // writing nor replaced by a rename.
  std::filesystem::create_directories(client() / "WTF/Config.wtf/taken");  // no file can go there
  log_in();
  auto result = play(context(), archive());
  ASSERT_TRUE(result) << result.error().text;
  // The ticket was asked for, so the false below comes from the failed write and not from a
  // missing login.
  EXPECT_EQ(ticket_requests(), 1U);
  EXPECT_FALSE(*result) << "the ticket never reached Config.wtf";
  EXPECT_EQ(fixture().platform.game_starts().size(), 1U);
}

TEST_F(Play, AnUnusableClientFailsBeforeWritingAnything) {
  struct Case {
    std::string name;
    bool own_client;
    bool has_exe;
    std::string error_start;
  };
  for (const auto& c : {Case{"own client of another build", true, true, ""},
                        Case{"server client without Wow.exe", false, false,
                             "Wow.exe не найден. Сначала скачайте клиент."}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(client());
    write_client();
    if (c.has_exe) {
      // Build 12341 in the version block: the last 16-bit word of the file version.
      std::string exe = read_file(client() / "Wow.exe");
      // The word is stored low byte first: 0x35 then 0x30 reads as 0x3035, which is 12341.
      exe[realm::kExeVersionOffset + 12] = static_cast<char>(0x35);
      exe[realm::kExeVersionOffset + 13] = static_cast<char>(0x30);
      fixture().temp.write("client/Wow.exe", exe);
    } else {
      std::filesystem::remove(client() / "Wow.exe");
    }
    // Removed so that its presence after the call could only mean that play wrote it.
    std::filesystem::remove(client() / "Data/ruRU/realmlist.wtf");
    fixture().state.update_config([&](Config& config) { config.own_client = c.own_client; });
    // Logged in, so that the absence of ticket requests at the end shows that play stopped early
    // and not that it had no token.
    log_in();

    auto result = play(context(), archive());
    ASSERT_FALSE(result);
    if (!c.error_start.empty()) {
      EXPECT_EQ(result.error().text, c.error_start);
    } else {
      // An own client of the wrong build is refused in the words of check_client, so the expected
      // text is taken from there and not repeated here.
      auto checked = check_client(client());
      ASSERT_FALSE(checked);
      EXPECT_EQ(result.error().text, checked.error().text);
    }
    EXPECT_FALSE(std::filesystem::exists(client() / "WTF"));
    EXPECT_FALSE(std::filesystem::exists(client() / "Data/ruRU/realmlist.wtf"));
    EXPECT_FALSE(std::filesystem::exists(patch_file("ruRU")));
  }
  EXPECT_EQ(ticket_requests(), 0U);
  EXPECT_TRUE(fixture().platform.game_starts().empty());
}

TEST_F(Play, TheGameCacheIsClearedOnlyForANewWellFormedMarker) {
  struct Case {
    std::string name;
    std::string status_body;  // empty: the realm's own status
    bool cleared;
    std::optional<std::string> recorded;
  };
  const std::string marker64(64, 'm');
  // The limit lies between the second and third case: 64 bytes are accepted and recorded, 65 are
  // not. A marker that is too long, empty, of the wrong type or absent leaves both the cache and
  // the old record alone, just as an unchanged one does.
  const std::vector<Case> cases{
      {"the realm's marker", "", true, "zg-2025-05-03"},
      {"64 bytes", R"({"content":")" + marker64 + R"("})", true, marker64},
      {"65 bytes", R"({"content":")" + marker64 + R"(m"})", false, "old"},
      {"empty", R"({"content":""})", false, "old"},
      {"a number", R"({"content":5})", false, "old"},
      {"no member", R"({"online":true})", false, "old"},
      {"the same marker", R"({"content":"old"})", false, "old"},
  };
  write_client();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The present state is loaded and one field changed, so that what earlier plays recorded is
    // kept.
    LocalState known = state();
    known.wdb_content = "old";
    ASSERT_TRUE(save_state(client(), known));
    // Written anew for each case, since a case that clears the cache leaves nothing for the next
    // one to keep.
    fixture().temp.write("client/Cache/WDB/enUS/creaturecache.wdb", "cache");
    faults().clear();
    if (!c.status_body.empty()) {
      faults().add(test::forced_reply("/api/status", 200, c.status_body));
    }
    ASSERT_TRUE(play(context(), archive()));
    EXPECT_EQ(std::filesystem::exists(client() / "Cache/WDB"), !c.cleared);
    EXPECT_EQ(state().wdb_content, c.recorded);
  }
}

TEST_F(Play, ACacheThatCannotBeDeletedIsTriedAgainNextTime) {
  write_client();
  auto cache_file = fixture().temp.write("client/Cache/WDB/enUS/itemcache.wdb", "in use");
  {
    // The file can be deleted again once this block ends, before the second play.
    test::UndeletableFile in_use(cache_file);
    // Without this check the cache would simply be deleted and the expectations below would fail
    // for no fault of play.
    if (!in_use.works()) {
      GTEST_SKIP() << "this file system cannot make a file undeletable";
    }
    auto result = play(context(), archive());
    ASSERT_TRUE(result) << result.error().text;
    // The marker is recorded only after the cache is gone. Recorded now, it would match at the
    // next play and the old cache would stay for good. The game starts all the same.
    EXPECT_EQ(state().wdb_content, std::nullopt);
    EXPECT_EQ(fixture().platform.game_starts().size(), 1U);
  }
  ASSERT_TRUE(play(context(), archive()));
  EXPECT_FALSE(std::filesystem::exists(client() / "Cache/WDB"));
  EXPECT_EQ(state().wdb_content, "zg-2025-05-03");
}

TEST_F(Play, AFailedStartIsTheCommandsError) {
  write_client();
  fixture().platform.start_error = "для запуска игры на Linux нужен Wine.";
  auto result = play(context(), archive());
  // A failed start is an error of the whole command, unlike a missing ticket, which only turns the
  // value to false.
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text,
            "Не удалось запустить игру: для запуска игры на Linux нужен Wine.");
}

TEST_F(Play, TheCommandUsesTheArchiveThisBuildCarries) {
  write_client();
  log_in();
  auto result = handlers::play(context(), Json::object());
  ASSERT_TRUE(result) << result.error().text;
  // A build may carry no archive, so the expectation follows the build: without one there is no
  // login by itself and no patch file, though the play still succeeds.
  const bool carried = !embedded_login_patch().empty();
  EXPECT_EQ(*result, carried);
  EXPECT_EQ(std::filesystem::exists(patch_file("ruRU")), carried);
}

}  // namespace
}  // namespace hm
