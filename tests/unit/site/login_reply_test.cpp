// LoginReply decoding: both members required as strings, repeats and account names that would
// break a Config.wtf line refused, extras ignored.
#include <gtest/gtest.h>

#include "site/session.hpp"

namespace hm {
namespace {

TEST(LoginReply, DecodesStrictly) {
  auto good = parse_login_reply(R"({"token":"t1","username":"Demo","role":"player"})");
  ASSERT_TRUE(good) << good.error().text;
  EXPECT_EQ(good->token, "t1");
  EXPECT_EQ(good->username, "Demo");

  struct Case {
    std::string body;
    std::string error;
  };
  const std::vector<Case> bad{
      {R"({"token":"t1"})", R"(нет поля "username")"},
      {R"({"token":5,"username":"Demo"})", R"(поле "token" — не строка)"},
      {R"({"token":"t1","username":null})", R"(поле "username" — не строка)"},
      {R"({"token":"t1","username":"a","username":"b"})", R"(поле "username" повторяется)"},
      {R"(["t1","Demo"])", "ожидался объект JSON"},
      {R"({"token":"t1","username":"Demo\r\nSET realmList \"evil\""})",
       R"(поле "username" содержит конец строки или NUL)"},
      {R"({"token":"t1","username":"Demo\n"})", R"(поле "username" содержит конец строки или NUL)"},
      {R"({"token":"t1","username":"\rDemo"})", R"(поле "username" содержит конец строки или NUL)"},
      {R"({"token":"t1","username":"De\u0000mo"})",
       R"(поле "username" содержит конец строки или NUL)"},
  };
  for (const auto& c : bad) {
    auto reply = parse_login_reply(c.body);
    ASSERT_FALSE(reply) << c.body;
    EXPECT_EQ(reply.error().text, c.error) << c.body;
  }
  EXPECT_FALSE(parse_login_reply("")) << "an empty body";
}

}  // namespace
}  // namespace hm
