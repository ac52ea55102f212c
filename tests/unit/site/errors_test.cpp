// Wording of site failures: reason phrases, the server's `detail`, and transport failures.
#include "site/errors.hpp"

#include <gtest/gtest.h>

namespace hm {
namespace {

// Checks the exact text a player sees for failed site requests. A reply's own detail string wins;
// otherwise the text is built from the status code and its phrase. Control characters from outside
// become visible escapes, and transport failures get wording of their own.
TEST(ServerError, WordsTheReplyAsThePlayerSeesIt) {
  struct Case {
    long status;
    std::string body;
    std::string text;
  };
  const std::vector<Case> cases{
      {500, R"({"detail":"База недоступна"})", "База недоступна"},
      {401, R"({"detail":""})", ""},
      {500, R"({"detail":"Сайт закрыт\nSET realmList \"x\"\u0000"})",
       "Сайт закрыт\\u000ASET realmList \"x\"\\u0000"},
      {503, "<html>down</html>",
       "Сервер ответил ошибкой 503 Service Unavailable. Попробуйте позже."},
      {599, "", "Сервер ответил ошибкой 599 <unknown status code>. Попробуйте позже."},
      {404, R"({"detail":7})", "Сервер ответил ошибкой 404 Not Found. Попробуйте позже."},
      {400, R"(["detail"])", "Сервер ответил ошибкой 400 Bad Request. Попробуйте позже."},
      {413, "{", "Сервер ответил ошибкой 413 Content Too Large. Попробуйте позже."},
      {418, "", "Сервер ответил ошибкой 418 <unknown status code>. Попробуйте позже."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(server_error(c.status, c.body), (Error{ErrorCode::kServer, c.text}))
        << c.status << " " << c.body;
  }
}

// DEL (0x7F) is escaped as well as the codes below 0x20, while quotes pass unchanged.
TEST(BadReplyError, EscapesTheControlCharactersOfTheReplyItQuotes) {
  EXPECT_EQ(bad_reply_error("syntax error; last read: '\"a\x7F\x01'").text,
            "Неверный ответ сервера: syntax error; last read: '\"a\\u007F\\u0001'");
}

// Codes without a known phrase keep their number and get the marker, even inside a familiar class
// such as 299.
TEST(StatusText, GivesTheRegisteredPhraseOrTheUnknownMarker) {
  EXPECT_EQ(status_text(200), "200 OK");
  EXPECT_EQ(status_text(206), "206 Partial Content");
  EXPECT_EQ(status_text(204), "204 No Content");
  EXPECT_EQ(status_text(511), "511 Network Authentication Required");
  EXPECT_EQ(status_text(306), "306 <unknown status code>");
  EXPECT_EQ(status_text(299), "299 <unknown status code>");
}

// The no-connection sentence leaves out the transport's own text; other failures append it after
// the prefix.
TEST(NetworkError, NoConnectionHasItsOwnSentenceAndEverythingElseIsPrefixed) {
  EXPECT_EQ(network_error({TransportFailure::kNoConnection, "Connection refused", std::nullopt}),
            (Error{ErrorCode::kNetwork,
                   "Нет связи с сервером. Проверьте интернет и попробуйте ещё раз."}));
  EXPECT_EQ(network_error({TransportFailure::kOther, "SSL certificate problem", std::nullopt}),
            (Error{ErrorCode::kNetwork, "Ошибка сети: SSL certificate problem"}));
}

}  // namespace
}  // namespace hm
