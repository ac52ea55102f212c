// The login patch placement with its ownership rule, and the ticket request against the realm.
#include "base/sha256.hpp"
#include "game/patch_placement.hpp"
#include "game/ticket.hpp"
#include "game_fixture.hpp"
#include "support/file_identity.hpp"
#ifndef _WIN32
#include "support/state_save_fault.hpp"
#endif

namespace hm {
namespace {

using test::read_file;

using PatchPlacement = test::GameTest;
using Ticket = test::GameTest;

TEST_F(PatchPlacement, EveryLocaleFolderGetsTheArchiveAndItsDigestIsRecorded) {
  write_client();
  // The sample client brings ruRU; a second locale folder shows that placement is not limited to
  // the first one found.
  std::filesystem::create_directories(client() / "Data/enUS");
  EXPECT_TRUE(place_login_patch(client(), archive()));
  EXPECT_EQ(read_file(patch_file("ruRU")), archive());
  EXPECT_EQ(read_file(patch_file("enUS")), archive());
  // Two files were placed but one digest is expected, as both hold the same archive.
  EXPECT_EQ(state().autologin, std::vector<std::string>{sha256_hex(archive())});

  // Placed again: nothing is rewritten and the digest is not recorded twice.
  const std::uint64_t placed = test::file_identity(patch_file("ruRU"));
  // Two zeros would also compare equal below and prove nothing about the file.
  ASSERT_NE(placed, 0U);
  EXPECT_TRUE(place_login_patch(client(), archive()));
  // Comparing contents would not reveal a rewrite with the same bytes; the file's identity does.
  EXPECT_EQ(test::file_identity(patch_file("ruRU")), placed);
  EXPECT_EQ(state().autologin.size(), 1U);
}

TEST_F(PatchPlacement, AForeignFileStaysAndMakesNoTicketPossible) {
  write_client();
  fixture().temp.write("client/Data/enUS/patch-enUS-L.MPQ", "someone else's patch");
  // One folder with a foreign file is enough for false, even though the archive still goes into
  // the other folder.
  EXPECT_FALSE(place_login_patch(client(), archive()));
  EXPECT_EQ(read_file(patch_file("enUS")), "someone else's patch");
  EXPECT_EQ(read_file(patch_file("ruRU")), archive());
}

TEST_F(PatchPlacement, AnOlderOwnVersionIsReplaced) {
  write_client();
  LocalState known;
  // Ownership goes by digest: a file whose SHA-256 is listed in the state may be replaced. Without
  // this record the older archive would be treated like the foreign file in the test above.
  known.autologin = {sha256_hex("older archive")};
  ASSERT_TRUE(save_state(client(), known));
  fixture().temp.write("client/Data/ruRU/patch-ruRU-L.MPQ", "older archive");
  EXPECT_TRUE(place_login_patch(client(), archive()));
  EXPECT_EQ(read_file(patch_file("ruRU")), archive());
  // The new digest is appended and the old one kept, so a copy of the older version would still be
  // recognised as our own.
  EXPECT_EQ(state().autologin,
            (std::vector<std::string>{sha256_hex("older archive"), sha256_hex(archive())}));
}

// The full disk is Linux's file size limit (setrlimit), which Windows has not.
#ifndef _WIN32
// A patch placed without its digest recorded would be taken for someone else's from then on.
TEST_F(PatchPlacement, APatchWhoseDigestCannotBeRecordedIsNotPlaced) {
  write_client();
  test::record_a_large_client(client());
  {
    test::FileSizeLimit full(test::kFileCap);
    EXPECT_FALSE(place_login_patch(client(), archive()));
  }
  EXPECT_FALSE(std::filesystem::exists(patch_file("ruRU")));
  EXPECT_TRUE(state().autologin.empty());

  // With room again the same call succeeds, which shows that the failed one left no unrecorded
  // file in its way.
  EXPECT_TRUE(place_login_patch(client(), archive()));
  EXPECT_EQ(read_file(patch_file("ruRU")), archive());
}
#endif

TEST_F(PatchPlacement, WithoutAUsableWowExeOrArchiveOnlyOwnFilesAreRemoved) {
  struct Case {
    std::string name;
    bool patched_exe;
    bool archive_carried;
  };
  for (const auto& c :
       {Case{"unpatched Wow.exe", false, true}, Case{"no archive in this build", true, false}}) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, without the files and state of the case before.
    std::filesystem::remove_all(client());
    write_client();
    std::filesystem::create_directories(client() / "Data/enUS");
    ASSERT_TRUE(place_login_patch(client(), archive()));  // placed by an earlier play
    if (!c.patched_exe) {
      // Only the exe's patch is meant to change here: the digest recorded by the placement above
      // must survive, or the ruRU file would not be known as our own.
      write_client(false);
    }
    // Overwrites our own copy in enUS after its digest was recorded, so the file must be judged by
    // its present content and not by its name or by what was placed there.
    fixture().temp.write("client/Data/enUS/patch-enUS-L.MPQ", "foreign");

    EXPECT_FALSE(place_login_patch(client(), c.archive_carried ? archive() : ""));
    EXPECT_FALSE(std::filesystem::exists(patch_file("ruRU")));
    EXPECT_EQ(read_file(patch_file("enUS")), "foreign");
  }
}

TEST_F(Ticket, TheRealmsTicketBecomesACarrier) {
  log_in();
  auto carrier = request_ticket_carrier(context(), *fixture().state.config().token);
  ASSERT_TRUE(carrier);
  // The dev realm hands out 16-character tickets living 300 seconds.
  EXPECT_EQ(carrier->size(), 4 + 16 + 1 + 10);
  EXPECT_TRUE(carrier->starts_with("KVQ-"));
  // The carrier ends in an expiry 15 seconds short of the ticket's life: 300 - 15 = 285, so with
  // the fixed clock it reads 1750000285, the ten digits counted above.
  EXPECT_TRUE(carrier->ends_with("-" + std::to_string(kNow + 285)));
  auto asked = faults().requests_to("/api/launcher/ticket");
  ASSERT_EQ(asked.size(), 1U);
  EXPECT_EQ(asked.front().method, "POST");
  EXPECT_EQ(asked.front().header("Authorization"), "Bearer " + *fixture().state.config().token);
}

TEST_F(Ticket, RepliesGiveACarrierOnlyWhenWellFormed) {
  struct Case {
    int status;
    std::string body;
    std::optional<std::string> carrier;
  };
  const std::string now = std::to_string(kNow);
  // The expiry never falls before the present: a ttl of 10 or 0 gives now, as does exactly 15. A
  // ticket has 1 to 16 ASCII letters or digits, so 16 pass and 17 do not. An unknown member is
  // ignored, but a repeated one spoils the reply, and so does a ttl that is negative, a string or
  // 2^64 - 1. A 500 gives no carrier even with a well-formed body.
  const std::vector<Case> cases{
      {200, R"({"ticket":"Ab3","ttl":300})", "KVQ-Ab3-" + std::to_string(kNow + 285)},
      {200, R"({"ticket":"Ab3","ttl":10,"note":"x"})", "KVQ-Ab3-" + now},
      {200, R"({"ticket":"abcdefghijklmnop","ttl":15})", "KVQ-abcdefghijklmnop-" + now},
      {201, R"({"ticket":"Ab3","ttl":0})", "KVQ-Ab3-" + now},
      {200, R"({"ticket":"abcdefghijklmnopq","ttl":300})", std::nullopt},
      {200, R"({"ticket":"","ttl":300})", std::nullopt},
      {200, R"({"ticket":"ab-c","ttl":300})", std::nullopt},
      {200, R"({"ticket":"ab_c","ttl":300})", std::nullopt},
      {200, R"({"ticket":"äb","ttl":300})", std::nullopt},
      {200, R"({"ticket":"Ab3"})", std::nullopt},
      {200, R"({"ticket":"Ab3","ttl":-1})", std::nullopt},
      {200, R"({"ticket":"Ab3","ttl":"300"})", std::nullopt},
      {200, R"({"ticket":"Ab3","ttl":300,"ttl":300})", std::nullopt},
      {200, R"({"ticket":"Ab3","ttl":18446744073709551615})", std::nullopt},
      {200, "not json", std::nullopt},
      {401, R"({"detail":"no session"})", std::nullopt},
      {500, R"({"ticket":"Ab3","ttl":300})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    // Drops the reply forced by the previous case, so that each case is answered by its own.
    faults().clear();
    faults().add(test::forced_reply("/api/launcher/ticket", c.status, c.body));
    EXPECT_EQ(request_ticket_carrier(context(), "token"), c.carrier);
  }
}

TEST_F(Ticket, NoCarrierBefore1970OrWithoutTheRealm) {
  // Five seconds before 1970. The forced reply is well formed, so the clock alone can be the
  // reason for no carrier.
  context().tunables.wall_clock = [] {
    return std::chrono::system_clock::time_point(std::chrono::seconds(-5));
  };
  faults().add(test::forced_reply("/api/launcher/ticket", 200, R"({"ticket":"a","ttl":300})"));
  EXPECT_EQ(request_ticket_carrier(context(), "token"), std::nullopt);

  fixture().realm.site_origin = "https://127.0.0.1:1";
  // Removes the negative clock, so that the missing carrier below comes from the realm that cannot
  // be reached.
  context().tunables.wall_clock = {};
  EXPECT_EQ(request_ticket_carrier(context(), "token"), std::nullopt);
}

}  // namespace
}  // namespace hm
