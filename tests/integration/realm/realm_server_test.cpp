// The dev realm over real HTTPS: login and sessions, the launcher API, ranged client files and
// the test hook's faults.
#include "realm/realm_server.hpp"

#include <gtest/gtest.h>

#include <future>

#include "base/atomic_write.hpp"
#include "base/json.hpp"
#include "https_client.hpp"
#include "realm/demo_realm.hpp"
#include "support/temp_dir.hpp"

namespace hm::realm {
namespace {

using hm::test::HttpsReply;
using hm::test::HttpsRequest;

// The same file under dir_ is read straight from disk into file_, so answers for this path can be
// compared byte for byte.
constexpr std::string_view kFile = "/client/Data/common.MPQ";

// One demo realm folder for the suite (making it is the slow part); a fresh server per test.
class RealmServerTest : public ::testing::Test {
 protected:
  // Runs once before the first test. The folder is held by a static pointer because the fixture
  // objects come and go with each test. The size asked for is 5 << 20, or 5242880 bytes.
  static void SetUpTestSuite() {
    realm_ = new hm::test::TempDir();
    ASSERT_TRUE(init_realm(realm_->path(), 5 << 20));
  }
  static void TearDownTestSuite() {
    delete realm_;
    realm_ = nullptr;
  }

  // A new server for each test means that sessions, faults and recorded requests do not carry
  // over, although the folder does.
  void SetUp() override {
    dir_ = realm_->path();
    auto started = RealmServer::start(dir_);
    ASSERT_TRUE(started) << started.error().text;
    server_ = std::move(*started);
    file_ = hm::test::read_file(dir_ / "client/Data/common.MPQ");
    // Later tests cut, flip and slice at fixed offsets up to 1100, so a tiny file would make their
    // expectations meaningless.
    ASSERT_GT(file_.size(), 100000u);
  }

  // The server is stopped first; then the faults file is removed, because the folder is shared and
  // the next test's server would find it there.
  void TearDown() override {
    server_.reset();
    std::filesystem::remove(dir_ / "faults.json");
  }

  HttpsReply send(HttpsRequest request) {
    return hm::test::send_request(server_->origin(), server_->ca_file(), request);
  }

  HttpsReply login(std::string_view username, std::string_view password) {
    return send({.method = "POST",
                 .path = "/api/launcher/login",
                 .headers = {"Content-Type: application/json"},
                 .body = hm::Json{{"username", username}, {"password", password}}.dump()});
  }

  // Logs in anew at every call, so each call opens another session. A wrong status is reported
  // here, before the parse of an unexpected body confuses the reader.
  std::string token() {
    HttpsReply reply = login("demo", "demo");
    EXPECT_EQ(reply.status, 200);
    return hm::Json::parse(reply.body)["token"];
  }

  HttpsReply get(std::string_view path, std::vector<std::string> headers = {}) {
    return send({.path = std::string(path), .headers = std::move(headers)});
  }

  // Sends two requests: the login and then the one asked for. A fault on the login path would
  // therefore break it, and tests that need one fixed session keep their own token instead.
  HttpsReply get_with_token(std::string_view path, std::vector<std::string> headers = {}) {
    headers.push_back("Authorization: Bearer " + token());
    return get(path, std::move(headers));
  }

  static inline hm::test::TempDir* realm_ = nullptr;
  std::filesystem::path dir_;
  // Reset in TearDown, and earlier by the test that measures how long stopping takes; a second
  // reset finds null and does nothing.
  std::unique_ptr<RealmServer> server_;
  std::string file_;
};

// The user name is matched without regard to case, the password exactly. An unknown name and a
// wrong password give the same text, so the answer does not tell which was wrong. A repeated
// password key is refused as malformed instead of one value being picked.
TEST_F(RealmServerTest, LoginAnswersTokenAndStoredNameOrTheSitesRussianDetail) {
  struct Case {
    std::string body;
    long status;
    std::string detail;  // empty: a successful login
  };
  for (const Case& c : {
           Case{R"({"username": "demo", "password": "demo"})", 200, ""},
           Case{R"({"username": "DeMo", "password": "demo"})", 200, ""},
           Case{R"({"username": "demo", "password": "Demo"})", 401,
                "Неверное имя пользователя или пароль."},
           Case{R"({"username": "nobody", "password": "demo"})", 401,
                "Неверное имя пользователя или пароль."},
           Case{R"({"username": "demo"})", 422, "Неверный запрос: нужны username и password."},
           Case{R"({"username": "demo", "password": "demo", "password": "x"})", 422,
                "Неверный запрос: нужны username и password."},
           Case{"not json", 422, "Неверный запрос: нужны username и password."},
       }) {
    SCOPED_TRACE(c.body);
    HttpsReply reply = send({.method = "POST", .path = "/api/launcher/login", .body = c.body});
    EXPECT_EQ(reply.status, c.status);
    hm::Json answer = hm::Json::parse(reply.body);
    if (c.detail.empty()) {
      EXPECT_EQ(answer["username"], "demo") << "the name as the site stores it";
      // A token is 64 characters long; its value changes, so only the length is checked.
      EXPECT_EQ(answer["token"].get<std::string>().size(), 64u);
    } else {
      // The whole object is compared, so a refusal may carry nothing besides the detail.
      EXPECT_EQ(answer, (hm::Json{{"detail", c.detail}}));
    }
  }
}

TEST_F(RealmServerTest, TokenOpensTheAccountPathsUntilRevoked) {
  std::string live = token();
  // One path from each protected group: the account, the manifest, a client file and the
  // improvement list.
  for (std::string path : {std::string("/api/launcher/me"), std::string("/api/launcher/manifest"),
                           std::string(kFile), std::string("/client/_extras/extras.json")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(get(path).status, 401) << "no token";
    EXPECT_EQ(get(path, {"Authorization: Bearer 0123"}).status, 401) << "unknown token";
    EXPECT_EQ(get(path, {"Authorization: Bearer " + live}).status, 200);
  }
  EXPECT_EQ(hm::Json::parse(get("/api/launcher/me", {"Authorization: Bearer " + live}).body),
            (hm::Json{{"username", "demo"}}));

  // Sessions can be ended in two ways, and both are tried: a call inside the process here, and a
  // file in the realm folder below.
  server_->revoke_tokens();
  EXPECT_EQ(get("/api/launcher/me", {"Authorization: Bearer " + live}).status, 401);
  // A fresh session is needed, since the first is already dead and could not show what the file
  // does.
  std::string after_memory_revoke = token();
  ASSERT_TRUE(hm::write_file_atomically(dir_ / "revoked", "now"));
  EXPECT_EQ(get("/api/launcher/me", {"Authorization: Bearer " + after_memory_revoke}).status, 401)
      << "a new revoked file ends the sessions of a running server";
  // Revoking ends existing sessions only; get_with_token logs in again and its new token works.
  EXPECT_EQ(get_with_token("/api/launcher/me").status, 200);
}

TEST_F(RealmServerTest, ServesTheRealmDocuments) {
  // The manifest and the status must be the files from the realm folder byte for byte, not a
  // re-encoded copy.
  EXPECT_EQ(get_with_token("/api/launcher/manifest").body,
            hm::test::read_file(dir_ / "manifest.json"));
  EXPECT_EQ(get("/api/status").body, hm::test::read_file(dir_ / "status.json"));
  HttpsReply news = get("/api/news");
  ASSERT_EQ(news.status, 200);
  hm::Json posts = hm::Json::parse(news.body);
  ASSERT_EQ(posts.size(), 7u);
  // The picture's address comes from the post itself, so this checks that the link leads
  // somewhere. Like the news, it needs no token.
  EXPECT_EQ(get(posts[0]["image"].get<std::string>()).status, 200) << "the news picture";
  EXPECT_EQ(hm::Json::parse(get("/download/launcher.json").body)["version"], "0.5.4");
  EXPECT_EQ(get("/api/nothing").status, 404);
}

TEST_F(RealmServerTest, TicketIsAPostOfSixteenLettersOrDigitsWithALifetime) {
  std::string live = token();
  HttpsReply reply = send({.method = "POST",
                           .path = "/api/launcher/ticket",
                           .headers = {"Authorization: Bearer " + live}});
  ASSERT_EQ(reply.status, 200);
  hm::Json ticket = hm::Json::parse(reply.body);
  std::string text = ticket["ticket"];
  EXPECT_EQ(text.size(), 16u);
  // The cast to unsigned char matters because isalnum is undefined for negative values.
  EXPECT_TRUE(std::ranges::all_of(text, [](unsigned char c) { return std::isalnum(c); }));
  // The lifetime may vary, so only its type is checked.
  EXPECT_TRUE(ticket["ttl"].is_number_unsigned());
  EXPECT_EQ(send({.method = "POST", .path = "/api/launcher/ticket"}).status, 401);
}

TEST_F(RealmServerTest, ClientFilesHonourOneByteRange) {
  std::uint64_t size = file_.size();
  std::string total = "/" + std::to_string(size);
  struct Case {
    std::string range;  // empty: no Range header
    long status;
    std::uint64_t first;
    std::uint64_t length;
    std::string content_range;
  };
  for (const Case& c : {
           Case{"", 200, 0, size, ""},
           Case{"bytes=100-", 206, 100, size - 100,
                "bytes 100-" + std::to_string(size - 1) + total},
           Case{"bytes=10-19", 206, 10, 10, "bytes 10-19" + total},
           Case{"bytes=-5", 206, size - 5, 5,
                "bytes " + std::to_string(size - 5) + "-" + std::to_string(size - 1) + total},
           Case{"bytes=" + std::to_string(size) + "-", 416, 0, 0,
                "bytes */" + std::to_string(size)},
       }) {
    SCOPED_TRACE(c.range);
    std::vector<std::string> headers;
    if (!c.range.empty()) {
      headers.push_back("Range: " + c.range);
    }
    HttpsReply reply = get_with_token(kFile, headers);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body, c.status == 416 ? "" : file_.substr(c.first, c.length));
    // Indexing the map yields an empty string for a missing header, which is what the plain 200
    // case expects.
    EXPECT_EQ(reply.headers["content-range"], c.content_range);
  }
}

// Each path is asked for with a valid token, so a 404 comes from the name and not from a missing
// login. The list has steps upwards, plain and encoded, a doubled slash, a hidden name and folders
// asked for as files.
TEST_F(RealmServerTest, RefusesNamesOutsideTheTree) {
  for (std::string path :
       {"/client/../accounts.json", "/client/%2e%2e/accounts.json", "/client/Data//common.MPQ",
        "/client/Data/.hidden", "/client/", "/client/Data", "/download/..%2faccounts.json"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(get_with_token(path).status, 404);
  }
}

TEST_F(RealmServerTest, FaultsChangeTheAnswerOfTheirPath) {
  struct Case {
    std::string name;
    Fault fault;
    std::vector<std::string> headers;
    long status;
    CURLcode result;
    std::string body;
  };
  std::string flipped = file_;
  // XOR with 0xFF inverts every bit, so the byte is sure to differ: 0x41 becomes 0xBE.
  flipped[5] = static_cast<char>(flipped[5] ^ 0xFF);
  std::string path(kFile);
  // A cut counts bytes of the answer: after 10 in a range from 100, bytes 100 to 109 arrive. A
  // flip counts from the start of the file: in the range 3-9, byte 5 is the third one sent. After
  // a cut, libcurl reports a partial file because the announced length was not reached, while the
  // status stays 200 or 206.
  for (const Case& c : {
           Case{"status and body",
                {.path = path, .status = 503, .body = "<html>"},
                {},
                503,
                CURLE_OK,
                "<html>"},
           Case{"prefix",
                {.path = "/client/*", .status = 500, .body = "{}"},
                {},
                500,
                CURLE_OK,
                "{}"},
           Case{"cut",
                {.path = path, .cut_after = 1000},
                {},
                200,
                CURLE_PARTIAL_FILE,
                file_.substr(0, 1000)},
           Case{"cut in a range",
                {.path = path, .cut_after = 10},
                {"Range: bytes=100-"},
                206,
                CURLE_PARTIAL_FILE,
                file_.substr(100, 10)},
           Case{"flip", {.path = path, .flip_at = 5}, {}, 200, CURLE_OK, flipped},
           Case{"flip in a range",
                {.path = path, .flip_at = 5},
                {"Range: bytes=3-9"},
                206,
                CURLE_OK,
                flipped.substr(3, 7)},
           Case{"ignore range",
                {.path = path, .ignore_range = true},
                {"Range: bytes=100-"},
                200,
                CURLE_OK,
                file_},
           Case{"another path",
                {.path = "/client/Wow.exe", .status = 500},
                {},
                200,
                CURLE_OK,
                file_},
       }) {
    SCOPED_TRACE(c.name);
    // Without this the fault of the previous case would still be active and could answer first.
    server_->faults().clear();
    server_->faults().add(c.fault);
    // The faults match client paths only, so the login inside this call is not affected.
    HttpsReply reply = get_with_token(kFile, c.headers);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.result, c.result);
    // Compared inside EXPECT_TRUE so that a mismatch prints a length and not megabytes of binary
    // data.
    EXPECT_TRUE(reply.body == c.body) << reply.body.size() << " bytes";
  }
}

TEST_F(RealmServerTest, BodiesWithoutLengthOrPacedArriveWhole) {
  struct Case {
    std::string name;
    hm::realm::Fault fault;
    bool length_announced;
  };
  std::string path(kFile);
  // Taken from the file size, so the pause stays the same if the sample grows: 5000000 bytes would
  // be sent at 100000000 a second.
  const auto pace = static_cast<std::uint64_t>(file_.size()) * 20;  // a twentieth of a second
  for (const Case& c : {Case{"no length", {.path = path, .no_length = true}, false},
                        Case{"paced", {.path = path, .bytes_per_second = pace}, true},
                        Case{"paced without length",
                             {.path = path, .no_length = true, .bytes_per_second = pace},
                             false}}) {
    SCOPED_TRACE(c.name);
    server_->faults().clear();
    server_->faults().add(c.fault);
    HttpsReply reply = get_with_token(kFile, {});
    EXPECT_EQ(reply.status, 200);
    // Even with no announced length the client must see a proper end of the body, not a broken
    // connection.
    EXPECT_EQ(reply.result, CURLE_OK);
    EXPECT_EQ(reply.headers.contains("content-length"), c.length_announced);
    EXPECT_TRUE(reply.body == file_) << reply.body.size() << " bytes";
  }
}

TEST_F(RealmServerTest, FaultWithTimesAppliesToTheFirstRequestsOnly) {
  // The count falls with each matching request: two are spoiled, and the third and fourth get the
  // real status.
  server_->faults().add({.path = "/api/status", .status = 503, .times = 2});
  std::vector<long> statuses;
  for (int i = 0; i < 4; ++i) {
    statuses.push_back(get("/api/status").status);
  }
  EXPECT_EQ(statuses, (std::vector<long>{503, 503, 200, 200}));
}

TEST_F(RealmServerTest, RedirectSendsToAnotherOriginWithTheSamePathAndQuery) {
  // Nothing has to listen at this address, because send_request does not follow redirects and only
  // the Location header is read.
  server_->faults().add({.path = "/api/news", .redirect_to = "https://127.0.0.1:9"});
  HttpsReply reply = get("/api/news?page=2");
  EXPECT_EQ(reply.status, 302);
  EXPECT_EQ(reply.headers["location"], "https://127.0.0.1:9/api/news?page=2");
}

TEST_F(RealmServerTest, FaultsFileOfARunningServerIsReadWhenItChanges) {
  // Written atomically, so the running server cannot read half a file. 599 is a status the realm
  // would hardly give by itself, so seeing it proves that the fault was loaded.
  ASSERT_TRUE(hm::write_file_atomically(
      dir_ / "faults.json",
      R"({"faults": [{"path": "/api/status", "status": 599, "body": "", "times": 1}]})"));
  EXPECT_EQ(get("/api/status").status, 599);
  // The fault is used up after one request, and the unchanged file must not bring it back.
  EXPECT_EQ(get("/api/status").status, 200);
  ASSERT_TRUE(hm::write_file_atomically(dir_ / "faults.json", R"({"faults": []})"));
  EXPECT_EQ(get("/api/status").status, 200);
}

TEST_F(RealmServerTest, RecordsTheHeadersOfEveryRequest) {
  get("/api/status");
  // This also sends a login, but the records are asked for by path, so each list below still holds
  // exactly one request.
  get_with_token(kFile, {"Range: bytes=10-"});

  auto status = server_->faults().requests_to("/api/status");
  auto file = server_->faults().requests_to(std::string(kFile));
  ASSERT_EQ(status.size(), 1u);
  ASSERT_EQ(file.size(), 1u);
  EXPECT_EQ(status[0].method, "GET");
  // Header names are looked up without regard to case: "range" below finds the header that was
  // sent as "Range".
  EXPECT_FALSE(status[0].header("authorization"));
  EXPECT_FALSE(status[0].header("Range"));
  EXPECT_TRUE(file[0].header("Authorization").value_or("").starts_with("Bearer "));
  EXPECT_EQ(file[0].header("range"), "bytes=10-");
}

TEST_F(RealmServerTest, StalledRequestsCountAsInFlightAndEndWhenTheServerStops) {
  // The watch is set before any client request goes out, so that all of them are counted.
  server_->faults().watch("/client/");
  server_->faults().add({.path = "/client/*", .stall_before_answer = std::chrono::hours(1)});
  // The login path is not stalled. The token is fetched once and shared, so the three requests can
  // start together.
  std::string live = token();
  std::vector<std::future<HttpsReply>> replies;
  for (std::string path :
       {std::string("/client/Wow.exe"), std::string(kFile), std::string(kFile)}) {
    // The path is captured by value because the loop variable is gone before the thread finishes;
    // the token outlives the threads, as their results are collected below.
    replies.push_back(std::async(std::launch::async, [&, path] {
      return send({.path = path,
                   .headers = {"Authorization: Bearer " + live},
                   .timeout = std::chrono::milliseconds(1500)});
    }));
  }
  for (auto& reply : replies) {
    // The stall lasts an hour and the client gives up after 1.5 seconds, so a timeout proves that
    // no answer came.
    EXPECT_EQ(reply.get().result, CURLE_OPERATION_TIMEDOUT);
  }
  // The peak keeps the highest number at once, so it can be read after the clients have left. Two
  // requests for the same file count separately.
  EXPECT_EQ(server_->faults().peak("/client/"), 3u);

  // Stopping runs on its own thread so that it can be held to a deadline; the server has to wake
  // its stalled requests instead of waiting out their hour.
  auto stopped = std::async(std::launch::async, [this] { server_.reset(); });
  ASSERT_EQ(stopped.wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "the server did not stop while requests stalled";
}

}  // namespace
}  // namespace hm::realm
