// The site HTTP conventions against the dev realm over HTTPS: the error sentences for forced
// replies, no-connection cases, the read limit, redirects and where the bearer token may go.
#include "base/build_identity.hpp"
#include "base/path_text.hpp"
#include "commands/commands.hpp"
#include "realm_fixture.hpp"
#include "site/errors.hpp"
#include "site/http.hpp"
#include "site/site_request.hpp"
#include "support/silent_port.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

using namespace std::chrono_literals;

using SiteHttp = test::RealmTest;

// Scripts the realm with faults, sends requests and checks both what the launcher reports and what
// the realm recorded. Some tests go through dispatch to see the sentence a command returns, some
// call get_json for a bare path, and others use the client itself to see the transport error, the
// final status or the stream. Faults are set before the request they shape and cleared where a
// later reply on the same path must differ.
TEST_F(SiteHttp, ForcedRepliesGiveTheirSentences) {
  struct Case {
    int status;
    std::string body;
    std::string text;
  };
  // A detail string replaces the general sentence whatever the status. A body that is not JSON, or
  // a detail that is not a string, falls back to the status with its reason phrase; 599 has none,
  // which the text says.
  const std::vector<Case> cases{
      {500, R"({"detail":"Сайт на обслуживании до 18:00."})", "Сайт на обслуживании до 18:00."},
      {503, "<html><body>Service Unavailable</body></html>",
       "Сервер ответил ошибкой 503 Service Unavailable. Попробуйте позже."},
      {599, "", "Сервер ответил ошибкой 599 <unknown status code>. Попробуйте позже."},
      {404, R"({"detail":404})", "Сервер ответил ошибкой 404 Not Found. Попробуйте позже."},
      {401, R"({"detail":""})", ""},
  };
  for (const auto& c : cases) {
    // Keeps the reply of the case before from answering this one.
    faults().clear();
    faults().add(test::forced_reply("/api/status", c.status, c.body));
    auto result = dispatch(context(), "realm", Json::object());
    ASSERT_FALSE(result) << c.status;
    EXPECT_EQ(result.error().text, c.text) << c.status;
  }
}

// The cause is in Russian; the parser's or the transport's words follow in parentheses (WinHTTP
// ends a cut body quietly, so the client counts the bytes itself).
TEST_F(SiteHttp, AnOkReplyThatIsNotJsonOrBreaksOffIsABadReply) {
  faults().add(test::forced_reply("/api/news", 200, "<html>news</html>"));
  // The realm breaks off after 10 bytes of the body, the same 10 that the Windows text counts
  // below.
  faults().add(test::fault_on("/api/status", [](auto& f) { f.cut_after = 10; }));
  // Only the beginnings are compared, since the rest depends on the parser or the transport; the
  // closing parenthesis is checked apart.
  const std::pair<const char*, std::string> cases[] = {
      {"news", "Неверный ответ сервера: это не JSON (parse error at line 1, column 1: "},
      {"realm", build::kForWindows
                    ? "Неверный ответ сервера: ответ оборвался (получено 10 из "
                    : "Неверный ответ сервера: ответ оборвался (transfer closed with "},
  };
  for (const auto& [command, start] : cases) {
    auto result = dispatch(context(), command, Json::object());
    ASSERT_FALSE(result) << command;
    EXPECT_TRUE(result.error().text.starts_with(start)) << result.error().text;
    EXPECT_TRUE(result.error().text.ends_with(")")) << result.error().text;
  }
}

// A valid document one byte over the cap is refused as a bad reply, whatever its kind.
TEST_F(SiteHttp, ADocumentLongerThanItsCapIsABadReply) {
  // Builds valid JSON of exactly `length` bytes: the text is padded to length - 2, then the
  // closing quote and brace add two. The opening takes 22 bytes, so a length below 24 would cut
  // into it.
  auto document = [](std::size_t length) {
    std::string text = R"({"online":true,"pad":")";
    text.resize(length - 2, 'x');
    return text + "\"}";
  };
  // Exactly at the cap is still accepted; the next reply is one byte longer and is not.
  faults().add(test::forced_reply("/api/status", 200, document(kMaxDocumentBytes)));
  auto at_cap = dispatch(context(), "realm", Json::object());
  ASSERT_TRUE(at_cap) << at_cap.error().text;

  faults().clear();
  faults().add(test::forced_reply("/api/status", 200, document(kMaxDocumentBytes + 1)));
  // The name alone fills the cap, so the members around it push this reply over. It shows that
  // login, which posts, has the same limit as the plain reads.
  faults().add(test::forced_reply(
      "/api/launcher/login", 200,
      R"({"token":"t","username":")" + std::string(kMaxDocumentBytes, 'a') + R"("})"));
  // The number is written out, 1024 * 1024, so a change of kMaxDocumentBytes needs a change here.
  const std::string refused = "Неверный ответ сервера: ответ длиннее 1048576 байт";
  auto status = dispatch(context(), "realm", Json::object());
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), (Error{ErrorCode::kServer, refused}));
  auto login = dispatch(context(), "login", Json{{"username", "demo"}, {"password", "demo"}});
  ASSERT_FALSE(login);
  EXPECT_EQ(login.error(), (Error{ErrorCode::kServer, refused}));
}

TEST_F(SiteHttp, RealmAndNewsHandTheDocumentsOverUnchangedWithTheUserAgent) {
  // The expected documents are the realm folder's own files, parsed from disk.
  for (const auto& [command, file] :
       {std::pair{"realm", "status.json"}, std::pair{"news", "news.json"}}) {
    auto result = dispatch(context(), command, Json::object());
    ASSERT_TRUE(result) << result.error().text;
    EXPECT_EQ(*result, Json::parse(test::read_file(realm_dir() / file))) << command;
  }
  faults().add(test::forced_reply("/api/status", 200, R"({"online":false,"extra":[1]})"));
  auto unknown_members = dispatch(context(), "realm", Json::object());
  ASSERT_TRUE(unknown_members) << unknown_members.error().text;
  // Compared as text: the unknown member must survive, and the members must keep their order.
  EXPECT_EQ(unknown_members->dump(), R"({"online":false,"extra":[1]})");

  // Covers every request the realm recorded in this test. The version in the text has to follow
  // the launcher's.
  for (const auto& request : faults().requests()) {
    EXPECT_EQ(request.header("User-Agent"), "HollowmereLauncher/0.5.4") << request.path;
  }
}

TEST_F(SiteHttp, EveryKindOfSilenceIsNoConnection) {
  const std::string no_connection(kNoConnectionText);
  // Short limits, so that the silences below end in a fraction of a second; the realm's stalls of
  // 30 s are far longer than either.
  context().tunables.connect_timeout = 300ms;
  context().tunables.read_timeout = 300ms;

  test::SilentPort refused(/*listening=*/false);
  fixture().realm.site_origin = refused.origin();
  auto refused_result = get_json(context(), "/api/status");
  ASSERT_FALSE(refused_result);
  EXPECT_EQ(refused_result.error().text, no_connection) << "refused port";

  test::SilentPort mute(
      /*listening=*/true);  // connects, but the TLS handshake never gets an answer
  fixture().realm.site_origin = mute.origin();
  auto mute_result = get_json(context(), "/api/status");
  ASSERT_FALSE(mute_result);
  EXPECT_EQ(mute_result.error().text, no_connection) << "silent listener";

  // The .invalid domain is reserved and does not resolve, so this fails at the name lookup.
  fixture().realm.site_origin = "https://no-such-host.invalid";
  auto unresolved = get_json(context(), "/api/status");
  ASSERT_FALSE(unresolved);
  EXPECT_EQ(unresolved.error().text, no_connection) << "unknown host";

  // The realm answers the connection, then keeps quiet before the reply or in its body.
  fixture().realm.site_origin = server().origin();
  // Two moments of silence: before any of the reply, and after its head. The second shows that the
  // read limit also covers the body.
  faults().add(test::fault_on("/api/status", [](auto& f) { f.stall_before_answer = 30s; }));
  faults().add(test::fault_on("/api/news", [](auto& f) { f.stall_before_body = 30s; }));
  for (const char* path : {"/api/status", "/api/news"}) {
    auto stalled = get_json(context(), path);
    ASSERT_FALSE(stalled) << path;
    EXPECT_EQ(stalled.error().text, no_connection) << path;
  }
}

// A realm whose CA nobody trusts: the request ends in the handshake, before its headers (and a
// bearer token among them) leave.
TEST_F(SiteHttp, AnUntrustedCertificateIsANetworkErrorAndNothingIsSent) {
  // An empty folder of its own, so this realm's CA differs from the one in the fixture's ca_file.
  test::TempDir stranger_root;
  auto stranger = realm::RealmServer::start(stranger_root.path());  // a CA of its own
  ASSERT_TRUE(stranger) << stranger.error().text;
  auto client = http_client(context());
  ASSERT_TRUE(client) << client.error().text;
  // Sent through the client and not through get_json, because the kind and the description of the
  // transport error are checked.
  auto reply =
      client->send(with_token(get_request((*stranger)->origin() + "/api/status"), "s3cret"));
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().kind, TransportFailure::kOther);
  EXPECT_EQ(network_error(reply.error()).code, ErrorCode::kNetwork);
  const std::string& said = reply.error().description;
  if constexpr (build::kForWindows) {
    // Windows names the refused certificate (12175 with its reasons); Wine reports 12157 without
    // them, which reads as a failed secure channel.
    EXPECT_TRUE(said.starts_with("сертификат сервера не прошёл проверку (WinHTTP 12175") ||
                said.starts_with("не удалось установить защищённое соединение (WinHTTP 12157"))
        << said;
  } else {
    // Only the beginning is fixed; the reason after it is the TLS library's own wording.
    EXPECT_TRUE(
        said.starts_with("сертификат сервера не прошёл проверку (SSL certificate problem: "))
        << said;
  }
  // The realm has no request on record, so the path and the token did not get past the handshake.
  EXPECT_TRUE((*stranger)->faults().requests().empty());
}

// Linux trusts the system's roots and the realm's extra CA file; Windows trusts its certificate
// store alone and never reads the file.
TEST_F(SiteHttp, AnExtraCaFileWithoutACertificateStopsTheLinuxClientAndWindowsNeverReadsIt) {
  test::TempDir folder;
  // The file exists and can be read, but holds no certificate; a missing file would be another
  // case.
  fixture().realm.ca_file = utf8_from_path(folder.write("ca.pem", "not a certificate"));
  auto unreadable = get_json(context(), "/api/status");
  if constexpr (build::kForWindows) {
    // The request succeeds with the same useless file in the settings, which shows that it plays
    // no part here.
    EXPECT_TRUE(unreadable) << unreadable.error().text;
  } else {
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().text,
              "В файле сертификатов " + fixture().realm.ca_file + " нет ни одного сертификата.");
  }
}

TEST_F(SiteHttp, RedirectsStayOnHttpsAndAreCounted) {
  // The plain address uses the realm's own port, so the scheme alone is wrong with it.
  const std::string port = std::to_string(server().port());
  faults().add(
      test::fault_on("/api/status", [&](auto& f) { f.redirect_to = "http://127.0.0.1:" + port; }));
  // The second one loops forever.
  faults().add(test::fault_on("/api/news", [&](auto& f) { f.redirect_to = server().origin(); }));
  const std::pair<const char*, std::string> cases[] = {
      {"/api/status", "Ошибка сети: адрес не по протоколу https ("},
      {"/api/news", "Ошибка сети: слишком много перенаправлений (больше 10)"},
  };
  for (const auto& [path, start] : cases) {
    auto result = get_json(context(), path);
    ASSERT_FALSE(result) << path;
    EXPECT_TRUE(result.error().text.starts_with(start)) << path << ": " << result.error().text;
  }
  // One request and no more: the http address is refused before anything is sent to it.
  EXPECT_EQ(faults().requests_to("/api/status").size(), 1U);
  EXPECT_EQ(faults().requests_to("/api/news").size(), 11U);  // the first and 10 redirects
}

TEST_F(SiteHttp, TheTokenStaysWithTheSiteOrigin) {
  // The same realm folder on another port. A different port makes a different origin, which is
  // what decides about the token.
  auto other = start_server();
  ASSERT_NE(other, nullptr);
  faults().add(test::fault_on("/api/status", [&](auto& f) {
    f.redirect_to = server().origin();
    // The address leads back to the same server, so without this limit the redirect would go round
    // until the client gives up.
    f.times = 1;
  }));
  // No limit is needed here: the other server has its own list of faults, so it answers normally.
  faults().add(test::fault_on("/api/news", [&](auto& f) { f.redirect_to = other->origin(); }));

  auto client = http_client(context());
  ASSERT_TRUE(client) << client.error().text;
  for (const char* path : {"/api/status", "/api/news"}) {
    auto reply = client->send(with_token(get_request(server().origin() + path), "s3cret"));
    ASSERT_TRUE(reply) << reply.error().description;
    EXPECT_EQ(reply->head.status, 200) << path;
  }

  // The first request and the redirected one are both on record; the last must still carry the
  // token.
  const auto same_origin = faults().requests_to("/api/status");
  ASSERT_EQ(same_origin.size(), 2U);
  EXPECT_EQ(same_origin.back().header("Authorization"), "Bearer s3cret");
  // The request did arrive at the other server, so the missing header below means that the token
  // was left out and not that nothing was sent.
  const auto elsewhere = other->faults().requests_to("/api/news");
  ASSERT_EQ(elsewhere.size(), 1U);
  EXPECT_EQ(elsewhere.front().header("Authorization"), std::nullopt);
}

// A 302 after a POST asks for the new address with GET, without the body, as browsers do.
TEST_F(SiteHttp, APostRedirectedBy302IsAskedForAgainWithGet) {
  auto other = start_server();
  ASSERT_NE(other, nullptr);
  faults().add(
      test::fault_on("/api/launcher/login", [&](auto& f) { f.redirect_to = other->origin(); }));
  auto client = http_client(context());
  ASSERT_TRUE(client) << client.error().text;
  // The POST starts with a JSON body and its Content-Type, which gives the redirect something to
  // drop.
  auto reply = client->send(json_post_request(server().origin() + "/api/launcher/login",
                                              Json{{"username", "demo"}, {"password", "demo"}}));
  // Only the transport has to succeed; the status that the login address gives to a GET is not
  // checked.
  ASSERT_TRUE(reply) << reply.error().description;
  const auto followed = other->faults().requests_to("/api/launcher/login");
  ASSERT_EQ(followed.size(), 1U);
  EXPECT_EQ(followed.front().method, "GET");
  // The header described the body, so it has to go with it.
  EXPECT_EQ(followed.front().header("Content-Type"), std::nullopt);
}

TEST_F(SiteHttp, AStreamStopsWhenItsHandlerSaysSo) {
  auto client = http_client(context());
  ASSERT_TRUE(client) << client.error().text;
  // Starts at a value no reply has, so the 200 below proves that the head handler ran.
  long seen_status = 0;
  // The first handler gets the head, the second each piece of the body. A false from either ends
  // the transfer, and the stream then returns an error of kind kAborted, not a shortened reply.
  auto stopped_at_head = client->stream(
      get_request(server().origin() + "/api/news"),
      [&](const HttpReplyHead& head) {
        seen_status = head.status;
        return false;
      },
      [](std::string_view) { return true; });
  ASSERT_FALSE(stopped_at_head);
  EXPECT_EQ(stopped_at_head.error().kind, TransportFailure::kAborted);
  EXPECT_EQ(seen_status, 200);

  std::string received;
  auto stopped_in_body = client->stream(
      get_request(server().origin() + "/api/news"), [](const HttpReplyHead&) { return true; },
      [&](std::string_view chunk) {
        received.append(chunk);
        // Stops at the first piece, so `received` need not hold the whole document, only
        // something.
        return false;
      });
  ASSERT_FALSE(stopped_in_body);
  EXPECT_EQ(stopped_in_body.error().kind, TransportFailure::kAborted);
  // The error keeps the status that came before the body, so a caller can still tell that the site
  // had answered 200.
  EXPECT_EQ(stopped_in_body.error().status_before_body, 200);
  EXPECT_FALSE(received.empty());
}

}  // namespace
}  // namespace hm
