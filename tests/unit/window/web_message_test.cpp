// The page's call messages: a readable call is taken apart, anything else is a usage error that
// still answers the page's promise when the call named an id; answers and events keep the shapes
// ui/bridge.js reads.
#include "window/web_message.hpp"

#include <gtest/gtest.h>

namespace hm::window {
namespace {

TEST(PageCall, ReadsACallAndRefusesEverythingElse) {
  const auto call = read_page_call(R"({"id": 7, "cmd": "login", "args": {"user": "Иван"}})");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->id, 7);
  EXPECT_EQ(call->cmd, "login");
  EXPECT_EQ(call->args, Json({{"user", "Иван"}}));
  EXPECT_EQ(read_page_call(R"({"id": "a", "cmd": "status"})")->args, Json::object());

  const struct {
    const char* text;
    Json id;
  } refused[] = {
      {"", nullptr},
      {"not json", nullptr},
      {R"([1, 2])", nullptr},
      {R"({"cmd": "status"})", nullptr},
      {R"({"id": 1.5, "cmd": "status"})", nullptr},
      {R"({"id": null, "cmd": "status"})", nullptr},
      {R"({"id": 3})", 3},
      {R"({"id": 3, "cmd": 5})", 3},
      {R"({"id": 3, "cmd": "status", "args": [1]})", 3},
      {R"({"id": 3, "cmd": "status", "cmd": "login"})", nullptr},
  };
  for (const auto& c : refused) {
    const auto read = read_page_call(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(read.error().code, ErrorCode::kUsage) << c.text;
    EXPECT_EQ(call_id(c.text), c.id) << c.text;
  }
}

TEST(PageAnswer, CarriesTheIdAndTheValueOrTheFailure) {
  EXPECT_EQ(Json::parse(answer_text(7, Json{{"state", "ready"}})),
            Json::parse(R"({"id": 7, "ok": true, "value": {"state": "ready"}})"));
  EXPECT_EQ(Json::parse(answer_text("a", fail(ErrorCode::kAuth, "Войдите снова."))),
            Json::parse(R"({"id": "a", "ok": false, "error": "Войдите снова.", "code": "auth"})"));
  EXPECT_EQ(Json::parse(event_text("progress", Json{{"done", 1}})),
            Json::parse(R"({"event": "progress", "payload": {"done": 1}})"));
  // Text that is not UTF-8 (a file name from the disk, say) still makes a message.
  EXPECT_NO_THROW(Json::parse(answer_text(1, fail(ErrorCode::kFailed, "\xff\xfe"))));
}

}  // namespace
}  // namespace hm::window
