// client_outdated against the dev realm: the quiet questions that answer false without asking,
// and the stamp comparison for the replies the site may give.
#include "download_fixture.hpp"

namespace hm {
namespace {

using test::DownloadTest;

class OutdatedTest : public DownloadTest {
 protected:
  // The one published file gives the realm a real manifest, which the last check of
  // ComparesOnlyTheGeneratedStamp reads once its forced replies are used up.
  void SetUp() override {
    DownloadTest::SetUp();
    publish({{"Wow.exe", test::file_bytes(1000, 1)}});
  }
  // Saves a fresh LocalState holding just this stamp, so whatever was saved before is replaced.
  // The ASSERT leaves only this helper when saving fails; the calling test goes on.
  void complete_at(std::uint64_t stamp) {
    LocalState local;
    local.complete_manifest = stamp;
    ASSERT_TRUE(save_state(client(), local));
  }
  Result<Json> outdated() { return dispatch(context(), "client_outdated", Json::object()); }
  std::size_t manifest_requests() { return faults().requests_to("/api/launcher/manifest").size(); }
};

TEST_F(OutdatedTest, AnswersFalseWithoutARequestWhenThereIsNothingToCompare) {
  struct Case {
    std::string name;
    std::function<void()> arrange;
  };
  // Declared outside the table so that the claim outlives the lambda that makes it and is still
  // held when outdated() runs.
  std::optional<JobSlot::Claim> running;
  const std::vector<Case> cases{
      {"never completed", [] {}},
      {"download running",
       [&] {
         complete_at(1);
         running.emplace(context().state.jobs.claim(JobKind::kDownload));
       }},
      {"own client",
       [this] {
         complete_at(1);
         context().state.update_config([](Config& c) { c.own_client = true; });
       }},
      {"logged out",
       [this] {
         complete_at(1);
         context().state.update_config([](Config& c) { c.token.reset(); });
       }},
  };
  // Nothing is reset between rows, so "never completed" has to come first: the later rows save a
  // stamp that would stay behind.
  for (const auto& c : cases) {
    c.arrange();
    EXPECT_EQ(outdated(), Json(false)) << c.name;
  }
  EXPECT_EQ(manifest_requests(), 0U);
}

TEST_F(OutdatedTest, ComparesOnlyTheGeneratedStamp) {
  complete_at(1000);
  struct Case {
    std::string name;
    int status;
    std::string body;
    bool outdated;
  };
  // The saved stamp is 1000 and any other valid number counts, so 999 answers true just as 1001
  // does. 18446744073709551615 is the top of the unsigned 64-bit range and must be read without
  // overflow. A stamp of another type is not converted: the text "1001" answers false.
  const std::vector<Case> cases{
      {"same stamp", 200, R"({"generated":1000,"total":1})", false},
      {"newer stamp", 200, R"({"generated":1001})", true},
      {"older stamp counts too", 200, R"({"generated":999})", true},
      {"largest stamp", 200, R"({"generated":18446744073709551615})", true},
      {"stamp as text", 200, R"({"generated":"1001"})", false},
      {"negative stamp", 200, R"({"generated":-1})", false},
      {"fractional stamp", 200, R"({"generated":1001.5})", false},
      {"no stamp", 200, R"({"files":[]})", false},
      {"not JSON", 200, "<html>", false},
      {"server error", 503, R"({"generated":1001})", false},
      {"session rejected", 401, R"({"detail":"no"})", false},
  };
  for (const auto& c : cases) {
    add_fault("/api/launcher/manifest", [&c](realm::Fault& f) {
      f.status = c.status;
      f.body = c.body;
      // Each forced reply serves one request, so every row meets its own and the final query
      // reaches the published manifest.
      f.times = 1;
    });
    EXPECT_EQ(outdated(), Json(c.outdated)) << c.name;
  }
  EXPECT_TRUE(context().state.config().token) << "a 401 does not log the player out";
  // One request per row also shows that the 503 and the 401 are not retried.
  EXPECT_EQ(manifest_requests(), cases.size());

  // The published manifest itself, against a stamp it does not carry.
  EXPECT_EQ(outdated(), Json(true));
}

}  // namespace
}  // namespace hm
